// What the simulated host is set up with for the delivery whale: the offer
// (the locomotive record) and help records the server holds, the platform
// object, how the whale's model loads, the players and neighbourhoods, the
// request channel, the reward flights and the last-crop proposal.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

// The field object of type "platform".
struct PlatformDecl {
  bool help_is_needed = false;
  // `get_rewards_with_bonus`: reward entries {type_name, min_quantity}.
  script::Value rewards_with_bonus;
  // What `platform_register_artifacts` registers; `get_registered_artifacts`
  // answers it once registered.
  script::Value artifacts;
  std::vector<double> screen_rect = {400, 300, 100, 80};
};

// A neighbourhood record: its id.
struct NeighborhoodDecl {
  std::string id;
};

struct WhaleConfig {
  // `get_locomotive_data` and `get_help_data`: nil when the host has none.
  script::Value locomotive;
  script::Value help_data;
  // Ticks after the whale's object is made until its models have loaded.
  int model_ready_ticks = 0;
  // `is_playing_in_autotest_mode`.
  bool autotest = false;
  // Placeholders of the model "train": name -> world position.
  std::map<std::string, std::array<double, 3>> placeholders;
  std::optional<PlatformDecl> platform;
  // `get_cost_accelerate`: the price of each started minute of the time left.
  double accelerate_gold_per_minute = 1;
  // `get_coins_by_bucks_amount_for_current_level`: coins per unit.
  double coins_per_buck = 10;
  // `propose_use_last_resources`: the host asks the player (and the
  // scenario answers), else it asks nothing.
  bool propose_last_crops = false;
  // Players known to `player_info_manager` (records with `avatar_url`,
  // `gender`), by user id; without the service the host has none.
  bool player_info_manager = true;
  std::map<std::string, script::Value> players;
  // `neighborhood_manager`: absent unless given; the player's own
  // neighbourhood and that of the farm on screen.
  bool neighborhood_manager = false;
  std::optional<NeighborhoodDecl> own_neighborhood;
  std::optional<NeighborhoodDecl> farm_neighborhood;
  // Ticks until the host reports a help request as accepted (0: never).
  int request_ticks = 1;
};

}  // namespace moravale::sim
