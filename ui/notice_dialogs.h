// The notice dialogs: small modules that build their layout and wire at most
// one button.
//
// "ui_hard_update" (layout "ui_hard_update"), opened by the host: the
//   hard-update notice with the three rewards of `kHardUpdateRewards`, reward
//   i in "reward_image_" + i (its shop image) with its pop-up on
//   "reward_image_popup_" + i; a reward whose widgets or object info are
//   missing is left out. "button_done" ends the dialog. The environment's
//   `items_to_give` answers the reward list.
// "ui_reload_game_blocking" (layout "ui_reload_game_blocking"), opened by the
//   host: builds its layout and nothing else.
// "ui_announce_trees" (layout "ui_announce_trees"), opened by the trees
//   announcement checker: "button_done" and the frame's close button both run
//   the environment's `on_close_dialog`, which ends the dialog once (the host
//   then calls the environment's `end_dialog`, which the checker replaces)
//   and then runs the optional parameter `close_callback`.
//
// Each logs one line, "[<module>] on_init_dialog", when it initialises.
#pragma once

#include <array>
#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

// The object types given with the hard update, in the order shown. The
// second comes from our game configuration: the decoration handed out with
// the update.
inline constexpr std::array<std::string_view, 3> kHardUpdateRewards = {
    "update_reward_tools", "update_reward_decor", "update_reward_barn_1"};

// Registers "ui_hard_update", "ui_reload_game_blocking" and "ui_announce_trees".
void register_notice_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
