// The tutorial kit's modules: "ui_tutorial_npc_dialog", the tutorial
// character dialog.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

void register_kit_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::tutorial
