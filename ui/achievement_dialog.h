// The achievement dialog "ui_get_achievement", which the host opens when the
// player earns an achievement: its title and goal, the premium-currency and
// experience awards, the common achievement icon and up to three medals for
// the achievement's levels. The first accept or close reports the
// completion to the host through `quest_complete`, exactly once; accepting
// also marks the achievement to be posted to the player's wall.
//
// Parameters the opener writes into the environment before `do_modal`:
//   achievement_title_v, achievement_goal_v, bucks_award_lbl_v,
//   exp_award_lbl_v   texts, shown unchanged in the labels of the same name
//                     less "_v"
//   max_ach_lvl       the achievement's number of levels
//   medalN_v          the highest medal reached, from 0 (negative: none)
//                     (both numbers may come as text; anything else counts
//                     as absent)
//   quest_complete    the host's function that records the completion
//
// The module binds `on_init_dialog` and its operations `close_button_action`
// (reports the completion and ends the dialog; also the frame's close
// button), `on_accept` (the accept button: sets `is_sending_to_wall` and
// reports the completion, without ending the dialog), `send_quest_complete`
// (reports once), `set_is_quest_complete_sended` (value) and
// `get_is_quest_complete_sended`. `is_sending_to_wall`, false at load, is
// read by the host.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

inline constexpr std::string_view kAchievementModule = "ui_get_achievement";

// Registers the dialog module "ui_get_achievement".
void register_achievement_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
