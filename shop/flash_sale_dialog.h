// The flash-sale offer "ui_special_offer_dlg": a time-limited store pack of
// the premium currency with its sale price, the ordinary price of the
// product it stands for, a percentage badge and the time left, bought
// through the in-app purchase manager. It reads the sale from the
// promotions branch `flash_sales`. Closed by the player after it was
// opened at start or from the top bar's bank button (`opened_place_dlg` 1
// or 2) it opens the bank; every close hides the main screen's flash-sale
// remark and stores the sale's end ("flash_sale" + user id).
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

void register_flash_sale_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
