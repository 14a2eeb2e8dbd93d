// The scenario's steps of the crop stages' host pieces: a tool dragged over
// plots and a put on a building site (scenarios/README.md).
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

// {"drag_tool_over": [ids], "tool": type} and {"put_on_site": id}: rows
// of the stages' step table (sim/stages/stages_scenario.cpp).
Step parse_drag_tool_over_step(const nlohmann::json& j, const std::string& path);
Step parse_put_on_site_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
