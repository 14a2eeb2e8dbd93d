// The scenario keys of camera flights and producer navigation: the
// `host.field` section (the field's objects, the camera, the crafting
// bubble pages and the unlocked territory clusters) and the step kinds
// `move_camera`, `screen_tap`, `focus_on_manufacturer` and
// `close_restore_dialog`. Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds camera_scenario();

}  // namespace moravale::sim
