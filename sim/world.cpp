/*
 * Passes requests for host classes on to the world's field objects and checkers, finds the front
 * modal dialog, builds widgets from JSON text and records statistics calls. The factories keep
 * nothing themselves: what they return, null included, is decided by the world they forward to.
 * The dialog search and the widget builder both work on the simulated widgets, while the builder
 * and the statistics share the journal, which tests read to see what was asked for.
 */
#include "sim/world.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "sim/commands.h"
#include "sim/services.h"
#include "sim/ui.h"

namespace moravale::sim {

std::shared_ptr<host::SoundObject> SimCClasses::new_sound_object() {
  return world_.objects.new_sound_object();
}

std::shared_ptr<host::InteractiveObject> SimCClasses::new_interactive_object() {
  return world_.objects.new_interactive_object();
}

std::shared_ptr<host::InteractiveObject> SimCClasses::new_district_bridge_object(
    const script::TableRef& object_info) {
  return world_.objects.new_district_bridge_object(object_info);
}

// Checkers come from a different part of the world than the objects above, the one whose run later
// hands its mask to the delegate given here.
std::shared_ptr<host::ScriptableChecker> SimCClasses::create_checker(
    std::string_view name, const std::shared_ptr<host::CheckerDelegate>& delegate) {
  return world_.checkers.create_checker(name, delegate);
}

}  // namespace moravale::sim

// The framework services of sim/services.h that loading and the loading
// screen use.
namespace moravale::sim {

// Searches the open dialogs from the end of the list and returns null when none qualifies.
std::shared_ptr<host::Widget> SimWindows::get_active_modal_dialog() {
  const std::vector<std::shared_ptr<SimDialog>> open = ui_.open_dialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    // A dialog that is closing no longer counts, so one below it can be the answer: with modal A,
    // closing modal B and non-modal C open in that order, the result is A.
    if ((*it)->modal() && !(*it)->closing()) return std::static_pointer_cast<SimWidget>(*it);
  }
  return nullptr;
}

// Only the rect and the type are read from the description. The tag comes from the name argument.
std::shared_ptr<host::Widget> SimJsonUiManager::create_from_string(
    std::string_view description, std::string_view name,
    const std::shared_ptr<host::Widget>& parent) {
  auto p = std::dynamic_pointer_cast<SimWidget>(parent);
  // Written before any check, so a failed request leaves a trace too; a null or foreign parent
  // shows as "nothing".
  journal_.add("create_from_string " + std::string(name) + " under " +
               (p ? p->tag_text() : std::string("nothing")) + " " + std::string(description));
  if (!p) return nullptr;
  // With exceptions off, malformed text gives a discarded value. That is no object either, so bad
  // syntax and valid JSON such as [1] leave by the same path.
  const nlohmann::json d = nlohmann::json::parse(description, nullptr, false);
  if (!d.is_object()) {
    journal_.add("create_from_string " + std::string(name) + " -> nothing");
    return nullptr;
  }
  host::Rect rect{0, 0, 100, 40};
  // The rect is taken whole or not at all. Three numbers, or four entries with a string among
  // them, keep the 100 by 40 default; the test for numbers also keeps the conversions below from
  // throwing.
  if (auto r = d.find("rect");
      r != d.end() && r->is_array() && r->size() == 4 &&
      std::all_of(r->begin(), r->end(), [](const auto& v) { return v.is_number(); })) {
    rect = {(*r)[0].get<double>(), (*r)[1].get<double>(), (*r)[2].get<double>(),
            (*r)[3].get<double>()};
  }
  auto child = std::dynamic_pointer_cast<SimWidget>(p->create_child(rect));
  child->init_prop("tag", script::Value(name));
  if (auto t = d.find("type"); t != d.end() && t->is_string()) {
    child->init_prop("class", script::Value(t->get<std::string>()));
  }
  return child;
}

void SimStatistics::send_statistics_coins_obtaining(std::string_view source, double amount,
                                                    std::string_view currency) {
  journal_.add("statistics.send_statistics_coins_obtaining " + std::string(source) + " " +
               script::number_to_text(amount) + " " + std::string(currency));
}

void SimStatistics::send_statistics_gold_obtaining(std::string_view source, std::string_view kind,
                                                   double amount) {
  journal_.add("statistics.send_statistics_gold_obtaining " + std::string(source) + " " +
               std::string(kind) + " " + script::number_to_text(amount));
}

// Only the detail is quoted, so spaces in it cannot be mistaken for the gaps between fields.
void SimStatistics::send_statistics_horseshoes_obtaining(std::string_view source,
                                                         std::string_view type_name,
                                                         std::string_view detail, double amount) {
  journal_.add("statistics.send_statistics_horseshoes_obtaining " + std::string(source) + " " +
               std::string(type_name) + " \"" + std::string(detail) + "\" " +
               script::number_to_text(amount));
}

}  // namespace moravale::sim
