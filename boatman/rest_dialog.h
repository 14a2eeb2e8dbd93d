// The rest dialog "ui_boatman_rest_dialog.lua", opened by a tap on the
// resting boatman: the rest time left, counted down from 1000 ms after the
// first timer call (the dialog asks for its destruction once no rest is
// left), and a button that ends the rest for gold, or opens the host's
// add-currency dialog when the gold is short. A tap beside the panel
// closes it.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

void register_rest_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
