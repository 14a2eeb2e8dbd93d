// The market subsystem's modules.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

// "ui_market", "ui_market_new_friend_slot", "ui_market_sale" with
// "ui_market_sale_item", "ui_market_sale_clamping_button",
// "ui_market_sale_gray_item" and "ui_market_sale_advertisement", the storage
// dialog base "ui_barn_silo_tabwidget" and the library module "barn_helper".
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
