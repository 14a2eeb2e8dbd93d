// The host's layouts of the order board: the dialog "ui_orders" with its
// nine slot cells and detail panel, the slot cell "ui_order_btn", the
// material cell "ui_orders_material" and the two reward strips, with the
// widgets the real layouts carry, hidden where the real ones start hidden.
#pragma once

#include <string_view>

#include "sim/sim_config.h"

namespace moravale::sim {

LayoutDecl orders_layout();
LayoutDecl order_btn_layout();
LayoutDecl orders_material_layout();
// The reward strips hold only their pictures: the figures are the cell's.
LayoutDecl order_rewards_layout();

}  // namespace moravale::sim
