// The camomile stage "mora_tutorial_new_stage_15": the player drags camomile
// seeds over the empty plots, then the crops part ends with its final
// dialog.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_15".
void register_stage_15(script::ModuleTable& table);

}  // namespace moravale::stages
