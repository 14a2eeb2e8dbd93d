/*
 * Adds the shop subsystem's modules to the host's table by passing the same layer and table to one
 * registration function for each part of the shop, so a new part becomes available through this
 * entry point only once its call is added here.
 */
#include "shop/register_modules.h"

#include "shop/bank_dialog.h"
#include "shop/cinema_dialog.h"
#include "shop/cinema_logic.h"
#include "shop/daily_gift_dialog.h"
#include "shop/flash_sale_dialog.h"
#include "shop/fortune_wheel_dialog.h"
#include "shop/sale_dialogs.h"
#include "shop/small_dialogs.h"
#include "shop/small_shops.h"
#include "shop/starter_pack.h"

namespace moravale::shop {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_bank_dialog(layer, table);
  register_flash_sale_dialog(layer, table);
  register_starter_pack(layer, table);
  register_cinema_logic(layer, table);
  register_cinema_dialog(layer, table);
  register_daily_gift_dialog(layer, table);
  register_small_dialogs(layer, table);
  register_fortune_wheel_dialog(layer, table);
  register_sale_dialogs(layer, table);
  register_small_shops(layer, table);
}

}  // namespace moravale::shop
