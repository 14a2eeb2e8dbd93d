/*
 * Fills the module table by handing it to the register function of one stage group after another.
 */
#include "stages/register_modules.h"

#include "stages/restoration.h"
#include "stages/stage_1.h"
#include "stages/stage_10.h"
#include "stages/stage_11.h"
#include "stages/stage_12.h"
#include "stages/stage_13.h"
#include "stages/stage_14.h"
#include "stages/stage_15.h"
#include "stages/stage_16.h"
#include "stages/stage_17.h"
#include "stages/stage_18.h"
#include "stages/stage_19.h"
#include "stages/stage_2.h"
#include "stages/stage_20.h"
#include "stages/stage_3.h"
#include "stages/stage_4.h"
#include "stages/stage_5.h"
#include "stages/stage_6.h"
#include "stages/stage_65.h"
#include "stages/stage_7.h"
#include "stages/stage_8.h"
#include "stages/stage_9.h"
#include "stages/stage_boatman.h"
#include "stages/territory.h"

namespace moravale::stages {

// One row per stage module (or pair of modules), in the stage list's order.
void register_modules(core::Layer&, script::ModuleTable& table) {
  // The order is that of the list, not of the numbers: 14 and 15 come before 5, and 4 follows 9. A
  // stage added later needs both its include above and a call at its place here, or the table gets
  // no row for it.
  register_stage_1(table);
  // Adds two rows in one go, the storerooms and then the tent.
  register_restoration_stages(table);
  register_stage_2(table);
  register_stage_3(table);
  register_stage_14(table);
  register_stage_15(table);
  register_stage_5(table);
  register_stage_10(table);
  register_stage_13(table);
  register_stage_20(table);
  register_stage_6(table);
  register_stage_7(table);
  register_stage_8(table);
  register_stage_9(table);
  register_stage_4(table);
  register_stage_11(table);
  register_stage_12(table);
  register_stage_65(table);
  register_stage_18(table);
  register_stage_19(table);
  register_stage_boatman(table);
  register_territory_stages(table);
  register_stage_16(table);
  register_stage_17(table);
}

}  // namespace moravale::stages
