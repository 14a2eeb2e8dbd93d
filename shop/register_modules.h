// The shop subsystem's modules.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// The bank "ui_money", the flash-sale offer "ui_special_offer_dlg", the
// starter pack "ui_starter_pack_dlg" with the pack bonus "ui_pack_bonus"
// and the pack-info library "ui_starter_pack_common".
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
