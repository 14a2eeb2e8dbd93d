// The top ratings dialog `ui_top_ratings`: one tab per active top (slots 1
// and 2), each with the top's best players (up to 100 rows, cups and place
// tags for places 1 to 3), the player's own panel with a friends-only
// filter shared by all tabs, and, where the player has a reward action, the
// season reward panel. Tapping another player's row visits that farm; the
// help button swaps the dialog for the rules page. All data comes from
// `top_logic` through its contract; friends from the friend directory the
// dialog loads into its environment.
//
// The dialog is built from components, each owning its state: the binding
// to `top_logic`, the tabs, the friends-only filter, a table per tab with
// its row delegate, the player panels and the reward panels.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

void register_top_ratings_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
