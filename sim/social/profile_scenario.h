// The scenario keys of the social and profile dialogs: the `host.profile`
// section (network accounts, invitations, the neighbourhood, today's farm
// statistics, the rights manager's age, languages, sound settings, the
// support page, the name filter) and the step kinds `friends_panel` (the
// host's friends panel sends a notification), `tap_inactive` (a tap on an
// inactive button), `build_wall_post` (the host's wall post), `cancel_popup` (the tap beside
// a spinboard's bubble), `type_text` (the player types into a text field),
// `keyboard` (the keyboard shows or hides) and `spinboard` (a wheel moves or
// comes to rest). Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds profile_scenario();

}  // namespace moravale::sim
