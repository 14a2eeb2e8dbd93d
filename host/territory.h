// What the territory fences, the unlock cluster dialog and the build
// confirmation need of the host beyond the common services: the rooms
// configuration, the territory manager and the cluster layouts of
// `game.native`, the fence calls of `game.field.native`, the field objects
// they read, the reward display's flights, the field effects and their
// analytics.
//
// Records come as tables whose fields may be missing:
// - room record (`get_room`): `id`, `field_config` (the room's field layout
//   name), `clusters` (the list `get_clusters` answers);
// - cluster record: `id`, `rect` {x, y, w, h} in field units,
//   `unlock_level`, `upgrade_action_items` (by stage, from 1: the list of
//   reward entries {type_name, min_quantity} `get_upgrade_action_items`
//   answers);
// - layout entry (`get_cluster_objects`): `item_class`, `x`, `y`,
//   `rotation`, `show_if_unavilable`;
// - field object: `id`, `type_name`, `state`, `rect` {x, y, w, h},
//   `position` {x, y, z}, `click_point` {x, y} (what the object's
//   `get_click_point` answers) and `success_callbacks` (by action name, the function
//   `get_action_succes_callback` answers);
// - object infos, besides the fields of `ObjectFactory`: `type_id`,
//   `item_type`, `width`, `height`, `model_path`, `sounds` (by action, the
//   sample `get_sound_by_action` answers), `stage_lengths` (by stage, what
//   `get_stage_length` answers; a stage without an entry has none),
//   `restore_action_items`, `complete_action_items` (by stage), `produce`,
//   `put_rewards` (what `get_rewards(0, "put")` answers).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// The analytics of `game.native.statistics` these dialogs send; fire and forget.
class TerritoryStatistics {
 public:
  virtual ~TerritoryStatistics() = default;
  virtual void send_statistics_spent_gold(std::string_view place, std::string_view detail,
                                          double price, std::string_view type_name) = 0;
  virtual void send_statistics_gain_missed_on_cluster_unlocked(std::string_view type_name,
                                                               double quantity) = 0;
  virtual void send_statistics_consumables_spend(std::string_view place, std::string_view type_name,
                                                 double count) = 0;
  virtual void send_statistics_consumables_spend_with_subtype(std::string_view place,
                                                              std::string_view subtype,
                                                              std::string_view type_name,
                                                              double count) = 0;
  virtual void send_statistics_consumables_gain_with_subtype(std::string_view place,
                                                             std::string_view subtype,
                                                             std::string_view type_name,
                                                             double count) = 0;
  virtual void send_statistics_coins_spending(std::string_view product, std::string_view place,
                                              std::string_view subtype, double price) = 0;
};

class TerritoryServices {
 public:
  virtual ~TerritoryServices() = default;

  // --- `game.native`
  // Whether `rooms_config` exists; `get_room` of it: the room record, or
  // null when the host does not know the room.
  virtual bool has_rooms_config() = 0;
  virtual script::TableRef get_room(double room_id) = 0;
  // Whether `cluster_field_config` exists; its `get_cluster_objects`: the
  // layout entries of a cluster of the room (may be null or empty).
  virtual bool has_cluster_field_config() = 0;
  virtual script::TableRef get_cluster_objects(const script::TableRef& room, double cluster_id) = 0;
  // `territory_manager.get_available_cluster_ids()`: the ids of the open
  // clusters of the room on screen.
  virtual script::TableRef get_available_cluster_ids() = 0;
  // True while the field shown is the bot player's.
  virtual bool is_at_bot_field() = 0;
  // A number that changes whenever the rooms configuration, a room or
  // cluster record, the cluster layouts, the open clusters, the bot field or
  // the object types they name change; equal numbers mean those answers are
  // what they were.
  virtual std::uint64_t clusters_revision() = 0;
  // `get_unlocker(type_name)`: true when the player holds that unlock item.
  virtual bool get_unlocker(std::string_view type_name) = 0;
  // The player's coins and gold (`coins`, `get_gold`).
  virtual double coins() = 0;
  virtual double gold() = 0;
  // `framework.game.get_barn_items_count_by_type_id`.
  virtual double get_barn_items_count_by_type_id(double type_id) = 0;
  virtual TerritoryStatistics& statistics() = 0;

  // --- `game.field.native`
  // Places one static object with that model at the centre point and
  // rotation, bound to the cluster, findable under the tag
  // "cluster_static_object".
  virtual void add_locked_building_by_cluster(std::string_view type_name, double cluster_id,
                                              std::string_view model, double x, double y,
                                              double rotation) = 0;
  virtual void remove_clustered_static_objects_by_field_tag(std::string_view tag,
                                                            double cluster_id) = 0;
  virtual void remove_static_objects_by_field_tag(std::string_view tag) = 0;
  virtual void reset_available_cluster_group_model() = 0;
  // The interactive object of that name, the first object of a type, the
  // object of an id; null when there is none.
  virtual script::TableRef get_interactive_object_by_name(std::string_view name) = 0;
  virtual script::TableRef get_first_object_by_type_name(std::string_view type_name) = 0;
  virtual script::TableRef get_object_by_id(double id) = 0;
  // The object's `get_click_point`: the screen point a tap on it lands on;
  // nothing when the object has none.
  virtual std::optional<Point> get_click_point(const script::TableRef& object) = 0;

  // --- The reward display, effects and dialogs
  // `tolv_interactive_effects.show_fx_for_rect(name, rect)`.
  virtual void show_fx_for_rect(std::string_view name, const Rect& rect) = 0;
  // `scene_view.show_build_complete_fx(object_id)`, `show_build_fx(position)`.
  virtual void show_build_complete_fx(double object_id) = 0;
  virtual void show_build_fx(const script::Value& position) = 0;
};

}  // namespace moravale::host
