// The player's tap on the standing boatman as a host routes it in tutorial
// mode: at the middle of his screen rect through the newest fader, then,
// while the tutorial is active, the gate's `is_interactive_object_allowed`
// for the object "boatman"; his own tap handler runs when both let it. A
// refusal is journaled ("input refused tutorial_tap_boatman: <reason>").
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/scenario.h"

namespace moravale::sim {

class SimLayer;

void tutorial_tap_boatman(SimLayer& sim);

// {"tutorial_tap_boatman": true}; a row of the boatman's step table.
Step parse_tutorial_tap_boatman_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
