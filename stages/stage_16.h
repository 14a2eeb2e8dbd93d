// The friend visit stage "mora_tutorial_new_stage_16": from the HUD's
// friends button to the friends panel, the tutorial friend's cell and the
// visit button of its bubble; the run ends once the visit has started.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_16".
void register_stage_16(script::ModuleTable& table);

}  // namespace moravale::stages
