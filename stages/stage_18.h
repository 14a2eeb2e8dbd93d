// The farm rename stage "mora_tutorial_new_stage_18": the guide comes back
// and the stage opens the rename prompt "ui_ask_farm_rename_dlg" itself;
// paused while the prompt and the farm name dialog are used, it waits for
// the prompt's "tutorial:rename" to count towards its quest, then ends the
// tutorial run with the guide left on the field.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_18".
void register_stage_18(script::ModuleTable& table);

}  // namespace moravale::stages
