#include "shop/register_modules.h"

#include "shop/bank_dialog.h"
#include "shop/flash_sale_dialog.h"
#include "shop/starter_pack.h"

namespace moravale::shop {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_bank_dialog(layer, table);
  register_flash_sale_dialog(layer, table);
  register_starter_pack(layer, table);
}

}  // namespace moravale::shop
