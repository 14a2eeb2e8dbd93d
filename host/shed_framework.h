// The host services the shed and storage-full dialogs, the newspaper with
// its offer of the day and the story map use beyond the common ones: the
// game state's newspaper answer, promotions, unlocks and boatman record,
// the dialogs service's storage-full notice, the reward display's analytics
// and top interface, the spent-gold analytics, the scene view's field
// conversion, the field's interactive objects by name, the room map
// controller class, sprite frame animation and the platform checksum.
//
// Records (promotions, responses) are host records whose fields may be
// missing or of another type; callers convert them once, where they enter.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/crc32utils.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// `tolv_room_map_controller` of `cclasses`: the story map of one room.
class RoomMapController {
 public:
  virtual ~RoomMapController() = default;
  // `get_map_unlocks_list`: the unlock type names of the map, in the host's
  // order; entries may be of any type.
  virtual script::TableRef get_map_unlocks_list() = 0;
};

// `get_promotions_ptr` of the game state: the host's promotions object.
class PromotionsObject {
 public:
  virtual ~PromotionsObject() = default;
  // `material_offer_created_at`: when the current offer of the day was made.
  virtual double material_offer_created_at() = 0;
};

class ShedFramework {
 public:
  virtual ~ShedFramework() = default;

  // --- `game.native` -----------------------------------------------------------
  // `get_responses_for_newspaper`: the responses of the latest newspaper
  // answer (a list of records), any value.
  virtual script::Value get_responses_for_newspaper() = 0;
  // `get_text_responses_for_newspaper`: the same responses as JSON text.
  virtual std::string get_text_responses_for_newspaper() = 0;
  // `get_promotions`: the promotions record, any value.
  virtual script::Value get_promotions() = 0;
  // Null when the host has no promotions object.
  virtual PromotionsObject* get_promotions_ptr() = 0;
  // `get_unlocker(name)`: the player holds that unlock.
  virtual bool get_unlocker(std::string_view name) = 0;
  // `level` of the boatman record `tolv_boatman`; nothing when the record
  // or its number is missing.
  virtual std::optional<double> boatman_level() = 0;
  // `statistics.send_statistics_spent_gold`.
  virtual void send_statistics_spent_gold(std::string_view place, std::string_view action,
                                          double price, std::string_view type_name) = 0;

  // --- `framework.dialogs` ---------------------------------------------------
  // `show_shed_overfill_message`: the host's storage-full notice (on another
  // player's farm).
  virtual void show_shed_overfill_message(std::string_view department) = 0;

  // --- `framework.country_view` ----------------------------------------------
  // `send_consumables_statistics(rewards, source, flag)`.
  virtual void send_consumables_statistics(const script::TableRef& rewards, std::string_view source,
                                           bool flag) = 0;
  // `update_top_gui`: the top interface is drawn again.
  virtual void update_top_gui() = 0;

  // --- the field -------------------------------------------------------------
  // `scene_view.field_to_screen(position, kel_coord_convert_mode_select,
  // true)`: the screen point of a field position.
  virtual Point field_to_screen(const Point& position) = 0;
  // The screen rect (`get_screen_rect` with the scene view) of the field's
  // interactive object `name` (`get_interactive_object_by_name`); nothing
  // when the field has no such object.
  virtual std::optional<Rect> interactive_object_screen_rect(std::string_view name) = 0;

  // --- classes and widgets ---------------------------------------------------
  // `tolv_room_map_controller.new(room)`; null when the class is missing.
  virtual std::shared_ptr<RoomMapController> new_room_map_controller(double room) = 0;
  // A sprite widget plays the frames (texture names) once or looping;
  // `on_end` runs when a single play has ended (never for a loop).
  virtual void play_sprite_frames(const std::shared_ptr<Widget>& widget,
                                  const std::vector<std::string>& frames, bool loop,
                                  script::Function on_end) = 0;
  // `crc32utils`, the platform's checksum.
  virtual Crc32Utils& crc32utils() = 0;
};

}  // namespace moravale::host
