// The hand-in dialog of a finished task, "ui_npc_task_reward_dialog.lua":
// the task's title and text, the portrait of the character who gave it, the
// rewards as icons with their counts and item pop-ups, and the take-reward
// button. It completes nothing itself: the button ends the dialog, then runs
// the opener's `take_reward_btn_action`.
//
// Parameters of its environment: `info` ({`npc_type`, `title`,
// `description`, `presents`: reward view items}) and
// `take_reward_btn_action` (a function without arguments), and optionally
// `reward_not_taken_action`, run once the dialog has gone in any other way
// than by its take button (its frame's close button, the Back key, no
// `info`), so that the opener can offer the hand-in again.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

inline constexpr std::string_view kTaskRewardDialog = "ui_npc_task_reward_dialog";

void register_task_reward_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
