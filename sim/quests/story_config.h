// What the simulated host is set up with for the board-order story quests:
// whether the run clears the story quests' switch, the story quests the
// server holds (typed records), its lists, the field's order board object
// and the clusters' unlock levels.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/story_quests.h"

namespace moravale::sim {

struct StoryConfig {
  // True: the layer's story quests run with their switch cleared.
  bool mechanic = false;
  // The story quests by id.
  std::map<double, host::StoryQuestRecord> quests;
  // `get_active_npc_order_quests_list`: absent, the quests that are active.
  std::optional<std::vector<double>> active;
  // `get_all_npc_order_quests_list`: absent, every quest by rising id.
  std::optional<std::vector<double>> all;
  // Set by `"active": null` / `"all": null`: the host gives no list.
  bool no_active_list = false;
  bool no_all_list = false;
  // `get_all_preset_id_from_npc_order_quests`, in the host's order.
  std::vector<double> presets;
  // Presets whose story quests are not all completed; absent: those with a
  // quest that is not completed.
  std::optional<std::vector<double>> unfinished_presets;
  // The order board object's screen rect; absent: the field has none.
  std::optional<std::vector<double>> orders_board;
  // Cluster id -> `unlock_level` in every room's `rooms_config`.
  std::map<double, double> cluster_unlock_levels;
};

}  // namespace moravale::sim
