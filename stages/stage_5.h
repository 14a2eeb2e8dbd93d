// `mora_tutorial_new_stage_5`: the first board order. The player opens the
// board, sends the slot-0 order with the dodo, collects the reward once the
// dodo is back, and the level-up comes up.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kStage5 = "mora_tutorial_new_stage_5";

void register_stage_5(script::ModuleTable& table);

}  // namespace moravale::stages
