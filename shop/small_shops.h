// The factory-slot discount "ui_factory_slots_discount" (the old and new
// price of an extra production slot and the time left; every close stores
// the day of showing in "factories_upgrade_sale"/"last_show_time.<user id>")
// and the horseshoe shop "ui_horseshoes_dlg" (the items of the storage
// department "horseshoes", cheapest first, one unit bought per press for
// gold). A horseshoe purchase answered after the shop has ended is
// cancelled with the reward display and touches no row.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

void register_small_shops(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
