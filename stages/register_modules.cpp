#include "stages/register_modules.h"

#include "stages/stage_14.h"
#include "stages/stage_15.h"
#include "stages/stage_2.h"
#include "stages/stage_3.h"

namespace moravale::stages {

void register_modules(core::Layer&, script::ModuleTable& table) {
  table.register_module("mora_tutorial_new_stage_2", load_stage_2);
  table.register_module("mora_tutorial_new_stage_3", load_stage_3);
  table.register_module("mora_tutorial_new_stage_14", load_stage_14);
  table.register_module("mora_tutorial_new_stage_15", load_stage_15);
}

}  // namespace moravale::stages
