// The visitor configuration, data module "npc_configs": which character
// types come to each room, the routes of spline tracks to and from the two
// visitor places, the idling, the thanks animation and the portrait
// animation handed to the visitor dialogs. Data only.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

// Rooms as `room_id` answers them: visitors bring orders to the player's farm
// and to the ranch.
inline constexpr double kFarmRoom = 0;
inline constexpr double kRanchRoom = 1;
// The state of field objects that an order counts as stored and a ranch deal
// hands over.
inline constexpr double kHandOverState = 2;

// One leg of a walk: a track file (loaded under the visitor's prefix) and
// the animation played on it.
struct ConfigStep {
  std::string_view spline;
  std::string_view animation;
  bool loop = true;
};

struct IdleConfig {
  std::string_view main;
  std::span<const std::string_view> events;
  // Played at each pause in place of a random event; empty for none.
  std::string_view init;
  double wait_time = 0;
};

// The walks of a visitor that uses one place.
struct RouteConfig {
  ConfigStep move_in, cross_in, move_in_1;
  ConfigStep move_out, cross_out, move_out_1;
  IdleConfig idle;
};

struct IdleMoveConfig {
  std::span<const std::string_view> splines;
  std::string_view animation;
  bool loop = true;
};

struct PlaceConfig {
  ConfigStep park_in;
  ConfigStep park_out;
  std::optional<IdleMoveConfig> idle_move;
};

struct NpcConfigs {
  // Types that may come to rooms 0, 1 and 2; an empty list admits none.
  std::span<const std::string_view> supported_npc_room_0;
  std::span<const std::string_view> supported_npc_room_1;
  std::span<const std::string_view> supported_npc_room_2;
  std::span<const std::string_view> supported_npc_event_specific;
  std::string_view dialog_animation;
  // Entry i of both belongs to place i + 1.
  std::span<const RouteConfig> sequences;
  std::span<const PlaceConfig> final_positions;
  std::string_view accept;
};

// The game's configuration.
const NpcConfigs& game_npc_configs();

// Registers "npc_configs": loading it writes the configuration's fields
// into the loading environment.
void register_npc_configs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
