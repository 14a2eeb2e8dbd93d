// What the market and the storage dialogs need of the host: the market
// service (`market` of `game.native`), the barn and silo stock, the event
// manager's filter of stock items, the market analytics, the player info
// service, and the few calls of the game state, the dialogs service and the
// framework that only these dialogs make.
//
// Slot records and object infos are host records whose fields may be
// missing or of another type. A slot record (`get_slot_info`,
// `get_friend_slot_info`) has `product_id` (object type id; -1 when the
// slot holds nothing), `count`, `price` (coins for the whole offer),
// `is_buyed`, `buyer_id` and `shed_department`. The object infos these
// dialogs read carry, besides the fields of `ObjectFactory`, `type_id`,
// `required_level`, `level`, `inventory_types` (the list of inventory item
// types for which the info's `has_inventory_item_type` answers true) and
// `create_level` (what the info's `get_require_param("create", 0, "level")`
// answers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/player_info.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// `market` of `game.native`: the field's own market and the friends'
// markets fetched with `tolv_get_user_market_command`. Slots are counted
// from 0.
class Market {
 public:
  virtual ~Market() = default;

  // The own market.
  virtual int slot_count() = 0;
  // The record of slot `index`; null when the host has none.
  virtual script::TableRef get_slot_info(int index) = 0;
  // True while the slot holds an offer (sold or not).
  virtual bool is_slot_busy(int index) = 0;
  // True while the offer of the slot is in the newspaper.
  virtual bool is_published_slot(int index) = 0;

  // Another player's market, once fetched; 0 slots until its data arrived.
  virtual int get_friend_slot_count(std::string_view owner_id) = 0;
  virtual script::TableRef get_friend_slot_info(std::string_view owner_id, int index) = 0;
  virtual bool is_friend_slot_busy(std::string_view owner_id, int index) = 0;
  // The number of boxes a market shows before its data has arrived.
  virtual int start_slots_count() = 0;

  // The gold price of the own market's next slot.
  virtual double price_to_unlock() = 0;
  // The number of friends that earns the next friend slot.
  virtual double count_friends_to_unlock() = 0;
  // The player level below which the board offers no paging.
  virtual double min_level() = 0;
  // Buys the next slot for gold; `callback` runs when the server answered.
  virtual void try_to_add_slot(script::Function callback) = 0;
  // Collects the takings of the sold slot `index` of the own market.
  virtual void receive_reward_from_buyed_slot(int index) = 0;
  // Buys the offer of slot `index` of `owner_id`'s market. Later, exactly
  // one of `on_ok` and `on_error` is called.
  virtual void buy_friend_slot(int index, std::string_view owner_id, script::Function on_ok,
                               script::Function on_error) = 0;
  // Places an offer in the own slot `slot`: `quantity` items of the type
  // `type_id` for `price` coins in all, advertised when `advertise`; the
  // host sends the server command.
  virtual void add_product_to_slot(int slot, double type_id, double quantity, double price,
                                   bool advertise, bool flag) = 0;
  // The unit price in coins of an item (negative when it has no coin
  // price); nothing when the host's answer is no number.
  virtual std::optional<double> price_in_coins(const script::TableRef& object_info) = 0;
  // The highest unit price of an item; nothing when it has none.
  virtual std::optional<double> max_price_in_coins(const script::TableRef& object_info) = 0;
  // The factor on the unit price that bounds an item without a highest price.
  virtual double max_deal_price_multiplier() = 0;

  // Adverts: seconds until the next free advert (0 or less: one is free
  // now), the server time of the next free advert, the wait between two
  // free adverts and how long an advert stays in the newspaper (seconds).
  virtual double get_time_to_start_adv() = 0;
  virtual double next_free_ad_time() = 0;
  virtual double free_ad_interval() = 0;
  virtual double life_interval() = 0;
  // The gold price of ending the wait, as a negative amount.
  virtual double adv_price() = 0;
  virtual bool is_enought_gold_for_adv() = 0;
  // Pays the advert price and ends the wait.
  virtual void accelerate_adv_timer() = 0;

