/*
 * Turns the profile part of a scenario into host settings and runnable steps. Each step parser
 * checks its JSON while the scenario is read and returns a Step whose lambda acts on the SimLayer
 * later, so a malformed step is reported before anything runs. One table maps the keys of the
 * profile section to readers that fill ProfileConfig, another maps step names to parsers, and the
 * last function hands both out. Direct calls into script go through the UI's dispatch, and steps
 * write journal lines for what was sent, cut or refused.
 */
#include "sim/social/profile_scenario.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

constexpr std::string_view kPanelProvider = "mora_ui_friends_panel";

// Reader for a member that holds free-form JSON as a script value; it checks no shape itself.
// Taking the member as a template argument makes each instantiation a plain function that fits in
// kProfileKeys.
template <auto Member>
void value_of(const json& v, const std::string& path, ProfileConfig& out) {
  out.*Member = payload(v, path);
}

// Reads into a set, so a repeated number counts once and the order is lost. Clearing first makes
// the scenario's list replace what the config held. integer() gets the bounds 0 and 1000 and the
// element's own path, such as host.profile.logged_networks[1], for its error.
template <auto Member>
void network_set(const json& v, const std::string& path, ProfileConfig& out) {
  if (!v.is_array()) fail(path + " must be an array of network numbers");
  auto& set = out.*Member;
  set.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    set.insert(static_cast<int>(integer(v[i], element(path, i), 0, 1000)));
}

// Keeps order and duplicates, unlike network_set: [13, 2] stays 13, 2, where a set would yield 2,
// 13.
void network_list(const json& v, const std::string& path, ProfileConfig& out) {
  if (!v.is_array()) fail(path + " must be an array of network numbers");
  out.secondary_networks.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    out.secondary_networks.push_back(static_cast<int>(integer(v[i], element(path, i), 0, 1000)));
}

void logged_network(const json& v, const std::string& path, ProfileConfig& out) {
  out.secondary_logged_network = static_cast<int>(integer(v, path, 0, 1000));
}

// JSON object keys are strings, so each one is converted to the int that indexes the map: {"2":
// "g"} is stored as 2 -> "g".
void network_codes(const json& v, const std::string& path, ProfileConfig& out) {
  require_object(v, path);
  out.network_codes.clear();
  for (const auto& [number, code] : v.items()) {
    const std::string p = child(path, number);
    int n = 0;
    try {
      std::size_t used = 0;
      n = std::stoi(number, &used);
      // stoi stops at the first character it cannot use: "12x" gives 12 with used 2, and the key's
      // length of 3 exposes the rest. A key such as "gc", or a number too large for int, already
      // throws in stoi, and the handler gives these cases one message.
      if (used != number.size()) throw std::invalid_argument(number);
    } catch (const std::exception&) {
      fail(p + ": a network number is expected as the key");
    }
    out.network_codes[n] = string(code, p);
  }
}

// Ids stay strings here, unlike the keys of network_codes. The object check ensures that a stored
// record can be read as a script table.
void users(const json& v, const std::string& path, ProfileConfig& out) {
  require_object(v, path);
  for (const auto& [id, record] : v.items()) {
    if (!record.is_object()) fail(child(path, id) + " must be an object");
    out.network_users[id] = payload(record, child(path, id));
  }
}

template <auto Member>
void languages(const json& v, const std::string& path, ProfileConfig& out) {
  if (!v.is_array()) fail(path + " must be an array of [code, name, flag]");
  auto& list = out.*Member;
  list.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string p = element(path, i);
    // The size is tested before the elements are read, because indexing a const JSON array past
    // its end is undefined. The three strings share the entry's path, so an error names the entry
    // and not the place inside it.
    if (!v[i].is_array() || v[i].size() != 3) fail(p + " must be [code, name, flag]");
    list.push_back({string(v[i][0], p), string(v[i][1], p), string(v[i][2], p)});
  }
}

void current_language(const json& v, const std::string& path, ProfileConfig& out) {
  out.current_language = static_cast<int>(integer(v, path, 0, 1000));
}

