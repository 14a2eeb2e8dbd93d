// The mill building stage `mora_tutorial_new_stage_11`: the player buys the
// coconut mill in the shop's productions tab, places it on the block of
// cells whose corner is (16, 4), speeds its construction up and completes it.
#pragma once

#include <string_view>

#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::stages {

inline constexpr std::string_view kMillBuildingStage = "mora_tutorial_new_stage_11";

// The mill's corner cell.
host::Point calculate_coconut_mill_point();
// {width, height} of the mill's building site from the host's object info;
// {0, 0} when the host has none.
host::Point calculate_coconut_mill_size(core::Layer& layer);

void register_stage_11(script::ModuleTable& table);

}  // namespace moravale::stages
