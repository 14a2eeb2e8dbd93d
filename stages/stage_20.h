// `mora_tutorial_new_stage_20`: the fourth board order's reward, collected
// from the dodo once it is back and its model is ready.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kStage20 = "mora_tutorial_new_stage_20";

void register_stage_20(script::ModuleTable& table);

}  // namespace moravale::stages
