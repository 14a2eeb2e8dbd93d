/*
 * Keeps the country attributes and the barn counts in two maps copied from the configuration, so
 * changes made during a run leave the configuration as it was. Changes are journaled, and the two
 * ways of adding to the barn differ in whether they expect the entry to exist.
 */
#include "sim/runtime/game_state.h"

namespace moravale::sim {

SimGameState::SimGameState(Journal& journal, const HostConfig& config)
    : journal_(journal),
      attrs_(config.runtime.country_attrs.begin(), config.runtime.country_attrs.end()),
      barn_(config.runtime.barn.begin(), config.runtime.barn.end()) {}

std::optional<std::string> SimGameState::get_country_attr(std::string_view name) {
  return country_attr(name);
}

std::optional<std::string> SimGameState::country_attr(std::string_view name) const {
  const auto it = attrs_.find(name);
  if (it == attrs_.end()) return std::nullopt;
  return it->second;
}

void SimGameState::set_country_attr(std::string_view name, std::string_view text) {
  journal_.add("state.set_country_attr " + std::string(name) + " " + std::string(text));
  attrs_.insert_or_assign(std::string(name), std::string(text));
}

// Tests for an entry, not for a positive count, so an item whose count has dropped to 0 still
// counts as had.
bool SimGameState::have_barn_item(std::string_view type_name) { return barn_.contains(type_name); }

void SimGameState::append_barn_quantity(std::string_view type_name, int quantity) {
  const auto it = barn_.find(type_name);
  if (it == barn_.end()) {
    journal_.add("error: state.append_barn_quantity " + std::string(type_name) +
                 " without an entry");
    return;
  }
  journal_.add("state.append_barn_quantity " + std::string(type_name) + " " +
               std::to_string(quantity));
  it->second += quantity;
}

void SimGameState::add_to_barn(std::string_view type_name, int quantity) {
  const std::string type(type_name);
  if (barn_.contains(type))
    journal_.add("error: state.add_to_barn " + type + " over an existing entry");
  journal_.add("state.add_to_barn " + type + " " + std::to_string(quantity));
  // A missing entry starts at 0, so adding 3 gives 3; over an existing 5 it gives 8.
  barn_[type] += quantity;
}

}  // namespace moravale::sim
