/*
 * Adds the tutorial's module by handing layer and table to register_npc_dialog.
 */
#include "tutorial/kit_modules.h"

#include "tutorial/npc_dialog.h"

namespace moravale::tutorial {

void register_kit_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_dialog(layer, table);
}

}  // namespace moravale::tutorial
