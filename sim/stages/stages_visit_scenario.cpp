/*
 * Reads the settings of friend visits and turns player taps into steps. Parsers check the JSON up
 * front; the lambdas look up widgets and field objects only when they run, since a visit changes
 * what is on screen. Each tap must first get through the fader and then the tutorial's gate, and
 * only after that does the host open, close or call something. A tap that finds no target or is
 * refused changes nothing else.
 */
#include "sim/stages/stages_visit_scenario.h"

#include <memory>
#include <optional>

#include "host/enums.h"
#include "host/geometry.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_fader.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// Null becomes an empty optional, and the caller decides what that means: for `button_home` it
// removes the button, for `market_rect` it keeps the former rect.
std::optional<host::Rect> read_optional_rect(const json& v, const std::string& path) {
  if (v.is_null()) return std::nullopt;
  return rect_of_json(v, path);
}

void read_loader_on(const json& v, const std::string& path, StagesVisitConfig& out) {
  const std::string on = string(v, path);
  // Checked before the write, since the host treats every word other than "top_desktop" as the
  // desktop and a typo would go unnoticed.
  if (on != "desktop" && on != "top_desktop") fail(path + " must be desktop or top_desktop");
  out.loader_on = on;
}
void read_button_home(const json& v, const std::string& path, StagesVisitConfig& out) {
  out.button_home = read_optional_rect(v, path);
}
void read_market_id(const json& v, const std::string& path, StagesVisitConfig& out) {
  out.market_id = v.is_null() ? std::nullopt : std::optional<double>(number(v, path));
}
void read_market_rect(const json& v, const std::string& path, StagesVisitConfig& out) {
  // The field is not optional, so null has nothing to store and leaves the rect as it was.
  if (std::optional<host::Rect> r = read_optional_rect(v, path)) out.market_rect = *r;
}

// Keys that accept null for "none" or only certain words have readers of their own; the rest use
// the shared ones.
constexpr Binding<StagesVisitConfig> kKeys[] = {
    {"loader_ticks", at_least<0, &StagesVisitConfig::loader_ticks>},
    {"loader_on", read_loader_on},
    {"loader_active_ticks", at_least<0, &StagesVisitConfig::loader_active_ticks>},
    {"home_fails", member<&StagesVisitConfig::home_fails>},
    {"coins", member<&StagesVisitConfig::coins>},
    {"button_home", read_button_home},
    {"market_id", read_market_id},
    {"market_rect", read_market_rect},
};

script::Value tag_record(std::string_view tag) {
  auto record = script::Table::make();
  record->set("tag", script::Value(tag));
  return script::Value(record);
}

// The tap at `widget`'s middle through the fader, then the gate asked with
// `gate_record` and the action. False, journaled, when something stops it.
bool routed(SimLayer& sim, const std::shared_ptr<host::Widget>& widget, const std::string& what,
            const script::Value& gate_record, host::kel::kel_action action) {
  // Casting a null pointer gives null, so a widget that was not found ends in the same "not on
  // screen" line as one that cannot be pressed.
  const auto sim_widget = std::dynamic_pointer_cast<SimWidget>(widget);
  if (!sim_widget || !sim_widget->pressable()) {
    sim.journal().add(what + " -> not on screen");
    return false;
  }
  // The fader comes first: a tap it swallows must not reach the gate, which would otherwise be
  // asked about a tap that never landed.
  if (!widget_tap_through(sim, sim_widget, what)) return false;
  bool allowed = false;
  sim.host().ui().dispatch([&] { allowed = gate_allows_action(sim, gate_record, action, what); });
  return allowed;
}

// Calls the function held in a widget's property, or journals that there is none. The widget must
// not be null; callers check it first.
void call_function(SimLayer& sim, const std::shared_ptr<host::Widget>& widget,
                   std::string_view property, const std::string& what) {
  const script::Function fn = widget->get(property).as_function();
  if (!fn) {
    sim.journal().add(what + " -> no " + std::string(property));
    return;
  }
  sim.host().ui().dispatch([&] { fn(); });
}

}  // namespace

bool widget_tap_through(SimLayer& sim, const std::shared_ptr<SimWidget>& widget,
                        const std::string& what) {
  // The loop keeps overwriting this, so the last shown fader wins. Without a top desktop it stays
  // null and `fader_lets_through` decides alone.
  std::shared_ptr<SimTutorialFader> fader;
  if (const std::shared_ptr<SimWidget> top = sim.host().ui().top_desktop()) {
    for (const auto& f : faders_under(*top)) {
      if (!f->destroyed() && f->get("visible").as_bool() != false) fader = f;
    }
  }
  // `block_all` skips the focus shortcut, so even a tap on the focus widget is left to the fader's
  // own check below.
  if (fader && !fader->get("block_all").truthy()) {
    const std::shared_ptr<host::Widget> focus = fader->focus_widget();
    // Climbs from the tapped widget through its parents; meeting the focus means the tap lies on
    // or inside it. For example, a button in a focused dialog gets through although it is not the
    // focus itself. Without a focus the loop does not run.
    for (std::shared_ptr<host::Widget> w = widget; w && focus; w = w->parent()) {
      if (w == focus) return true;
    }
  }
  const std::optional<host::Rect> r = host::rect_of(widget->get("screen_rect"));
  // A widget without a readable rect is tapped at (0, 0). Otherwise the middle counts: the rect
  // {900, 20, 80, 80} is tapped at (940, 60).
  return fader_lets_through(sim, r ? r->center() : host::Point{0, 0}, what);
}

