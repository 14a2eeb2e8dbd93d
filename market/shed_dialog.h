// The shed dialog "ui_shed": what the player's barn and silo hold, on two
// tabs, with the fill of the storage shown and, while that storage can
// still grow, the materials of its next level and the button that upgrades
// it. It is the storage dialog base with its own layout ("ui_shed") and two
// tables: the stock ("items_table", cells "ui_shed_item_cell") and the
// materials ("upgrade_items_table", cells "ui_shed_upgrade_cell"), both
// filled by the shed cell delegates from the storage's shed controller.
//
// Parameters the host writes: `default_active_tab` (the storage shown
// first; "silo" opens the silo tab, anything else the barn tab),
// `barn_controller` and `silo_controller` (the storages' shed controllers;
// the silo one serves a tab whose type equals its `department`, the barn
// one every other tab; a missing one leaves its tab empty). Callbacks:
// `on_init_dialog`, `on_post_init_dialog`, `on_upgrade_button_action`,
// `on_upgrade_button_unactive_action` and `on_close_button_action`.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

inline constexpr std::string_view kShedDialogModule = "ui_shed";

// Registers "ui_shed".
void register_shed_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
