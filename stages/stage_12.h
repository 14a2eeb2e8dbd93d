// The mill production stage `mora_tutorial_new_stage_12`: the player
// finishes the coconut mill when it is still a building site, produces
// coconut shells in it and sees the factory part's final dialog.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kMillProductionStage = "mora_tutorial_new_stage_12";

void register_stage_12(script::ModuleTable& table);

}  // namespace moravale::stages
