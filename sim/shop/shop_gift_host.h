// The simulated host of the daily gift, the chests and the rating prompt:
// the daily-gift configuration and info from the scenario, the reward
// display's conversion, the deferred payment, the
// chest service, the premium balance, the not-enough-money dialog (answered
// by a step) and the analytics. Every call is journaled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/gift_services.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimGift final : public host::GiftServices, public host::Chests {
 public:
  SimGift(Journal& journal, HostConfig& config);
  ~SimGift() override;

  // --- host::GiftServices
  host::DailyGifts* daily_gifts_config() override;
  host::DailyGifts* daily_gifts_info() override;
  void set_touch_up_callback(const std::shared_ptr<host::Widget>& strip,
                             script::Function callback) override;
  void pay_deferred_rewards(const script::TableRef& simple_rewards) override;
  void send_statistics_daily_gift(const script::TableRef& rewards) override;
  void send_statistics_rate_app_open_dialog(bool flag) override;
  host::Chests* chests() override { return config_.shop.gift.chest_costs ? this : nullptr; }
  double gold() override;
  void show_not_enougth_money_dialog(bool first, double price, bool third, script::Function cancel,
                                     script::Function success) override;

  // --- host::Chests
  script::Value get_cost(double id) override;
  void run_chest_open_command(double id) override;
  void run_chest_cancel_command(double id) override;
  void reset_actived_sell_animation(double id) override;

  // --- Simulation side.
  // The player answers the newest not-enough-money dialog: "cancel" or
  // "success"; false when none is open.
  bool answer_money_dialog(std::string_view answer);

 private:
  class Days;
  struct MoneyDialog {
    script::Function cancel;
    script::Function success;
  };

  Journal& journal_;
  HostConfig& config_;
  std::unique_ptr<Days> config_days_;
  std::unique_ptr<Days> info_days_;
  std::vector<MoneyDialog> money_dialogs_;
};

}  // namespace moravale::sim
