// The simulated shop services (`Host::shop_services`): the money barter,
// the buy-money controller (a purchase waits until the scenario completes
// it; then the handed pending action and the buy-complete function run),
// the in-app purchase manager answering complete or error after some ticks,
// the promotions and pack records, the pending action field, the networks,
// the shop analytics, the coin offer and the bank opening. Every call that
// changes or shows something is journaled.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/shop.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;

class SimShop final : public host::ShopServices,
                      public host::MoneyBarter,
                      public host::ShopNetworks,
                      public host::ShopStatistics {
 public:
  SimShop(Journal& journal, HostConfig& config, SimUi& ui, Preferences& preferences)
      : journal_(journal), config_(config), ui_(ui), preferences_(preferences) {}

  // --- host::ShopServices
  host::MoneyBarter* money_barter() override { return config_.shop.money_barter ? this : nullptr; }
  std::shared_ptr<host::BuyMoneyController> new_buy_money_controller(
      host::MoneyBarter& barter) override;
  void purchase(const script::TableRef& product,
                const std::shared_ptr<host::PurchaseDelegate>& delegate) override;
  std::string purchase_status_locale(double status) override;
  host::ShopNetworks* networks() override { return config_.shop.networks ? this : nullptr; }
  host::ShopStatistics* statistics() override { return config_.shop.statistics ? this : nullptr; }
  bool is_flash_sale_active() override { return config_.shop.flash_sale_active; }
  void set_bonus_display_amount(const script::TableRef& item, double amount) override;
  script::Function buy_money_sucess_callback() override { return pending_action_; }
  void set_buy_money_sucess_callback(script::Function callback) override;
  script::TableRef get_promotions() override { return config_.shop.promotions.as_table(); }
  script::TableRef get_flash_sale_info() override {
    return config_.shop.flash_sale_info.as_table();
  }
  std::string get_product_id_by_key(std::string_view offer_key) override;
  script::TableRef get_pack_item(std::string_view product_id) override;
  script::TableRef extract_complex_reward(std::string_view type_name, double count) override;
  void show_add_bucks_dialog() override;
  void show_buy_coins_for_gold(double price, bool flag) override;
  void connect_to_google_service() override;
  void reset_selected_objects() override;
  std::string format_thousands_separator(double number) override;
  void set_string(std::string_view section, std::string_view key,
                  const script::Value& value) override;
  void set_rotate(const std::shared_ptr<host::Widget>& widget, double angle, bool flag) override;

  // --- host::MoneyBarter
  std::string get_price(std::string_view product_id) override;
  script::TableRef get_flash_sales() override { return config_.shop.flash_sales.as_table(); }
  script::TableRef get_packs() override { return config_.shop.packs.as_table(); }

  // --- host::ShopNetworks
  std::string get_user_id() override { return config_.player.user_id; }
  script::TableRef get_secondary_networks() override;
  bool is_secondary_network_logged(double network_type) override;

  // --- host::ShopStatistics
  void send_custom_event(std::string_view user_id, std::string_view event,
                         const script::TableRef& args) override;
  void send_statistics(std::string_view event, std::string_view second, std::string_view third,
                       std::string_view fourth, double value) override;
  void send_statistics_sale_window_open(std::string_view kind, std::string_view detail) override;
  void send_statistics_special_offer_dlg_opened() override;
  void send_statistics_special_offer_buy() override;

  // --- Simulation side.
  // The store completes the oldest purchase a controller started: the
  // player gets its amount (coins for a coin pack, else gold), then the
  // handed pending action and the buy-complete function run. False when
  // none waits.
  bool complete_store_purchase();
  // Answers the in-app purchases due at `tick`.
  void advance(std::int64_t tick);
  bool has_due(std::int64_t tick) const { return !iap_.empty() && any_due(tick); }
  // One store purchase a controller started.
  struct StorePurchase {
    script::TableRef item;
    script::Function handler;
    script::Function complete;
  };
  void start_store_purchase(StorePurchase purchase) { store_.push_back(std::move(purchase)); }
  Journal& journal() { return journal_; }
  const HostConfig& config() const { return config_; }

 private:
  bool any_due(std::int64_t tick) const;
  void open_bank(std::optional<bool> coins);

  struct IapPurchase {
    std::int64_t due;
    std::string product_id;
    std::string answer;
    std::shared_ptr<host::PurchaseDelegate> delegate;
  };

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  Preferences& preferences_;
  script::Function pending_action_;
  std::deque<StorePurchase> store_;
  std::vector<IapPurchase> iap_;
  std::size_t iap_answered_ = 0;
  std::int64_t tick_ = 0;
};

}  // namespace moravale::sim
