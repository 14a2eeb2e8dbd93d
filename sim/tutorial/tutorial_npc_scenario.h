// The scenario format's part for the tutorial's characters, system dialog,
// skip button and quest completion, listed by sim/tutorial/tutorial_scenario.cpp:
//   host.tutorial_npc: {"active_block": any, "server_block": any,
//     "quest_rewards": {"<quest id>": {"complete": [[{"type_name", "min_quantity"}...]...]}},
//     "no_complete_command": [quest ids]}
//   {"tutorial_block": any}         the game state's active block from now on
//   {"server_tutorial_block": any}  the block the server reports from now on
//   {"set_offline": bool}           the command processor goes offline (or online)
//   {"subject_system_dialog": text, "orientation": "right", "npc_name": name}
//       a quest module opens the system dialog for itself; journals what
//       it received as its `npc_bubble`
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

void read_tutorial_npc_config(const nlohmann::json& v, const std::string& path, HostConfig& c);

Step parse_tutorial_block_step(const nlohmann::json& j, const std::string& path);
Step parse_server_tutorial_block_step(const nlohmann::json& j, const std::string& path);
Step parse_set_offline_step(const nlohmann::json& j, const std::string& path);
Step parse_subject_system_dialog_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
