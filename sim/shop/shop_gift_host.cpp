/*
 * Answers the daily-gift, chest and money-dialog calls from the configuration and journals the
 * requests and reports it receives. The two `Days` objects are views onto the configured records,
 * so a changed record shows without a rebuild. `show_not_enougth_money_dialog` stacks the
 * callbacks of each dialog, and `answer_money_dialog` takes the newest off and runs one of them.
 * The chest commands, payments and statistics are journaled and change no other state.
 */
#include "sim/shop/shop_gift_host.h"

#include <algorithm>
#include <string>
#include <utility>

#include "sim/describe.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

std::string num(double d) { return script::number_to_text(d); }

}  // namespace

// The days of one daily-gift record of the configuration.
class SimGift::Days final : public host::DailyGifts {
 public:
  explicit Days(const std::optional<DailyGiftRecord>& record) : record_(record) {}
  // The record is checked on every call, so a view handed out before the record was removed
  // answers nil.
  Value cycle_lenght() override { return record_ ? record_->cycle_lenght : Value(); }
  Value microcycle_lenght() override { return record_ ? record_->microcycle_lenght : Value(); }
  std::optional<std::string> get_item_type(double day) override {
    const DailyGiftDay* d = at(day);
    return d ? d->type : std::nullopt;
  }
  std::optional<double> get_item_amount(double day) override {
    const DailyGiftDay* d = at(day);
    return d ? d->amount : std::nullopt;
  }

 private:
  // Days count from 1. With three days, day 3 reads index 2, while 0 and 4 give null; a fraction
  // is cut, so 2.5 reads day 2. The range check must come before the cast to an unsigned index.
  const DailyGiftDay* at(double day) const {
    if (!record_ || day < 1 || day > static_cast<double>(record_->days.size())) return nullptr;
    return &record_->days[static_cast<std::size_t>(day) - 1];
  }
  // Refers to the optional inside the configuration, which must outlive this view.
  const std::optional<DailyGiftRecord>& record_;
};

SimGift::SimGift(Journal& journal, HostConfig& config)
    : journal_(journal),
      config_(config),
      config_days_(std::make_unique<Days>(config.shop.gift.daily_gift)),
      info_days_(std::make_unique<Days>(config.shop.gift.daily_gift_info)) {}

// Defined here because destroying the owned views needs the full `Days` type, which this source
// file defines.
SimGift::~SimGift() = default;

host::DailyGifts* SimGift::daily_gifts_config() {
  return config_.shop.gift.daily_gift ? config_days_.get() : nullptr;
}

host::DailyGifts* SimGift::daily_gifts_info() {
  return config_.shop.gift.daily_gift_info ? info_days_.get() : nullptr;
}

void SimGift::set_touch_up_callback(const std::shared_ptr<host::Widget>& strip,
                                    script::Function callback) {
  // A null strip is written as "nil" and one without a tag as "?". The callback is not kept; the
  // journal notes only when it is empty.
  journal_.add("spinboard.set_touch_up_callback " +
               (strip ? strip->tag().value_or("?") : std::string("nil")) +
               (callback ? "" : " (no function)"));
}

void SimGift::pay_deferred_rewards(const TableRef& simple_rewards) {
  journal_.add("game.pay_deferred_rewards " + describe(Value(simple_rewards)));
}

void SimGift::send_statistics_daily_gift(const TableRef& rewards) {
  journal_.add("statistics.send_statistics_daily_gift " + describe(Value(rewards)));
}

void SimGift::send_statistics_rate_app_open_dialog(bool flag) {
  journal_.add(std::string("statistics.send_statistics_rate_app_open_dialog ") +
               (flag ? "true" : "false"));
}

double SimGift::gold() {
  // Gold is an entry of the player's rewards; without the entry the balance is 0.
  auto it = config_.rewards.find("gold");
  return it == config_.rewards.end() ? 0 : it->second;
}

void SimGift::show_not_enougth_money_dialog(bool first, double price, bool third,
                                            script::Function cancel, script::Function success) {
  journal_.add(std::string("dialogs.show_not_enougth_money_dialog ") + (first ? "true" : "false") +
               " " + num(price) + " " + (third ? "true" : "false"));
  // Both functions wait here until the dialog is answered.
  money_dialogs_.push_back({std::move(cancel), std::move(success)});
}

Value SimGift::get_cost(double id) {
  // `chest_costs` must be set before this is called. A chest without a price gives nil, and that
  // answer is journaled as well.
  const auto& costs = *config_.shop.gift.chest_costs;
  auto it = costs.find(num(id));
  const Value cost = it == costs.end() ? Value() : it->second;
  journal_.add("chests.get_cost " + num(id) + " -> " + describe(cost));
  return cost;
}

void SimGift::run_chest_open_command(double id) {
  journal_.add("chests.run_chest_open_command " + num(id));
}

void SimGift::run_chest_cancel_command(double id) {
  journal_.add("chests.run_chest_cancel_command " + num(id));
}

void SimGift::reset_actived_sell_animation(double id) {
  journal_.add("chests.reset_actived_sell_animation " + num(id));
}

bool SimGift::answer_money_dialog(std::string_view answer) {
  if (money_dialogs_.empty()) return false;
  // Taken off the stack before its function runs, since that function may open another dialog and
  // so change the stack. With A and then B open, the first answer goes to B and the next to A.
  MoneyDialog dialog = std::move(money_dialogs_.back());
  money_dialogs_.pop_back();
  journal_.add("not_enough_money dialog answers " + std::string(answer));
  script::Function fn = answer == "success" ? dialog.success : dialog.cancel;
  // A dialog without a function for this answer still closes and counts as answered.
  if (fn) fn({});
  return true;
}

}  // namespace moravale::sim