// A key without a row here is rejected as unknown, as host.profile.friends is. member<> serves the
// plain fields; the readers above serve those that need a range, a shape check or a conversion.
constexpr Binding<ProfileConfig> kProfileKeys[] = {
    {"network_user_id", member<&ProfileConfig::network_user_id>},
    {"network_users", users},
    {"can_send_to_wall", member<&ProfileConfig::can_send_to_wall>},
    {"secondary_networks", network_list},
    {"disabled_networks", network_set<&ProfileConfig::disabled_networks>},
    {"logged_networks", network_set<&ProfileConfig::logged_networks>},
    {"disconnect_allowed", network_set<&ProfileConfig::disconnect_allowed>},
    {"existing_networks", network_set<&ProfileConfig::existing_networks>},
    {"secondary_logged_network", logged_network},
    {"social_api", member<&ProfileConfig::social_api>},
    {"network_codes", network_codes},
    {"neighborhood_manager", member<&ProfileConfig::neighborhood_manager>},
    {"neighborhood_available", member<&ProfileConfig::neighborhood_available>},
    {"neighborhood_valid", member<&ProfileConfig::neighborhood_valid>},
    {"neighborhood_users", value_of<&ProfileConfig::neighborhood_users>},
    {"tab_indexes", member<&ProfileConfig::tab_indexes>},
    {"daily_board_orders", member<&ProfileConfig::daily_board_orders>},
    {"daily_friends", member<&ProfileConfig::daily_friends>},
    {"daily_subscriptions", member<&ProfileConfig::daily_subscriptions>},
    {"daily_visits", member<&ProfileConfig::daily_visits>},
    {"daily_market_income", member<&ProfileConfig::daily_market_income>},
    {"likes_rating", member<&ProfileConfig::likes_rating>},
    {"user_name", member<&ProfileConfig::user_name>},
    {"has_default_farm_name", member<&ProfileConfig::has_default_farm_name>},
    {"pay_group", member<&ProfileConfig::pay_group>},
    {"rights_manager_base", member<&ProfileConfig::rights_manager_base>},
    {"settings_controller", member<&ProfileConfig::settings_controller>},
    {"settings_missing", member<&ProfileConfig::settings_missing>},
    {"sound_on", member<&ProfileConfig::sound_on>},
    {"music_on", member<&ProfileConfig::music_on>},
    {"default_sound_volume", member<&ProfileConfig::default_sound_volume>},
    {"default_music_volume", member<&ProfileConfig::default_music_volume>},
    {"feedback_page", member<&ProfileConfig::feedback_page>},
    {"support_page", member<&ProfileConfig::support_page>},
    {"support_metadata", member<&ProfileConfig::support_metadata>},
    {"language_controller", member<&ProfileConfig::language_controller>},
    {"languages", languages<&ProfileConfig::languages>},
    {"unavailable_languages", languages<&ProfileConfig::unavailable_languages>},
    {"current_language", current_language},
    {"censure_filter", member<&ProfileConfig::censure_filter>},
    {"censored", member<&ProfileConfig::censored>},
    {"day_no", member<&ProfileConfig::day_no>},
};

constexpr HostKey kHostKeys[] = {
    {"profile", section<kProfileKeys, &HostConfig::profile>},
};

// --- The steps.

// A typed text as one journal line: quoted, line breaks and tabs written
// as "\n" and "\t".
std::string quoted_text(std::string_view text) {
  // The quote and the backslash are escaped too, which keeps the line unambiguous: a typed line
  // break becomes \n, but a typed backslash followed by n becomes \\n.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The journal line is added before the handler is called, so the notification stands ahead of
// whatever the handler causes to be journaled.
void notify(SimLayer& sim, const std::string& event_id, double value) {
  sim.journal().add("friends_panel sends " + event_id + " " + script::number_to_text(value));
  sim.host().ui().dispatch([&] {
    sim.layer().game().on_notification_received(script::Value(kPanelProvider),
                                                script::Value(event_id), script::Value(value));
  });
}

// "created" and "on_end_hide" send that event with the value 0, "deliver" sends the queued
// notifications, and "rebuild" replaces the panel and then sends "created". Because the word is
// checked at parse time, the lambda can use whatever is neither "rebuild" nor "deliver" directly
// as an event id.
Step parse_panel_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"friends_panel"});
  const std::string what = string(j.at("friends_panel"), f.path("friends_panel"));
  if (what != "created" && what != "on_end_hide" && what != "deliver" && what != "rebuild")
    fail(f.path("friends_panel") +
         " must be \"created\", \"on_end_hide\", \"deliver\" or \"rebuild\"");
  return Step{"friends_panel", "friends_panel " + what, [what](SimLayer& sim) {
                if (what == "rebuild") {
                  // The host builds its panel anew: the old one and every
                  // widget in it are destroyed first.
                  auto desktop = sim.host().framework().windows().desktop();
                  if (auto old = desktop->find_child("ui_friends_panel", true, false))
                    old->destroy();
                  sim.host().framework().json_ui_manager().build_from_resource(
                      "ui_friends_panel",
                      desktop->create_child(sim.host().host_config().screen_rect()));
                  return notify(sim, "created", 0);
                }
                if (what != "deliver") return notify(sim, what, 0);
                // The batch is taken into a local before anything is sent, so a notification
                // queued by a handler during the loop is not part of it.
                const auto pending = sim.host().profile().take_panel_notifications();
                if (pending.empty()) sim.journal().add("friends_panel has nothing to send");
                for (const PanelNotification& n : pending) notify(sim, n.event_id, n.value);
              }};
}

