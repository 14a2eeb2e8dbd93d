// What the boatman needs of the host: his 3D object (an object of
// `mora_boatman_interactive_object` of `cclasses`), the boatman record
// `tolv_boatman` and the search record `boatman_info` of `game.native`, the
// start gate `allow_start_boatman_npc`, the storage lists his search dialog
// shows, his analytics, and the few calls of the dialogs service, the
// reward display and the windows that only the boatman makes.
//
// Records may lack a value or hold one of another type: the number reads
// answer nothing then, and the layer logs it and goes on with the value's
// fallback.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "host/field_native.h"
#include "host/geometry.h"
#include "host/matrix4x4.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// A model of the boatman's object.
class BoatmanModel {
 public:
  virtual ~BoatmanModel() = default;
  // Plays `name` at once, dropping what was queued; `callback` (may be
  // empty) runs when a non-looping animation ends. The third argument is a
  // host flag the layer passes false.
  virtual void set_animation(std::string_view name, bool loop, bool flag,
                             script::Function callback) = 0;
  // Plays `name` after the animation that plays now (at once after a
  // looping one).
  virtual void append_animation(std::string_view name, bool loop, bool flag,
                                script::Function callback) = 0;
};

// The boatman's scripting link: what the host asks of the object handed to
// `set_scripting` (reached with `script::object_as<BoatmanScripting>`).
class BoatmanScripting {
 public:
  virtual ~BoatmanScripting() = default;
  // The boatman's place in the world; nothing while he has no object.
  virtual std::optional<std::array<double, 3>> get_world_position() = 0;
  // Where the camera looks at him from; nothing while he has no object.
  virtual std::optional<std::array<double, 3>> get_camera_position() = 0;
};

// `mora_boatman_interactive_object`: the boatman at his berth.
class BoatmanObject : public FieldObject {
 public:
  // The object type given at creation ("boatman").
  virtual std::string_view type() const = 0;
  virtual void set_name(std::string_view name) = 0;
  virtual void set_object_info_type_name(std::string_view type_name) = 0;
  // `scripting`: the object the host calls `get_world_position` and
  // `get_camera_position` on, a `BoatmanScripting`.
  virtual void set_scripting(const script::Value& scripting) = 0;
  virtual void set_transform(const Matrix4x4& transform) = 0;
  virtual void add_timer_bubble_model() = 0;
  virtual void add_model(std::string_view model_name, std::string_view model) = 0;
  virtual void set_model_visible(std::string_view model_name, bool visible) = 0;
  // The model added under `model_name` ("main" exists from creation); null
  // when there is none.
  virtual std::shared_ptr<BoatmanModel> get_model(std::string_view model_name) = 0;
  // Runs, with no arguments, on each tap; an empty function takes no tap.
  virtual void set_click_callback(script::Function callback) = 0;
  // Runs once the object's model has loaded (at once when it has already).
  virtual void set_loaded_callback(script::Function callback) = 0;
  virtual void hide_bubble() = 0;
  virtual void show_bubble(std::string_view image_path) = 0;
  virtual void hide_fx() = 0;
  virtual void show_fx(std::string_view fx_name) = 0;
  virtual void play_sound(std::string_view sound_name) = 0;
  virtual void remove_sound_source() = 0;
  virtual std::array<double, 3> get_world_position() = 0;
  // Nothing when the model or the placeholder is missing.
  virtual std::optional<std::array<double, 3>> get_world_position_for_placeholder(
      std::string_view model_name, std::string_view placeholder) = 0;
  // The object's rect on screen as the scene view shows it now.
  virtual Rect get_screen_rect() = 0;
  // The object's field `rect` (its x and y are field coordinates).
  virtual Rect rect() = 0;
  // False while the berth cannot be used yet (its territory is locked).
  virtual bool available() = 0;
};

