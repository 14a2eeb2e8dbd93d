/*
 * Publishes the offer's operations to a script environment as named functions. The wrappers
 * convert script arguments into typed values, call the shared LocomotiveData and turn results back
 * into tables, with nil where there is no result. Since the functions of an environment hold the
 * same object, a script's process_orders call also changes what get_helpers and
 * get_helped_box_count return afterwards. The whale's own send is registered by a separate call.
 */
#include "whale/offer_functions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/widget.h"

namespace moravale::whale {
namespace {

using script::Args;
using script::Value;

// An absent optional becomes nil, so scripts test for a missing field in the usual way.
template <class T>
Value optional_value(const std::optional<T>& v) {
  return v ? Value(*v) : Value();
}

script::TableRef list_of(const std::vector<std::string>& texts) {
  auto t = script::Table::make();
  for (const std::string& s : texts) t->push(Value(s));
  return t;
}

// A help map the caller passes: slot id -> help record. Records that are no
// tables are left out.
std::optional<HelpMap> help_map_arg(const Value& v) {
  // A value that is no table gives nothing instead of an empty map, and process_orders then gets a
  // null pointer.
  const script::TableRef t = v.as_table();
  if (!t) return std::nullopt;
  HelpMap map;
  t->for_each([&](const script::Key& k, const Value& record_value) {
    // Keys here are bare slot ids; no prefix is stripped as in help_map_of. A number key 57
    // becomes the text "57".
    const std::optional<std::string> slot = id_text(script::key_value(k));
    const script::TableRef record = record_value.as_table();
    if (!slot || !record) return;
    // The number 57 and the text "57" name the same slot, so the entry visited later replaces the
    // earlier one.
    map.insert_or_assign(*slot, HelpRecord{record->get_number("status"), record->get("helper_id"),
                                           record->get("neighborhood")});
  });
  return map;
}

// Simple rewards the caller passes: type name -> amount; amounts that are
// no numbers are left out.
std::optional<SimpleRewards> simple_rewards_arg(const Value& v) {
  const script::TableRef t = v.as_table();
  if (!t) return std::nullopt;
  SimpleRewards rewards;
  t->for_each([&](const script::Key& k, const Value& amount) {
    // Only text keys can name a type; entries under number keys are skipped.
    const std::string* name = std::get_if<std::string>(&k);
    if (name && amount.as_number()) rewards.set(*name, *amount.as_number());
  });
  return rewards;
}

template <class F>
void set_function(script::Env& env, std::string_view name, F&& f) {
  env.set(name, Value(script::Function(std::forward<F>(f))));
}

}  // namespace

// Makes a new table on each call, so a script that changes a field such as "type" does not change
// the shared BoxRecord.
script::TableRef box_record_table(const BoxRecord& box) {
  auto t = script::Table::make();
  // An untyped record gets no "type" field, rather than an empty text.
  if (box.type != BoxType::none) t->set("type", Value(std::string(box_type_name(box.type))));
  t->set("slot_id", optional_value(box.slot_id));
  t->set("cargo_id", optional_value(box.cargo_id));
  auto picture = script::Table::make();
  // The picture is a pair by position: 1 is the path, 2 tells whether the image is local.
  picture->set(1, optional_value(box.picture.path));
  picture->set(2, Value(box.picture.is_local));
  t->set("picture", Value(picture));
  t->set("count", Value(box.count));
  if (box.rewards) t->set("rewards", Value(box.rewards));
  t->set("helper_id", optional_value(box.helper_id));
  t->set("need_apply_help", optional_value(box.need_apply_help));
  t->set("required_level", optional_value(box.required_level));
  t->set("neighborhood_help_type", box.neighborhood_help_type);
  if (box.neighborhood_ids) {
    auto ids = script::Table::make();
    // The ids become keys with the value true, so a script can look one up directly: "n1" and "42"
    // give {n1=true, ["42"]=true}. An empty list still yields an empty table, unlike absent ids.
    for (const std::string& id : *box.neighborhood_ids) ids->set(id, Value(true));
    t->set("neighborhood_ids", Value(ids));
  }
  t->set("neighborhood", box.neighborhood);
  return t;
}

void set_offer_functions(script::Env& env, const std::shared_ptr<LocomotiveData>& offer) {
  // The lambdas capture `o` by value, which copies the shared pointer, so the offer lives at least
  // as long as a function that uses it.
  const std::shared_ptr<LocomotiveData>& o = offer;
  set_function(env, "process_orders", [o](Args args) {
    // The map is local to this call; process_orders gets a pointer to it that ends with the call.
    const std::optional<HelpMap> help = help_map_arg(script::arg(args, 1));
    const std::optional<WagonBoxes> boxes =
        o->process_orders(script::arg(args, 0).as_table(), help ? &*help : nullptr);
    if (!boxes) return Value();
    auto wagons = script::Table::make();
    for (std::size_t w = 0; w < boxes->size(); ++w) {
      auto list = script::Table::make();
      for (const BoxRef& box : (*boxes)[w]) list->push(Value(box_record_table(*box)));
      // Script wagons count from 1, so index 0 goes under key 1. A wagon without boxes still gets
      // an empty list.
      wagons->set(static_cast<std::int64_t>(w + 1), Value(list));
    }
    return Value(wagons);
  });
  set_function(env, "process_ordered_items", [o](Args args) {
    const std::optional<OrderedItems> items =
        o->process_ordered_items(script::arg(args, 0).as_table());
    if (!items) return Value();
    auto wagons = script::Table::make();
    for (std::size_t w = 0; w < items->size(); ++w) {
      // Wagons without an item are left out, so the keys can have gaps: items in wagons 1 and 3
      // give the keys 1 and 3.
      if (!(*items)[w]) continue;
      auto entry = script::Table::make();
      entry->set(1, optional_value((*items)[w]->item_id));
      entry->set(2, optional_value((*items)[w]->image));
      entry->set(3, optional_value((*items)[w]->quantity));
      wagons->set(static_cast<std::int64_t>(w + 1), Value(entry));
    }
    return Value(wagons);
  });
  set_function(env, "make_rewards_simplified", [o](Args args) {
    const std::optional<SimpleRewards> rewards =
        o->make_rewards_simplified(script::arg(args, 0).as_table());
    return rewards ? Value(rewards->to_table()) : Value();
  });
  set_function(env, "get_helped_box_count",
               [o](Args) { return Value(static_cast<double>(o->get_helped_box_count())); });
  set_function(env, "get_helpers", [o](Args) { return Value(list_of(o->get_helpers())); });
  set_function(env, "is_platform_neighborhood_help_used",
               [o](Args) { return Value(o->is_platform_neighborhood_help_used()); });
  set_function(env, "run_locomotive_send_train_command", [o](Args args) {
    // Without a script function the step stays empty, which selects the default experience report.
    // A given function replaces that report and is called without arguments; it does not receive
    // the rewards.
    std::function<void(const SimpleRewards&)> step;
    if (script::Function f = script::arg(args, 0).as_function()) {
      step = [f](const SimpleRewards&) { f(Args()); };
    }
    o->run_locomotive_send_train_command(std::move(step));
    return Value();
  });
  set_function(env, "run_empty_locomotive_send_train_command", [o](Args) {
    o->run_empty_locomotive_send_train_command();
    return Value();
  });
  set_function(env, "fire_coins_quest", [o](Args args) {
    // An argument that is no table ends as a null pointer, for which no coin event fires.
    const std::optional<SimpleRewards> rewards = simple_rewards_arg(script::arg(args, 0));
    o->fire_coins_quest(rewards ? &*rewards : nullptr);
    return Value();
  });
  set_function(env, "show_popup", [o](Args args) {
    o->show_popup(script::object_as<host::Widget>(script::arg(args, 0)),
                  script::arg(args, 1).as_number());
    return Value();
  });
  set_function(env, "hide_popup", [o](Args) {
    o->hide_popup();
    return Value();
  });
}

// Kept apart from set_offer_functions, so an environment has the whale's send only if this is
// called for it too.
void set_whale_send_functions(script::Env& env, const std::shared_ptr<LocomotiveData>& offer) {
  const std::shared_ptr<LocomotiveData>& o = offer;
  set_function(env, "run_whale_send_train_command", [o](Args) {
    o->run_whale_send_train_command();
    return Value();
  });
}

}  // namespace moravale::whale
