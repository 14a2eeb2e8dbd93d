// What the simulated host is set up with for the boatman: the boatman and
// search records the server holds, the start gate, his object (whether its
// class exists, when its model loads, whether the berth is available,
// where it is seen), the storages' item lists his search dialog shows and
// how long a search takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

struct BoatmanConfig {
  // Set by the scenario's `host.boatman` section: without it the host has
  // no boatman class, so existing runs see nothing of him.
  bool enabled = false;
  // The records as the run starts; afterwards they change through the
  // host's `update_record` and `update_info` (the scenario steps).
  // `tolv_boatman`: nil when the host has none. Fields: level,
  // reward_ready, time_to_free_search, is_hire, is_product_found,
  // check_empty_slot_for_reward (absent: true), product_obtained_rewards,
  // is_out, the package lists hire_days, hire_price, promotion, hire_cost
  // (index 0 first), speedup_cost, hire_time and the group list buy_cost.
  script::Value record;
  // `boatman_info()`: nil when the host has none. Fields:
  // search_product_id and the list groups of {count, price}.
  script::Value info;
  bool allow_start = true;
  // Ticks after the object is made until its model has loaded.
  int model_ready_ticks = 1;
  bool available = true;
  // Ticks until `search_product` answers with success; 0: it never does.
  int search_ticks = 2;
  // The object's rect on screen and its field rect.
  std::vector<double> screen_rect = {300, 200, 80, 120};
  std::vector<double> field_rect = {44, 66, 4, 4};
  // `barn_items` and `silo_items`: type names of the host's object infos;
  // nothing: the host gives no list.
  std::optional<std::vector<std::string>> barn_items;
  std::optional<std::vector<std::string>> silo_items;
};

}  // namespace moravale::sim
