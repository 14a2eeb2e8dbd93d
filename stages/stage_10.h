// `mora_tutorial_new_stage_10`: the second board order. The game is saved,
// the player sends the slot-0 order, hears that the dodo need not be waited
// for, and the tutorial run ends once the quest shows progress.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kStage10 = "mora_tutorial_new_stage_10";

void register_stage_10(script::ModuleTable& table);

}  // namespace moravale::stages
