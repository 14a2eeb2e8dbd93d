// Stand-in idioms of the crop stages until the stage form's helpers arrive.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "host/script/env.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "tutorial/guided_routines.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

using tutorial::kGuidePortrait;

// Copies each key and text into a new table, so the views passed in need not outlive the call. A
// repeated key keeps its last text.
script::TableRef make_texts(
    std::initializer_list<std::pair<std::string_view, std::string_view>> texts);
// Reads `key` from the sandbox's `texts` table; without that table the result is empty.
std::string stage_text(const script::Env& sandbox, std::string_view key);
script::TableRef guide_config();
std::string camera_file(tutorial::Ctx& ctx, std::string_view base);
void register_fader_click(tutorial::Ctx& ctx);
// Finishes once both the camera path and the guide's own action are done, or after the camera
// alone if no guide came.
script::Task<> guide_arrives(tutorial::Ctx& ctx, std::string camera);
// Returns at once if no dialog could be shown.
script::Task<> speak(tutorial::Ctx& ctx, std::string text);
script::Task<> final_dialog(tutorial::Ctx& ctx, std::string feature, double part);
void send_window_end(tutorial::Ctx& ctx, std::string_view feature);
void send_funnel(tutorial::Ctx& ctx, std::string_view key, std::string_view step);
script::TableRef selected_object(tutorial::Ctx& ctx);
bool open_shop_through_hud(tutorial::Ctx& ctx);

}  // namespace moravale::stages
