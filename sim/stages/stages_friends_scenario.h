// The scenario keys of the friends panel's tutorial side, listed as rows of
// sim/stages/stages_scenario.cpp: the section `host.stages.friends` and the steps
// `friends_hud` (the HUD with its friends button), `tap_friends_button`,
// `tap_friend_cell` and `tap_visit_friend` (the player's taps, routed as
// the host routes them in tutorial mode: the fader, then the gate for the
// panel's widgets).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/stages/stages_config.h"

namespace moravale::sim {

void read_stages_friends(const nlohmann::json& v, const std::string& path, StagesConfig& out);
Step parse_friends_hud_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_friends_button_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_friend_cell_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_visit_friend_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