Step parse_cancel_popup_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"cancel_popup"});
  const std::string tag = string(j.at("cancel_popup"), f.path("cancel_popup"));
  return Step{"cancel_popup", "cancel_popup " + tag, [tag](SimLayer& sim) {
                auto spinboard = sim.host().ui().find_on_screen(tag);
                // Written inside the dispatched lambda and read right after, so dispatch() has to
                // run the lambda before it returns. A missing spinboard leaves this false and ends
                // in the same "no hook" line as a cancel_popup() that returns false.
                bool ran = false;
                sim.host().ui().dispatch(
                    [&] { ran = spinboard && sim.host().profile().cancel_popup(spinboard); });
                if (!ran) sim.journal().add("cancel_popup " + tag + " -> no hook");
              }};
}

// The number of UTF-8 characters in `text` (a byte that starts none, a
// continuation byte, is not counted).
std::size_t utf8_length(std::string_view text) {
  // Continuation bytes have the top bits 10. In "Grüne" the ü is C3 BC: C3 & C0 is C0 and counts,
  // BC & C0 is 80 and does not, so six bytes give 5.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The first `n` UTF-8 characters of `text`.
std::string utf8_prefix(std::string_view text, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The && keeps continuation bytes from raising chars, so the cut falls on the first byte of
    // character n + 1 and splits none. "Grüne" with n = 4 reaches the e at byte 5 with chars at 4
    // and returns the five bytes of "Grün". A text of n characters or fewer comes back whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == n)
      return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// The player types: the field takes no character past its `max_length`
// (characters), so a longer text arrives cut; the host hands the field and
// its new text to the field's `text_change_callback` while the caption
// still holds the old text, then shows the new text unless the callback put
// a text back (`text`), then runs the field's `text_changed_action`.
Step parse_type_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"type_text", "text"});
  const std::string tag = string(j.at("type_text"), f.path("type_text"));
  // Fields is given the keys that may appear, so a required one besides the step's own key is
  // tested by hand.
  if (!f.find("text")) fail(f.path("text") + " is required");
  const std::string text = string(*f.find("text"), f.path("text"));
  return Step{
      "type_text", "type_text " + tag + " " + quoted_text(text), [tag, text](SimLayer& sim) {
        auto field = sim.host().ui().find_on_screen(tag);
        if (!field || !field->pressable()) {
          sim.journal().add(
              "type_text " + tag + " refused: " +
              std::string(field ? refusal_text(field->input_refusal()) : "no such widget"));
          return;
        }
        std::string typed = text;
        // A max_length that is absent, not a number or negative sets no limit, while 0 leaves an
        // empty text. A fractional limit rounds down: 2.5 cuts three characters to two.
        if (const std::optional<double> max = field->get("max_length").as_number();
            max && *max >= 0 && static_cast<double>(utf8_length(typed)) > *max) {
          typed = utf8_prefix(typed, static_cast<std::size_t>(*max));
          sim.journal().add("type_text " + tag + ": max_length " + script::number_to_text(*max) +
                            " takes " + quoted_text(typed));
        }
        // Emptied first, so a string found here after the callback was put there in the meantime.
        // A leftover from earlier typing would otherwise replace the new text.
        field->init_prop("text", script::Value());
        const script::Function callback = field->get("text_change_callback").as_function();
        if (callback) {
          const script::Value self{script::ObjectRef(field)};
          sim.host().ui().dispatch([&] { script::call(callback, self, typed); });
        }
        // The callback can close the dialog, and a destroyed field has no caption to update and
        // must not run its action.
        if (field->destroyed()) return;
        const script::Value put_back = field->get("text");
        // Only a string counts as put back; nil or another type lets the typed text stand. The
        // caption is set before text_changed_action runs, so that action sees the final text.
        field->set("caption", put_back.as_string() ? put_back : script::Value(typed));
        if (const script::Function changed = field->get("text_changed_action").as_function()) {
          sim.host().ui().dispatch([&] { changed(script::Args()); });
        }
      }};
}

Step parse_keyboard_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"keyboard", "field"});
  const std::string what = string(j.at("keyboard"), f.path("keyboard"));
  if (what != "show" && what != "hide") fail(f.path("keyboard") + " must be \"show\" or \"hide\"");
  if (!f.find("field")) fail(f.path("field") + " is required");
  const std::string tag = string(*f.find("field"), f.path("field"));
  return Step{
      "keyboard", "keyboard " + what + " field=" + tag, [what, tag](SimLayer& sim) {
        auto field = sim.host().ui().find_on_screen(tag);
        // A missing widget and a widget without the action both end as an empty function, and so
        // in the same "no action" line.
        const script::Function action =
            field ? field->get(what == "show" ? "keyboard_show_action" : "keyboard_hide_action")
                        .as_function()
                  : script::Function();
        if (!action) {
          sim.journal().add("keyboard " + what + " " + tag + " -> no action");
          return;
        }
        sim.host().ui().dispatch([&] { action(script::Args()); });
      }};
}