void read_stages_visit(const json& v, const std::string& path, StagesConfig& out) {
  read_object(v, path, kKeys, out.visit);
}

Step parse_stages_visit_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"stages_visit"});
  const json& v = j.at("stages_visit");
  const std::string p = f.path("stages_visit");
  StagesVisitConfig probe;
  read_object(v, p, kKeys, probe);
  return Step{"stages_visit", "stages_visit " + describe(payload(v, p)), [v, p](SimLayer& sim) {
                // Writes to the settings in use. A trip under way keeps the `loader_ticks` it
                // started with, but `loader_active_ticks` and `home_fails` are read on arrival and
                // still affect it.
                read_keys(v, p, kKeys, sim.host().host_config().stages.visit);
              }};
}

Step parse_tap_market_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_market"});
  boolean(j.at("tap_market"), f.path("tap_market"));
  return Step{
      "tap_market", "tap_market", [](SimLayer& sim) {
        const script::TableRef objects = sim.host().tutorial_guide().get_field_objects("market");
        // Script lists count from 1, so this is the first market. A missing list gives nil and
        // ends in the same journal line as an empty one.
        const script::Value first = objects ? objects->get(1) : script::Value();
        if (first.is_nil()) {
          sim.journal().add("tap market -> no market on the field");
          return;
        }
        const std::optional<host::Rect> r =
            sim.host().tutorial_kit().get_screen_rect(first, std::nullopt);
        const std::string what = "tap market";
        // The market is a field object and not a widget, so the fader is asked about a point and
        // the focus shortcut of `widget_tap_through` plays no part.
        if (!fader_lets_through(sim, r ? r->center() : host::Point{0, 0}, what)) return;
        auto record = script::Table::make();
        record->set("type_name", script::Value("market"));
        record->set("tag", script::Value("market"));
        bool allowed = false;
        sim.host().ui().dispatch([&] {
          allowed = gate_allows_action(sim, script::Value(record),
                                       host::kel::kel_action::action_enter_house, what);
        });
        if (!allowed) return;
        // Read when the step runs, so the board belongs to whoever's field is shown at that
        // moment.
        const std::string owner = sim.host().host_config().player.owner_id;
        sim.host().ui().dispatch([&] { sim.host().market_services().show_market_dialog(owner); });
      }};
}

Step parse_market_tap_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"market_tap"});
  const std::string tag = string(j.at("market_tap"), f.path("market_tap"));
  const bool close = tag == "close_button";
  // `rfind` with position 0 matches only at the start: "box_3" passes, "my_box_3" is refused while
  // parsing.
  if (!close && tag.rfind("box_", 0) != 0)
    fail(f.path("market_tap") + " must be box_<n> or close_button");
  return Step{"market_tap", "market_tap " + tag, [tag, close](SimLayer& sim) {
                const std::string what = "market_tap " + tag;
                const std::shared_ptr<SimDialog> market = sim.host().ui().find_dialog("ui_market");
                // With no market dialog open the widget is null, and `routed` journals the tap as
                // not on screen.
                const std::shared_ptr<SimWidget> widget =
                    market ? market->find_existing(tag) : nullptr;
                // The host asks the gate with the market dialog for its
                // boxes, with the button itself for the close button.
                const script::Value gate = tag_record(close ? "close_button" : "ui_market");
                if (!routed(sim, widget, what, gate, host::kel::kel_action::action_click)) return;
                // The close button's own functions are not called; the host closes the dialog
                // itself.
                if (close) {
                  sim.host().ui().close("ui_market");
                  return;
                }
                // The tap is routed by the box as a whole, but the function belongs to the
                // "box_button" inside it. A box without one takes the tap and does nothing.
                const std::shared_ptr<SimWidget> button = widget->find_existing("box_button");
                if (button) call_function(sim, button, "release_action", what);
              }};
}

Step parse_tap_home_button_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_home_button"});
  boolean(j.at("tap_home_button"), f.path("tap_home_button"));
  return Step{"tap_home_button", "tap_home_button", [](SimLayer& sim) {
                // Searched on the desktop because that is where the visit host puts the button; on
                // the own field there is none and the tap is journaled as not on screen.
                const std::shared_ptr<SimWidget> home =
                    sim.host().ui().desktop()->find_existing("button_home");
                const std::string what = "tap button_home";
                if (!routed(sim, home, what, tag_record("button_home"),
                            host::kel::kel_action::action_click)) {
                  return;
                }
                // Runs whatever function `action` holds now. The one set by the visit host starts
                // the trip home, so the field changes only after later ticks.
                call_function(sim, home, "action", what);
              }};
}

}  // namespace moravale::sim
