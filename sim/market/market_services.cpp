/*
 * Answers the market dialogs from the shared host configuration and journals the calls that show
 * or change something. Travelling between fields only rewrites the owner id in the player
 * configuration. Opening a board creates its dialog, fills in the script fields and then runs it.
 * Answers that take time wait in the market and the player info service until advance passes them
 * the current tick.
 */
#include "sim/market/market_services.h"

#include <cmath>

#include "sim/ui.h"

namespace moravale::sim {
namespace {

// A string_view cannot be joined to a std::string with +, so the journal lines copy it first.
std::string text(std::string_view v) { return std::string(v); }

}  // namespace

void SimMarketStatistics::send_statistics_connection_error(std::string_view request) {
  journal_.add("statistics.send_statistics_connection_error " + text(request));
}

// Count and price arrive as text and are written unchanged.
void SimMarketStatistics::send_statistics(std::string_view category, std::string_view event,
                                          std::string_view type_name, std::string_view count,
                                          std::string_view price) {
  journal_.add("statistics.send_statistics " + text(category) + " " + text(event) + " " +
               text(type_name) + " " + text(count) + " " + text(price));
}

void SimMarketStatistics::send_statistics_ext(std::string_view category, std::string_view event,
                                              std::string_view type_name, std::string_view count,
                                              std::string_view price, std::string_view level) {
  journal_.add("statistics.send_statistics_ext " + text(category) + " " + text(event) + " " +
               text(type_name) + " " + text(count) + " " + text(price) + " " + text(level));
}

// The two lambdas keep a reference to the SimUi, and other members keep the journal and the
// configuration by reference, so all of these must outlive this object.
SimMarketServices::SimMarketServices(Journal& journal, HostConfig& config, const SimClock& clock,
                                     SimUi& ui)
    : journal_(journal),
      config_(config),
      ui_(ui),
      market_(journal, config, clock, [&ui](const std::function<void()>& fn) { ui.dispatch(fn); }),
      storage_(config),
      statistics_(journal),
      player_info_(journal, config, clock,
                   [&ui](const std::function<void()>& fn) { ui.dispatch(fn); }) {}

// The field shown is the player's own when owner_id equals user_id.
void SimMarketServices::back_home() {
  journal_.add("game.back_home");
  config_.player.owner_id = config_.player.user_id;
}

void SimMarketServices::visit_friend(std::string_view user_id) {
  journal_.add("game.visit_friend " + text(user_id));
  config_.player.owner_id = std::string(user_id);
}

void SimMarketServices::show_invite_friends_dialog(std::string_view source) {
  journal_.add("dialogs.show_invite_friends_dialog " + text(source));
}

void SimMarketServices::show_unavailable_tooltip(const host::Point& point, double kind, bool flag) {
  journal_.add("show_unavailable_tooltip at " + script::number_to_text(point.x) + "," +
               script::number_to_text(point.y) + " " + script::number_to_text(kind) +
               (flag ? " true" : " false"));
}

// Without a configured window there is no table at all, rather than one with the key left out.
// Each call builds a new table.
script::TableRef SimMarketServices::get_market_config() {
  if (!config_.market.window) return nullptr;
  auto t = script::Table::make();
  t->set("user_market_max_user_amount", script::Value(*config_.market.window));
  return t;
}

std::string SimMarketServices::format_thousands_separator(double number) {
  // The sign is taken off first so that it is not counted as a digit; the return puts it back.
  std::string digits = script::number_to_text(std::abs(number));
  const std::size_t point = std::min(digits.find('.'), digits.size());
  // Works leftwards from the decimal point, so an insertion never shifts the places still to come.
  // For 1234567 the commas go in at 4 and then at 1, giving 1,234,567; 123 gets none.
  for (std::size_t at = point; at > 3; at -= 3) digits.insert(at - 3, ",");
  return (number < 0 ? "-" : "") + digits;
}

script::TableRef SimMarketServices::get_object_info_by_type_id(double type_id) {
  for (const auto& [name, info] : config_.object_infos) {
    script::TableRef t = info.as_table();
    // Entries that are not tables or have no type_id never match; the first match wins.
    if (!t || t->get_number("type_id") != type_id) continue;
    // The host fills in the type name, as the object factory does.
    if (!t->has("type_name")) t->set("type_name", script::Value(name));
    return t;
  }
  return nullptr;
}

void SimMarketServices::open_board(std::string_view user_id, bool from_newspaper) {
  journal_.add("dialogs.show_market_dialog " + text(user_id) +
               (from_newspaper ? " from the newspaper" : ""));
  auto dialog = ui_.create_dialog(ui_.desktop(), "ui_market.lua");
  if (!dialog) return;
  // Both fields are set before do_modal, so the board's script can read them as soon as it runs.
  dialog->scripting_object().set("user_from_mailbox", script::Value(user_id));
  dialog->scripting_object().set("mailbox", script::Value(from_newspaper));
  dialog->do_modal();
}

void SimMarketServices::advance(std::int64_t tick) {
  market_.advance(tick);
  player_info_.advance(tick);
}

}  // namespace moravale::sim
