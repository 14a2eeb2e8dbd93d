// The orders-in-process dialog, module `orders_in_process_dialog`, which the
// host opens by name while the board's orders are being delivered: a cell
// of the board layout "ui_orders" for each order on the board with its
// reward (coins at half, rounded up), which orders are started, a progress
// bar over the 30 s of the delivery process with its remaining time, and
// the selected order's items against the barn. It closes itself once the
// delivery process has no time left. Its texts are fixed, not localised.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

// The coins an order shows: the ceiling of its coins times 0.5.
double shown_coins(double coins);
// The bar's position for `t` seconds left of the 30 s process: 3 with 30 s
// left, 103 at the end and after.
double progress_position(double t);

void register_orders_in_process_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
