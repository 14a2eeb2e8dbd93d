/*
 * Simulates the fortune wheel as two parts that do not call each other with the result: the
 * control turns and stops, and the server side draws and pays. A swipe or rotating_simulate starts
 * the turn and calls the launched callback; the generate command draws a slot into the config. The
 * wheel stops only after a caller passes a sector to set_dropdown_sector, and advance then counts
 * down the ticks and calls the stopped callback. The apply command pays out the slot drawn last.
 * The wheel config is shared state, changed by the commands and read by the getters.
 */
#include "sim/shop/shop_wheel_host.h"

#include <algorithm>

#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

std::string text(std::string_view v) { return std::string(v); }
std::string num(double d) { return script::number_to_text(d); }

constexpr std::string_view kGenerate = "tolv_fortune_wheel_generate_prize_command";
constexpr std::string_view kApply = "tolv_fortune_wheel_apply_prize_command";

// Builds a script pair at keys 1 and 2, the form get_cost returns.
TableRef pair(const Value& first, const Value& second) {
  TableRef t = script::Table::make();
  t->set(1, first);
  t->set(2, second);
  return t;
}

}  // namespace

// ------------------------------------------------------------ SimWheelControl

void SimWheelControl::set_sector_count(int count) {
  journal_.add("wheel.set_sector_count " + num(count));
}

void SimWheelControl::set_current_sector(int sector) {
  journal_.add("wheel.set_current_sector " + num(sector));
}

void SimWheelControl::set_dropdown_sector(int sector) {
  journal_.add("wheel.set_dropdown_sector " + num(sector));
  // Only a turning wheel takes up the countdown; when it is idle or shows a prize the call is just
  // journaled.
  if (state_ == State::turning) ticks_to_stop_ = config_.spin_ticks;
}

void SimWheelControl::set_on_wheel_lounched(script::Function callback) {
  on_launched_ = std::move(callback);
}

void SimWheelControl::set_on_wheel_stoped(script::Function callback) {
  on_stopped_ = std::move(callback);
}

void SimWheelControl::set_on_connection_error(script::Function callback) {
  on_connection_error_ = std::move(callback);
}

// Allows swipes again, which a new control refuses until this is called. A turning wheel keeps
// turning.
void SimWheelControl::reset_state() {
  journal_.add("wheel.reset_state");
  swipeable_ = true;
  if (state_ == State::show_prize) state_ = State::idle;
}

// Refuses later swipes but does not halt a turn under way, which still ends with the stopped
// callback.
void SimWheelControl::block_wheel() {
  journal_.add("wheel.block_wheel");
  swipeable_ = false;
  if (state_ == State::show_prize) state_ = State::idle;
}

void SimWheelControl::rotating_simulate() {
  journal_.add("wheel.rotating_simulate");
  // Keeps a running turn from starting over and calling the launched callback twice. The blocked
  // state is not tested, so this starts a blocked wheel too.
  if (state_ == State::turning) return;
  start_spin();
}

// Ends a turn without calling the stopped callback; whether the wheel can be swiped stays as it
// was.
void SimWheelControl::reset() {
  journal_.add("wheel.reset");
  state_ = State::idle;
  ticks_to_stop_ = -1;
}

bool SimWheelControl::swipe() {
  if (!swipeable_ || state_ == State::turning) {
    journal_.add(std::string("wheel swipe -> refused (") +
                 (state_ == State::turning ? "turning" : "blocked") + ")");
    return false;
  }
  journal_.add("wheel swipe");
  start_spin();
  return true;
}

void SimWheelControl::connection_error() {
  journal_.add("wheel connection_error");
  if (auto f = on_connection_error_) f();
}

void SimWheelControl::start_spin() {
  state_ = State::turning;
  // State and countdown are set before the callback, so a set_dropdown_sector made inside it takes
  // effect and is not overwritten.
  ticks_to_stop_ = -1;
  // Calls a copy, so the callback may replace the stored function while it runs.
  if (auto f = on_launched_) f();
}

void SimWheelControl::advance() {
  // A countdown of -1 means the sector is still unknown, and the wheel turns on without limit.
  if (state_ != State::turning || ticks_to_stop_ < 0) return;
  // With spin_ticks at 3 the count goes 2, 1, 0 and the wheel stops on the third tick.
  if (--ticks_to_stop_ > 0) return;
  ticks_to_stop_ = -1;
  state_ = State::show_prize;
  journal_.add("wheel stopped");
  if (auto f = on_stopped_) f();
}

// ---------------------------------------------------------------- SimShopWheel

