/*
 * Runs the simulated shop, which has two separate purchase paths. A purchase begun by the money
 * controller waits in a queue until `complete_store_purchase` is called, which raises the balance
 * and then runs the script callbacks. An in-app purchase instead gets a due tick, and `advance`
 * reports it to its delegate once that tick is reached, without touching a balance. Catalogue
 * lookups, prices and scripted answers come from the config, and actions are written to the
 * journal.
 */
#include "sim/shop/shop.h"

#include <algorithm>
#include <cmath>

#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

// Makes an owned string, as the config maps are searched by std::string and journal lines are
// joined with `+`.
std::string text(std::string_view v) { return std::string(v); }
std::string num(double d) { return script::number_to_text(d); }
std::string product_of(const TableRef& item) {
  // Tells two cases apart in the journal: "nil" for no item, "?" for an item without a product id.
  return item ? item->get_string("product_id").value_or("?") : "nil";
}

// Keeps the callbacks of one buyer until `buy` hands them to the shop. It refers to the shop
// without owning it, so the shop must outlive each controller handed out.
class SimBuyMoneyController final : public host::BuyMoneyController {
 public:
  explicit SimBuyMoneyController(SimShop& shop) : shop_(shop) {}
  void set_buy_complete_callback(script::Function callback) override {
    complete_ = std::move(callback);
  }
  void set_active_handler_callback(script::Function callback) override {
    shop_.journal().add(std::string("buy_money_controller.set_active_handler_callback ") +
                        (callback ? "function" : "nil"));
    handler_ = std::move(callback);
  }
  bool buy(const TableRef& item) override {
    const bool starts = shop_.config().shop.buy_starts;
    shop_.journal().add("buy_money_controller.buy " + product_of(item) + " -> " +
                        (starts ? "true" : "false"));
    // The callbacks are copied into the purchase, so setting new ones later does not affect it.
    // When the config refuses the start, neither callback is called.
    if (starts) shop_.start_store_purchase({item, handler_, complete_});
    return starts;
  }
  TableRef fill_coins_money_items() override { return shop_.config().shop.coin_items.as_table(); }
  TableRef fill_buks_money_items() override { return shop_.config().shop.bucks_items.as_table(); }

 private:
  SimShop& shop_;
  script::Function complete_;
  script::Function handler_;
};

