// `mora_tutorial_new_stage_13`: the third board order, closing the palm
// lessons. When slot 0 holds the preset order 2 the player collects a reward
// still on the dodo, then sends that order from the board the stage opens;
// final dialog 2 follows in every case.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kStage13 = "mora_tutorial_new_stage_13";

void register_stage_13(script::ModuleTable& table);

}  // namespace moravale::stages
