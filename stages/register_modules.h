// The tutorial stages' modules, each under its list name; the processor
// opens one from the bundle and loads it into a fresh sandbox per run.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::stages {

void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::stages
