// The scenario keys of the tutorial's guidance kit: the `host.tutorial_kit`
// section (layouts the host cannot build, the arrow's layout rect, the
// cursor's click offset and animation length, screen rects of field objects,
// the field, the loading screen of a room visit) and the step kinds
// `kit_cursor`, `kit_arrow`, `kit_npc`, `kit_dialog`, `kit_camera`,
// `kit_check_room` and `tap_kit_npc`, which drive one kit of the scenario's own (as a stage would)
// and its scripted characters by name. Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds tutorial_kit_scenario();

}  // namespace moravale::sim
