// The host's own layouts of the layer's common dialogs: the message box, the
// yes/no and missing-resources dialogs, the notices, and their cells, with
// the widgets the real layouts carry, hidden where the real ones start
// hidden. A scenario or test that declares a layout of the same name
// replaces the host's.
#pragma once

#include <string_view>

#include "sim/sim_config.h"

namespace moravale::sim {

// The host's layout of that name; null when the host has none.
const LayoutDecl* host_layout(std::string_view name);

}  // namespace moravale::sim
