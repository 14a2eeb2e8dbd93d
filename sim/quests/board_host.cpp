/*
 * Answers the order board's calls from the slots in the host's configuration and changes those
 * slots in place. Calls name an order by its id, which is looked up among the nine slots each
 * time. Starting an order takes effect at once, while a cancel or a speed-up is queued with a due
 * time and carried out by answer_due when the clock has reached it. Cooldown ends are kept beside
 * the slots under the same index, so both must change together. The carrier shares the
 * configuration and works out its own return time when sent away.
 */
#include "sim/quests/board_host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/host_number.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "sim/describe.h"

namespace moravale::sim {
namespace {

constexpr int kSlots = 9;

// A scenario's seconds as whole milliseconds; a time no clock holds (NaN,
// 1e300) is none.
std::int64_t ms_of(double seconds) {
  // Up to 2^53 a double holds every whole number exactly, and the bound leaves ample room to add
  // the clock's time in 64 bits. 1.5 seconds gives 1500.
  constexpr std::int64_t kMaxMs = std::int64_t{1} << 53;
  return core::to_integer(std::round(seconds * 1000), {-kMaxMs, kMaxMs}, core::Fraction::kRefuse)
      .value_or(0);
}

std::string num(double d) { return script::number_to_text(d); }

// Every slot of the set-up, padded to nine.
void pad(std::vector<BoardSlotConfig>& slots) {
  // Only grows the list. The added slots have id -1, so they hold no order, and code after this
  // may index 0 to 8 unchecked.
  if (slots.size() < kSlots) slots.resize(kSlots);
}

}  // namespace

// --- The carrier

double SimDodoOrders::get_remaining_delivery_time() {
  if (!back_at_ms_) return 0;
  // With the return at 32000 ms and the clock at 2000 the answer is 30; once the return time has
  // passed it stays 0.
  return static_cast<double>(std::max<std::int64_t>(0, *back_at_ms_ - now_ms_)) / 1000.0;
}

// The station flag becomes false, not empty, so the field still has a carrier. The tutorial is
// told last, when the carrier already counts as away.
void SimDodoOrders::send_order() {
  config_.board.wagon_on_station = false;
  back_at_ms_ = now_ms_ + ms_of(config_.board.delivery_seconds);
  journal_.add("dodo_orders.send_order: away for " + num(config_.board.delivery_seconds) + " s");
  tutorial_.on_order_sent();
}

// Drops any return time, so a carrier set away by this call reports 0 seconds remaining.
void SimDodoOrders::set_at_station(bool at_station) {
  config_.board.wagon_on_station = at_station;
  back_at_ms_.reset();
}

void SimDodoOrders::come_back() {
  back_at_ms_.reset();
  config_.board.wagon_on_station = true;
  journal_.add("dodo_orders is back at its station");
}

// --- The board

SimBoard::SimBoard(Journal& journal, HostConfig& config, SimUi& ui)
    : journal_(journal),
      config_(config),
      ui_(ui),
      tutorial_(journal, config),
      dodo_(std::make_shared<SimDodoOrders>(journal, config, tutorial_)),
      cooldown_until_ms_(kSlots) {
  // Must come before the loop, which indexes all nine slots.
  pad(config_.board.slots);
  for (int i = 0; i < kSlots; ++i) {
    const BoardSlotConfig& s = config_.board.slots[static_cast<std::size_t>(i)];
    if (s.cancelled) {
      // The end is the bare cooldown, counted from clock zero; set_slot and answer add the current
      // time instead.
      cooldown_until_ms_[static_cast<std::size_t>(i)] = ms_of(s.cancel_cooldown);
    }
  }
}

std::shared_ptr<host::DodoOrders> SimBoard::carrier() {
  // Tests whether the option holds a value, not the value itself: a carrier that is away (false)
  // is still returned.
  if (!config_.board.wagon_on_station) return nullptr;
  return dodo_;
}

int SimBoard::index_of(double order_id) const {
  // Turns away negative ids and NaN. Without it, asking for -1 would find the first empty slot,
  // since empty slots carry that id. If two slots share an id, the lower one wins.
  if (!(order_id >= 0)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (config_.board.slots[static_cast<std::size_t>(i)].id == order_id) return i;
  }
  return -1;
}

BoardSlotConfig* SimBoard::slot_of(double order_id) {
  const int i = index_of(order_id);
  return i < 0 ? nullptr : &config_.board.slots[static_cast<std::size_t>(i)];
}

script::TableRef SimBoard::get_object_info_by_type_id(double type_id) {
  for (const auto& [name, info] : config_.object_infos) {
    script::TableRef t = info.as_table();
    if (!t || t->get_number("type_id") != type_id) continue;
    // The map's key serves as the type name only when the record does not bring its own.
    if (!t->has("type_name")) t->set("type_name", script::Value(name));
    return t;
  }
  return nullptr;
}

std::string SimBoard::format_thousands_separator(double number) {
  std::string digits = script::number_to_text(std::abs(number));
  const std::size_t point = std::min(digits.find('.'), digits.size());
  // Works from the decimal point leftwards, so an insertion never shifts a position still to be
  // used: 1234567.5 becomes 1234,567.5 and then 1,234,567.5. Three digits or fewer get no comma.
  for (std::size_t at = point; at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}

void SimBoard::save_game() { journal_.add("framework.save_game"); }

void SimBoard::run_wagon_out() {
  journal_.add("wagon.run_wagon_out");
  dodo_->send_order();
}

void SimBoard::show_orders_dialog(double slot) {
  journal_.add("dialogs.show_orders_dialog " + num(slot));
  // The slot is passed explicitly, so the configured start slot is not used here.
  open_board(script::Value(0), script::Value(slot));
}

double SimBoard::get_id_order_by_index(double slot) {
  // The negated test also catches NaN, and the floor test refuses a fraction such as 2.5, so the
  // cast below gets a whole number from 0 to 8.
  if (!(slot >= 0 && slot < kSlots) || slot != std::floor(slot)) return -1;
  return config_.board.slots[static_cast<std::size_t>(slot)].id;
}

script::TableRef SimBoard::get_order(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  script::TableRef items = s ? s->items.as_table() : nullptr;
  // An unknown order or items that are no table give a new empty table, whereas get_order_rewards
  // gives null.
  return items ? items : script::Table::make();
}

script::TableRef SimBoard::get_order_rewards(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s ? s->rewards.as_table() : nullptr;
}

std::string SimBoard::get_order_name(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s ? s->name : "";
}

bool SimBoard::is_order_exists(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s && s->exists;
}

bool SimBoard::is_order_cancelled(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s && s->cancelled;
}

bool SimBoard::is_order_started(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s && s->started;
}

bool SimBoard::is_order_pending(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s && s->pending;
}

double SimBoard::get_order_preset_id(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s ? s->preset : -1;
}

std::optional<std::string> SimBoard::get_order_customer_image(double order_id) {
  if (!config_.board.customer_image) return std::nullopt;
  const BoardSlotConfig* s = slot_of(order_id);
  return s ? s->picture : "";
}

double SimBoard::get_need_level_by_orders_count(double count) {
  const auto& levels = config_.board.need_level;
  // With levels 1, 5, 9 a count of 2 gives 5 and a count of 4 gives 1. NaN and counts below 1 also
  // give 1, which keeps the index below from wrapping.
  if (!(count >= 1) || count > static_cast<double>(levels.size())) return 1;
  return levels[static_cast<std::size_t>(count) - 1];
}

double SimBoard::get_orders_cancel_process_end(double order_id) {
  const int i = index_of(order_id);
  if (i < 0 || !config_.board.slots[static_cast<std::size_t>(i)].cancelled) return 0;
  const auto& until = cooldown_until_ms_[static_cast<std::size_t>(i)];
  if (!until) return 0;
  // Seconds left rather than a moment on the clock; the value is negative once the end has passed.
  return static_cast<double>(*until - now_ms_) / 1000.0;
}

double SimBoard::get_orders_process_end() { return dodo_->get_remaining_delivery_time() * 1000; }

std::string SimBoard::get_orders_process_end_string() {
  // Rounded up, so 0.2 seconds left reads as "1 s" and "0 s" appears only when nothing is left.
  const double s = std::ceil(dodo_->get_remaining_delivery_time());
  return num(s) + " s";
}

std::optional<double> SimBoard::get_orders_count() {
  double n = 0;
  for (const BoardSlotConfig& s : config_.board.slots) {
    // Pending, started and cancelled orders count too.
    if (s.id >= 0 && s.exists) ++n;
  }
  return n;
}

void SimBoard::set_start_select_idx(double slot) {
  config_.board.start_select_idx = slot;
  journal_.add("board_orders.set_start_select_idx " + num(slot));
}

void SimBoard::indicate_that_dlg_was_opened_before() {
  if (!config_.board.opened_before)
    journal_.add("board_orders.indicate_that_dlg_was_opened_before");
  config_.board.opened_before = true;
}

void SimBoard::collect_completed_order_from_board() {
  journal_.add("board_orders.collect_completed_order_from_board");
  config_.board.bonuses_collected = true;
}

void SimBoard::start_order_by_order_id(double order_id) {
  journal_.add("board_orders.start_order_by_order_id " + num(order_id));
  if (BoardSlotConfig* s = slot_of(order_id)) s->started = true;
}

void SimBoard::cancel_order_by_order_id(double order_id, script::Function on_complete) {
  journal_.add("board_orders.cancel_order_by_order_id " + num(order_id));
  // Only queues the request; the slot stays as it is until answer runs. With 2 ticks of 100 ms, a
  // request made at 1000 is due at 1200.
  answers_.push_back(
      {now_ms_ + static_cast<std::int64_t>(config_.board.cancel_ticks) * config_.tick_ms, order_id,
       false, std::move(on_complete)});
}

void SimBoard::accelerate_cancel_order(double order_id, script::Function on_complete) {
  journal_.add("board_orders.accelerate_cancel_order " + num(order_id));
  // Shares the cancel's queue; the true flag makes answer treat it as a speed-up.
  answers_.push_back(
      {now_ms_ + static_cast<std::int64_t>(config_.board.speedup_ticks) * config_.tick_ms, order_id,
       true, std::move(on_complete)});
}

double SimBoard::get_accelerate_costs(double order_id) {
  const BoardSlotConfig* s = slot_of(order_id);
  return s ? s->speedup_cost : 0;
}

void SimBoard::set_need_update_board_model(bool value) {
  need_update_ = value;
  journal_.add(std::string("board_orders.need_update_board_model = ") + (value ? "true" : "false"));
}

void SimBoard::set_slot(int index, BoardSlotConfig slot) {
  if (index < 0 || index >= kSlots) return;
  const auto i = static_cast<std::size_t>(index);
  config_.board.slots[i] = std::move(slot);
  // Clears the previous order's cooldown, which would otherwise carry over to the new one.
  cooldown_until_ms_[i].reset();
  if (config_.board.slots[i].cancelled) {
    cooldown_until_ms_[i] = now_ms_ + ms_of(config_.board.slots[i].cancel_cooldown);
  }
}

void SimBoard::answer(Answer& a) {
  // The order is looked up again because its slot may have been refilled since the request. If it
  // is gone, nothing changes, but the callback is still dispatched.
  const int i = index_of(a.order_id);
  if (i >= 0) {
    const auto slot = static_cast<std::size_t>(i);
    BoardSlotConfig& s = config_.board.slots[slot];
    if (!a.speedup) {
      s.cancelled = true;
      cooldown_until_ms_[slot] = now_ms_ + ms_of(s.cancel_cooldown);
      journal_.add("board_orders: order " + num(a.order_id) + " cancelled, cooldown " +
                   num(s.cancel_cooldown) + " s");
    } else {
      config_.npc.gold -= s.speedup_cost;
      journal_.add("board_orders: cooldown of order " + num(a.order_id) + " ended for " +
                   num(s.speedup_cost) + " gold");
      // A copy, because set_slot overwrites the very slot that holds the pointer to the next one.
      // Without a next order the default slot leaves it empty.
      BoardSlotConfig next = s.next ? *s.next : BoardSlotConfig{};
      set_slot(i, std::move(next));
    }
  }
  if (a.on_complete) ui_.dispatch([&] { a.on_complete(); });
}

void SimBoard::answer_due() {
  // Answers due now, in the order asked; an answer may ask again.
  std::vector<Answer> due;
  // Due answers leave the queue before any callback runs, since a callback that asks again appends
  // to the queue and would invalidate the iterator. Such a new request waits for a later call,
  // even with zero ticks.
  for (auto it = answers_.begin(); it != answers_.end();) {
    if (it->due_ms <= now_ms_) {
      due.push_back(std::move(*it));
      it = answers_.erase(it);
    } else {
      ++it;
    }
  }
  for (Answer& a : due) answer(a);
}

void SimBoard::open_board(const script::Value& call_source,
                          const std::optional<script::Value>& start_select_idx) {
  journal_.add("board_orders: the host opens the board");
  auto dialog = ui_.create_dialog(ui_.desktop(), "ui_orders.lua");
  if (!dialog) return;
  dialog->set("tag", script::Value("ui_orders"));
  script::Env& env = dialog->scripting_object();
  // Both values are put in place before do_modal, so they are there when the dialog runs.
  env.set("call_source", call_source);
  env.set("start_select_idx",
          start_select_idx ? *start_select_idx : script::Value(config_.board.start_select_idx));
  dialog->do_modal();
}

}  // namespace moravale::sim
