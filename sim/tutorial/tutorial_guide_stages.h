// The test stages' operations on the stage services, the guided routines and
// the tool hints (see sim/tutorial/tutorial_stages.h for the others). Each journals
// what it does as "stage <name>: ...".
//
// Operations (`op`: argument):
//   scroll_to_object / focus_on_object: {type, hole, wait, phi, keep_zoom}
//   wait_camera: true, play_camera: name
//   get_objects: {type, state}       journals the ids
//   sort_plots: {type, first}        the bed (first: a plot id) and its path
//   run_command: {name, id}          answers journaled
//   update_field: true               the shortened tutorial's start
//   complete_building: name, skip_command: true
//   lock_ui_main_out: bool, tool_bubble_shown: true, wait_release: true
//   hold: bool                       set_hold_widget, journals need_hold
//   restore: {npc, buildsite, object_type, text_first, text_second}
//   buy: {object_type, category, until, pre_action_text, container, delay,
//         buy_text}                  purchases while the progress is below `until`
//   build: {npc, buildsite, object_type, text_first, text_second, dialog_text}
//   block_field: {tag, path: [tags]}
//   wait_progress: {goal, sync}      the progress loop, hints journaled
//   wait_factory: {type, state, sync}
//   catch_tool / release_tool: {bubble, item}   on the image "dragged_item"
//   item_point: {bubble, item, top}
//   tap_on_object: type, hide_bubble: true
//   building_fx: {type, fx}          no fx: disable_building_fx
//   camera_name: {file, ab_test}
#pragma once

#include <string>
#include <string_view>

#include "host/script/task.h"
#include "host/script/value.h"
#include "sim/journal.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::sim {

bool is_guide_stage_op(std::string_view op);
script::Task<> run_guide_stage_op(tutorial::Ctx& ctx, Journal& journal, std::string stage,
                                  std::string op, script::Value arg);

}  // namespace moravale::sim
