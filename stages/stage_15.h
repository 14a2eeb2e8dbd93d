// The camomile stage "mora_tutorial_new_stage_15": the player drags camomile
// seeds over the empty plots, then the crops part ends with its final
// dialog.
#pragma once

#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::stages {

// The module: writes `texts_prefix`, `texts` and `process` into the sandbox.
script::Value load_stage_15(script::ModuleLoad& load);

}  // namespace moravale::stages
