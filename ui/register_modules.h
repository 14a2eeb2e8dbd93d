#pragma once

#include "host/script/module_table.h"

namespace moravale::runtime {
class Layer;
}

namespace moravale::ui {

// The modules of ui/.
void register_modules(runtime::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
