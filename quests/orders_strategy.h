// `ui_orders_strategy`: the order strategy through which the order board
// asks every question about a board slot (0 to 8, -1 for none) or a board
// order. It joins the host's board model (`board_orders` of `game.native`)
// and carrier (`dodo_orders` of `game.field`) with the story quests
// (`npc_order_quests` of `game`), which are asked first; while their
// mechanic is switched off every answer comes from the host. The module
// is loaded by name and shared, and keeps no state of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/services/order_board.h"
#include "host/dialog.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}
namespace moravale::host {
class BoardOrders;
}
namespace moravale::services {
class StoryQuests;
}
namespace moravale::script {
class ModuleTable;
}

namespace moravale::quests {

// One entry of an order list: the object type id and the needed count.
struct OrderItem {
  double type_id = 0;
  double count = 0;
};
using OrderList = std::vector<OrderItem>;

// An order's rewards map: "coins", "exp" and the one crystal type.
struct OrderRewards {
  double coins = 0;
  double exp = 0;
  double crystal_count = 0;
  std::string crystal_type;
};

// The host's order list as read at the edge: entries that are no pair of
// numbers are logged with `log_prefix` and left out.
OrderList order_list_of(core::Layer& layer, const script::TableRef& list,
                        std::string_view log_prefix);
// The host's rewards map as read at the edge: a missing or non-numeric
// amount is 0 (logged); with several crystal keys the last in the map's
// order counts (logged).
OrderRewards order_rewards_of(core::Layer& layer, const script::TableRef& rewards,
                              std::string_view log_prefix);

class OrdersStrategy final : public script::Object, public services::OrderBoard {
 public:
  // The number of board slots.
  static constexpr int kMaxOrders = 9;
  // No order can be cancelled up to this player level.
  static constexpr double kNoCancelUpToLevel = 4;

  explicit OrdersStrategy(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "ui_orders_strategy"; }

  int get_max_orders_amount() const { return kMaxOrders; }
  // services::OrderBoard.
  double get_id_order_by_index(double slot) override;
  void continue_send_order(double slot, double order_id) override;

  OrderList get_order(double slot);
  // Nothing when the host gives no rewards map.
  std::optional<OrderRewards> get_order_rewards(double slot);
  std::string get_npc_text(double slot);
  bool is_order_exists(double order_id);
  bool is_order_cancelled(double order_id);
  bool is_order_started(double order_id);
  // The pending flag and its reason text (empty for a board order).
  std::pair<bool, std::string> is_order_pending(double order_id);
  std::pair<bool, std::string> is_order_pending_by_reason(double order_id) {
    return is_order_pending(order_id);
  }
  double get_items_count_in_barn(double type_id);
  bool is_item_completed(const OrderItem& item);
  // False for no slot; an order without items is complete.
  bool is_order_completed(std::optional<double> slot);
  bool is_quest_order(double slot);
  bool might_be_canceled(double slot);
  double get_cell_idx(double slot);
  void set_start_select_idx(double slot);
  void fire_select_order();
  void collect_bonuses();
  void update_order_image(const std::shared_ptr<host::Widget>& dialog, double order_id,
                          double remembered_id);
  bool can_close() const { return true; }
  bool check_tutorial() const { return true; }
  void cancel_order(double /*slot*/) {}

 private:
  host::BoardOrders* board();
  services::StoryQuests* story();
  // The host's own id of the slot, without the story rule.
  double host_id(double slot);
  // The story quest of a slot; only an id above 0 names one.
  double story_quest_of_slot(double slot);

  core::Layer& layer_;
};

// The shared strategy; loads the module when it has not loaded yet. Null
// when the module table has none.
std::shared_ptr<OrdersStrategy> orders_strategy(core::Layer& layer);

void register_orders_strategy(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
