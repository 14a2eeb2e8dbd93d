/*
 * Holds the player's own slots and copies of other players' markets as slot declarations, and
 * builds the records the host hands out from them. A fetch has to complete before a friend's slots
 * can be read, since the friend queries look only at the fetched copies. Purchases and collects
 * are answered inside the call when their tick count is 0; otherwise they wait in a queue until
 * advance reaches their due tick. Gold, coins, stock and the server's friend markets live in the
 * shared HostConfig and are changed there, while the own slots are a separate copy taken at
 * construction.
 */
#include "sim/market/market.h"

#include <algorithm>
#include <cmath>

#include "sim/commands.h"
#include "sim/due.h"
#include "sim/sim_host.h"

namespace moravale::sim {
namespace {

using script::Value;

constexpr std::string_view kFetchCommand = "tolv_get_user_market_command";

std::string n(double v) { return script::number_to_text(v); }

// Empty pieces are dropped and spaces are kept: "a,,b" gives "a" and "b", and an empty text gives
// no ids.
std::vector<std::string> split_ids(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // When no comma is left, end is the text's size, so start becomes size + 1 and the loop ends
  // after the last id.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// no_record wins over a given record, and a given record replaces the plain fields entirely rather
// than being merged with them.
script::TableRef slot_record_of(const MarketSlotDecl& slot) {
  if (slot.no_record) return nullptr;
  if (!slot.record.is_nil()) return slot.record.as_table();
  auto t = script::Table::make();
  t->set("product_id", Value(slot.product_id));
  t->set("count", Value(slot.count));
  t->set("price", Value(slot.price));
  t->set("is_buyed", Value(slot.is_buyed));
  // An empty buyer or department is left out of the table, so a script reads nil there and not an
  // empty string.
  if (!slot.buyer_id.empty()) t->set("buyer_id", Value(slot.buyer_id));
  if (!slot.shed_department.empty()) t->set("shed_department", Value(slot.shed_department));
  return t;
}

// An explicit busy decides alone. Without it a product or a given record makes the slot busy; the
// count plays no part, so a product with count 0 is still busy.
bool slot_busy(const MarketSlotDecl& slot) {
  return slot.busy.value_or(slot.product_id != -1 || !slot.record.is_nil());
}

// The slots are copied, so later sales and offers do not alter config.market.slots. The advert
// wait counts from the configured server time: 1000 with time_to_free_ad 600 gives 1600.
SimMarket::SimMarket(Journal& journal, HostConfig& config, const SimClock& clock,
                     std::function<void(const std::function<void()>&)> run)
    : journal_(journal),
      config_(config),
      clock_(clock),
      run_(std::move(run)),
      own_(config.market.slots),
      next_free_ad_time_(config.server_time + config.market.time_to_free_ad) {}

// Whole seconds only: a configured time of 1000 and a clock at 2.9 seconds give 1002.
double SimMarket::server_time() const {
  return config_.server_time + std::floor(clock_.now_seconds());
}

// The pointer goes into own_ and is valid only until the list grows or is replaced, so callers use
// it at once and do not keep it.
const MarketSlotDecl* SimMarket::own(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= own_.size()) return nullptr;
  return &own_[static_cast<std::size_t>(index)];
}

const MarketSlotDecl* SimMarket::friend_slot(std::string_view owner_id, int index) const {
  auto it = fetched_.find(owner_id);
  if (it == fetched_.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size()) {
    return nullptr;
  }
  return &it->second[static_cast<std::size_t>(index)];
}

script::TableRef SimMarket::get_slot_info(int index) {
  const MarketSlotDecl* slot = own(index);
  return slot ? slot_record_of(*slot) : nullptr;
}

bool SimMarket::is_slot_busy(int index) {
  const MarketSlotDecl* slot = own(index);
  return slot && slot_busy(*slot);
}

bool SimMarket::is_published_slot(int index) {
  const MarketSlotDecl* slot = own(index);
  return slot && slot->published;
}

// An owner never fetched and one fetched with no slots both give 0.
int SimMarket::get_friend_slot_count(std::string_view owner_id) {
  auto it = fetched_.find(owner_id);
  return it == fetched_.end() ? 0 : static_cast<int>(it->second.size());
}

script::TableRef SimMarket::get_friend_slot_info(std::string_view owner_id, int index) {
  const MarketSlotDecl* slot = friend_slot(owner_id, index);
  return slot ? slot_record_of(*slot) : nullptr;
}

bool SimMarket::is_friend_slot_busy(std::string_view owner_id, int index) {
  const MarketSlotDecl* slot = friend_slot(owner_id, index);
  return slot && slot_busy(*slot);
}

void SimMarket::try_to_add_slot(script::Function callback) {
  journal_.add("market.try_to_add_slot for " + n(market().price_to_unlock) + " gold");
  gold() -= market().price_to_unlock;
  own_.emplace_back();
  // The slot is already in own_ when the callback runs, so the script sees the new count. The
  // lambda holds the callback by reference, which requires run_ to call it before returning.
  if (callback) run_([&] { callback(); });
}

// The call is journaled before the index is checked, so a call for a slot that does not exist
// still leaves its line.
void SimMarket::receive_reward_from_buyed_slot(int index) {
  journal_.add("market.receive_reward_from_buyed_slot " + std::to_string(index));
  if (index < 0 || static_cast<std::size_t>(index) >= own_.size()) return;
  // The collect is the server's: the slot stays as it is, busy, until the
  // answer comes.
  const Collect c{clock_.tick() + market().collect_ticks, index};
  if (market().collect_ticks == 0) {
    answer(c);
    return;
  }
  collects_.push_back(c);
}

// The index is checked again because own_slots() lets the list be changed while the collect waits.
void SimMarket::answer(const Collect& c) {
  if (c.index < 0 || static_cast<std::size_t>(c.index) >= own_.size()) return;
  MarketSlotDecl& slot = own_[static_cast<std::size_t>(c.index)];
  // The price is for the whole slot: 3 goods at price 30 add 30 coins, not 90. It must be read
  // before the reset below, which also makes a second collect of the emptied slot pay nothing.
  if (slot.is_buyed) config_.rewards["coins"] += slot.price;
  slot = MarketSlotDecl{};
  journal_.add("market: the collect of slot " + std::to_string(c.index) +
               " answered, the slot is free");
}

void SimMarket::buy_friend_slot(int index, std::string_view owner_id, script::Function on_ok,
                                script::Function on_error) {
  // The outcome is fixed at the call, not when the answer comes, so the configured answers go to
  // purchases in call order. With the single entry "error" the first purchase fails and later ones
  // succeed.
  const bool ok = answers_used_ >= market().buy_answers.size() ||
                  market().buy_answers[answers_used_] != "error";
  ++answers_used_;
  journal_.add("market.buy_friend_slot " + std::to_string(index) + " of " + std::string(owner_id));
  Purchase p{clock_.tick() + market().buy_ticks,
             index,
             std::string(owner_id),
             ok,
             std::move(on_ok),
             std::move(on_error)};
  // With 0 ticks the callback runs before buy_friend_slot returns, and the purchase never counts
  // as pending.
  if (market().buy_ticks == 0) {
    answer(p);
    return;
  }
  pending_.push_back(std::move(p));
}

void SimMarket::answer(const Purchase& p) {
  journal_.add("market.buy_friend_slot " + std::to_string(p.index) + " of " + p.owner_id +
               (p.ok ? " -> ok" : " -> error"));
  if (p.ok) {
    // The purchase is the server's: the fetched copy, the server's record
    // (a later fetch or visit sees it) and, while the player stands on the
    // friend's field, the market model shown there all hold the box bought.
    auto mark = [&](std::vector<MarketSlotDecl>& slots) {
      if (p.index < 0 || static_cast<std::size_t>(p.index) >= slots.size()) return;
      MarketSlotDecl& slot = slots[static_cast<std::size_t>(p.index)];
      slot.is_buyed = true;
      slot.buyer_id = config_.player.user_id;
    };
    if (auto it = fetched_.find(p.owner_id); it != fetched_.end()) mark(it->second);
    if (auto it = market().friend_markets.find(p.owner_id); it != market().friend_markets.end())
      mark(it->second);
    if (p.owner_id != config_.player.user_id && config_.player.owner_id == p.owner_id) mark(own_);
  }
  // Stored before the callback runs, so a purchase made and answered inside that callback becomes
  // the latest one instead of being overwritten by this older one.
  last_answered_ = p;
  const script::Function& callback = p.ok ? p.on_ok : p.on_error;
  if (callback) run_([&] { callback(); });
}

void SimMarket::change_friend_market(const std::string& owner_id,
                                     std::vector<MarketSlotDecl> slots) {
  // Only an existing fetched copy is refreshed; an owner not yet fetched stays unfetched. The copy
  // has to come first, because the next line moves the slots away.
  if (auto it = fetched_.find(owner_id); it != fetched_.end()) it->second = slots;
  market().friend_markets[owner_id] = std::move(slots);
  journal_.add("market: the server's market of " + owner_id + " changed");
}

// Runs only the callback: no slot is marked again, and ok may differ from the first answer, so a
// purchase that succeeded can then report an error.
bool SimMarket::answer_last_again(bool ok) {
  if (!last_answered_) return false;
  // A copy, because the callback may buy again and replace last_answered_ while its own function
  // is still running.
  const Purchase p = *last_answered_;
  journal_.add("market.buy_friend_slot " + std::to_string(p.index) + " of " + p.owner_id +
               " answered again -> " + (ok ? "ok" : "error"));
  const script::Function& callback = ok ? p.on_ok : p.on_error;
  if (callback) run_([&] { callback(); });
  return true;
}

// Collects go first, so a purchase callback in the same tick already sees the freed slots and the
// added coins.
void SimMarket::advance(std::int64_t tick) {
  if (!collects_.empty()) {
    for (const Collect& c : take_due(collects_, tick)) answer(c);
  }
  if (pending_.empty()) return;
  for (const Purchase& p : take_due(pending_, tick)) answer(p);
}

// An index past the end grows the market: slot 5 of a market with 3 slots leaves 6. The flag is
// only journaled.
void SimMarket::add_product_to_slot(int slot, double type_id, double quantity, double price,
                                    bool advertise, bool flag) {
  journal_.add("market.add_product_to_slot slot " + std::to_string(slot) + " type " + n(type_id) +
               " count " + n(quantity) + " price " + n(price) + " advertise " +
               (advertise ? "true" : "false") + " flag " + (flag ? "true" : "false"));
  if (slot < 0) return;
  if (static_cast<std::size_t>(slot) >= own_.size())
    own_.resize(static_cast<std::size_t>(slot) + 1);
  MarketSlotDecl& s = own_[static_cast<std::size_t>(slot)];
  // Resetting first keeps the last offer's buyer, sold mark and department from showing up on the
  // new one.
  s = MarketSlotDecl{};
  s.product_id = type_id;
  s.count = quantity;
  s.price = price;
  s.published = advertise;
  if (advertise) next_free_ad_time_ = server_time() + market().free_ad_interval;
}

// Three outcomes: -1 when the type name is missing or has no listed price, the price when it is a
// number, and nothing when the listed value is not a number.
std::optional<double> SimMarket::price_in_coins(const script::TableRef& object_info) {
  auto name = object_info ? object_info->get_string("type_name") : std::nullopt;
  if (!name) return -1;
  auto it = market().coin_prices.find(*name);
  if (it == market().coin_prices.end()) return -1;
  return it->second.as_number();
}

// Unlike price_in_coins, an unknown type gives nothing here, not -1.
std::optional<double> SimMarket::max_price_in_coins(const script::TableRef& object_info) {
  auto name = object_info ? object_info->get_string("type_name") : std::nullopt;
  if (!name) return std::nullopt;
  auto it = market().max_prices.find(*name);
  if (it == market().max_prices.end()) return std::nullopt;
  return it->second;
}

// Zero or less means that a free advert can be placed now.
double SimMarket::get_time_to_start_adv() { return next_free_ad_time_ - server_time(); }

// The price may be configured as a negative number, so its size is compared: at -5, 5 gold is
// enough and 4 is not.
bool SimMarket::is_enought_gold_for_adv() {
  return config_.rewards["gold"] >= std::abs(market().adv_price);
}

void SimMarket::accelerate_adv_timer() {
  journal_.add("market.accelerate_adv_timer for " + n(std::abs(market().adv_price)) + " gold");
  gold() -= std::abs(market().adv_price);
  next_free_ad_time_ = server_time();
}

// Each requested owner's copy is replaced as a whole. An id the server does not know gets an empty
// market, and the journal's "with slots" list leaves it out.
void SimMarket::on_command_answer(const SimCommand& command, bool ok) {
  if (!ok || command.class_name() != kFetchCommand || command.args().empty()) return;
  auto ids = command.args()[0].as_string();
  if (!ids) return;
  std::string with_data;
  for (const std::string& id : split_ids(*ids)) {
    // The player's own market comes as the server holds it now.
    auto it = market().friend_markets.find(id);
    const bool own_market = id == config_.player.user_id;
    if (own_market) {
      fetched_[id] = own_;
    } else {
      fetched_[id] =
          it == market().friend_markets.end() ? std::vector<MarketSlotDecl>{} : it->second;
    }
    if (own_market || it != market().friend_markets.end())
      with_data += (with_data.empty() ? "" : ",") + id;
  }
  journal_.add("market: markets arrive for " + std::string(*ids) +
               " (with slots: " + (with_data.empty() ? "none" : with_data) + ")");
}

// --- The edit dialog's members.

MarketSlotDecl* SimMarket::own_mut(int index) {
  if (index < 0 || index >= static_cast<int>(own_.size())) return nullptr;
  return &own_[static_cast<std::size_t>(index)];
}

bool SimMarket::is_advertising_slot(int slot) {
  const MarketSlotDecl* s = own(slot);
  return s && (s->advertising || s->published);
}

// A published advert gives the seconds left, never below 0: an end at 1500 read at 1400 gives 100.
// Any other index gives the full life_interval an advert would run.
double SimMarket::get_adv_time(int slot) {
  const MarketSlotDecl* s = own(slot);
  if (s && s->published) return std::max(0.0, s->adv_death_time - server_time());
  return market().life_interval;
}

double SimMarket::get_adv_death_time(int slot) {
  const MarketSlotDecl* s = own(slot);
  return s ? s->adv_death_time : 0;
}

// Sets only the advertising mark; published stays as it was. The wait for the next free advert
// restarts from now: 1000 with an interval of 3600 gives 4600.
void SimMarket::advertise_slot(int slot, script::Function callback) {
  journal_.add("market.advertise_slot " + std::to_string(slot) +
               (callback ? " with a callback" : ""));
  if (MarketSlotDecl* s = own_mut(slot)) s->advertising = true;
  next_free_ad_time_ = server_time() + market().free_ad_interval;
}

// There is one timer for the whole market, so the slot number only goes into the journal.
void SimMarket::accelerate_adv_timer(int slot) {
  journal_.add("market.accelerate_adv_timer " + std::to_string(slot) + " for " +
               n(std::abs(market().adv_price)) + " gold");
  gold() -= std::abs(market().adv_price);
  next_free_ad_time_ = server_time();
}

// Only the department "silo" uses the silo; everything else counts against the barn. Stored values
// that are not numbers count as 0. With 96 of 100 held, a slot of 4 fits and one of 5 does not.
bool SimMarket::is_enough_free_space_in_barn(int slot) {
  const MarketSlotDecl* s = own(slot);
  if (!s) return false;
  const bool silo = s->shed_department == "silo";
  const auto& stock = silo ? market().silo : market().barn;
  double held = 0;
  for (const auto& [name, count] : stock) held += count.as_number().value_or(0);
  const double capacity = silo ? market().silo_capacity : market().barn_capacity;
  return capacity - held >= s->count;
}

bool SimMarket::is_cancel_available(int slot) {
  return own(slot) && is_enough_free_space_in_barn(slot) && gold() >= market().delete_slot_price;
}

// Neither space nor gold is checked here; is_cancel_available is the question to ask first.
void SimMarket::remove_product_from_slot(int slot, script::Function callback) {
  journal_.add("market.remove_product_from_slot " + std::to_string(slot) +
               (callback ? " with a callback" : ""));
  MarketSlotDecl* s = own_mut(slot);
  if (!s) return;
  gold() -= market().delete_slot_price;
  // Stock is keyed by type name while the slot holds a type id, so the name is looked up in the
  // object infos. The first match takes the goods; with no match nothing is put back, yet the slot
  // is still cleared.
  for (const auto& [name, info] : config_.object_infos) {
    auto t = info.as_table();
    if (t && t->get_number("type_id") == s->product_id) {
      auto& stock = s->shed_department == "silo" ? market().silo : market().barn;
      const double held = stock[name].as_number().value_or(0);
      // 10 held and a slot of 3 give 13. A stored value that was not a number is replaced by the
      // slot's count.
      stock[name] = Value(held + s->count);
      break;
    }
  }
  *s = MarketSlotDecl{};
}

// Leaves only a journal line; slots and rewards stay unchanged.
void SimMarket::save_slot_rewards(int slot) {
  journal_.add("market.save_slot_rewards " + std::to_string(slot));
}

}  // namespace moravale::sim
