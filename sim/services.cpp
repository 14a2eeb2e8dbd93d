/*
 * Answers the layer's dialog, widget, format, reward and statistics calls from the HostConfig and
 * the SimUi, and writes many of them to the journal as one text line each. Script callbacks run
 * through `ui_.dispatch`, after the state they may look at has been changed. A purchase in
 * SimDialogs lowers the gold in the config's rewards map, the same map that the reward display
 * reads when both are built on one config. Widgets arrive as host types and are cast to SimWidget;
 * a null or foreign one is still journaled, but nothing is built into it or under it.
 */
#include "sim/services.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/sim_host.h"
#include "sim/tutorial/tutorial_kit_host.h"

namespace moravale::sim {
namespace {

constexpr double kCharWidth = 8;
constexpr double kLineHeight = 20;

// Null and a widget of another class both give "nothing", since the cast yields null for either,
// so callers can journal without checking first.
std::string tag_of(const std::shared_ptr<host::Widget>& w) {
  auto s = std::dynamic_pointer_cast<SimWidget>(w);
  return s ? s->tag_text() : "nothing";
}

// The tag as a line names it, without a copy.
std::string_view tag_view_of(const SimWidget* w) { return w ? w->tag_view() : "nothing"; }

}  // namespace

// Keeps only a flag, not the widget or the record: showing twice does not stack, and a single
// `hide_popup` clears it.
void SimDialogs::show_popup(const std::shared_ptr<host::Widget>& widget,
                            const script::TableRef& record) {
  journal_.add("dialogs.show_popup " + tag_of(widget) + " " + describe(script::Value(record)));
  popup_shown_ = true;
}

void SimDialogs::hide_popup() {
  journal_.add("dialogs.hide_popup");
  popup_shown_ = false;
}

void SimDialogs::show_message_box(const script::TableRef& record) {
  journal_.add("dialogs.show_message_box " + describe(script::Value(record)));
  message_boxes_.push_back(record);
}

// Treats the boxes as a stack and answers the newest. Returns false, with no journal line, when
// none is waiting; a box without the matching callback still counts as answered.
bool SimDialogs::answer_message_box(bool ok) {
  if (message_boxes_.empty()) return false;
  script::TableRef box = message_boxes_.back();
  // Popped before the callback runs, because the callback may show another box; popping afterwards
  // would drop that new one instead of this.
  message_boxes_.pop_back();
  journal_.add(std::string("dialogs.message_box ") + (ok ? "ok" : "close"));
  script::Function cb = box->get_function(ok ? "on_ok_callback" : "on_close_callback");
  if (cb) ui_.dispatch([&] { cb(); });
  return true;
}

void SimDialogs::show_not_enought_gold_dialog(double amount) {
  journal_.add("dialogs.show_not_enought_gold_dialog " + script::number_to_text(amount));
}

host::Size SimDialogs::calc_text_size(std::string_view text,
                                      const std::shared_ptr<host::Widget>& label) {
  // A fixed-width font: wrap at the label's width, one line per break.
  const double width = label ? label->rect().value_or(host::Rect{0, 0, 100, 20}).w : 100;
  // At least one character fits on a line, so a label narrower than 8 cannot cause a division by
  // zero. A width of 100 gives floor(12.5) = 12 characters.
  const double per_line = std::max(1.0, std::floor(width / kCharWidth));
  double lines = 0;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing break counts its empty last line: "ab\n" has size 3,
  // the second pass starts at 3, and the result is 2 lines.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const double len = static_cast<double>(end - start);
    // An empty line still takes one line of height. With 12 characters per line, 30 characters
    // take ceil(2.5) = 3 lines, so 60 in height.
    lines += std::max(1.0, std::ceil(len / per_line));
    start = end + 1;
  }
  // The loop runs once even for empty text and counts one line, which is taken back here.
  if (text.empty()) lines = 0;
  return host::Size{
      text.empty() ? 0 : std::min(width, kCharWidth * static_cast<double>(text.size())),
      lines * kLineHeight};
}

// Either pays in full or changes no balance: with too little gold it returns before the barn and
// `on_success` are touched. The last argument is ignored.
void SimDialogs::check_gold_and_buy_resources(double total, const script::TableRef& shopping_list,
                                              std::string_view text, script::Function on_success,
                                              const script::Value&) {
  journal_.add("dialogs.check_gold_and_buy_resources " + script::number_to_text(total) + " " +
               describe(script::Value(shopping_list)) + " \"" + std::string(text) + "\"");
  // The subscript creates a zero entry when the config has no gold, and the reference lets the
  // payment below write straight into the map.
  double& gold = config_.rewards["gold"];
  if (gold < total) {
    journal_.add("dialogs.check_gold_and_buy_resources -> not enough gold");
    return;
  }
  gold -= total;
  // The goods bought go into the barn.
  if (shopping_list) {
    shopping_list->for_each([&](const script::Key& k, const script::Value& count) {
      const std::string name = script::key_value(k).to_text();
      // Adds to what the barn holds: 3 there and 2 bought give 5. A count that is no number, on
      // either side, is taken as 0.
      config_.market.barn[name] = script::Value(config_.market.barn[name].as_number().value_or(0) +
                                                count.as_number().value_or(0));
    });
  }
  // Runs last, so the callback already sees the lowered gold and the filled barn.
  if (on_success) ui_.dispatch([&] { on_success(); });
}

