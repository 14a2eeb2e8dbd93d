// The order board strategy as other subsystems use it (module
// `ui_orders_strategy`, stored as `orders_strategy` of `game`): the
// tutorial stages learn a slot's order id and send an order through it.
#pragma once

namespace moravale::services {

class OrderBoard {
 public:
  virtual ~OrderBoard() = default;
  // The order id of `slot` (from 0); -1 for a story order that is not
  // shown yet; negative for an empty slot.
  virtual double get_id_order_by_index(double slot) = 0;
  // Collects the board's bonuses and sends the order: a story order's quest
  // is handed in, any other order is started, the game saved and the dodo
  // sent; then ":board_order_start" and "orders_board:send_order" fire. An
  // order that is cancelled or already started sends nothing and fires
  // nothing. `slot` is not consulted.
  virtual void continue_send_order(double slot, double order_id) = 0;
};

}  // namespace moravale::services
