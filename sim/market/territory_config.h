// What the simulated host is set up with for the territory: the rooms
// configuration with its cluster records, the cluster layouts, the cluster
// stages, the unlock items the player holds, the bot field and the field
// objects the unlock and build dialogs look up. The unlocked clusters are
// `navigation.unlocked_clusters`; the barn counts by type id are
// `npc.barn_items`.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

struct TerritoryConfig {
  // Whether `rooms_config` exists, and its room records by room id
  // (`id`, `field_config`, `clusters`).
  bool rooms_config = true;
  std::map<double, script::Value> rooms;
  // Whether `cluster_field_config` exists, and its layout entries by room
  // id, then cluster id.
  bool cluster_field_config = true;
  std::map<double, std::map<double, script::Value>> layouts;
  // The field shown is the bot player's.
  bool bot_field = false;
  // Unlock items the player holds (`get_unlocker`).
  std::set<std::string> unlockers;
  // Cluster stages by room id, then cluster id (0 when not listed).
  std::map<double, std::map<double, double>> cluster_states;
  // Interactive field objects by name, and the field's other objects (with
  // `id` and `type_name`), as records.
  std::map<std::string, script::Value> interactive_objects;
  std::vector<script::Value> objects;
};

}  // namespace moravale::sim
