/*
 * Converts reward tables into lists and plays reward flights as countdowns, journaling the host
 * calls. A flight holds the caller's callback until `advance` has counted its ticks down;
 * `land_all` shortens the countdowns and uses the same path. `config_` is a reference read at each
 * call, so a later change to the configuration counts for the next conversion or flight.
 */
#include "sim/reward_display.h"

#include <algorithm>
#include <string>
#include <utility>

#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/ui.h"

namespace moravale::sim {

using script::TableRef;
using script::Value;

TableRef SimRewardDisplay::convert_rewards(const TableRef& simple_rewards) {
  const RewardDisplayConfig& c = config_.reward_display;
  const std::string call = "country_view.convert_rewards " + describe(Value(simple_rewards));
  if (!c.converts || !simple_rewards) {
    journal_.add(call + " -> nil");
    return nullptr;
  }
  TableRef list = script::Table::make();
  simple_rewards->for_each([&](const script::Key& key, const Value& amount) {
    const auto* name = std::get_if<std::string>(&key);
    // Entries keyed by anything but text, or with an amount that is no number, are left out of the
    // list.
    if (!name || !amount.as_number()) return;
    if (c.known_items &&
        std::find(c.known_items->begin(), c.known_items->end(), *name) == c.known_items->end()) {
      return;
    }
    TableRef entry = script::Table::make();
    entry->set("type_name", Value(*name));
    entry->set("min_quantity", amount);
    list->push(Value(entry));
  });
  journal_.add(call + " -> " + describe(Value(list)));
  return list;
}

void SimRewardDisplay::show_artifacts_drop_on_screen(const TableRef& rewards,
                                                     const host::Point& point,
                                                     std::optional<double> number,
                                                     script::Function done) {
  std::string line = "country_view.show_artifacts_drop_on_screen " + describe(Value(rewards)) +
                     " at " + script::number_to_text(point.x) + "," +
                     script::number_to_text(point.y);
  if (number) line += " " + script::number_to_text(*number);
  journal_.add(line);
  // At least one tick, so that the callback runs in a later `advance` and not inside this call.
  flights_.push_back({std::move(done), std::max(1, config_.reward_display.flight_ticks)});
}

void SimRewardDisplay::update_top_gui() { journal_.add("country_view.update_top_gui"); }

void SimRewardDisplay::land_all() {
  // `advance` takes one off first, so 1 lands at once.
  for (Flight& f : flights_) f.ticks_left = 1;
  advance();
}

void SimRewardDisplay::advance() {
  // Callbacks run after the walk, since one may start a new flight and change `flights_`.
  std::vector<script::Function> landed;
  for (auto it = flights_.begin(); it != flights_.end();) {
    if (--it->ticks_left <= 0) {
      landed.push_back(std::move(it->done));
      it = flights_.erase(it);
    } else {
      ++it;
    }
  }
  for (script::Function& done : landed) {
    journal_.add("country_view artifacts landed");
    if (done) ui_.dispatch([&] { done(); });
  }
}

}  // namespace moravale::sim
