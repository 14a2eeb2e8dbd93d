// The simulated host's mailbox: an interactive field object named "mailbox"
// whose tap fires "tutorial:tap_on_mailbox" and opens the newspaper
// ("ui_mailbox_dlg") on the desktop, as the host does for a tap on it. Its
// screen rect is `host.tutorial_kit.screen_rects.mailbox`; a tap reaches it
// through the scenario's `tap_object` (fader, then the tutorial's gate).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host/geometry.h"
#include "sim/scenario.h"

namespace moravale::sim {

class SimLayer;

// Puts the mailbox on the field at the world point `at` (x, y).
void place_mailbox(SimLayer& sim, const host::Point& at);

// Takes the mailbox off the field.
void remove_mailbox(SimLayer& sim);

// {"place_mailbox": [x, y]}: the mailbox placed; {"place_mailbox": null}: removed. A row
// of the stages' step table.
Step parse_mailbox_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
