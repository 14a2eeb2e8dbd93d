/*
 * Passes the same layer and module table to each of the boatman's registration functions in turn,
 * so a further module of his needs its own call here.
 */
#include "boatman/register_modules.h"

#include "boatman/dialog_support.h"
#include "boatman/hire_dialog.h"
#include "boatman/npc_boatman.h"
#include "boatman/npc_dialog.h"
#include "boatman/rest_dialog.h"
#include "boatman/search_dialog.h"

namespace moravale::boatman {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_boatman(layer, table);
  register_person_widget_config(layer, table);
  register_hire_dialog(layer, table);
  register_rest_dialog(layer, table);
  register_npc_dialog(layer, table);
  register_search_dialog(layer, table);
}

}  // namespace moravale::boatman