// A wheel scrolled to `scroll` (its horizontal offset): at rest, or still
// moving with `"rest": false`.
Step parse_spinboard_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"spinboard", "scroll", "rest"});
  const std::string tag = string(j.at("spinboard"), f.path("spinboard"));
  if (!f.find("scroll")) fail(f.path("scroll") + " is required");
  const double scroll = number(*f.find("scroll"), f.path("scroll"));
  bool rest = true;
  f.get("rest", rest);
  return Step{"spinboard",
              "spinboard " + tag + " scroll=" + script::number_to_text(scroll) +
                  (rest ? "" : " rest=false"),
              [tag, scroll, rest](SimLayer& sim) {
                auto wheel = sim.host().ui().find_on_screen(tag);
                if (!wheel) {
                  sim.journal().add("spinboard " + tag + " -> no such widget");
                  return;
                }
                // The offset is written before scroll_complete, so whatever reacts to the flag
                // reads the new position.
                wheel->set("scroll_pos", host::to_value(host::Point{scroll, 0}));
                wheel->set("scroll_complete", script::Value(rest));
              }};
}

// The host builds a wall post with the global `build_wall_post` (after
// `social_share_builder` has loaded).
Step parse_wall_post_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"build_wall_post", "client_string"});
  const std::string raw = string(j.at("build_wall_post"), f.path("build_wall_post"));
  // Left empty when the key is absent, which reaches the script as nil and so stays distinct from
  // an empty string.
  std::optional<std::string> client;
  if (const json* c = f.find("client_string")) client = string(*c, f.path("client_string"));
  return Step{
      "build_wall_post",
      "build_wall_post " + quoted_text(raw) + (client ? " client_string=" + *client : ""),
      [raw, client](SimLayer& sim) {
        const script::Value args[] = {script::Value(raw),
                                      client ? script::Value(*client) : script::Value()};
        std::optional<script::Value> post;
        sim.host().ui().dispatch(
            [&] { post = sim.layer().globals().call("build_wall_post", script::Args(args)); });
        script::TableRef t = post ? post->as_table() : nullptr;
        if (!t) {
          sim.journal().add("build_wall_post -> nil");
          return;
        }
        std::string line = "build_wall_post ->";
        // A field the table lacks is written as "" and not left out, so the line has the same four
        // parts in the same order each time.
        for (const char* key : {"post_caption", "post_message", "post_name", "post_description"})
          line += std::string(" ") + key + "=" + quoted_text(t->get_string(key).value_or(""));
        sim.journal().add(line);
      }};
}

// A tap on a button that is shown and enabled but inactive: the host runs
// its `unactive_action` (a function, or a function of the dialog's module
// that the layout names).
Step parse_tap_inactive_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_inactive"});
  const std::string tag = string(j.at("tap_inactive"), f.path("tap_inactive"));
  return Step{
      "tap_inactive", "tap_inactive " + tag, [tag](SimLayer& sim) {
        auto w = sim.host().ui().find_on_screen(tag);
        // destroyed is only a filler for the case of no widget. Both the condition and the message
        // test w first, so it is not reported for a missing one.
        const InputRefusal why = w ? w->input_refusal() : InputRefusal::destroyed;
        // A refusal of none means that an ordinary tap would get through, which the journal words
        // as "active". Other refusals keep their own text.
        if (!w || why != InputRefusal::inactive || w->get("active").as_bool() != false) {
          sim.journal().add("tap_inactive " + tag + " refused: " +
                            (w ? (why == InputRefusal::none ? std::string("active")
                                                            : std::string(refusal_text(why)))
                               : std::string("no such widget")));
          return;
        }
        if (!sim.host().ui().run_action(*w, "unactive_action"))
          sim.journal().add("tap_inactive " + tag + " -> no action");
      }};
}

// Each name is also the key its parser reads for the main argument, so a rename has to be made in
// both places.
constexpr StepKind kSteps[] = {
    {"tap_inactive", parse_tap_inactive_step},
    {"build_wall_post", parse_wall_post_step},
    {"friends_panel", parse_panel_step},
    {"cancel_popup", parse_cancel_popup_step},
    {"type_text", parse_type_step},
    {"keyboard", parse_keyboard_step},
    {"spinboard", parse_spinboard_step},
};

}  // namespace

// Both tables have static storage, so they outlive any use of the returned value.
ScenarioKinds profile_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
