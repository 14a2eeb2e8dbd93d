// The boatman's modules: the character `npc_boatman`, his four dialogs and
// the portrait placement they share.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
