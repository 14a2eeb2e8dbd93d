// The fortune wheel "ui_fortune_wheel": twelve prize sectors that the
// player spins for gold, with a free spin, or for free. The server draws
// the prize (generate command), the host's wheel control slows down onto
// its sector, and a tap on the prize, or the timer more than 5000 ms after
// the stop, applies it (apply command), one apply at a time. The prize then
// flies in (or a jackpot star flies to its panel, or the free spin fades),
// and the end of that presentation hands the dialog back: unblocked, its
// wheel state refreshed, a remembered close carried out. A first-time
// player sees a cursor pointing at the wheel ("fortune"/"tutorial_was_shown").
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

void register_fortune_wheel_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
