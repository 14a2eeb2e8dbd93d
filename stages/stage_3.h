// The sow stage "mora_tutorial_new_stage_3": the guide explains that one
// seed gives two and the player drags dandelion seeds over the empty plots.
#pragma once

#include "host/script/module_table.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_3".
void register_stage_3(script::ModuleTable& table);

// The stage's target: `goal`, lowered to the empty plots plus the current
// progress, then to the seeds held plus the current progress, when either
// is smaller.
double get_need_progress(tutorial::Ctx& ctx, double goal);

}  // namespace moravale::stages
