// Test stage operations for the processor's characters, dialogs and quest
// completion; the test stages of sim/tutorial/tutorial_stages.cpp run them. Each
// journals "stage <name>: ..." (`op`: argument):
//   show_npc: {npc: config, nofocus, skipifexist, background}
//   show_npc_waiting: the same, after the character's running action
//   remove_npc: name, or {npc: config} (the character itself)
//   orientation: "left" | "center" | "right"   `bubble_orintation`
//   system_dialog: {text, npc_name (null: none given), gray, tap}
//   dialog_wait_click: true, dialog_text: text, dialog_destroy: true
//   npc_dialog: {config}            (`wait` in it waits for the close)
//   final_dialog: part number
//   factory_npc: text, destroy_factory_npc: true
//   roll_rewards: quest id          journals the "complete" roll's map
//   quest_artifacts: {rewards: {type: n}, point: [x, y]}
//   quest_complete: {quest: id, point: [x, y]}
//   npc_bubble: {npc: config, text, left, side}   the bubble over the character
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/script/task.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "sim/journal.h"

namespace moravale::services {
class SystemDialog;
}
namespace moravale::tutorial {
class Ctx;
}

namespace moravale::sim {

// What the operations of one stage keep between steps.
struct NpcStageState {
  std::shared_ptr<services::SystemDialog> dialog;
  std::weak_ptr<host::Widget> factory_widget;
};

bool is_npc_stage_op(std::string_view op);

script::Task<> run_npc_stage_op(tutorial::Ctx& ctx, Journal& journal, std::string stage,
                                std::string op, script::Value arg, NpcStageState& state);

}  // namespace moravale::sim