std::shared_ptr<host::WheelControl> SimShopWheel::wheel_control(
    const std::shared_ptr<host::Widget>& widget) {
  if (!widget || widget->tag() != "wheel_widget") return nullptr;
  // The same live widget gets its control back with state and callbacks kept; another widget gets
  // a new one.
  if (control_widget_.lock() != widget || !control_) {
    control_widget_ = widget;
    control_ = std::make_shared<SimWheelControl>(journal_, config_.shop.wheel);
  }
  return control_;
}

// Null once the widget is gone or detached, even though control_ still holds the object.
std::shared_ptr<SimWheelControl> SimShopWheel::control() const {
  auto widget = control_widget_.lock();
  return widget && widget->is_attached() ? control_ : nullptr;
}

double SimShopWheel::tick_count_msec() { return static_cast<double>(ui_.now_ms()); }

void SimShopWheel::send_statistics_ext(std::string_view category, std::string_view source,
                                       std::string_view detail, std::string_view type, double count,
                                       std::string_view tag) {
  journal_.add("statistics.send_statistics_ext " + text(category) + " " + text(source) + " \"" +
               text(detail) + "\" " + text(type) + " " + num(count) + " \"" + text(tag) + "\"");
}

TableRef SimShopWheel::get_prizes() {
  const ShopWheelConfig& w = config_.shop.wheel;
  TableRef map = script::Table::make();
  for (const auto& [slot, prize] : w.prizes) {
    TableRef p = script::Table::make();
    if (prize.name) p->set(1, Value(*prize.name));
    if (prize.count) p->set(2, Value(*prize.count));
    map->set(static_cast<std::int64_t>(slot), Value(p));
  }
  return map;
}

TableRef SimShopWheel::get_cost() {
  const ShopWheelConfig& w = config_.shop.wheel;
  return pair(Value(w.currency), Value(w.amount));
}

std::optional<double> SimShopWheel::get_counter(std::string_view name) {
  if (name != "fortune_jack_pot") return std::nullopt;
  return config_.shop.wheel.stars;
}

TableRef SimShopWheel::get_custom_reward(std::string_view name) {
  const ShopWheelConfig& w = config_.shop.wheel;
  if (name != "jack_pot" || !w.jackpot) return nullptr;
  TableRef record = script::Table::make();
  record->set("items", w.jackpot_items);
  record->set("prize_got", Value(w.jackpot_won));
  return record;
}

void SimShopWheel::on_command_answer(const SimCommand& command, bool ok) {
  ShopWheelConfig& w = config_.shop.wheel;
  if (!ok || !w.present) return;
  if (command.class_name() == kGenerate) {
    // With draws 2 and 5, the first spin gives 2, the second 5, and later ones stay at 5.
    if (draws_used_ < w.draws.size()) w.prize_slot_id = w.draws[draws_used_++];
    // The spin is paid: its price, or the free spin it used.
    if (w.currency == "gold") config_.rewards["gold"] += w.amount;
    if (w.currency == "fortune_free_spin") {
      w.currency = w.paid_currency;
      w.amount = w.paid_amount;
    }
    w.ready = true;
    journal_.add("server: fortune wheel drew slot " + num(w.prize_slot_id));
    return;
  }
  if (command.class_name() != kApply) return;
  w.ready = false;
  // A slot without a prize gives an empty name and a count of 0, so nothing is paid, yet the
  // answer is still journaled.
  auto it = w.prizes.find(w.prize_slot_id);
  const std::string name = it != w.prizes.end() ? it->second.name.value_or("") : "";
  const double count = it != w.prizes.end() ? it->second.count.value_or(0) : 0;
  if (name == "fortune_jack_pot") {
    // A missing counter starts at 1 here; going from 2 to 3 stars marks the jackpot as won.
    w.stars = w.stars.value_or(0) + 1;
    if (*w.stars >= 3) w.jackpot_won = true;
  } else if (name == "fortune_free_spin") {
    // Makes the next spin free; the generate command that uses it restores the paid price.
    w.currency = "fortune_free_spin";
    w.amount = 0;
  } else if (name == "gold" || name == "coins") {
    config_.rewards[name] += count;
  }
  journal_.add("server: fortune wheel applied slot " + num(w.prize_slot_id) + " (" + name + ")");
}

void SimShopWheel::advance() {
  // Dispatches only for a turning wheel; c lives through the call and is captured by reference, so
  // dispatch has to run the function before it returns.
  if (auto c = control(); c && c->turning()) ui_.dispatch([&] { c->advance(); });
}

bool SimShopWheel::turning() const {
  auto c = control();
  return c && c->turning();
}

}  // namespace moravale::sim
