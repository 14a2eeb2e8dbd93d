// The palm purchase stage `mora_tutorial_new_stage_6`: the guide asks for
// three palms in the coconut grove and leads the player through the shop's
// trees category until the stage quest counts three.
#pragma once

#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

inline constexpr std::string_view kStage6Module = "mora_tutorial_new_stage_6";

// `get_rhinoceros_palm_position`: where the next palm goes. The grove's
// placeholder named by the number of palms on the field ("0", "1", ...),
// else the centre of the grove's screen rect; (0, 0) without a grove or
// without the palm's object info.
host::Point get_rhinoceros_palm_position(tutorial::Ctx& ctx);

void register_stage_6(script::ModuleTable& table);

}  // namespace moravale::stages
