// The scenario keys of the shop: the `host.shop` section (the money barter,
// the buy-money controller's packs, the in-app purchase answers, the flash
// sale, promotions and packs, networks and reward expansions) and the step
// kind `store_purchase` (the store completes a bank purchase).
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds shop_scenario();

}  // namespace moravale::sim