// `game.native.tolv_boatman`. Packages and groups are indexed from 0.
class TolvBoatman {
 public:
  virtual ~TolvBoatman() = default;
  // The player level the boatman needs.
  virtual std::optional<double> level() = 0;
  // A bought product waits to be handed over.
  virtual bool reward_ready() = 0;
  // Seconds of rest left before the next search; 0 when free.
  virtual std::optional<double> time_to_free_search() = 0;
  virtual bool is_hire() = 0;
  virtual bool is_product_found() = 0;
  // The storage has room for the product's reward.
  virtual bool check_empty_slot_for_reward() = 0;
  // Reward entries {type_name, min_quantity} handed over with the product.
  virtual script::TableRef get_product_obtained_rewards() = 0;
  // True while the boatman is away or walking.
  virtual bool is_out() = 0;
  virtual void set_is_out(bool out) = 0;
  // Hire packages: days, gold price, discounted price (nothing: none) and
  // the reward-display list of the hire.
  virtual std::optional<double> hire_days(int package) = 0;
  virtual std::optional<double> hire_price(int package) = 0;
  virtual std::optional<double> promotion(int package) = 0;
  virtual script::TableRef get_hire_cost(int package) = 0;
  // The gold that ends the rest; `boatman_speed_up` spends it and ends it.
  virtual std::optional<double> get_speedup_cost() = 0;
  virtual void boatman_speed_up() = 0;
  // Seconds left of the hire.
  virtual std::optional<double> hire_time() = 0;
  // The reward-display list of buying offer group `group`.
  virtual script::TableRef get_buy_cost(int group) = 0;
  // Gives the found product up.
  virtual void cancel_product(double product_type_id) = 0;
  // Starts the search; `completion` runs later, on success only.
  virtual void search_product(double product_type_id, script::Function completion) = 0;
};

// `game.native.boatman_info()`: the search record.
class BoatmanInfo {
 public:
  virtual ~BoatmanInfo() = default;
  // The type id searched for or found; 0 or less: none.
  virtual std::optional<double> search_product_id() = 0;
  // Offer group `group` (0 to 2) with `count` and `price` (coins); null
  // when there is none.
  virtual script::TableRef get_group(int group) = 0;
};

// The boatman's analytics of `game.native.statistics`.
class BoatmanStatistics {
 public:
  virtual ~BoatmanStatistics() = default;
  // `price` gold spent at `place` on `event`, with a detail text.
  virtual void send_statistics_spent_gold(std::string_view place, std::string_view event,
                                          double price, std::string_view detail) = 0;
  // `price` coins spent at `place` on `type_name`.
  virtual void send_statistics_gold_spend_st3(std::string_view place, double price,
                                              std::string_view type_name) = 0;
};

class BoatmanHost {
 public:
  virtual ~BoatmanHost() = default;
  // Null when the host has no record.
  virtual TolvBoatman* tolv_boatman() = 0;
  virtual BoatmanInfo* boatman_info() = 0;
  // `game.native.allow_start_boatman_npc()`.
  virtual bool allow_start_boatman_npc() = 0;
  // `mora_boatman_interactive_object.new(model, object_type)`: not on the
  // field yet; null when it cannot be made.
  virtual std::shared_ptr<BoatmanObject> new_boatman_object(std::string_view model,
                                                            std::string_view object_type) = 0;
  // `barn_items` and `silo_items` of `game.native`: the object infos of
  // the item types of each storage; null when the host gives no list.
  virtual script::TableRef barn_items() = 0;
  virtual script::TableRef silo_items() = 0;
  // `framework.object_factory.get_object_info_by_type_id`; null when unknown.
  virtual script::TableRef get_object_info_by_type_id(double type_id) = 0;
  virtual BoatmanStatistics& boatman_statistics() = 0;

  // `framework.dialogs`.
  // The announcement of locked content: its type, text and level.
  virtual void show_content_announcing_dialog(std::string_view type_name,
                                              std::string_view description, double level) = 0;
  // The offer to buy premium currency; `after` (may be empty) runs later.
  virtual void show_add_bucks_dialog(script::Function after) = 0;
  // The offer to buy `price` coins for gold.
  virtual void show_buy_coins_for_gold(double price, bool flag) = 0;

  // `framework.country_view`.
  // A tooltip at the field point (x, y) in colour {r, g, b, a} (0 to 255).
  virtual void show_field_tooltip(std::string_view text, double x, double y,
                                  const std::array<double, 4>& color) = 0;
  // Refreshes the top counters.
  virtual void update_top_gui() = 0;

  // `framework.windows.release_capture(widget)`: the widget lets the touch go.
  virtual void release_capture(const std::shared_ptr<Widget>& widget) = 0;
};

}  // namespace moravale::host
