// The palm watering stage `mora_tutorial_new_stage_7`: the guide asks to tap
// a hungry palm and drag the water from its tool bubble across every hungry
// palm; only hungry palms answer while it runs.
#pragma once

#include <vector>

#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

inline constexpr std::string_view kStage7Module = "mora_tutorial_new_stage_7";

// `get_rhinoceros_palm_positions`: the palm points of the hungry palms, in
// the field's order.
std::vector<host::Point> get_hungry_palm_positions(tutorial::Ctx& ctx);

void register_stage_7(script::ModuleTable& table);

}  // namespace moravale::stages
