// The hire dialog "ui_boatman_hire_dialog.lua", opened by a tap on the
// boatman while he is not hired: three hire packages of the boatman record,
// each a number of days for gold, a discounted one in its sale cell with
// the old price beside it. A package's tap checks the gold, registers the
// hire's reward list, sends the hire command with the package's days and
// closes the dialog at once; too little gold leaves it open with the
// host's not-enough-gold dialog. The cancel button and a tap beside the
// panel close it.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

// The key of the day word for a day count: "*MoraDayCount1" (1, 21, 31 ...),
// "*MoraDayCount2" (2 to 4, 22 to 24 ...) or "*MoraDayCount5".
std::string_view day_word_key(double days);

void register_hire_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
