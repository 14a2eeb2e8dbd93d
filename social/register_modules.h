// The social subsystem's modules.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// "top_ratings_logic".
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
