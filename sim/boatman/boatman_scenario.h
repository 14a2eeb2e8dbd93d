// The scenario keys of the boatman: the `host.boatman` section (the
// boatman and search records the server holds, the start gate, his
// object, the storages' item lists, how long a search takes) and the step
// kinds `boatman` and `boatman_info` (the server changes a record),
// `boatman_host` (the start gate, the berth, the search time),
// `tap_boatman` (a tap on his object), `tap_boatman_cell` (a tap on a
// package or offer cell of his dialogs) and `show_search_dialog` (the
// tutorial's call). Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds boatman_scenario();

}  // namespace moravale::sim
