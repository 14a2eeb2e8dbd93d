// The harvest stage "mora_tutorial_new_stage_2": the guide asks for the ripe
// dandelions and the player drags the sickle over the ripe plots.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_2".
void register_stage_2(script::ModuleTable& table);

}  // namespace moravale::stages