  // An offer of the own market and its advert. `callback` is passed on as
  // the caller gave it (it may be null).
  // True while the slot's offer is advertised, published or waiting.
  virtual bool is_advertising_slot(int slot) = 0;
  // Seconds: the advert time left while published, an advert's duration
  // otherwise.
  virtual double get_adv_time(int slot) = 0;
  // The server time (s) at which the slot's advert ends.
  virtual double get_adv_death_time(int slot) = 0;
  // Advertises the slot's offer with the free advert.
  virtual void advertise_slot(int slot, script::Function callback) = 0;
  // Pays for ending the wait for the next free advert (the edit dialog's form).
  virtual void accelerate_adv_timer(int slot) = 0;
  // True when the offer can be withdrawn now.
  virtual bool is_cancel_available(int slot) = 0;
  // Withdraws the offer; the goods go back to their storage.
  virtual void remove_product_from_slot(int slot, script::Function callback) = 0;
  // True when the storage has room for the slot's goods.
  virtual bool is_enough_free_space_in_barn(int slot) = 0;
  // The gold price of withdrawing an offer.
  virtual double delete_slot_price() = 0;
  // Keeps the slot's takings before its offer is cancelled.
  virtual void save_slot_rewards(int slot) = 0;
};

// `get_tolv_event_manager` of `game.native`, as the stock tables filter it.
class StockEventManager {
 public:
  virtual ~StockEventManager() = default;
  // True when a running event takes the item out of the stock tables.
  virtual bool is_object_disabled_by_event_for_ptr(const script::TableRef& object_info) = 0;
};

// The barn and the silo of `game.native`.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual double get_barn_capacity() = 0;
  virtual double get_silo_capacity() = 0;
  // The amounts stored (`barn_quantity`, `silo_quantity`).
  virtual double barn_quantity() = 0;
  virtual double silo_quantity() = 0;
  // The stored count of an item type; nothing when the answer is no number.
  virtual std::optional<double> get_barn_item_count(std::string_view type_name) = 0;
  virtual std::optional<double> get_silo_item_count(std::string_view type_name) = 0;
  // The object infos of the goods held, whatever the player's level;
  // nothing when the host gives no list.
  virtual std::optional<std::vector<script::TableRef>>
  barn_items_in_stock_without_level_check() = 0;
  virtual std::optional<std::vector<script::TableRef>>
  silo_items_in_stock_without_level_check() = 0;
  // The capacity of a storage department.
  virtual double get_barn_capacity_by_shed_department(std::string_view department) = 0;
  // Null when the host has no event manager.
  virtual StockEventManager* get_tolv_event_manager() = 0;
};

// `game.native.statistics`: the market's analytics.
class MarketStatistics {
 public:
  virtual ~MarketStatistics() = default;
  virtual void send_statistics_connection_error(std::string_view request) = 0;
  virtual void send_statistics(std::string_view category, std::string_view event,
                               std::string_view type_name, std::string_view count,
                               std::string_view price) = 0;
  virtual void send_statistics_ext(std::string_view category, std::string_view event,
                                   std::string_view type_name, std::string_view count,
                                   std::string_view price, std::string_view level) = 0;
};

class MarketServices {
 public:
  virtual ~MarketServices() = default;
  virtual Market& market() = 0;
  virtual Storage& storage() = 0;
  virtual MarketStatistics& statistics() = 0;
  virtual PlayerInfoManager& player_info_manager() = 0;

  // `game.native`: the player's gold (`get_gold()`, also `gold`).
  virtual double get_gold() = 0;
  // The server responses of the latest answer, in order: a list of records
  // with `name` and the response's fields.
  virtual script::TableRef get_responses() = 0;
  // The player travels to the own field, or to `user_id`'s field.
  virtual void back_home() = 0;
  virtual void visit_friend(std::string_view user_id) = 0;

  // `framework.dialogs`: the market board of `user_id`, and the invitation
  // of friends from the place `source`.
  virtual void show_market_dialog(std::string_view user_id) = 0;
  virtual void show_invite_friends_dialog(std::string_view source) = 0;

  // `framework`: the "not available" hint at `point`; the market
  // configuration (`user_market_max_user_amount`), null when there is none.
  virtual void show_unavailable_tooltip(const Point& point, double kind, bool flag) = 0;
  virtual script::TableRef get_market_config() = 0;
  // `coins` and `gold` of `framework.game`, the host's game model.
  virtual double game_coins() = 0;
  virtual double game_gold() = 0;
  // `framework.formats.format_thousands_separator`.
  virtual std::string format_thousands_separator(double number) = 0;
  // `framework.object_factory.get_object_info_by_type_id`; null when unknown.
  virtual script::TableRef get_object_info_by_type_id(double type_id) = 0;
};

}  // namespace moravale::host
