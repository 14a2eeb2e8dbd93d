// The scenario keys of the delivery whale: the `host.whale` section (the
// offer and help records the server holds, the platform, the whale's model
// and placeholders, players, neighbourhoods, the request channel, reward
// flights and the last-crop proposal) and the step kinds `whale` (the
// host's entry points), `tap_whale`, `whale_response`, `whale_notify`,
// `whale_offer`, `whale_help`, `whale_flights`, `last_crops` and
// `visit_farm`. Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds whale_scenario();

}  // namespace moravale::sim
