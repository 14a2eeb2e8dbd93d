// The story map: the map room "ui_map_room" and the map piece dialog
// "piece_of_map_dlg".
//
// The map room shows the map of room 1 with at most six elements, each
// found or still locked ("element_N" or "element_locked_N", N from 1),
// fades in the piece just received (`new_unlock`, a type name), shows the
// text of the latest found piece and, once every shown piece is found, the
// whole map; the guide's portrait stands beside it. Any tap closes it.
//
// The map piece dialog shows the found piece (`showing_part`, 6 when not
// given) glowing in the middle of the screen; a second after it opens, a
// tap lets the piece fly to the obelisk on the field and fires
// "tutorial:piece_of_map_picked_up", then, when the flight ends,
// "tutorial:map_artifacts_have_flown".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

inline constexpr std::string_view kMapRoomModule = "ui_map_room";
inline constexpr std::string_view kMapPieceModule = "piece_of_map_dlg";

// The element number N (from 0) of a map unlock name
// "room_1_map_element_N_unlock"; nothing for any other name.
std::optional<int> map_element_number(std::string_view name);

// Moves the last entry to the front.
void sort_map_unlocks(std::vector<std::string>& list);

// Registers "ui_map_room" and "piece_of_map_dlg".
void register_story_map(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
