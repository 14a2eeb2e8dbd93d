// The suggestion dialog, module "ui_person_suggestion": tells the
// visitor's suggestion in the character's words and, on agreement, opens
// the shop at the object or brings the camera to it. Parameters: `dlg_data`
// {npc_type, person_model, product_type_name} and `delegate`
// {on_btn1_action (agree), on_btn2_action (refuse)}.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

void register_person_suggestion_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
