/*
 * Turns the host's loosely typed locomotive tables into box records per wagon, judges from them
 * how complete the offer is, and sends the train. Orders and help records meet in process_orders,
 * which also rebuilds the helper list, the helped box count and the neighborhood flag;
 * is_offer_completed refreshes the help map before calling it. Sending a filled train reads the
 * rewards first and hands a copy to the command's callbacks, which report statistics and quest
 * events once the command completes. The small readers accept numbers given as text and answer
 * with an empty result or 0 when data is missing.
 */
#include "whale/locomotive_data.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/layer.h"
#include "host/script/error.h"
#include "ui/ui_utils.h"
#include "whale/platform_messages.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kPrefix = "[process_locomotive_data]";
// Shared by the filled and the empty train; the two sends differ in their callbacks, not in the
// command.
constexpr std::string_view kSendCommand = "tolv_locomotive_send_train_command";

// Slot states of the host, and those the help records lead to.
constexpr double kStateEmpty = 0;
constexpr double kStateLoaded = 1;
constexpr double kStateHelped = 2;
// process_orders picks between this and the next state for a slot whose help record has status 0,
// depending on whether can_help answers true.
constexpr double kStateHelpAsked = 3;
constexpr double kStateHelpUnable = 4;

// The exact comparison works because these small whole numbers have exact double values. A missing
// or unlisted state, such as 5, becomes none.
BoxType type_of_state(std::optional<double> state) {
  if (!state) return BoxType::none;
  if (*state == kStateEmpty) return BoxType::regular;
  if (*state == kStateLoaded) return BoxType::closed;
  if (*state == kStateHelped) return BoxType::help_closed;
  if (*state == kStateHelpAsked) return BoxType::help;
  if (*state == kStateHelpUnable) return BoxType::help_unable;
  return BoxType::none;
}

// The texts of a list's entries (numbers without decimals).
std::vector<std::string> id_list(const script::Table& list) {
  // Entries without a text form are left out, so a position in the result need not match the
  // position in the list.
  std::vector<std::string> ids;
  for (std::int64_t i = 1; i <= list.length(); ++i) {
    if (auto id = id_text(list.get(i))) ids.push_back(std::move(*id));
  }
  return ids;
}

}  // namespace

