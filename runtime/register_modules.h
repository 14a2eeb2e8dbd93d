// Module registration: every folder's modules, in a fixed order.
#pragma once

#include "host/script/module_table.h"

namespace moravale::runtime {

class Layer;

// This folder's modules.
void register_modules(Layer& layer, script::ModuleTable& table);
// Every module of the layer: each folder's, then the pending ones.
void register_all_modules(Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
