/*
 * Hands the same layer and module table to the registration function of each visitors' part in
 * turn. The suggestion manager's function only adds a loader to the table; the manager itself is
 * made when its module is first loaded.
 */
#include "visitors/register_modules.h"

#include "visitors/mora_npc_logic.h"
#include "visitors/npc_base.h"
#include "visitors/npc_configs.h"
#include "visitors/npc_visual.h"
#include "visitors/npc_widget.h"
#include "visitors/person_order_dialog.h"
#include "visitors/person_suggestion_dialog.h"
#include "visitors/suggestion_manager.h"

namespace moravale::visitors {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_configs(layer, table);
  register_npc_base(layer, table);
  register_npc_visual(layer, table);
  register_npc_logic_modules(layer, table);
  register_suggestion_manager(layer, table);
  register_person_order_dialog(layer, table);
  register_person_suggestion_dialog(layer, table);
  register_npc_widgets(layer, table);
}

}  // namespace moravale::visitors