void SimJsonUiManager::build_from_resource(std::string_view layout,
                                           const std::shared_ptr<host::Widget>& widget) {
  auto* w = dynamic_cast<SimWidget*>(widget.get());
  journal_.add_parts("build_from_resource ", layout, " into ", tag_view_of(w));
  if (!w) return;
  // Built before the tag is checked, so a tag the widget gains during the build is kept.
  ui_.build_layout(layout, *w);
  // The layout's root tag names an untagged widget it is built into.
  if (w->tag_view() == "<untagged>") w->init_tag(layout);
}

std::shared_ptr<host::Widget> SimJsonUiManager::create_widget(
    const std::shared_ptr<host::Widget>& parent, std::string_view class_name,
    const host::Rect& rect) {
  auto p = std::dynamic_pointer_cast<SimWidget>(parent);
  journal_.add("create_widget " + std::string(class_name) + " under " + tag_of(parent));
  if (!p) return nullptr;
  // Dialogs come from the UI's own factory and return here, so they skip the "class" property set
  // below.
  if (class_name == "kel_scriptable_dialog") return ui_.create_widget_dialog(p, rect);
  auto child = std::dynamic_pointer_cast<SimWidget>(p->create_child(rect));
  child->init_prop("class", script::Value(std::string(class_name)));
  if (class_name == "kel_proxy_model_widget") ui_.portraits().add(child);
  return child;
}

std::shared_ptr<host::Widget> SimJsonUiManager::create_from_resource(
    std::string_view layout, const std::shared_ptr<host::Widget>& parent) {
  auto p = std::dynamic_pointer_cast<SimWidget>(parent);
  journal_.add_parts("create_from_resource ", layout, " under ", tag_view_of(p.get()));
  if (!p) return nullptr;
  // The kit is asked first; a layout it answers for gets neither the default child nor its tag
  // from here.
  if (auto kit = build_kit_resource(ui_, config_, layout, *p)) return *kit;
  // A resource's root has the size of a default widget here.
  auto child = std::dynamic_pointer_cast<SimWidget>(p->create_child(host::Rect{0, 0, 100, 40}));
  // Tagged before the build, unlike in `build_from_resource`, so the layout is built into a widget
  // that already has its name.
  child->init_tag(layout);
  ui_.build_layout(layout, *child);
  return child;
}

// Null for an unknown type. A table without "type_name" gets it filled in, while one that has its
// own keeps it.
script::TableRef SimObjectFactory::get_object_info_by_type_name(std::string_view type_name) {
  auto it = config_.object_infos.find(std::string(type_name));
  if (it == config_.object_infos.end()) return nullptr;
  auto t = it->second.as_table();
  if (t && !t->has("type_name")) t->set("type_name", script::Value(type_name));
  return t;
}

std::string SimFormats::toupper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is required: std::toupper is undefined for negative values, which
  // bytes above 127 are where char is signed.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string SimFormats::format_time_as_flash(double seconds, bool, bool) {
  // A time that is no number shows as none, one past what the format holds
  // as the most it holds: the host's record may carry anything.
  const double shown = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, 0x1p62);
  // Drops the fraction: 3725.9 becomes 3725, shown as 01:02:05. Hours are not wrapped into days
  // and may take more than two digits.
  const auto s = static_cast<long long>(shown);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

double SimCountryView::get_value_reward(std::string_view name) {
  // Looks up with `find`, so that asking for an unknown reward gives 0 without adding an entry to
  // the map.
  auto it = config_.rewards.find(std::string(name));
  const double v = it == config_.rewards.end() ? 0 : it->second;
  journal_.add("country_view.get_value_reward " + std::string(name) + " -> " +
               script::number_to_text(v));
  return v;
}

void SimStatistics::send_statistics_tutorial_connection_off(std::string_view stage,
                                                            std::string_view event) {
  journal_.add("statistics.send_statistics_tutorial_connection_off " + std::string(stage) + " " +
               std::string(event));
}

void SimStatistics::send_statistics_consumables_gain(std::string_view source,
                                                     std::string_view type_name, double amount) {
  journal_.add("statistics.send_statistics_consumables_gain " + std::string(source) + " " +
               std::string(type_name) + " " + script::number_to_text(amount));
}

// Only journals the request; no focus is stored here.
void SimWindows::set_focused(const std::shared_ptr<host::Widget>& widget) {
  ui_.journal().add("windows.set_focused " + tag_of(widget));
}

host::FriendsManager* SimDialogs::friends_manager() {
  return config_.social.friends_manager ? &friends_manager_ : nullptr;
}

namespace {

// An absent key gives an empty string, which a caller cannot tell from an entry that is itself
// empty.
std::string entry_of(const std::map<std::string, std::string>& entries, std::string_view key) {
  auto it = entries.find(std::string(key));
  return it == entries.end() ? std::string() : it->second;
}

}  // namespace

std::string SimGameNative::get_bot_name(std::string_view user_id) {
  return entry_of(config_.player.bot_names, user_id);
}

std::string SimGameNative::get_bot_avatar(std::string_view user_id) {
  return entry_of(config_.player.bot_avatars, user_id);
}

double server_time_sec(const HostConfig& config, const SimClock& clock) {
  // Only the clock part is floored: a start of 1000 and a clock at 12.7 give 1012.
  return config.server_time + std::floor(clock.now_seconds());
}

double SimGameNative::get_server_time_sec() { return server_time_sec(config_, clock_); }

double SimGameNative::get_server_time_msec() {
  // Keeps the milliseconds that the seconds version drops: a start of 1000 and a clock at 12700 ms
  // give 1012700.
  return config_.server_time * 1000 + static_cast<double>(clock_.now_ms());
}

}  // namespace moravale::sim
