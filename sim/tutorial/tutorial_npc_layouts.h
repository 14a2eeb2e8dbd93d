// The host's own layouts of the tutorial's speech widgets: the system
// dialog, the character bubble, the skip button, the factory scenes' widget
// and the final dialog's stand-in. A scenario may declare its own instead.
#pragma once

#include <string_view>

#include "sim/sim_config.h"

namespace moravale::sim {

// The layout of that name; null when it is none of these.
const LayoutDecl* tutorial_npc_layout(std::string_view name);

}  // namespace moravale::sim
