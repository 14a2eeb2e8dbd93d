// The palm lessons' part of the scenario format: the key `palms` of
// `host.stages` and the steps of the player's hand on the palms, rows of the
// tables of sim/stages/stages_scenario.cpp.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/stages/stages_config.h"

namespace moravale::sim {

// `host.stages.palms`: `grove_placeholders` ({name: [x, y]}), and the rects
// `bubble_rect`, `water_rect`, `clock_rect`, `speedup_rect`,
// `ready_bubble_rect`, `coconut_icon_rect`.
void read_palms_config(const nlohmann::json& v, const std::string& path, StagesConfig& c);

// {"palm_tap": id}, {"palm_water": [ids]}, {"palm_pick": id},
// {"palm_bubble": "close"}.
Step parse_palm_tap_step(const nlohmann::json& j, const std::string& path);
Step parse_palm_water_step(const nlohmann::json& j, const std::string& path);
Step parse_palm_pick_step(const nlohmann::json& j, const std::string& path);
Step parse_palm_bubble_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
