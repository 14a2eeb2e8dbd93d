// The scenario keys of the farm visitors: the `host.npc` section and the
// step kinds `tap_npc` (a tap on a field character), `server` (how the
// server answers a command class from now on) and `server_time` (the
// server's clock is set).
// Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds visitors_scenario();

}  // namespace moravale::sim
