// What the order board needs of the host: the board model `board_orders`
// of `game.native` (nine slots, each holding an order the server gives),
// the dodo carrier `dodo_orders` of `game.field` that delivers a sent
// order, and the few further calls that only the board makes.
//
// Order lists and rewards come as the host's records and may lack a value
// or hold one of another type; the layer reads them once, at the edge.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

namespace tolv::tolv_board_orders {
// Who opens the board (`kel.tolv.tolv_board_orders.call_source`), by the
// host's numbers.
enum class call_source : int {
  board_orders_object = 0,
  quick_access_icon = 1,
  quest_quick_access_icon = 2,
  quest_npc = 3,
};
}  // namespace tolv::tolv_board_orders

// `game.native.board_orders`: the board model. Ids name orders; a negative
// id names none. Every question about an id that names no order answers
// no, an empty name, an empty list and no cooldown.
class BoardOrders {
 public:
  virtual ~BoardOrders() = default;
  // The order id of `slot` (0 to 8); negative for an empty slot or -1.
  virtual double get_id_order_by_index(double slot) = 0;
  // The order's list of {object type id, count}; empty for no order.
  virtual script::TableRef get_order(double order_id) = 0;
  // The order's rewards: "coins", "exp" and at most one crystal type name,
  // each with its amount; null for no order.
  virtual script::TableRef get_order_rewards(double order_id) = 0;
  virtual std::string get_order_name(double order_id) = 0;
  virtual bool is_order_exists(double order_id) = 0;
  virtual bool is_order_cancelled(double order_id) = 0;
  // True once the order has been sent and is under way.
  virtual bool is_order_started(double order_id) = 0;
  virtual bool is_order_pending(double order_id) = 0;
  // The preset the order belongs to; negative for an order of no preset.
  virtual double get_order_preset_id(double order_id) = 0;
  // The customer picture of the order; nothing when the model has no
  // `get_order_customer_image`.
  virtual std::optional<std::string> get_order_customer_image(double order_id) = 0;
  // The player level the board needs to hold `count` orders.
  virtual double get_need_level_by_orders_count(double count) = 0;
  // Seconds left of the order's cancel cooldown; 0 or less when over.
  virtual double get_orders_cancel_process_end(double order_id) = 0;
  // Seconds until the send process is over; 0 or less when it is.
  virtual double get_orders_send_process_end() = 0;
  // The remaining time of the delivery process, in milliseconds and as
  // display text.
  virtual double get_orders_process_end() = 0;
  virtual std::string get_orders_process_end_string() = 0;
  // The number of orders on the board; nothing when the model gives none.
  virtual std::optional<double> get_orders_count() = 0;
  // Remembers the selected slot; the host hands it back as the start slot
  // when it opens the board again.
  virtual void set_start_select_idx(double slot) = 0;
  // Whether the board has been opened before (`was_dlg_opened_before`).
  virtual bool was_dlg_opened_before() = 0;
  virtual void indicate_that_dlg_was_opened_before() = 0;
  // True when no reward of a delivered order waits to be collected.
  virtual bool is_order_bonuses_collected() = 0;
  virtual void collect_completed_order_from_board() = 0;
  // Marks the order started: it is under way from now on.
  virtual void start_order_by_order_id(double order_id) = 0;
  // Asks the server to cancel the order; `on_complete` runs (no
  // arguments) once the request has been carried out.
  virtual void cancel_order_by_order_id(double order_id, script::Function on_complete) = 0;
  // Asks the server to end the order's cooldown at once for premium
  // currency; `on_complete` runs once the slot holds its new order.
  virtual void accelerate_cancel_order(double order_id, script::Function on_complete) = 0;
  // The premium price of ending the order's cooldown at once.
  virtual double get_accelerate_costs(double order_id) = 0;
  // The field `need_update_board_model`: true asks the host to read the
  // board from the server again.
  virtual bool need_update_board_model() = 0;
  virtual void set_need_update_board_model(bool value) = 0;
  // `set_in_tutor`: the board's tutorial mode, on while a tutorial stage
  // teaches the board.
  virtual void set_in_tutor(bool value) = 0;
};

// A model of the carrier's field object (`get_model` of its object).
class CarrierModel {
 public:
  virtual ~CarrierModel() = default;
  // `is_ready` (flag): the model has been loaded and is shown.
  virtual bool is_ready(bool flag) = 0;
};

// The carrier's field object (`object` of `dodo_orders`).
class CarrierObject {
 public:
  virtual ~CarrierObject() = default;
  // `get_world_3dposition_for_placeholder`: the world position {x, y, z} of
  // the placeholder of the model; nothing when the model lacks it.
  virtual std::optional<std::array<double, 3>> get_world_3dposition_for_placeholder(
      std::string_view model, std::string_view placeholder) = 0;
  // `get_model` (name): null when the object has no such model.
  virtual std::shared_ptr<CarrierModel> get_model(std::string_view name) = 0;
};

// `game.field.dodo_orders`: the carrier of sent orders. The host writes it
// into the field entries when the field has one.
class DodoOrders {
 public:
  virtual ~DodoOrders() = default;
  // False while the carrier is away with an order.
  virtual bool is_wagon_on_station() = 0;
  // Whether the carrier offers `get_remaining_delivery_time`.
  virtual bool has_remaining_delivery_time() = 0;
  // Seconds until the carrier is back; 0 or less once it is.
  virtual double get_remaining_delivery_time() = 0;
  // Sets off with the order just started.
  virtual void send_order() = 0;
  // Its field object; null when it has none.
  virtual std::shared_ptr<CarrierObject> object() = 0;
};

// What only the order board and its dialogs use beyond the common services.
class BoardServices {
 public:
  virtual ~BoardServices() = default;
  // The board model; null when the host has none.
  virtual BoardOrders* board_orders() = 0;
  // The player's experience and the experience of the next level
  // (`exp`, `next_level_exp` of `game.native`).
  virtual double exp() = 0;
  virtual double next_level_exp() = 0;
  // `framework.object_factory.get_object_info_by_type_id`; null when unknown.
  virtual script::TableRef get_object_info_by_type_id(double type_id) = 0;
  // `framework.formats.format_thousands_separator`.
  virtual std::string format_thousands_separator(double number) = 0;
  // `framework.save_game`: saves the game state at once.
  virtual void save_game() = 0;
  // `run_wagon_out` of the host object `wagon`: sends the delivery wagon out.
  virtual void run_wagon_out() = 0;
  // `show_orders_dialog` (slot) of the host dialogs: opens the board on the
  // slot.
  virtual void show_orders_dialog(double slot) = 0;
};

}  // namespace moravale::host
