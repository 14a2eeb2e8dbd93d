// The scenario keys of camera flights and producer navigation: the
// `host.field` section (the field's objects, the camera, the crafting
// bubble pages and the unlocked territory clusters) and the step kinds
// `move_camera`, `screen_tap`, `focus_on_manufacturer` and
// `close_restore_dialog`. Strict like the rest of the parser.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

// Reads `host.field` into `config`; throws ScenarioError naming the path.
void parse_field_config(const nlohmann::json& j, const std::string& path, HostConfig& config);
// {"move_camera": [x, y], "quest_id": "q7", "count_frame": 45, "fast_move": true}:
// `move_to` of `game.camera_utils`; its finish callback writes "scenario
// callback finish_callback <quest_id>".
Step parse_move_camera_step(const nlohmann::json& j, const std::string& path);
// {"screen_tap": [x, y]}: the player taps the screen; the newest fader
// shown on the top desktop takes the tap, else it reaches the field
// ("screen_tap x,y -> field").
Step parse_screen_tap_step(const nlohmann::json& j, const std::string& path);
// {"focus_on_manufacturer": "wheat", "dialog": "ui_message_box",
// "search_building": false}: loads "focus_on_manufacture.lua" into the open
// dialog's environment (the global one without `dialog`) and calls its
// `focus_on_manufacturer` with the object info of the type, as a button
// action of the dialog would.
Step parse_focus_on_manufacturer_step(const nlohmann::json& j, const std::string& path);
// {"close_restore_dialog": true}: the player closes the restore dialog.
Step parse_close_restore_dialog_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
