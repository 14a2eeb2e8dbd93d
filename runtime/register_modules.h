// The modules of runtime/: start-up, camera flights, the friend directory and
// the host registries.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// This folder's modules.
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
