// The simulated player info service (`player_info_manager`): other
// players' public records from the configuration, each answered a number of
// ticks after it was asked for and cached from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/market.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimClock;

class SimPlayerInfoManager final : public host::PlayerInfoManager {
 public:
  SimPlayerInfoManager(Journal& journal, const HostConfig& config, const SimClock& clock,
                       std::function<void(const std::function<void()>&)> run)
      : journal_(journal), config_(config), clock_(clock), run_(std::move(run)) {}
  script::TableRef get_player_info(std::string_view user_id, script::Function callback) override;
  script::TableRef cached_player_info(std::string_view user_id) override;

  // Answers the requests due at `tick`.
  void advance(std::int64_t tick);
  bool busy() const { return !pending_.empty(); }
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Request {
    std::int64_t due;
    std::string user_id;
    script::Function callback;
  };
  void answer(const Request& request);

  Journal& journal_;
  const HostConfig& config_;
  const SimClock& clock_;
  std::function<void(const std::function<void()>&)> run_;
  std::map<std::string, script::TableRef, std::less<>> cache_;
  std::vector<Request> pending_;
};

}  // namespace moravale::sim
