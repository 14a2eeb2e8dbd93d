#include "stages/register_modules.h"

#include "stages/restoration.h"
#include "stages/stage_1.h"
#include "stages/stage_11.h"
#include "stages/stage_12.h"
#include "stages/stage_4.h"

namespace moravale::stages {

// One row per stage module (or pair of modules), in the stage list's order.
void register_modules(core::Layer&, script::ModuleTable& table) {
  register_stage_1(table);
  register_restoration_stages(table);
  register_stage_4(table);
  register_stage_11(table);
  register_stage_12(table);
}

}  // namespace moravale::stages
