// The tutorial engine's modules.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

// "mora_tutorial": the processor over the game's stage list, whose value
// is the processor; it also defines the global `get_tutorial` for the host.
// Then the guidance kit's modules.
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::tutorial
