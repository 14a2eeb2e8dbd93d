// The welcome stage: the guide walks up and greets the player, a meteorite
// chest lands, the player taps it, a map piece flies out into the map-piece
// dialog, the player takes it (it flies to the obelisk) and the map room
// shows where it leads.
#pragma once

#include <string_view>

#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kStage1 = "mora_tutorial_new_stage_1";
// The chest's world point; level 1 is its bottom, level 2 its top.
inline constexpr host::Point kChestPosition{-1, 4};
inline constexpr std::string_view kChestName = "tutorial_chest";
// The map-piece image's side on phones and tablets.
inline constexpr double kPieceImageSize = 115;
inline constexpr double kPieceImageSizeTablet = 230;

// Where the fly-out ends: the image centred at 50 % of the top desktop's
// width and 60 % of its height.
host::Point fly_out_end(const host::Point& desktop_size, double image_size);

void register_stage_1(script::ModuleTable& table);

}  // namespace moravale::stages
