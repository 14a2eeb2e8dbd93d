// Two dialogs the host opens to settle who the player is:
// "ui_chose_account_dlg", the choice between the farm bound to a network
// account and the progress on this device (exactly one of the opener's two
// callbacks runs, closing counting as keeping the current progress), and
// the age gate "ui_ask_age", a wheel of ages 1 to 99 that opens on a dash and
// a Play button that writes the chosen age into the rights manager; the age
// gate cannot be left any other way.
#pragma once

#include <string>
#include <vector>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// The wheel's 104 cell texts: two empty cells, "1" to "20", the dash, "21"
// to "99", two empty cells.
const std::vector<std::string>& age_wheel_cells();
// The cell in the middle of the wheel at scroll offset `scroll` with the step
// `step` from one cell to the next.
int age_wheel_selected_cell(double scroll, double step);

void register_account_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
