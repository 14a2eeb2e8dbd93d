// What `game.native` holds of the delivery whale: the whale's offer (the
// host calls it the locomotive), the help records of its boxes, the named
// server responses of the last exchange, the barn change that takes back a
// refused load, the speed-up price and the whale's own analytics. The gold,
// the barn counts and the shared analytics come from the parts of
// `game.native` that already declare them (`npc_orders()`, `statistics()`).
#pragma once

#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// The whale's analytics of `game.native.statistics`; fire and forget.
class WhaleStatistics {
 public:
  virtual ~WhaleStatistics() = default;
  // `count` items of `type_name` were spent on `place` ("train").
  virtual void send_statistics_consumables_spend(std::string_view place, std::string_view type_name,
                                                 double count) = 0;
  // The horseshoes of the reward artifacts a send obtained from `source`
  // ("order_train"); `artifacts` is the platform's list, passed on as given.
  virtual void send_statistics_horseshoes_obtaining_from_reward_item_list(
      std::string_view source, const script::Value& artifacts) = 0;
  // A speed-up of `place` ("train", detail "train") paid with `price` gold.
  virtual void send_statisticts_accelerate(std::string_view place, std::string_view detail,
                                           double price) = 0;
};

class WhaleNative {
 public:
  virtual ~WhaleNative() = default;
  // `get_locomotive_data`: the whale's offer, a record with "state",
  // "process_end", "orders" and "rewards", any of which may be missing;
  // null when the host has none.
  virtual script::TableRef get_locomotive_data() = 0;
  // `get_help_data`: every help record the player asked for, by help key
  // ("locomotive_slot:" + slot id for the whale's boxes); null for none.
  virtual script::TableRef get_help_data() = 0;
  // `get_responses`: the list of named responses {name, data} of the last
  // server exchange, as the host gives it (it may be no table at all).
  virtual script::Value get_responses() = 0;
  // `get_responses_for`: the responses of that name, a list (may be empty).
  virtual script::TableRef get_responses_for(std::string_view name) = 0;
  // `clear_responses_for`: forgets the responses of that name.
  virtual void clear_responses_for(std::string_view name) = 0;
  // `add_to_barn`: changes the barn count of `type_name` by `amount`
  // (negative: takes items out).
  virtual void add_to_barn(std::string_view type_name, double amount) = 0;
  // `get_cost_accelerate`: the gold price of bringing the next whale
  // `milliseconds` early.
  virtual double get_cost_accelerate(double milliseconds) = 0;
  // `get_coins_by_bucks_amount_for_current_level`: the coins that `amount`
  // is worth at the player's level.
  virtual double get_coins_by_bucks_amount_for_current_level(double amount) = 0;
  virtual WhaleStatistics& whale_statistics() = 0;
};

}  // namespace moravale::host
