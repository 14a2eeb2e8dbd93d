/*
 * Turns the `host.shed` JSON of a scenario into a ShedConfig and supplies two step kinds, one
 * opening the shed dialog and one tapping a widget. Key tables pair a JSON key with the reader
 * that stores it, and nested objects have tables of their own. Step parsers work in two stages:
 * they check the JSON while the scenario is parsed, then return a Step whose lambda acts on the
 * SimLayer when the step is run. The config filled by the readers is what `open_shed` later
 * consults to decide which controllers to hand over.
 */
#include "sim/market/shed_scenario.h"

#include <string>
#include <vector>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

constexpr Binding<ShedControllerDecl> kControllerKeys[] = {
    {"department", member<&ShedControllerDecl::department>},
    {"description", member<&ShedControllerDecl::description>},
    {"is_max_level", member<&ShedControllerDecl::is_max_level>},
    {"next_shed_capacity", member<&ShedControllerDecl::next_shed_capacity>},
    {"materials", member<&ShedControllerDecl::materials>},
};

// Null clears the member. An object is read into a fresh decl that then replaces the member whole,
// so a key left out takes the struct's default and not a value from an earlier read.
template <auto Member>
void controller(const json& v, const std::string& path, ShedConfig& c) {
  auto& out = c.*Member;
  if (v.is_null()) {
    out.reset();
    return;
  }
  ShedControllerDecl decl;
  read_object(v, path, kControllerKeys, decl);
  out = std::move(decl);
}

void read_boatman_level(const json& v, const std::string& path, ShedConfig& c) {
  // The explicit optional type is needed because nullopt and a plain double have no common type
  // for the conditional.
  c.boatman_level = v.is_null() ? std::nullopt : std::optional<double>(number(v, path));
}

// Keeps the value twice: as a script value, and as JSON text when no text was given. The dump is
// compact with object keys sorted, so it need not match the scenario's own spacing or key order.
// With `"text": "x"` and `"responses": 5` the text stays "x"; without the text key it would be
// "5".
void read_answer_responses(const json& v, const std::string& path, NewspaperAnswerDecl& a) {
  a.responses = payload(v, path);
  if (!a.text) a.text = v.dump();
}

void read_answer_text(const json& v, const std::string& path, NewspaperAnswerDecl& a) {
  a.text = string(v, path);
}

constexpr Binding<NewspaperAnswerDecl> kAnswerKeys[] = {
    // The text first, so that the responses' own JSON fills only a missing one.
    {"text", read_answer_text},
    {"responses", read_answer_responses},
};

void read_answers(const json& v, const std::string& path, ShedConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of answers");
  // The list given replaces the earlier one and does not add to it.
  c.newspaper_answers.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    NewspaperAnswerDecl a;
    read_object(v[i], element(path, i), kAnswerKeys, a);
    // Reached when an answer has neither key. From here on each stored answer has a text.
    if (!a.text) a.text = "null";
    c.newspaper_answers.push_back(std::move(a));
  }
}

template <auto Member>
void any_value(const json& v, const std::string& path, ShedConfig& c) {
  c.*Member = payload(v, path);
}

// Null stores "not set", which differs from 0 in the config, although SimPromotionsObject reports
// an unset offer time as 0.
template <auto Member>
void optional_number(const json& v, const std::string& path, ShedConfig& c) {
  c.*Member = v.is_null() ? std::nullopt : std::optional<double>(number(v, path));
}

// Null and [] are kept apart: null leaves no list at all, while [] stores a list that is present
// but empty.
void read_map_unlocks(const json& v, const std::string& path, ShedConfig& c) {
  if (v.is_null()) {
    c.map_unlocks.reset();
    return;
  }
  if (!v.is_array()) fail(path + " must be an array or null");
  std::vector<script::Value> list;
  for (std::size_t i = 0; i < v.size(); ++i) list.push_back(payload(v[i], element(path, i)));
  c.map_unlocks = std::move(list);
}

void read_obelisk(const json& v, const std::string& path, ShedConfig& c) {
  if (v.is_null()) {
    c.obelisk.reset();
    return;
  }
  // The size is checked first because the loop below reads exactly four elements; [1, 2] fails
  // here with the whole rectangle named.
  if (!v.is_array() || v.size() != 4) fail(path + " must be [x, y, w, h] or null");
  std::vector<double> rect;
  for (std::size_t i = 0; i < 4; ++i) rect.push_back(number(v[i], element(path, i)));
  c.obelisk = std::move(rect);
}

constexpr Binding<OverfillDecl> kOverfillKeys[] = {
    {"description", member<&OverfillDecl::description>},
    {"model", member<&OverfillDecl::model>},
    {"upgrade_action", member<&OverfillDecl::upgrade_action>},
};

