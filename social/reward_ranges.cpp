/*
 * Turns reward ranges into script lists and back, so that dialogs can pass them through a script
 * environment. Both directions use the same four keys, so a key renamed in one function must be
 * renamed in the other.
 */
#include "social/reward_ranges.h"

#include "host/script/table.h"

namespace moravale::social {

script::Value ranges_to_value(const std::vector<host::RewardRange>& ranges) {
  auto list = script::Table::make();
  for (const host::RewardRange& r : ranges) {
    auto t = script::Table::make();
    t->set("min_value", script::Value(r.min_value));
    t->set("max_value", script::Value(r.max_value));
    t->set("type_name", script::Value(r.type_name));
    t->set("min_quantity", script::Value(r.min_quantity));
    list->push(script::Value(t));
  }
  return script::Value(list);
}

std::vector<host::RewardRange> ranges_from_value(const script::Value& list, int* skipped) {
  std::vector<host::RewardRange> out;
  const script::TableRef t = list.as_table();
  if (!t) return out;
  const std::int64_t n = t->length();
  for (std::int64_t i = 1; i <= n; ++i) {
    const script::TableRef e = t->get(i).as_table();
    std::optional<std::string> type = e ? e->get_string("type_name") : std::nullopt;
    if (!type) {
      // Added to the caller's counter without resetting it, so one counter can sum over several
      // lists.
      if (skipped) ++*skipped;
      continue;
    }
    host::RewardRange r;
    r.type_name = std::move(*type);
    // NaN compares false with everything, so within() rejects a missing bound for any group.
    r.min_value = e->get_number("min_value").value_or(kNoBound);
    r.max_value = e->get_number("max_value").value_or(kNoBound);
    r.min_quantity = e->get_number("min_quantity").value_or(0);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace moravale::social
