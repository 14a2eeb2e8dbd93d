// The level-up dialog "ui_level_up", which the host opens when the player
// reaches a new level. It congratulates the player, shows the new level and
// the level's gifts and newly unlocked objects in one or two rows of reward
// cells, and on close confirms the level-up to the server with
// `kel_level_up_command` (unless the host sends it itself). Once the opening
// animation has ended it tells the host's notification centre that it is
// open.
//
// Parameters the opener writes into the environment before `do_modal`:
//   level                 the new level (a number)
//   level_up_gifts        list of {type_name, amount, optional is_new}
//   level_up_unlocked_items_list
//                         list of {type_name, amount}
//   use_automatic_levelup_command_generation
//                         true: the host sends the level-up command itself
//   share_level_up_callback
//                         optional; runs when the level-up is shared
//
// The module binds `on_init_dialog`, `on_post_init_dialog`, `on_timer` and
// its replaceable operations `close_action` (with_wall_share), which the
// done button and the frame's close button call with false;
// `open_social_share_dialog`, which opens the share dialog
// "ui_shed_upgrade_share"; and `send_statistics`, the gift analytics.
//
// Closing happens once: the first close request either ends the dialog at
// once (automatic mode) or schedules the command and ends the dialog when
// the server answers; later requests do nothing. A missing command class
// raises ScriptError "not found command class kel_level_up_command" and
// leaves the dialog able to close on a later request.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/module_table.h"
#include "host/script/table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

inline constexpr std::string_view kLevelUpModule = "ui_level_up";
inline constexpr std::string_view kLevelUpCommand = "kel_level_up_command";

// One reward of the level: a gift, or an unlocked object.
struct LevelUpReward {
  std::string type_name;
  // Nothing when the record holds no number.
  std::optional<double> amount;
  // The record carries `new` or `is_new` (every unlocked object does).
  bool is_new = false;
};

// The gifts of `level_up_gifts`, in order; entries without a type name are
// logged and left out.
std::vector<LevelUpReward> read_level_up_gifts(core::Layer& layer, const script::Table* gifts);
// The reward list: every gift in order, then every unlocked object whose
// type is not among the gifts, as a new item (entries without a type name
// are logged and left out).
std::vector<LevelUpReward> build_level_up_rewards(core::Layer& layer,
                                                  const std::vector<LevelUpReward>& gifts,
                                                  const script::Table* unlocked);

// How many rewards each row shows: with more than four, the first row gets
// half (rounded down) and the second the rest; otherwise the first gets all.
struct LevelUpRows {
  std::size_t first = 0;
  std::size_t second = 0;
};
LevelUpRows split_level_up_rows(std::size_t count);

// Registers the dialog module "ui_level_up".
void register_level_up_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
