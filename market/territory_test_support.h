// Test set-up shared by the territory tests: room 0 with four clusters and
// their layouts, the fence object infos, and the unlock and build dialogs'
// layouts and records.
#pragma once

#include <string>

#include "host/script/value.h"
#include "sim/sim_config.h"

namespace moravale::market::testing {

// Room 0 ("farm_field") with clusters 0 (base), 1 [0, 0, 20, 10],
// 2 [20, 0, 20, 5] and 3 [0, 10, 10, 10] (unlock level 8). Cluster 1 lists
// the post "fence_post" at (19, 0) rotation 1, a section at (5, 0), one at
// (7, 0) not shown while locked and the unknown type "ghost"; cluster 2
// the post at (19, 0) rotation 3 and a section at (25, 0); cluster 3 a
// section at (0, 12); cluster 0 a section at (50, 50). "fence_post" is 2 by
// 2 ("tile_fence_3"), "fence_section" 4 by 1 ("tile_fence_2");
// "district_bridge" unlocks cluster 3.
void add_territory(sim::HostConfig& host);
// A JSON text as a host value.
script::Value value(const std::string& json_text);

}  // namespace moravale::market::testing

namespace moravale::market::testing {

// The next stage of cluster 2 costs 3 "wood" (type 201, 2 gold each, a
// material), 1 "stone" (202, 5 gold), 100 coins and the unlock item
// "bridge_key" (held), and gives 2 "axe" (a tool) and 5 "exp"; the barn
// holds 1 wood and 1 stone. The obstacle "log_between_clusters" unlocks
// cluster 2 and stands on the field.
void add_unlock_stage(sim::HostConfig& host);

}  // namespace moravale::market::testing