// Accepts a whole number or a text that is one from start to end: "3" gives 3, while "3a", an
// empty text and a number too large for 64 bits give nothing. "-3" does parse, so the caller has
// to check the range.
std::optional<std::int64_t> wagon_number(const script::Key& key) {
  if (const std::int64_t* n = std::get_if<std::int64_t>(&key)) return *n;
  const std::string& text = std::get<std::string>(key);
  std::int64_t n = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// Orders may be keyed by number or by text. The number is tried first, and the text key also steps
// in when the numeric entry exists but is no table.
script::TableRef wagon_order(const script::TableRef& orders, int wagon) {
  if (!orders) return nullptr;
  if (auto order = orders->get(wagon).as_table()) return order;
  return orders->get(std::to_string(wagon)).as_table();
}

std::string_view box_type_name(BoxType type) {
  switch (type) {
    case BoxType::regular:
      return "regular";
    case BoxType::closed:
      return "closed";
    case BoxType::help_closed:
      return "help_closed";
    case BoxType::help:
      return "help";
    case BoxType::help_unable:
      return "help_unable";
    case BoxType::need_apply_help:
      return "need_apply_help";
    case BoxType::none:
      break;
  }
  return "";
}

std::optional<double> SimpleRewards::get(std::string_view name) const {
  for (const auto& [n, amount] : entries_) {
    if (n == name) return amount;
  }
  return std::nullopt;
}

// Replaces the amount in place when the name is known, so names stay unique and keep the order in
// which they were first set.
void SimpleRewards::set(std::string_view name, double amount) {
  for (auto& [n, a] : entries_) {
    if (n == name) {
      a = amount;
      return;
    }
  }
  entries_.emplace_back(std::string(name), amount);
}

script::TableRef SimpleRewards::to_table() const {
  auto t = script::Table::make();
  for (const auto& [name, amount] : entries_) t->set(name, script::Value(amount));
  return t;
}

std::optional<std::string> id_text(const script::Value& id) {
  if (auto s = id.as_string()) return std::string(*s);
  if (auto n = id.as_number()) {
    if (!std::isfinite(*n)) return std::nullopt;
    // The largest double has 309 digits before the point, so with sign and terminator it still
    // fits.
    char buf[400];
    // Rounds to a whole number, so 57.0 becomes "57" and can match a slot id that was stored as
    // text.
    const int len = std::snprintf(buf, sizeof buf, "%.0f", *n);
    if (len <= 0 || static_cast<std::size_t>(len) >= sizeof buf) return std::nullopt;
    return std::string(buf, static_cast<std::size_t>(len));
  }
  return std::nullopt;
}

// The whole text must be a number: "2.5" gives 2.5 and "10x" gives nothing. The finite check is
// needed because from_chars also reads "inf" and "nan".
std::optional<double> number_of(const script::Value& v) {
  if (auto n = v.as_number()) return n;
  if (auto s = v.as_string()) {
    double d = 0;
    const char* end = s->data() + s->size();
    const auto [ptr, ec] = std::from_chars(s->data(), end, d);
    if (ec == std::errc() && ptr == end && !s->empty() && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

// Reads require[action][1][name], looking at the first entry of the list alone. Any missing step
// gives 0, which callers take as no requirement.
double require_param(const script::TableRef& info, std::string_view action, std::string_view name) {
  if (!info) return 0;
  auto require = info->get_table("require");
  auto list = require ? require->get_table(action) : nullptr;
  auto first = list ? list->get(1).as_table() : nullptr;
  return first ? first->get_number(name).value_or(0) : 0;
}

std::string help_key(std::string_view slot_id) {
  std::string key(kLocomotiveHelpPrefix);
  key += slot_id;
  return key;
}

// Maps slot ids to help records by cutting the help prefix out of the keys, the reverse of
// help_key. Keys that aren't text or lack the prefix are passed over silently, while a record that
// is no table is logged and skipped.
HelpMap help_map_of(core::Layer& layer, const script::TableRef& help_data,
                    std::string_view prefix) {
  HelpMap map;
  if (!help_data) return map;
  help_data->for_each([&](const script::Key& k, const script::Value& v) {
    const std::string* key = std::get_if<std::string>(&k);
    if (!key || key->find(kLocomotiveHelpPrefix) == std::string::npos) return;
    std::string slot;
    // Copies the stretches between prefixes, so every occurrence is dropped, wherever it stands.
    // For prefix + "12" the first round appends nothing and moves past the prefix, and the second
    // appends "12" and stops.
    for (std::size_t at = 0; at < key->size();) {
      const std::size_t next = key->find(kLocomotiveHelpPrefix, at);
      slot.append(*key, at, next == std::string::npos ? std::string::npos : next - at);
      if (next == std::string::npos) break;
      at = next + kLocomotiveHelpPrefix.size();
    }
    const script::TableRef record = v.as_table();
    if (!record) {
      layer.print({std::string(prefix) + " help record is no table", *key});
      return;
    }
    // If two keys shorten to the same slot id, the one visited later wins. A record without a
    // numeric status keeps it empty, which process_orders treats as neither 0 nor 1.
    map.insert_or_assign(std::move(slot),
                         HelpRecord{record->get_number("status"), record->get("helper_id"),
                                    record->get("neighborhood")});
  });
  return map;
}

// Builds the boxes of all wagons from the order table, with the help records laid over the slots'
// own states. Without orders it returns before the resets below, so the helper data of the
// previous run stays in place.
std::optional<WagonBoxes> LocomotiveData::process_orders(const script::TableRef& orders,
                                                         const HelpMap* help_map) {
  if (!orders) return std::nullopt;
  helpers_.clear();
  helped_box_count_ = 0;
  neighborhood_help_used_ = false;
  WagonBoxes result;
  auto& whale_fw = layer_.host().whale_framework();
  orders->for_each([&](const script::Key& k, const script::Value& v) {
    const std::optional<std::int64_t> wagon = wagon_number(k);
    // The range check guards the index below, where wagon 1 goes to place 0. A numeric key 1 and a
    // text key "1" name the same wagon, and their boxes would be appended to one list.
    if (!wagon || *wagon < 1 || *wagon > kMaxWagonCount) {
      layer_.print({std::string(kPrefix) + ":prepare_boxes. Error wagon index = ",
                    script::key_value(k).to_text()});
      return;
    }
    std::vector<BoxRef>& boxes = result[static_cast<std::size_t>(*wagon - 1)];
    const script::TableRef order = v.as_table();
    if (!order) return;
    const std::optional<double> item_id = number_of(order->get("item_id"));
    const script::TableRef info = item_id ? whale_fw.get_object_info_by_type_id(*item_id) : nullptr;
    // Without object info the wagon keeps an empty box list, and the other wagons are still
    // processed.
    if (!info) {
      layer_.print({std::string(kPrefix) + " failed to find object info for",
                    order->get("item_id").to_text()});
      return;
    }
    const script::TableRef slots = order->get_table("slots");
    if (!slots) return;
    const double quantity = number_of(order->get("quantity")).value_or(0);
    const script::TableRef rewards = order->get_table("rewards");
    const std::optional<std::string> image = info->get_string("shop_image_path");
    // Whether the player may load a box for which help was asked.
    std::optional<bool> may_help;
    // Worked out at most once per wagon and just when a slot needs it, so the log line isn't
    // repeated for each slot. On the player's own field the answer is yes; elsewhere the item's
    // create level must be reached. With a needed level of 12, a player at level 10 gets
    // help_unable, and one at level 12 gets help.
    auto can_help = [&] {
      if (!may_help) {
        may_help = whale_fw.is_own_field();
        if (!*may_help) {
          const double needed = require_param(info, "create", "level");
          may_help = needed <= layer_.host().native().level();
          if (!*may_help)
            layer_.print({"NOT ENOUGHT LEVEL FOR HELP. NEED = ", script::number_to_text(needed)});
        }
      }
      return *may_help;
    };
    for (std::int64_t i = 1; i <= slots->length(); ++i) {
      const script::TableRef slot = slots->get(i).as_table();
      if (!slot) {
        layer_.print(
            {std::string(kPrefix) + " slot record is no table in wagon", std::to_string(*wagon)});
        continue;
      }
      const std::optional<std::string> slot_id = id_text(slot->get("id"));
      std::optional<double> state = number_of(slot->get("state"));
      std::optional<std::string> friend_id;
      script::Value mark;
      bool need_apply_help = false;
      // The slot itself records finished help, so helper and mark come from there and the help map
      // isn't consulted.
      if (state == kStateHelped) {
        friend_id = id_text(slot->get("helper_id"));
        mark = slot->get("neighborhood");
      }
      std::optional<std::vector<std::string>> ids;
      script::Value plain;
      const HelpRecord* help = nullptr;
      // A slot that is loaded or already helped ignores its help record. One without a state
      // passes these tests, as an empty optional differs from both values, and can still get its
      // state from the record.
      if (help_map && state != kStateLoaded && state != kStateHelped && slot_id) {
        if (auto it = help_map->find(*slot_id); it != help_map->end()) help = &it->second;
      }
      if (help) {
        if (help->status == 0) {
          state = can_help() ? kStateHelpAsked : kStateHelpUnable;
        } else if (help->status == 1) {
          // The help record reports help that the slot's own state doesn't show yet, so the box
          // counts as helped but is flagged as still to be applied. is_offer_completed treats that
          // flag as pending.
          state = kStateHelped;
          need_apply_help = true;
          friend_id = id_text(help->helper_id);
        }
        // The neighborhood field is either a list of ids or a single value. A list with entries
        // also sets the mark, while an empty list leaves the mark as it was but still fills `ids`.
        if (const script::TableRef list = help->neighborhood.as_table()) {
          ids = id_list(*list);
          if (!ids->empty()) mark = script::Value(true);
        } else {
          plain = help->neighborhood;
        }
      }
      auto record = std::make_shared<BoxRecord>();
      record->type = type_of_state(state);
      record->picture = Picture{image, true};
      record->count = quantity;
      record->rewards = rewards;
      if (record->type != BoxType::closed && record->type != BoxType::none)
        record->slot_id = slot_id;
      if (record->type == BoxType::regular || record->type == BoxType::help ||
          record->type == BoxType::help_unable) {
        record->cargo_id = item_id;
      }
      if (record->type == BoxType::help_closed) {
        record->helper_id = friend_id;
        record->need_apply_help = need_apply_help;
        ++helped_box_count_;
        // A helper without an id is stored as an empty text, so the list stays as long as
        // helped_box_count_.
        helpers_.push_back(friend_id.value_or(""));
      }
      if (record->type == BoxType::help_unable)
        record->required_level = require_param(info, "create", "level");
      // A helped box takes the mark over even when it is nil; other types get it just when it is
      // set.
      if (is_set(mark) || record->type == BoxType::help_closed)
        record->neighborhood_help_type = mark;
      record->neighborhood_ids = std::move(ids);
      record->neighborhood = plain;
      // Tests the record because `ids` has been moved from. The list's presence is what counts
      // here, so an empty one sets the flag too.
      if (record->neighborhood_ids || !plain.is_nil()) neighborhood_help_used_ = true;
      boxes.push_back(std::move(record));
    }
  });
  return result;
}

// Walks the wagon numbers instead of the table's keys, so keys outside the range never come up. An
// order without a readable item_id still gets an entry, but no image.
std::optional<OrderedItems> LocomotiveData::process_ordered_items(const script::TableRef& orders) {
  if (!orders) return std::nullopt;
  OrderedItems items;
  auto& whale_fw = layer_.host().whale_framework();
  for (int wagon = 1; wagon <= kMaxWagonCount; ++wagon) {
    const script::TableRef order = wagon_order(orders, wagon);
    if (!order) continue;
    OrderedItem item;
    item.item_id = number_of(order->get("item_id"));
    item.quantity = number_of(order->get("quantity"));
    if (item.item_id) {
      if (auto info = whale_fw.get_object_info_by_type_id(*item.item_id))
        item.image = info->get_string("shop_image_path");
    }
    items[static_cast<std::size_t>(wagon - 1)] = std::move(item);
  }
  return items;
}

// Flattens the reward rolls to one amount per name, taken from min_quantity. The list for filling
// a slot comes first and the one for finishing the offer is the fallback. An empty list gives
// empty rewards, not a failure.
std::optional<SimpleRewards> LocomotiveData::make_rewards_simplified(
    const script::TableRef& rolls) {
  script::TableRef list = rolls ? rolls->get_table("fill_locomotive_slot") : nullptr;
  if (!list && rolls) list = rolls->get_table("finish_locomotive_offer");
  if (!list) {
    layer_.print("make_rewards_simplified: ERROR :can't find action field in loco rewards!");
    return std::nullopt;
  }
  SimpleRewards out;
  for (std::int64_t i = 1; i <= list->length(); ++i) {
    const script::TableRef roll = list->get(i).as_table();
    const script::TableRef items = roll ? roll->get_table("items") : nullptr;
    if (!items) continue;
    for (std::int64_t j = 1; j <= items->length(); ++j) {
      const script::TableRef entry = items->get(j).as_table();
      if (!entry) continue;
      entry->for_each([&](const script::Key& k, const script::Value& props) {
        const std::string* name = std::get_if<std::string>(&k);
        const script::TableRef p = props.as_table();
        if (!name || !p) return;
        // A name met again replaces the earlier amount and isn't added to it: 5 followed by 7
        // leaves 7.
        if (auto q = number_of(p->get("min_quantity"))) out.set(*name, *q);
      });
    }
  }
  return out;
}

void LocomotiveData::update_locomotive_help_data() {
  locomotive_help_data_ =
      help_map_of(layer_, layer_.host().whale_native().get_help_data(), kPrefix);
}

// Sums up the boxes of all wagons. Closed boxes alone give full_complete, open ones alone
// not_complete, and a mix partially_complete. Help that is asked for or not yet applied gives
// partially_complete in any case. No orders or no boxes at all give an empty result. As it runs
// process_orders, it also replaces the stored helper data.
std::optional<CompleteResult> LocomotiveData::is_offer_completed() {
  update_locomotive_help_data();
  const script::TableRef data = layer_.host().whale_native().get_locomotive_data();
  const std::optional<WagonBoxes> boxes =
      process_orders(data ? data->get_table("orders") : nullptr, &locomotive_help_data_);
  if (!boxes) return std::nullopt;
  bool loaded = false, not_loaded = false, pending = false;
  for (const auto& wagon : *boxes) {
    for (const BoxRef& r : wagon) {
      if (r->is_closed()) {
        loaded = true;
      } else {
        not_loaded = true;
      }
      if (r->type == BoxType::help || r->need_apply_help == true) pending = true;
    }
  }
  if ((loaded && not_loaded) || pending) return CompleteResult::partially_complete;
  if (loaded) return CompleteResult::full_complete;
  if (not_loaded) return CompleteResult::not_complete;
  return std::nullopt;
}

// Never returns null: an unknown class throws, so callers can attach callbacks straight away.
std::shared_ptr<host::Command> new_command(core::Layer& layer, std::string_view class_name,
                                           script::Args args) {
  auto command = layer.host().cclasses().new_command(class_name, args);
  if (!command) throw script::ScriptError("not found command class " + std::string(class_name));
  return command;
}

// Sends the filled train. `statistics_step`, when given, takes the place of the default exp
// statistics in the complete callback.
void LocomotiveData::run_locomotive_send_train_command(
    std::function<void(const SimpleRewards&)> statistics_step) {
  auto& host = layer_.host();
  const script::TableRef data = host.whale_native().get_locomotive_data();
  std::optional<SimpleRewards> rewards;
  if (data) rewards = make_rewards_simplified(data->get_table("rewards"));
  // Missing data and missing reward lists both end here, before any artifacts are registered or a
  // command is created.
  if (!rewards) {
    layer_.print(std::string(kPrefix) + " invalid locomotive_data");
    return;
  }
  const script::Value zero[] = {script::Value(0)};
  auto command = new_command(layer_, kSendCommand, zero);
  script::TableRef bonus = script::Table::make();
  // Without a platform, the bonus and the artifacts stay empty tables, so the steps that use them
  // later do nothing.
  script::Value artifacts{script::Table::make()};
  if (auto platform = host.whale_framework().get_platform()) {
    if (auto b = platform->get_rewards_with_bonus()) bonus = b;
    // Registration has to come before the list is fetched, because both callbacks work with that
    // list: failure cancels it and success reports it.
    host.whale_framework().platform_register_artifacts();
    artifacts = platform->get_registered_artifacts();
  }
  // The lambda captures the Layer itself through this reference, so the error path doesn't depend
  // on this object. The complete callback does capture `this`, so the object must still exist when
  // the command completes.
  core::Layer& layer = layer_;
  command->append_error_callback(script::Function([&layer, artifacts](script::Args) {
    layer.host().whale_framework().cancel_artifacts_list(artifacts);
    cant_send_train_dialog(layer);
    return script::Value();
  }));
  command->append_complete_callback(
      script::Function([this, bonus, artifacts, rewards = *rewards,
                        step = std::move(statistics_step)](script::Args) {
        auto& h = layer_.host();
        const script::TableRef list = artifacts.as_table();
        // An empty table sends no statistics; a value that is no table counts when it isn't nil.
        if (list ? list->size() > 0 : !artifacts.is_nil()) {
          h.whale_native()
              .whale_statistics()
              .send_statistics_horseshoes_obtaining_from_reward_item_list("order_train", artifacts);
        }
        if (step) {
          step(rewards);
        } else {
          h.native().npc_orders().statistics().send_statistics_exp_obtaining(
              "order_train", "order_locomotive", rewards.amount("exp"));
        }
        h.framework().fire_tolv_social_action("train:send", "train", nullptr);
        for (std::int64_t i = 1; i <= bonus->length(); ++i) {
          const script::TableRef entry = bonus->get(i).as_table();
          // An entry without a type_name is skipped too, as an empty optional differs from any
          // text. A rating without a readable amount still fires its event, with 0.
          if (!entry || entry->get_string("type_name") != "locomotive_rating") continue;
          h.framework().fire_quest_event(":locomotive_get_rating",
                                         number_of(entry->get("min_quantity")).value_or(0));
        }
        // The first event is also fired for an empty train; the second is what marks a filled one.
        h.framework().fire_quest_event("train:locomotive_send_train", 1);
        h.framework().fire_quest_event("train:locomotive_send_filled_train", 1);
        fire_coins_quest(&rewards);
        return script::Value();
      }));
  // Scheduled last, so both callbacks are in place whenever the command runs.
  host.framework().cmd_processor().schedule(command, 0);
}

void LocomotiveData::run_whale_send_train_command() {
  core::Layer& layer = layer_;
  // This step makes the same statistics call as the default branch it replaces.
  run_locomotive_send_train_command([&layer](const SimpleRewards& rewards) {
    layer.host().native().npc_orders().statistics().send_statistics_exp_obtaining(
        "order_train", "order_locomotive", rewards.amount("exp"));
  });
}

// Sends without reading the rewards or registering artifacts, so failure has nothing to cancel and
// success fires a single quest event.
void LocomotiveData::run_empty_locomotive_send_train_command() {
  layer_.print("DEBUG send empty train");
  const script::Value zero[] = {script::Value(0)};
  auto command = new_command(layer_, kSendCommand, zero);
  core::Layer& layer = layer_;
  command->append_error_callback(script::Function([&layer](script::Args) {
    cant_send_train_dialog(layer);
    return script::Value();
  }));
  command->append_complete_callback(script::Function([&layer](script::Args) {
    layer.host().framework().fire_quest_event("train:locomotive_send_train", 1);
    return script::Value();
  }));
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

// Adds the converted "coins_by_level" amount to the plain coins: 30 coins and a conversion worth
// 20 fire both events with 50. A total of 0 or less fires neither.
void LocomotiveData::fire_coins_quest(const SimpleRewards* rewards) {
  if (!rewards) return;
  double coins = rewards->amount("coins");
  if (auto by_level = rewards->get("coins_by_level")) {
    coins += layer_.host().whale_native().get_coins_by_bucks_amount_for_current_level(*by_level);
  }
  if (coins <= 0) return;
  layer_.host().framework().fire_quest_event(":locomotive_get_coins", coins);
  layer_.host().framework().fire_quest_event("train:locomotive_get_coins", coins);
}

void LocomotiveData::show_popup(const std::shared_ptr<host::Widget>& widget,
                                std::optional<double> item_type_id) {
  if (!widget || !item_type_id) return;
  layer_.ui_utils()->show_popup(
      widget, layer_.host().whale_framework().get_object_info_by_type_id(*item_type_id));
}

void LocomotiveData::hide_popup() { layer_.host().framework().dialogs().hide_popup(); }

// Erases through the iterator, so the string_view needs no conversion to a string; a slot that
// wasn't taken back changes nothing.
void LocomotiveData::load_sent(std::string_view slot_id) {
  if (auto it = taken_back_.find(slot_id); it != taken_back_.end()) taken_back_.erase(it);
}

}  // namespace moravale::whale
