// The harvest stage "mora_tutorial_new_stage_2": the guide asks for the ripe
// dandelions and the player drags the sickle over the ripe plots.
#pragma once

#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::stages {

// The module: writes `texts_prefix`, `texts` and `process` into the sandbox.
script::Value load_stage_2(script::ModuleLoad& load);

}  // namespace moravale::stages
