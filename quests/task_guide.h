// The task guide "ui_npc_task_guide.lua": the task quests of the story
// characters as a horizontal carousel of cells (the cell in the middle of
// the screen in its big variant), with fake cells before the first task and
// after the last so that either end can stand centred. A tap takes an
// offered task or hands in a finished one (both end the guide first), or
// opens the detail view of a task in progress in place of the carousel; the
// back button returns to the carousel.
//
// Parameters of its environment: `info` (the task view list, in carousel
// order), `quest_id` (optional: the task whose detail opens at once) and
// `from_bubble` (optional; not read). The last viewed task lives in the task
// quests (`npc_order_new_quests` of `game`), so the next opening centres
// on it.
#pragma once

#include <optional>
#include <string_view>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

inline constexpr std::string_view kTaskGuide = "ui_npc_task_guide";

// Opens the task guide modally on the desktop, its `info` the view list the
// task quests build for it, `quest_id` and `from_bubble` written only when
// given. Nothing without task quests or when the dialog cannot be made.
void open_task_guide(core::Layer& layer, std::optional<double> quest_id,
                     std::optional<bool> from_bubble);

// Opens the hand-in dialog "ui_npc_task_reward_dialog.lua" modally on the
// desktop with `info` and `take_reward_btn_action`; `not_taken` (may be
// empty) runs when the dialog goes without its take button.
void open_task_reward_dialog(core::Layer& layer, const script::TableRef& info,
                             script::Function take_reward_btn_action, script::Function not_taken);

void register_task_guide(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
