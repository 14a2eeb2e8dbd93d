// The simulated game state handed to local commands: country attributes
// and the barn, set up from `host.country_attrs` and `host.barn`.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/game_state.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimGameState final : public host::GameState {
 public:
  SimGameState(Journal& journal, const HostConfig& config);

  std::optional<std::string> get_country_attr(std::string_view name) override;
  // Journals "state.set_country_attr <name> <text>".
  void set_country_attr(std::string_view name, std::string_view text) override;
  bool have_barn_item(std::string_view type_name) override;
  // Journals "state.append_barn_quantity <type> <quantity>" (an error line
  // when the barn has no such entry, which then stays absent).
  void append_barn_quantity(std::string_view type_name, int quantity) override;
  // Journals "state.add_to_barn <type> <quantity>" (an error line when the
  // entry exists already; the quantity is added all the same).
  void add_to_barn(std::string_view type_name, int quantity) override;

  // Inspection: the barn's counts, an attribute (nothing when unset).
  const std::map<std::string, std::int64_t, std::less<>>& barn() const { return barn_; }
  std::optional<std::string> country_attr(std::string_view name) const;

 private:
  Journal& journal_;
  std::map<std::string, std::string, std::less<>> attrs_;
  std::map<std::string, std::int64_t, std::less<>> barn_;
};

}  // namespace moravale::sim