void read_overfill(const json& v, const std::string& path, ShedConfig& c) {
  if (v.is_null()) {
    c.overfill.reset();
    return;
  }
  OverfillDecl o;
  read_object(v, path, kOverfillKeys, o);
  c.overfill = std::move(o);
}

constexpr Binding<ShedConfig> kShedKeys[] = {
    {"barn_controller", controller<&ShedConfig::barn_controller>},
    {"silo_controller", controller<&ShedConfig::silo_controller>},
    {"boatman_level", read_boatman_level},
    {"newspaper_answers", read_answers},
    {"promotions", any_value<&ShedConfig::promotions>},
    {"refreshed_promotions", any_value<&ShedConfig::refreshed_promotions>},
    {"material_offer_created_at", optional_number<&ShedConfig::material_offer_created_at>},
    {"refreshed_offer_created_at", optional_number<&ShedConfig::refreshed_offer_created_at>},
    {"unlocks", member<&ShedConfig::unlocks>},
    {"map_unlocks", read_map_unlocks},
    {"obelisk", read_obelisk},
    {"overfill", read_overfill},
};

constexpr HostKey kHostKeys[] = {
    {"shed", section<kShedKeys, &HostConfig::shed>},
};

// The host opens the shed dialog: `default_active_tab` and a controller for
// each storage it has.
Step parse_open_shed(const json& j, const std::string& path) {
  const Fields f(j, path, {"open_shed"});
  // The result of find is dereferenced unchecked, so this parser must be called only for a step
  // that has the `open_shed` key.
  const std::string tab = string(*f.find("open_shed"), f.path("open_shed"));
  // The lambda holds its own copy of the tab, since it runs after parsing and must not depend on
  // the JSON.
  return Step{
      "open_shed", "open_shed " + tab, [tab](SimLayer& sim) {
        auto& fw = sim.host().framework();
        auto dialog =
            sim.host().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_shed.lua");
        if (!dialog) return;
        const ShedConfig& shed = sim.host().host_config().shed;
        script::Env& env = dialog->scripting_object();
        env.set("default_active_tab", script::Value(tab));
        // A storage without a controller leaves its name unset in the dialog's environment.
        // Everything is set before do_modal is dispatched.
        if (shed.barn_controller) {
          env.set("barn_controller",
                  script::Value(
                      script::ObjectRef(sim.host().shed().make_controller(*shed.barn_controller))));
        }
        if (shed.silo_controller) {
          env.set("silo_controller",
                  script::Value(
                      script::ObjectRef(sim.host().shed().make_controller(*shed.silo_controller))));
        }
        // The dialog is captured by reference, which relies on dispatch running the call before
        // this step returns.
        sim.host().ui().dispatch([&] { dialog->do_modal(); });
      }};
}

// The player taps `widget` inside the widget tagged `tap_in` (newest dialog
// first), as the host delivers a tap: only when it is shown and enabled and
// has that action.
Step parse_tap_in(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_in", "widget", "action"});
  const std::string parent = string(*f.find("tap_in"), f.path("tap_in"));
  const json* w = f.find("widget");
  if (!w) fail(f.path("widget") + " is required");
  const std::string child = string(*w, f.path("widget"));
  std::string action = "action";
  f.get("action", action);
  // The action is later used as the key looked up on the widget, so a misspelt name is refused
  // while parsing and does not end up as "no action".
  if (action != "action" && action != "release_action" && action != "press_action" &&
      action != "long_touch_action" && action != "long_release_action") {
    fail(f.path("action") +
         " must be \"action\", \"release_action\", \"press_action\", \"long_touch_action\" or "
         "\"long_release_action\"");
  }
  // The default action is left out of the label: "cell/b" for a plain tap, "cell/b release_action"
  // for a release.
  const std::string name = parent + "/" + child + (action == "action" ? "" : " " + action);
  return Step{"tap_in", "tap_in " + name, [parent, child, action, name](SimLayer& sim) {
                SimUi& ui = sim.host().ui();
                auto p = ui.find(parent);
                // The target is null if the parent is not found, the child is not found in it, or
                // the child is not a SimWidget; all three are journaled alike.
                auto target =
                    p ? std::dynamic_pointer_cast<SimWidget>(p->find_child(child, true)) : nullptr;
                if (!target) {
                  sim.journal().add("tap " + name + " -> no such widget");
                  return;
                }
                if (!target->pressable()) {
                  sim.journal().add("tap " + name + " -> hidden or disabled");
                  return;
                }
                script::Function fn = target->get(action).as_function();
                if (!fn) {
                  sim.journal().add("tap " + name + " -> no action");
                  return;
                }
                // Journaled before the handler is dispatched, so the tap's line precedes whatever
                // the handler itself writes.
                sim.journal().add("tap " + name);
                ui.dispatch([&] { fn(); });
              }};
}

constexpr StepKind kSteps[] = {
    {"open_shed", parse_open_shed},
    {"tap_in", parse_tap_in},
};

}  // namespace

ScenarioKinds shed_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
