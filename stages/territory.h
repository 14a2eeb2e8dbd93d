// The territory stages. The first (`mora_tutorial_new_cluster_stage_1`)
// shows Pemble stuck behind the log between two territory clusters, leads
// the player's tap on the log and on the unlock button of the territory
// unlock dialog, and lets Pemble run on once the host has removed the log;
// an unlock that fails opens the way to the log again. The second
// (`mora_tutorial_new_cluster_stage_2`) is a talk of five lines about the
// new land and ends the tutorial run.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kClusterStage1 = "mora_tutorial_new_cluster_stage_1";
inline constexpr std::string_view kClusterStage2 = "mora_tutorial_new_cluster_stage_2";
// The field's obstacle between the clusters and the host's report of its
// removal.
inline constexpr std::string_view kClusterObstacle = "log_between_clusters";
inline constexpr std::string_view kObstacleRemoved = "remove_cluster_obstacle:log_between_clusters";

void register_territory_stages(script::ModuleTable& table);

}  // namespace moravale::stages
