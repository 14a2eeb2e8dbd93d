// The scenario keys of the territory: the `host.territory` section (the
// rooms configuration and its cluster records, the cluster layouts, the
// cluster stages, the unlock items held, the bot field and the field objects)
// and the step kind `fences` (journals what the fences have placed).
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds territory_scenario();

}  // namespace moravale::sim
