// The glacier water stage `mora_tutorial_new_stage_4`: the player starts
// water production in the glacier, speeds it up and collects the water.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kGlacierStage = "mora_tutorial_new_stage_4";

void register_stage_4(script::ModuleTable& table);

}  // namespace moravale::stages
