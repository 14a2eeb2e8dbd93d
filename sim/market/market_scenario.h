// The scenario keys of the market: the `host.market` section (the own
// market's slots, the other players' markets the fetch delivers, purchase
// answers, prices, the advert timer, the barn and the silo, the event
// manager, the player info service) and the step kinds `show_market` (the
// host opens a market board), `tap_box` (a box of the board), `tap_cell` (a
// stock cell of a storage dialog), `hold` (a press-and-hold) and
// `market_notify` (market responses and a notification reach the open
// board). Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds market_scenario();

}  // namespace moravale::sim
