// `mora_npc_order_configs`: the quest characters' configs, one row per
// character type, and the action table a character plays from its row.
#pragma once

#include <span>
#include <string_view>

#include "host/script/table.h"

namespace moravale::quests {

// One character type: its walk-in tracks ("show_<n>" / "hide_<n>" for n = 1
// to `tracks`) and whether it has the "danger" animation.
struct NpcOrderConfig {
  std::string_view type;
  int tracks = 1;
  bool danger = false;
};

std::span<const NpcOrderConfig> npc_order_configs();
// The row of `type`; null when the type has none.
const NpcOrderConfig* find_npc_order_config(std::string_view type);

// The action table of a row, in the character object's step format: `type`,
// `idle`, `show_<n>`, `hide_<n>` (the show track walked backwards) and, where
// the row has it, `danger`. A fresh table per call: the character keeps it.
script::TableRef make_npc_order_config_table(const NpcOrderConfig& config);

// "mora_npc_oder_track_" + type + "_" + n + ".xml".
std::string npc_order_track_file(std::string_view type, int n);

}  // namespace moravale::quests
