// The offers dialog "ui_boatman_npc_dialog.lua", opened by a tap on the
// boatman once his search has found its product: up to three offer groups
// of the search record, each a count of the product for coins. A group's
// tap buys it (the buy command with the group's number 1 to 3, the reward
// list of its index 0 to 2) and closes the dialog whatever the purchase
// did; the cancel button gives the product up; a tap beside the panel
// closes the dialog unless the tutorial holds it. A label counts down the
// hire time.
//
// One group tap per dialog: a second one before the dialog is gone buys
// nothing.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

void register_npc_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
