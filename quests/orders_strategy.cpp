/*
 * Answers the board's questions about a slot by choosing between two sources: the host's board
 * orders and the story quests, which may take over a slot. Slot questions look for a story quest
 * first and otherwise go through the host's order id, while questions by id go to the story
 * service as long as its quest for that order is incomplete. Either source may be absent, in which
 * case the answers fall back to -1, false or empty. Sending ties the two together: it collects old
 * bonuses, completes the quest or starts the host order, and then fires the quest events.
 */
#include "quests/orders_strategy.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/story_quests.h"
#include "host/board_orders.h"
#include "host/script/module_table.h"

namespace moravale::quests {
namespace {

constexpr std::string_view kLog = "[ui_orders_strategy] ";
// The tutorial quests during which a selection on the board is reported.
constexpr double kSelectOrderQuests[] = {11009};

}  // namespace

// Turns a script list into typed items. An entry that is no table or lacks a numeric type or count
// is logged and dropped, so the result can be shorter than the list; a null list gives an empty
// result.
OrderList order_list_of(core::Layer& layer, const script::TableRef& list,
                        std::string_view log_prefix) {
  OrderList out;
  if (!list) return out;
  const std::int64_t n = list->length();
  // The clamp matters because a negative length converted to `size_t` would ask for a huge
  // reservation.
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  for (std::int64_t i = 1; i <= n; ++i) {
    const script::TableRef pair = list->get(i).as_table();
    const std::optional<double> type = pair ? pair->get(1).as_number() : std::nullopt;
    const std::optional<double> count = pair ? pair->get(2).as_number() : std::nullopt;
    if (!type || !count) {
      layer.print(std::string(log_prefix) + "bad order entry " + std::to_string(i));
      continue;
    }
    out.push_back({*type, *count});
  }
  return out;
}

// Reads the reward map by key: `coins` and `exp` are fixed, and any other text key is taken as a
// crystal type. With `crystal_blue` 1 and then `crystal_red` 2, red with 2 remains, as the last
// one visited overwrites the rest.
OrderRewards order_rewards_of(core::Layer& layer, const script::TableRef& rewards,
                              std::string_view log_prefix) {
  OrderRewards out;
  if (!rewards) return out;
  int crystals = 0;
  rewards->for_each([&](const script::Key& key, const script::Value& value) {
    const std::string* name = std::get_if<std::string>(&key);
    if (!name) return;
    const std::optional<double> amount = value.as_number();
    if (!amount) layer.print(std::string(log_prefix) + "bad reward amount of " + *name);
    const double n = amount.value_or(0);
    if (*name == "coins") {
      out.coins = n;
    } else if (*name == "exp") {
      out.exp = n;
    } else {
      ++crystals;
      out.crystal_type = *name;
      out.crystal_count = n;
    }
  });
  if (crystals > 1) {
    layer.print(std::string(log_prefix) + "several crystal rewards, " + out.crystal_type +
                " counts");
  }
  return out;
}

host::BoardOrders* OrdersStrategy::board() { return layer_.host().board().board_orders(); }

// Null before a game exists and while story quests are off; callers then use the host's answer.
services::StoryQuests* OrdersStrategy::story() {
  return layer_.has_game() ? layer_.game().npc_order_quests.get() : nullptr;
}

double OrdersStrategy::host_id(double slot) {
  host::BoardOrders* b = board();
  return b ? b->get_id_order_by_index(slot) : -1;
}

double OrdersStrategy::story_quest_of_slot(double slot) {
  services::StoryQuests* s = story();
  return s ? s->get_quest_id_by_slot_index(slot) : -1;
}

// A story order that its service does not yet report as existing is hidden as -1, so the slot
// looks empty. `host_id` gives the raw id without this rule.
double OrdersStrategy::get_id_order_by_index(double slot) {
  const double id = host_id(slot);
  services::StoryQuests* s = story();
  if (s && s->has_not_complete_npc_order_quest(id) && !s->is_order_exists(id)) return -1;
  return id;
}

OrderList OrdersStrategy::get_order(double slot) {
  const double quest = story_quest_of_slot(slot);
  // A quest above 0 can only come from a present service, since `story_quest_of_slot` gives -1
  // without one. That is why `story()` is used unchecked here.
  if (quest > 0) return order_list_of(layer_, story()->get_order_on_board_requires(quest), kLog);
  host::BoardOrders* b = board();
  return b ? order_list_of(layer_, b->get_order(host_id(slot)), kLog) : OrderList{};
}

std::optional<OrderRewards> OrdersStrategy::get_order_rewards(double slot) {
  const double quest = story_quest_of_slot(slot);
  script::TableRef rewards;
  if (quest > 0) {
    rewards = story()->get_order_on_board_rewards(quest);
  } else if (host::BoardOrders* b = board()) {
    rewards = b->get_order_rewards(host_id(slot));
  }
  // No record at all is told apart from a record without amounts, which gives rewards of 0.
  if (!rewards) return std::nullopt;
  return order_rewards_of(layer_, rewards, kLog);
}

std::string OrdersStrategy::get_npc_text(double slot) {
  const double quest = story_quest_of_slot(slot);
  if (quest > 0) return story()->get_order_on_board_npc_text(quest);
  host::BoardOrders* b = board();
  return b ? b->get_order_name(get_id_order_by_index(slot)) : "";
}

bool OrdersStrategy::is_order_exists(double order_id) {
  services::StoryQuests* s = story();
  if (s && s->has_not_complete_npc_order_quest(order_id)) return s->is_order_exists(order_id);
  host::BoardOrders* b = board();
  return b && b->is_order_exists(order_id);
}

bool OrdersStrategy::is_order_cancelled(double order_id) {
  host::BoardOrders* b = board();
  return b && b->is_order_cancelled(order_id);
}

bool OrdersStrategy::is_order_started(double order_id) {
  host::BoardOrders* b = board();
  return b && b->is_order_started(order_id);
}

// The text in the pair comes from the story service; host orders leave it empty.
std::pair<bool, std::string> OrdersStrategy::is_order_pending(double order_id) {
  services::StoryQuests* s = story();
  if (s && s->has_not_complete_npc_order_quest(order_id)) return s->is_order_pending(order_id);
  host::BoardOrders* b = board();
  return {b && b->is_order_pending(order_id), ""};
}

double OrdersStrategy::get_items_count_in_barn(double type_id) {
  return layer_.host().native().npc_orders().get_barn_items_count_by_type_id(type_id);
}

bool OrdersStrategy::is_item_completed(const OrderItem& item) {
  return get_items_count_in_barn(item.type_id) >= item.count;
}

// Each entry is compared with the barn on its own, and an order without items counts as complete.
bool OrdersStrategy::is_order_completed(std::optional<double> slot) {
  if (!slot) return false;
  for (const OrderItem& item : get_order(*slot)) {
    if (!is_item_completed(item)) return false;
  }
  return true;
}

bool OrdersStrategy::is_quest_order(double slot) {
  services::StoryQuests* s = story();
  return s && s->has_not_complete_npc_order_quest(host_id(slot));
}

// Three refusals in turn: a story quest in the slot, a preset id of 0 or more, and a player level
// not above `kNoCancelUpToLevel`.
bool OrdersStrategy::might_be_canceled(double slot) {
  if (story_quest_of_slot(slot) > 0) return false;
  host::BoardOrders* b = board();
  if (b && b->get_order_preset_id(host_id(slot)) >= 0) return false;
  return layer_.host().native().level() > kNoCancelUpToLevel;
}

double OrdersStrategy::get_cell_idx(double slot) {
  services::StoryQuests* s = story();
  return s ? s->get_cell_idx(slot) : slot;
}

void OrdersStrategy::set_start_select_idx(double slot) {
  if (host::BoardOrders* b = board()) b->set_start_select_idx(slot);
}

void OrdersStrategy::fire_select_order() {
  auto& host = layer_.host();
  for (double id : kSelectOrderQuests) {
    const auto quest = host.quests_processor().get_quest(id);
    if (quest && quest->active) host.framework().fire_quest_event("orders_board:select_order", 1);
  }
}

// The collected check makes repeated calls harmless, so a send can call this every time.
void OrdersStrategy::collect_bonuses() {
  host::BoardOrders* b = board();
  if (b && !b->is_order_bonuses_collected()) b->collect_completed_order_from_board();
}

// The slot is not used; the order id decides. An active story quest is completed instead of
// starting a host order.
void OrdersStrategy::continue_send_order(double /*slot*/, double order_id) {
  auto& host = layer_.host();
  collect_bonuses();
  services::StoryQuests* s = story();
  const double quest_id = s ? s->get_quest_id_by_order_id(order_id) : -1;
  const auto quest = host.quests_processor().get_quest(quest_id);
  if (s && quest && quest->active) {
    s->complete_quest(quest_id, order_id);
  } else {
    host::BoardOrders* b = board();
    // Leaves before the events, so a repeated send is not reported to quests twice. The bonuses
    // have already been collected by then.
    if (!b || b->is_order_cancelled(order_id) || b->is_order_started(order_id)) return;
    b->start_order_by_order_id(order_id);
    // Saved after the start, so the saved game contains the sent order.
    host.board().save_game();
    if (const auto& carrier = layer_.game().field.dodo_orders) {
      carrier->send_order();
    } else {
      layer_.print(std::string(kLog) + "no dodo_orders to send the order with");
    }
  }
  host.framework().fire_quest_event(":board_order_start", 1);
  host.framework().fire_quest_event("orders_board:send_order", 1);
}

// The state is checked for `order_id`, but the picture is looked up by `remembered_id`. For an
// order that is absent, cancelled, sent or pending the image keeps its former texture.
void OrdersStrategy::update_order_image(const std::shared_ptr<host::Widget>& dialog,
                                        double order_id, double remembered_id) {
  auto image = dialog ? dialog->find_child("order_image", true, false) : nullptr;
  const bool shown = order_id > -1 && !is_order_cancelled(order_id) &&
                     !is_order_started(order_id) && !is_order_pending(order_id).first;
  if (!shown || !image) return;
  host::BoardOrders* b = board();
  const std::string name = b ? b->get_order_customer_image(remembered_id).value_or("") : "";
  image->set("texture_name", script::Value(name));
  image->set_ready_progress_as_indicator();
}

// Gives the one strategy object of the layer, loading the module on the first request.
std::shared_ptr<OrdersStrategy> orders_strategy(core::Layer& layer) {
  return script::object_as<OrdersStrategy>(layer.request_module("ui_orders_strategy"));
}

// The loader keeps a reference to `layer`, so the layer must outlive the registered module.
void register_orders_strategy(core::Layer& layer, script::ModuleTable& table) {
  // The module request keeps the value, so every load gives the one table.
  table.register_module("ui_orders_strategy", [&layer](script::ModuleLoad& load) {
    layer.load_script("mora_npc_widget.lua", load.env);
    auto strategy = layer.adopt(std::make_shared<OrdersStrategy>(layer));
    return script::Value(script::ObjectRef(strategy));
  });
}

}  // namespace moravale::quests
