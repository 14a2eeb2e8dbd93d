// The closing line of the main tutorial "mora_tutorial_new_stage_65": the
// guide says the basics are taught; the quest event and the tutorial's end
// analytics go out while the line is still up, before the player taps.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_65".
void register_stage_65(script::ModuleTable& table);

}  // namespace moravale::stages
