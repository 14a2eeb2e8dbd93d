// The coconut picking stage `mora_tutorial_new_stage_9`: the arrow leads the
// player from one ready product bubble to the next until the ripe palms are
// picked, and the stage ends the tutorial run.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kStage9Module = "mora_tutorial_new_stage_9";

void register_stage_9(script::ModuleTable& table);

}  // namespace moravale::stages
