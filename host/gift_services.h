// What the daily gift, the treasure chest and the rating prompt need of the
// host: the daily-gift configuration and info of the game-state facade, the
// reward display's conversion, the deferred payment, the chest
// service, the premium balance, the not-enough-money dialog and their
// analytics.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// `daily_gifts_config` (and the optional `daily_gifts_info`, which answers
// the same questions) of the game-state facade. Days count from 1.
class DailyGifts {
 public:
  virtual ~DailyGifts() = default;
  // `cycle_lenght` and `microcycle_lenght` as the record holds them.
  virtual script::Value cycle_lenght() = 0;
  virtual script::Value microcycle_lenght() = 0;
  // `get_item_type(day)` and `get_item_amount(day)`; nothing when the day
  // has none (or, for the info, when it lacks the method).
  virtual std::optional<std::string> get_item_type(double day) = 0;
  virtual std::optional<double> get_item_amount(double day) = 0;
};

// `chests` of the game-state facade; every operation by chest id.
class Chests {
 public:
  virtual ~Chests() = default;
  // The price in premium currency, as the service gives it.
  virtual script::Value get_cost(double id) = 0;
  virtual void run_chest_open_command(double id) = 0;
  virtual void run_chest_cancel_command(double id) = 0;
  virtual void reset_actived_sell_animation(double id) = 0;
};

class GiftServices {
 public:
  virtual ~GiftServices() = default;
  // Null when the game state has none.
  virtual DailyGifts* daily_gifts_config() = 0;
  virtual DailyGifts* daily_gifts_info() = 0;
  // A strip's `set_touch_up_callback`: runs when the touch on it ends.
  virtual void set_touch_up_callback(const std::shared_ptr<Widget>& strip,
                                     script::Function callback) = 0;
  // `pay_deferred_rewards` of the host game model with simple rewards.
  virtual void pay_deferred_rewards(const script::TableRef& simple_rewards) = 0;
  // `statistics.send_statistics_daily_gift(rewards)`.
  virtual void send_statistics_daily_gift(const script::TableRef& rewards) = 0;
  // `statistics.send_statistics_rate_app_open_dialog(flag)`.
  virtual void send_statistics_rate_app_open_dialog(bool flag) = 0;

  // Null when the game state has no chest service.
  virtual Chests* chests() = 0;
  // `gold` of the game-state facade: the premium balance.
  virtual double gold() = 0;
  // `dialogs.show_not_enougth_money_dialog(first, price, third, cancel,
  // success)`: the arguments' meaning is the host's; later at most one of
  // the functions runs.
  virtual void show_not_enougth_money_dialog(bool first, double price, bool third,
                                             script::Function cancel, script::Function success) = 0;
};

}  // namespace moravale::host