bool lists_product(const TableRef& list, const std::string& product_id) {
  if (!list) return false;
  // Script lists count from 1, so the length itself is a valid index. Entries that are no tables
  // are skipped.
  for (std::int64_t i = 1, n = list->length(); i <= n; ++i) {
    TableRef item = list->get(i).as_table();
    if (item && item->get_string("product_id") == product_id) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<host::BuyMoneyController> SimShop::new_buy_money_controller(host::MoneyBarter&) {
  journal_.add("new tolv_buy_money_controller");
  // Each request gets a fresh controller with no callbacks set; the barter argument is not used.
  return std::make_shared<SimBuyMoneyController>(*this);
}

void SimShop::purchase(const TableRef& product,
                       const std::shared_ptr<host::PurchaseDelegate>& delegate) {
  const std::string id = product_of(product);
  // Answers are used up in order, one per purchase, and any purchase past the list completes. With
  // the single answer "error:2", the first purchase fails with status 2 and the second succeeds.
  std::string answer = iap_answered_ < config_.shop.iap_answers.size()
                           ? config_.shop.iap_answers[iap_answered_]
                           : "complete";
  ++iap_answered_;
  journal_.add("iap_mgr.purchase " + id);
  // Due counts from the last tick given to `advance`: at tick 10 with `iap_ticks` 3 it is due at
  // 13. The answer is fixed now, so later config changes do not alter it.
  iap_.push_back({tick_ + config_.shop.iap_ticks, id, answer, delegate});
}

// Must use the same test as `advance`, so that a true result means `advance` at that tick has
// something to report.
bool SimShop::any_due(std::int64_t tick) const {
  return std::any_of(iap_.begin(), iap_.end(),
                     [tick](const IapPurchase& p) { return p.due <= tick; });
}

void SimShop::advance(std::int64_t tick) {
  // Set before any delegate runs, so that a purchase made from within one is timed from this tick
  // and not the previous one.
  tick_ = tick;
  while (true) {
    // Searches from the start each round, because a delegate may call `purchase` and grow the
    // list, which would invalidate a kept iterator. Due purchases are reported in the order they
    // were made; one made by a delegate with `iap_ticks` 0 is reported in this same call.
    auto it = std::find_if(iap_.begin(), iap_.end(),
                           [tick](const IapPurchase& p) { return p.due <= tick; });
    if (it == iap_.end()) return;
    // Taken out before its delegate is called, so a nested call cannot report it twice.
    IapPurchase p = std::move(*it);
    iap_.erase(it);
    if (p.answer.rfind("error:", 0) == 0) {
      // Skips the six characters of "error:", so "error:12" gives 12. The rest must begin with a
      // number, as std::stod throws otherwise.
      const double status = std::stod(p.answer.substr(6));
      journal_.add("iap_mgr " + p.product_id + " -> purchase_error " + num(status));
      p.delegate->purchase_error(status);
    } else {
      journal_.add("iap_mgr " + p.product_id + " -> purchase_complete");
      p.delegate->purchase_complete();
    }
  }
}

// Completes the oldest waiting purchase, one per call, and returns false when there is none. No
// tick is involved: the caller decides when the store answers.
bool SimShop::complete_store_purchase() {
  if (store_.empty()) return false;
  StorePurchase p = std::move(store_.front());
  store_.pop_front();
  const std::string id = product_of(p.item);
  const double amount = p.item ? p.item->get_number("amount").value_or(0) : 0;
  // Only products in the coin list pay coins; anything else, an unknown product included, is paid
  // in gold.
  const bool coins = lists_product(config_.shop.coin_items.as_table(), id);
  config_.rewards[coins ? "coins" : "gold"] += amount;
  journal_.add("store purchase " + id + " complete: +" + num(amount) +
               (coins ? " coins" : " gold"));
  // The balance is already raised when the callbacks run, and the active handler comes before the
  // completion callback.
  if (p.handler) p.handler();
  if (p.complete) p.complete();
  return true;
}

std::string SimShop::purchase_status_locale(double status) {
  return "Purchase failed (" + num(status) + ")";
}

void SimShop::set_bonus_display_amount(const TableRef& item, double amount) {
  journal_.add("framework.set_bonus_display_amount " + product_of(item) + " " + num(amount));
}

void SimShop::set_buy_money_sucess_callback(script::Function callback) {
  journal_.add(std::string("framework.buy_money_sucess_callback = ") +
               (callback ? "function" : "nil"));
  // Replaces the action set before; an empty function clears it.
  pending_action_ = std::move(callback);
}

std::string SimShop::get_product_id_by_key(std::string_view offer_key) {
  auto it = config_.shop.product_ids.find(std::string(offer_key));
  // An unknown key gives an empty string, not an error, so callers have to test for it.
  return it == config_.shop.product_ids.end() ? "" : it->second;
}

TableRef SimShop::get_pack_item(std::string_view product_id) {
  auto it = config_.shop.pack_items.find(std::string(product_id));
  return it == config_.shop.pack_items.end() ? nullptr : it->second.as_table();
}

TableRef SimShop::extract_complex_reward(std::string_view type_name, double count) {
  auto it = config_.shop.complex_rewards.find(std::string(type_name));
  // A configured reward is returned as it stands, and `count` is ignored. An entry that holds no
  // table falls through to the default: a list with one entry carrying the type name and `count`
  // as "min_quantity".
  if (it != config_.shop.complex_rewards.end() && it->second.as_table())
    return it->second.as_table();
  TableRef list = script::Table::make();
  TableRef entry = script::Table::make();
  entry->set("type_name", Value(text(type_name)));
  entry->set("min_quantity", Value(count));
  list->push(Value(entry));
  return list;
}

void SimShop::open_bank(std::optional<bool> coins) {
  auto bank = ui_.create_dialog(ui_.desktop(), "ui_money.lua");
  if (!bank) return;
  // Set before the dialog goes modal, so its script finds the choice on opening. With no choice
  // given the field is left alone, which differs from setting it to false.
  if (coins) bank->scripting_object().set("coins_dialog", Value(*coins));
  bank->do_modal();
}

void SimShop::show_add_bucks_dialog() {
  journal_.add("dialogs.show_add_bucks_dialog");
  open_bank(std::nullopt);
}

void SimShop::show_buy_coins_for_gold(double price, bool flag) {
  journal_.add("dialogs.show_buy_coins_for_gold " + num(price) + (flag ? " true" : " false"));
  open_bank(true);
}

void SimShop::connect_to_google_service() { journal_.add("dialogs.connect_to_google_service"); }

void SimShop::reset_selected_objects() { journal_.add("scene_view.reset_selected_objects"); }

std::string SimShop::format_thousands_separator(double number) {
  // Works on the absolute value, since a minus sign would count as a digit: "-123" would turn into
  // "-,123".
  std::string digits = num(std::abs(number));
  const std::size_t point = std::min(digits.find('.'), digits.size());
  // Goes from right to left, so an insertion does not shift the places still to come: "1234567.5"
  // has its point at 7, gets commas at 4 and then 1, and ends as "1,234,567.5". Stopping at 3
  // avoids a leading comma.
  for (std::size_t at = point; at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}

void SimShop::set_string(std::string_view section, std::string_view key, const Value& value) {
  journal_.add("preferences.set_string " + text(section) + " " + text(key) + " " + describe(value));
  // Creates the section on first use and overwrites an earlier value of the same key.
  preferences_[text(section)][text(key)] = value;
}

void SimShop::set_rotate(const std::shared_ptr<host::Widget>& widget, double angle, bool flag) {
  auto w = std::dynamic_pointer_cast<SimWidget>(widget);
  // The angle is only journaled; the widget itself is not turned.
  journal_.add("set_rotate " + (w ? w->tag_text() : std::string("nil")) + " " + num(angle) +
               (flag ? " true" : " false"));
}

std::string SimShop::get_price(std::string_view product_id) {
  auto it = config_.shop.prices.find(std::string(product_id));
  return it == config_.shop.prices.end() ? "" : it->second;
}

TableRef SimShop::get_secondary_networks() {
  // A new table on each call, so a script that changes it does not affect the config.
  TableRef list = script::Table::make();
  for (double n : config_.shop.secondary_networks) list->push(Value(n));
  return list;
}

bool SimShop::is_secondary_network_logged(double network_type) {
  // Networks are stored as text, so the config must spell them exactly as `number_to_text` does.
  return config_.shop.logged_networks.contains(num(network_type));
}

void SimShop::send_custom_event(std::string_view user_id, std::string_view event,
                                const TableRef& args) {
  journal_.add("statistics.send_custom_event " + text(user_id) + " " + text(event) + " " +
               describe(Value(args)));
}

void SimShop::send_statistics(std::string_view event, std::string_view second,
                              std::string_view third, std::string_view fourth, double value) {
  // The third text is quoted in the line, so an empty one or one with spaces can still be told
  // from its neighbours.
  journal_.add("statistics.send_statistics " + text(event) + " " + text(second) + " \"" +
               text(third) + "\" " + text(fourth) + " " + num(value));
}

void SimShop::send_statistics_sale_window_open(std::string_view kind, std::string_view detail) {
  journal_.add("statistics.send_statistics_sale_window_open " + text(kind) + " " + text(detail));
}

void SimShop::send_statistics_special_offer_dlg_opened() {
  journal_.add("statistics.send_statistics_special_offer_dlg_opened");
}

void SimShop::send_statistics_special_offer_buy() {
  journal_.add("statistics.send_statistics_special_offer_buy");
}

}  // namespace moravale::sim
