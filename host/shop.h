// What the bank, the build confirmation's pending action, the flash-sale
// offer and the starter pack need of the host: the real-money store (the
// money barter service, the buy-money controller, the in-app purchase
// manager), the promotions and pack records, the pending action field of
// the framework object, the networks, the shop analytics and a few
// dialogs-service, reward-display and formats calls.
//
// Store records come as tables whose fields may be missing: a barter item
// or flash-sale record has `product_id` (text), `amount`, `price`
// (catalogue dollars) and `is_best_price`; a pack record (`get_pack_item`)
// has `amount`, `discount`, `real_product`, `currency` (dollars) and
// `items` (the list of pairs {type name, count} its
// `get_items_as_pairs()` answers; absent when it gives nothing).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// `money_barter` of the framework object.
class MoneyBarter {
 public:
  virtual ~MoneyBarter() = default;
  // The store's localised price text of a product; "" when it has none.
  virtual std::string get_price(std::string_view product_id) = 0;
  // The flash-sale records and the pack records (lists).
  virtual script::TableRef get_flash_sales() = 0;
  virtual script::TableRef get_packs() = 0;
};

// `tolv_buy_money_controller`, made over the money barter service.
class BuyMoneyController {
 public:
  virtual ~BuyMoneyController() = default;
  // What runs when a purchase of this controller has completed.
  virtual void set_buy_complete_callback(script::Function callback) = 0;
  // The pending action for the next purchase (an empty function: none);
  // the controller runs it once that purchase has succeeded.
  virtual void set_active_handler_callback(script::Function callback) = 0;
  // Starts the store purchase of a barter item; false when it could not.
  virtual bool buy(const script::TableRef& item) = 0;
  // The coin packs and the premium packs (lists of barter items).
  virtual script::TableRef fill_coins_money_items() = 0;
  virtual script::TableRef fill_buks_money_items() = 0;
};

// The delegate of an in-app purchase: later, exactly one call.
class PurchaseDelegate {
 public:
  virtual ~PurchaseDelegate() = default;
  virtual void purchase_complete() = 0;
  virtual void purchase_error(double status) = 0;
};

// `networks` of the framework object, as the bank uses it.
class ShopNetworks {
 public:
  virtual ~ShopNetworks() = default;
  virtual std::string get_user_id() = 0;
  // The network type numbers (`kel_network_type`) of the secondary networks.
  virtual script::TableRef get_secondary_networks() = 0;
  virtual bool is_secondary_network_logged(double network_type) = 0;
};

// The shop's analytics: `statistics` of the framework object
// (`send_custom_event`) and of `game.native` (the rest); fire and forget.
class ShopStatistics {
 public:
  virtual ~ShopStatistics() = default;
  virtual void send_custom_event(std::string_view user_id, std::string_view event,
                                 const script::TableRef& args) = 0;
  virtual void send_statistics(std::string_view event, std::string_view second,
                               std::string_view third, std::string_view fourth, double value) = 0;
  virtual void send_statistics_sale_window_open(std::string_view kind, std::string_view detail) = 0;
  virtual void send_statistics_special_offer_dlg_opened() = 0;
  virtual void send_statistics_special_offer_buy() = 0;
};

class ShopServices {
 public:
  virtual ~ShopServices() = default;
  // Null when the framework object has no money barter service.
  virtual MoneyBarter* money_barter() = 0;
  // `tolv_buy_money_controller.new(money_barter)`.
  virtual std::shared_ptr<BuyMoneyController> new_buy_money_controller(MoneyBarter& barter) = 0;
  // `iap_mgr.purchase(product, delegate)`; the manager keeps the delegate
  // until it has answered.
  virtual void purchase(const script::TableRef& product,
                        const std::shared_ptr<PurchaseDelegate>& delegate) = 0;
  // `purchase.purchase_status_locale(status)`.
  virtual std::string purchase_status_locale(double status) = 0;
  // Null when the framework object has no networks service, or no analytics.
  virtual ShopNetworks* networks() = 0;
  virtual ShopStatistics* statistics() = 0;

  // --- The framework object.
  virtual bool is_flash_sale_active() = 0;
  virtual void set_bonus_display_amount(const script::TableRef& item, double amount) = 0;
  // `buy_money_sucess_callback`: the pending action of a dialog that sent
  // the player to buy money (an empty function: none).
  virtual script::Function buy_money_sucess_callback() = 0;
  virtual void set_buy_money_sucess_callback(script::Function callback) = 0;

  // --- Promotions and packs.
  // `get_promotions()`: the record with a branch per promotion; null for none.
  virtual script::TableRef get_promotions() = 0;
  // `get_promotions_ptr():get_flash_sale_info()`: `offer_time_end`, `type`,
  // `offer_key`; null when there is none.
  virtual script::TableRef get_flash_sale_info() = 0;
  // The store product id of an offer key; "" when the key has none.
  virtual std::string get_product_id_by_key(std::string_view offer_key) = 0;
  // Null when the product is no pack.
  virtual script::TableRef get_pack_item(std::string_view product_id) = 0;
  // `country_view.extract_complex_reward(type_name, count)`: the reward list
  // one pack item expands into.
  virtual script::TableRef extract_complex_reward(std::string_view type_name, double count) = 0;

  // --- Dialogs and the rest.
  // `dialogs.show_add_bucks_dialog()`: the host opens the bank.
  virtual void show_add_bucks_dialog() = 0;
  // `dialogs.show_buy_coins_for_gold(price, flag)`: the host's offer to buy
  // coins, which leads to the bank's coins tab.
  virtual void show_buy_coins_for_gold(double price, bool flag) = 0;
  // `dialogs.connect_to_google_service()`: the Google Play log-in starts.
  virtual void connect_to_google_service() = 0;
  virtual void reset_selected_objects() = 0;
  virtual std::string format_thousands_separator(double number) = 0;
  // `preferences.set_string(section, key, value)`.
  virtual void set_string(std::string_view section, std::string_view key,
                          const script::Value& value) = 0;
  // The host's `set_rotate(angle, flag)` of a widget.
  virtual void set_rotate(const std::shared_ptr<Widget>& widget, double angle, bool flag) = 0;
};

}  // namespace moravale::host
