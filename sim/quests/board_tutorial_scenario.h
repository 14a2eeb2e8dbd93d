// The scenario keys of the board's tutorial side, listed as rows of
// sim/quests/board_scenario.cpp: the section `host.stages_board` (the dodo's field
// object, its placeholder "arrow" and model, the view's message lock, the
// queued level-up, the rewards sent orders bring back) and the steps
// `stages_board` (those answers change), `tap_board` (the player taps the
// order board on the field: the host opens it) and `tap_dodo` (the player
// taps the dodo: a waiting reward is taken and ":board_order_complete"
// fired), each tap routed as the host routes it in tutorial mode.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

void read_stages_board_section(const nlohmann::json& v, const std::string& path, HostConfig& out);
Step parse_stages_board_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_board_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_dodo_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
