// The scenario keys of the farm visitors: the `host.npc` section and the
// step kinds `tap_npc` (a tap on a field character) and `wagon` (the order
// board's wagon leaves or comes back). Strict like the rest of the parser.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

// Reads `host.npc` into `config`; throws ScenarioError naming the path.
void parse_npc_config(const nlohmann::json& j, const std::string& path, NpcConfig& config);
// {"tap_npc": "druvo_1"}: taps the character with that name (or type).
Step parse_tap_step(const nlohmann::json& j, const std::string& path);
// {"server": "tolv_to_deal_with_npc_command", "result": "fail", "ticks": 2}:
// how the server answers that command class from now on.
Step parse_server_step(const nlohmann::json& j, const std::string& path);
// {"wagon": "away"} or {"wagon": "at_station"}.
Step parse_wagon_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
