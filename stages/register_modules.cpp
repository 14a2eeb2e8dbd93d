#include "stages/register_modules.h"

#include "stages/restoration.h"
#include "stages/stage_1.h"
#include "stages/stage_6.h"
#include "stages/stage_7.h"
#include "stages/stage_8.h"
#include "stages/stage_9.h"

namespace moravale::stages {

// One row per stage module (or pair of modules), in the stage list's order.
void register_modules(core::Layer&, script::ModuleTable& table) {
  register_stage_1(table);
  register_restoration_stages(table);
  register_stage_6(table);
  register_stage_7(table);
  register_stage_8(table);
  register_stage_9(table);
}

}  // namespace moravale::stages
