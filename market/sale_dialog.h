// The sale dialog "ui_market_sale": the player puts goods of the own barn or
// silo up for sale in one slot of the own market. It is the storage dialog
// base with an offer panel ("ui_market_target" in "right_dialog"): the
// sellable stock of the storage shown, largest count first; a tapped item
// becomes the offer (a sale item), whose quantity and total price four
// press-and-hold steppers change; the advert section decides whether the
// offer goes into the newspaper; the sale button hands the offer to the
// market service (`add_product_to_slot`) and closes the dialog. The dialog
// sends no server command itself.
//
// Parameters: `slot_idx` (the own slot, from 0; without it the sale button
// only closes the dialog), `update_callback` (set by the board in tutorial
// mode; not called). Callbacks: `on_init_dialog`, `on_post_init_dialog`,
// `on_timer` (the steppers, then the advert section) and
// `on_close_button_action`.
#pragma once

#include <vector>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "ui/barn_silo_tabwidget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

inline constexpr std::string_view kSaleDialogModule = "ui_market_sale";

// The goods list of the storage `type` from the host's stock: the object
// infos read once, those a running event disables left out, only the
// sellable goods kept, largest stored count first.
ui::StockList sale_goods_list(ui::BarnSiloTabWidget& dialog,
                              const std::vector<script::TableRef>& stock, ui::StorageType type);

// Registers "ui_market_sale" and the modules of its parts
// ("ui_market_sale_item", "ui_market_sale_clamping_button",
// "ui_market_sale_gray_item", "ui_market_sale_advertisement"), whose classes
// are C++ classes: those modules give nil.
void register_sale_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
