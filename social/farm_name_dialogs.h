// The farm name: the rename prompt "ui_ask_farm_rename_dlg", a character's
// invitation to name the farm that fires "tutorial:rename" exactly once
// whatever the answer, and the entry dialog "ui_name_your_farm", which
// proposes a name, keeps the typed text within the field's byte limit,
// cleans it, passes it through the host's name filter and sends one
// `tolv_set_farm_name_command`.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

void register_farm_name_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
