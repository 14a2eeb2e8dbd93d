// What `game.native` holds of the farm visitors: the orders the server keeps
// per visitor type, the visitor analytics, the event manager of order
// events, the referral fields and the player's stores that an order reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/script/table.h"

namespace moravale::host {

// `get_tolv_event_manager` of `game.native`: the running order events.
class EventManager {
 public:
  virtual ~EventManager() = default;
  // The event for which visitors collect resources; "" when none runs;
  // nothing when the manager has no answer.
  virtual std::optional<std::string> get_event_name_to_order_resources_by_npc() = 0;
  // Names (type or model names) that may not come during `event`; a list.
  virtual script::TableRef get_npc_banned_for_event(std::string_view event) = 0;
  // The visitor types of `event`; a list, or null.
  virtual script::TableRef get_npc_for_event(std::string_view event) = 0;
  // True while an event visitor is on the field.
  virtual bool is_order_resource_npc_exists() = 0;
};

// `game.native.statistics`, the analytics the visitors send.
class NpcStatistics {
 public:
  virtual ~NpcStatistics() = default;
  virtual void send_vertica_scripting_error(std::string_view text) = 0;
  virtual void send_statistics_coins_obtaining(std::string_view source, double coins,
                                               std::string_view type_name) = 0;
  virtual void send_statistics_exp_obtaining(std::string_view source, std::string_view detail,
                                             double exp) = 0;
  virtual void send_statistics_consumables_canceled(std::string_view source,
                                                    std::string_view type_name, double count,
                                                    double coins) = 0;
  // A purchase for premium currency: `items` maps type name -> price.
  virtual void send_statisticts_buy_for_gold(const script::TableRef& items, std::string_view place,
                                             std::string_view detail) = 0;
};

// The visitor part of `game.native`. Every map is keyed by the visitor type
// name and read fresh at each use; a missing map answers an empty table.
class NpcOrders {
 public:
  virtual ~NpcOrders() = default;
  // type -> list of reward entries {type_name, min_quantity}.
  virtual script::TableRef get_rewards_for_npc() = 0;
  // type -> {wanted type name -> count as a negative number}.
  virtual script::TableRef get_items_for_npc() = 0;
  // type -> may the order be declined.
  virtual script::TableRef get_declains_for_npc() = 0;
  // type -> end time in server seconds (0: none).
  virtual script::TableRef get_end_time_for_npc() = 0;
  // List of the types the server holds.
  virtual script::TableRef get_npc() = 0;
  // The host's caption for the order of `type`.
  virtual std::string get_npc_dlg_caption(std::string_view type) = 0;
  // Whether a new visitor may come now.
  virtual bool allow_start_new_npc() = 0;
  // Null when the host has no event manager.
  virtual EventManager* get_tolv_event_manager() = 0;
  virtual bool farm_rename_complete() = 0;
  virtual bool is_gameplay_changed() = 0;
  // The friend id a referral visitor should bring; "" for none. Writable.
  virtual std::string new_referral_id() = 0;
  virtual void set_new_referral_id(std::string_view id) = 0;
  // Nothing when the host has no such field or record.
  virtual std::optional<double> invitee_count() = 0;
  virtual std::optional<double> max_invitees() = 0;
  virtual double get_gold() = 0;
  virtual double get_coins() = 0;
  virtual double get_barn_items_count_by_type_id(double type_id) = 0;
  virtual double get_barn_quantity_by_shed_department(std::string_view department) = 0;
  virtual double get_barn_capacity_by_shed_department(std::string_view department) = 0;
  // The market's minimum level.
  virtual double market_min_level() = 0;
  virtual NpcStatistics& statistics() = 0;
};

}  // namespace moravale::host
