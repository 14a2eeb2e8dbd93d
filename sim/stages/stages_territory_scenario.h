// The territory lessons' part of the scenario format: the section
// `host.stages_territory` and the steps of the player's hand on a cluster
// obstacle, rows of the tables of sim/stages/stages_scenario.cpp.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

// `host.stages_territory`: `unlock_failures` (the next unlocks the server
// refuses), `unlock_ticks` (when its answer arrives; 0: within the tap).
void read_stages_territory_section(const nlohmann::json& v, const std::string& path,
                                   HostConfig& out);

// {"tap_cluster_obstacle": name}: the player taps the obstacle, routed as
// in tutorial mode (fader, then the gate's interactive object and
// `action_enter_house`); the host opens its unlock dialog.
Step parse_tap_cluster_obstacle_step(const nlohmann::json& j, const std::string& path);
// {"stages_territory": {keys of the section}}: the section's keys set anew.
Step parse_stages_territory_step(const nlohmann::json& j, const std::string& path);
// {"uncreatable_npc_models": [models]}: from now on the host cannot make
// characters of these models (`host.npc.uncreatable_npc_models` replaced).
Step parse_uncreatable_npc_models_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
