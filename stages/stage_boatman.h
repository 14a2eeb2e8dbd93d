// The boatman stage "mora_tutorial_new_boatman": once the boatman stands on
// the field, a boatman ready for his free search is introduced; the player
// taps him where the arrow points and, while he is still ready, the stage
// opens his search dialog itself and waits until a product was chosen or
// the dialog closed. The last stage of the list: the processor's end of the
// run lifts the pause and the gate it leaves.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

// Registers the module "mora_tutorial_new_boatman".
void register_stage_boatman(script::ModuleTable& table);

}  // namespace moravale::stages
