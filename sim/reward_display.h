// The simulated reward display: the one host service that turns simple
// rewards into the host's reward list, flies registered lists in from a
// screen point and refreshes the top counters, for every caller. A flight
// lasts `host.reward_display.flight_ticks` ticks; its end is journaled
// (`country_view artifacts landed`) and runs the caller's callback.
#pragma once

#include <optional>
#include <vector>

#include "host/reward_display.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;

class SimRewardDisplay final : public host::RewardDisplay {
 public:
  SimRewardDisplay(Journal& journal, const HostConfig& config, SimUi& ui)
      : journal_(journal), config_(config), ui_(ui) {}

  script::TableRef convert_rewards(const script::TableRef& simple_rewards) override;
  void show_artifacts_drop_on_screen(const script::TableRef& rewards, const host::Point& point,
                                     std::optional<double> number, script::Function done) override;
  void update_top_gui() override;

  // --- Simulation side.
  // True while a flight is under way.
  bool flying() const { return !flights_.empty(); }
  // Lands the flights that are due; called once per tick while flying.
  void advance();
  // Every flight lands now.
  void land_all();

 private:
  struct Flight {
    script::Function done;
    int ticks_left;
  };
  Journal& journal_;
  const HostConfig& config_;
  SimUi& ui_;
  std::vector<Flight> flights_;
};

}  // namespace moravale::sim
