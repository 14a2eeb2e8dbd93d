// The scenario keys of the shed dialog, the newspaper and the story map: the
// `host.shed` section (the two shed controllers, the boatman's level, the
// newspaper answers, the promotions record and object, the unlocks held,
// the room map's unlock list, the obelisk on the field) and the step kind
// `open_shed` (the host opens the shed dialog with its controllers). The
// other dialogs are opened with the generic `open_dialog`.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds shed_scenario();

}  // namespace moravale::sim
