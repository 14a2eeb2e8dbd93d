/*
 * Turns the JSON form of UI test steps and host settings into objects the simulator can run. A
 * step parser checks its JSON object first and then returns a Step made of a key, a one-line
 * description and a closure, so malformed input fails before the simulation runs. The closures act
 * later on a SimLayer: they look widgets and dialogs up by tag at that moment and hand most calls
 * into the layer to the UI's dispatch. Lookups that find nothing are written to the journal
 * instead of stopping the run. The tables near the end tie JSON keys to parsers, and the last
 * function hands them to the scenario reader.
 */
#include "sim/ui/ui_scenario.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/animation.h"
#include "sim/describe.h"
#include "sim/json_value.h"
#include "sim/services.h"
#include "sim/sim_layer.h"
#include "ui/ui_utils.h"

namespace moravale::sim {
namespace {

using nlohmann::json;
using namespace json_fields;

// --- The host keys: declared layouts, the dialogs the host cannot create,
// and how long a modal dialog's opening animation runs.

// A widget being read, with its depth in the layout (the widget at the top is 1).
struct WidgetAt {
  WidgetDecl decl;
  // Travels with the declaration because the readers in kWidgetKeys receive only the JSON, the
  // path and this struct; read_children needs it to give the next level depth + 1.
  int depth = 1;
};

// Declared early because the parsing is mutually recursive: parse_widget reads through
// kWidgetKeys, whose read_children calls parse_widget again.
WidgetDecl parse_widget(const json& j, const std::string& path, int depth);

// The length is checked before indexing, so r[0] to r[3] exist. The numbers are gathered in a
// local list and assigned together, so the declaration never holds a partial rect.
void read_rect(const json& r, const std::string& path, WidgetAt& w) {
  if (!r.is_array() || r.size() != 4) fail(path + " must be a list of four numbers");
  std::vector<double> rect;
  for (std::size_t i = 0; i < 4; ++i) rect.push_back(number(r[i], element(path, i)));
  w.decl.rect = rect;
}

void read_props(const json& props, const std::string& path, WidgetAt& w) {
  require_object(props, path);
  for (const auto& [k, v] : props.items()) w.decl.props[k] = payload(v, child(path, k));
}

// Children keep their order in the JSON, and the index goes into the path, so an error deep in a
// layout names the exact widget.
void read_children(const json& children, const std::string& path, WidgetAt& w) {
  if (!children.is_array()) fail(path + " must be an array");
  for (std::size_t i = 0; i < children.size(); ++i) {
    w.decl.children.push_back(parse_widget(children[i], element(path, i), w.depth + 1));
  }
}

// The table serves both check_keys and read_keys, so a key added here is accepted and read in one
// go. Whether a key is mandatory is not expressed here: parse_widget tests for "tag" itself.
constexpr Binding<WidgetAt> kWidgetKeys[] = {
    {"tag", member<&WidgetAt::decl, &WidgetDecl::tag>},
    {"rect", read_rect},
    {"props", read_props},
    {"children", read_children},
};

// A widget of a declared layout: {"tag", "rect": [x, y, w, h], "props": {...},
// "children": [...]}.
WidgetDecl parse_widget(const json& j, const std::string& path, int depth) {
  // Tested before anything is read, which bounds the recursion. Widgets at depth kMaxDepth are
  // still accepted; their children, at kMaxDepth + 1, are not.
  if (depth > kMaxDepth)
    fail(path + " is nested more than " + std::to_string(kMaxDepth) + " levels deep");
  check_keys(j, path, kWidgetKeys);
  if (!j.contains("tag")) fail(child(path, "tag") + " is required");
  WidgetAt w{{}, depth};
  read_keys(j, path, kWidgetKeys, w);
  // The move is needed because decl is a member of a local, not a local itself; a plain return
  // would copy the whole subtree at each level.
  return std::move(w.decl);
}

// Top-level widgets start at depth 1, so their children are parsed at 2 and their grandchildren at
// 3.
void read_widgets(const json& widgets, const std::string& path, LayoutDecl& layout) {
  if (!widgets.is_array()) fail(path + " must be an array");
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    layout.widgets.push_back(parse_widget(widgets[i], element(path, i), 1));
  }
}

constexpr Binding<LayoutDecl> kLayoutKeys[] = {
    {"widgets", read_widgets},
};

// The screen's size, [w, h].
void read_screen(const json& v, const std::string& path, HostConfig& c) {
  const host::Point size = point_of_json(v, path);
  const double w = size.x;
  const double h = size.y;
  // Both sides are checked before either field is written. [1, 1] is the smallest size accepted,
  // while [0.5, 600] is refused.
  if (w < 1 || h < 1) fail(path + " must hold a width and a height of at least 1");
  c.screen_width = w;
  c.screen_height = h;
}

constexpr HostKey kHostKeys[] = {
    {"screen", read_screen},
    {"layouts", section_map<kLayoutKeys, &HostConfig::layouts>},
    {"uncreatable_dialogs", member<&HostConfig::uncreatable_dialogs>},
    {"dialog_open_animation_ms", at_least<0, &HostConfig::dialog_open_animation_ms>},
};

// --- Dialogs and the player's input.

// A parameter value for a dialog's environment: any JSON value, where an
// object {"callback": NAME} becomes a function that writes "scenario callback
// NAME" and the arguments it was called with into the journal when the layer
// calls it. Arrays keep their holes, as from_json's do.
script::Value dialog_value(const json& v, Journal& journal) {
  // Only an object whose single key is "callback" with a string value counts as a callback.
  // {"callback": "done"} becomes a function, but {"callback": "done", "x": 1} and {"callback": 5}
  // become ordinary tables.
  if (v.is_object() && v.size() == 1 && v.contains("callback") && v["callback"].is_string()) {
    std::string name = v["callback"].get<std::string>();
    // The name is copied into the function, but the journal is held by reference, so the journal
    // must outlive any script value that still holds this function.
    return script::Value(script::Function([&journal, name](script::Args args) {
      std::string line = "scenario callback " + name;
      // A call without arguments writes just "scenario callback done"; otherwise the described
      // arguments follow after a space. The function itself returns an empty value.
      if (!args.empty()) line += " " + describe(args);
      journal.add(std::move(line));
      return script::Value();
    }));
  }
  if (v.is_object()) {
    // Members are converted by this same function and not by from_json, so a callback nested at
    // any depth still becomes a function.
    auto t = script::Table::make();
    for (const auto& [k, item] : v.items())
      t->set(std::string_view(k), dialog_value(item, journal));
    return script::Value(t);
  }
  if (v.is_array()) {
    auto t = script::Table::make();
    t->reserve(v.size());
    std::int64_t index = 0;
    // Script keys start at 1 and the index advances for null items too: in [5, null, 7] the 5 goes
    // to key 1 and the 7 to key 3.
    for (const auto& item : v) t->set(++index, dialog_value(item, journal));
    return script::Value(t);
  }
  return from_json(v);
}

// Runs payload for its checks alone and drops the converted value. Callers keep the raw JSON,
// because dialog_value needs a journal to build callbacks and that is available only when the step
// runs.
void check_payload(const json& v, const std::string& path) { payload(v, path); }

// Params and props are both plain objects here but end up in different places: params go to the
// dialog's scripting object and may hold callbacks, while props go to fields of the SimDialog and
// are converted without callbacks. The "open_dialog" key must be present, since its lookup is
// dereferenced unchecked; the same holds for the leading key in the other step parsers.
Step parse_open_dialog(const json& j, const std::string& path) {
  const Fields f(j, path, {"open_dialog", "params", "tag", "on", "props"});
  const std::string file = string(*f.find("open_dialog"), f.path("open_dialog"));
  json params = json::object();
  if (const json* p = f.find("params")) {
    if (!p->is_object()) fail(f.path("params") + " must be an object");
    check_payload(*p, f.path("params"));
    params = *p;
  }
  std::optional<std::string> tag;
  if (const json* t = f.find("tag")) tag = string(*t, f.path("tag"));
  std::string on = "desktop";
  f.get("on", on);
  if (on != "desktop" && on != "top_desktop")
    fail(f.path("on") + " must be \"desktop\" or \"top_desktop\"");
  json props = json::object();
  if (const json* p = f.find("props")) {
    if (!p->is_object()) fail(f.path("props") + " must be an object");
    check_payload(*p, f.path("props"));
    props = *p;
  }
  // Defaults are left out of the description. File "shop" with tag "main" on the top desktop gives
  // "open_dialog shop tag=main on top_desktop"; with neither option it is just "open_dialog shop".
  // Params are not shown.
  std::string text = "open_dialog " + file + (tag ? " tag=" + *tag : "") +
                     (on == "desktop" ? "" : " on top_desktop");
  if (!props.empty()) text += " props=" + describe(from_json(props));
  // The closure keeps its own copies of the parsed values and builds the script values from them
  // when it runs, so each run gets new tables and callbacks.
  return Step{"open_dialog", text, [file, params, tag, on, props](SimLayer& sim) {
                auto& fw = sim.host().framework();
                auto parent = on == "desktop" ? fw.windows().desktop() : fw.windows().top_desktop();
                auto dialog = sim.host().cclasses().create_scriptable_dialog(parent, file);
                // Without a dialog there is nothing to fill or show, so the step ends here and
                // writes no journal line of its own.
                if (!dialog) return;
                // Params, tag and props are all set before do_modal, so that code run by the
                // opening already finds them.
                for (const auto& [k, v] : params.items()) {
                  dialog->scripting_object().set(k, dialog_value(v, sim.journal()));
                }
                if (tag) dialog->set("tag", script::Value(*tag));
                // The host's own fields of the dialog (`need_to_show_preloader`, `progress`).
                if (auto d = std::dynamic_pointer_cast<SimDialog>(dialog)) {
                  // A dialog of another type skips this and is still opened, with its props
                  // unused.
                  for (const auto& [k, v] : props.items()) d->init_prop(k, from_json(v));
                }
                // The lambda borrows the local `dialog` by reference, so this depends on dispatch
                // running it before returning.
                sim.host().ui().dispatch([&] { dialog->do_modal(); });
              }};
}

// `ui_utils` operations that open dialogs, as the layer's callers use them.
Step parse_ui_utils(const json& j, const std::string& path) {
  // The operation is read straight from the JSON, ahead of any Fields object, because the set of
  // accepted keys depends on it.
  const std::string op = string(*j.find("ui_utils"), child(path, "ui_utils"));
  if (op == "show_message_box") {
    const Fields f(j, path, {"ui_utils", "text"});
    if (!f.find("text")) fail(f.path("text") + " is required");
    const std::string text = string(*f.find("text"), f.path("text"));
    return Step{"ui_utils", "ui_utils show_message_box \"" + text + "\"", [text](SimLayer& sim) {
                  sim.host().ui().dispatch([&] { sim.layer().ui_utils()->show_message_box(text); });
                }};
  }
  // These two operations share a path because both pass one JSON object on as a script table. They
  // differ in its key, "record" or "params", and in that only open_dialog takes a file, which is
  // then required.
  if (op == "show_message_box_ext" || op == "open_dialog") {
    const bool ext = op == "show_message_box_ext";
    const Fields f(j, path,
                   ext ? std::initializer_list<std::string_view>{"ui_utils", "record"}
                       : std::initializer_list<std::string_view>{"ui_utils", "file", "params"});
    json record = json::object();
    const char* key = ext ? "record" : "params";
    if (const json* r = f.find(key)) {
      if (!r->is_object()) fail(f.path(key) + " must be an object");
      check_payload(*r, f.path(key));
      record = *r;
    }
    std::string file;
    if (!ext) {
      if (!f.find("file")) fail(f.path("file") + " is required");
      file = string(*f.find("file"), f.path("file"));
    }
    // Keeps a missing "params" apart from an empty one: without the key the layer receives a null
    // pointer, with {} it receives an empty table. A missing "record" is passed as an empty table.
    const bool has_params = ext || f.find("params") != nullptr;
    return Step{"ui_utils", "ui_utils " + op + (ext ? "" : " " + file),
                [ext, file, record, has_params](SimLayer& sim) {
                  // Converted at run time so that callbacks write to this simulation's journal.
                  // `v` also keeps the table alive while open_dialog uses the raw pointer to it.
                  script::Value v = dialog_value(record, sim.journal());
                  sim.host().ui().dispatch([&] {
                    auto* ui = sim.layer().ui_utils();
                    if (ext) {
                      ui->show_message_box_ext(*v.as_table());
                    } else {
                      ui->open_dialog(file, has_params ? v.as_table().get() : nullptr);
                    }
                  });
                }};
  }
  // Reached by any operation not handled above. The names in the message are written by hand, so a
  // new operation has to be added here as well.
  fail(child(path, "ui_utils") + ": unknown operation '" + op +
       "'; one of: show_message_box, show_message_box_ext, open_dialog");
}

// The tag alone may match several widgets, so `nth` is passed along with it, counting from 1.
// {"press": "buy", "action": "hold", "nth": 2} is described as "press buy nth=2 hold", and
// {"press": "buy"} as "press buy", because default values are not shown.
Step parse_press(const json& j, const std::string& path) {
  const Fields f(j, path, {"press", "action", "nth"});
  const std::string tag = string(*f.find("press"), f.path("press"));
  std::string action = "action";
  f.get("action", action);
  int nth = 1;
  f.get("nth", nth, 1);
  return Step{"press",
              "press " + tag + (nth > 1 ? " nth=" + std::to_string(nth) : std::string()) +
                  (action == "action" ? "" : " " + action),
              [tag, action, nth](SimLayer& sim) { sim.host().ui().press(tag, action, nth); }};
}

Step parse_close(const json& j, const std::string& path) {
  const Fields f(j, path, {"close"});
  const std::string tag = string(*f.find("close"), f.path("close"));
  return Step{"close", "close " + tag, [tag](SimLayer& sim) { sim.host().ui().close(tag); }};
}

Step parse_back(const json& j, const std::string& path) {
  const Fields f(j, path, {"back"});
  const std::string tag = string(*f.find("back"), f.path("back"));
  return Step{"back", "back " + tag, [tag](SimLayer& sim) { sim.host().ui().back(tag); }};
}

// The inputs a player can give fast, one after another.
constexpr StepKind kInputKinds[] = {
    {"press", parse_press},
    {"close", parse_close},
    {"back", parse_back},
};

// Builds the list from the registered kinds, not from kInputKinds directly, so the error message
// names exactly what parse_inputs searches.
std::string input_kind_list() {
  std::string out;
  for (const StepKind& k : registered_input_kinds())
    out += (out.empty() ? "" : ", ") + std::string(k.key);
  return out;
}

// Several inputs inside one host call, as a real host delivers fast taps:
// each reaches what is still on screen, and the dialogs they close are
// destroyed only after the last one.
Step parse_inputs(const json& j, const std::string& path) {
  const Fields f(j, path, {"inputs"});
  const json& list = *f.find("inputs");
  const std::string list_path = f.path("inputs");
  // An empty list is refused, so the closure has at least one input to run.
  if (!list.is_array() || list.empty()) fail(list_path + " must be a non-empty array");
  std::vector<Step> inputs;
  std::string text = "inputs";
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string input_path = element(list_path, i);
    const json& input = list[i];
    if (!input.is_object()) fail(input_path + " must be an object");
    const std::span<const StepKind> kinds = registered_input_kinds();
    // The first registered kind whose key occurs in the object wins, so the order of registration
    // decides if an object holds two such keys. The find also guarantees the leading key that the
    // chosen parser dereferences.
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const StepKind& k) { return input.contains(k.key); });
    if (kind == kinds.end()) fail(input_path + " needs one of: " + input_kind_list());
    inputs.push_back(kind->parse(input, input_path));
    // Joins the inputs' own descriptions, for example "inputs press buy, close shop".
    text += (i == 0 ? " " : ", ") + inputs.back().description;
  }
  // Moves the parsed steps into the closure, which owns them from here on.
  return Step{"inputs", text, [inputs = std::move(inputs)](SimLayer& sim) {
                // One dispatch surrounds the whole loop. With a separate dispatch per input,
                // dialogs closed by one input could be destroyed before the next arrives, and the
                // fast-tap case would no longer be reproduced.
                sim.host().ui().dispatch([&] {
                  for (const Step& input : inputs) input.run(sim);
                });
              }};
}

Step parse_host_message_box(const json& j, const std::string& path) {
  const Fields f(j, path, {"host_message_box"});
  const std::string answer = string(*f.find("host_message_box"), f.path("host_message_box"));
  // Since only these two words get through, the closure can reduce the answer to a bool: "ok"
  // gives true and "close" gives false.
  if (answer != "ok" && answer != "close")
    fail(f.path("host_message_box") + " must be \"ok\" or \"close\"");
  return Step{"host_message_box", "host_message_box " + answer,
              [answer](SimLayer& sim) { sim.host().dialogs().answer_message_box(answer == "ok"); }};
}

Step parse_dialog_call(const json& j, const std::string& path) {
  const Fields f(j, path, {"dialog_call", "function", "args"});
  const std::string tag = string(*f.find("dialog_call"), f.path("dialog_call"));
  if (!f.find("function")) fail(f.path("function") + " is required");
  const std::string function = string(*f.find("function"), f.path("function"));
  std::vector<script::Value> args;
  if (const json* a = f.find("args")) {
    if (!a->is_array()) fail(f.path("args") + " must be an array");
    // Arguments become script values here, at parse time, through payload instead of dialog_value.
    // An object like {"callback": "done"} is therefore not turned into a journal-writing function,
    // unlike in open_dialog's params.
    for (std::size_t i = 0; i < a->size(); ++i)
      args.push_back(payload((*a)[i], element(f.path("args"), i)));
  }
  return Step{
      "dialog_call", "dialog_call " + tag + " " + function + " " + describe(script::Args(args)),
      [tag, function, args](SimLayer& sim) {
        // Looked up when the step runs, because an earlier step may have opened or closed the
        // dialog. A miss is journaled and the scenario goes on.
        auto d = sim.host().ui().find_dialog(tag);
        if (!d) {
          sim.journal().add("dialog_call " + tag + " -> no such dialog");
          return;
        }
        sim.host().ui().dispatch([&] { d->scripting_object().call(function, script::Args(args)); });
      }};
}

// Both the property and the value must be given; there is no default that would clear a property.
Step parse_dialog_set(const json& j, const std::string& path) {
  const Fields f(j, path, {"dialog_set", "property", "value"});
  const std::string tag = string(*f.find("dialog_set"), f.path("dialog_set"));
  if (!f.find("property")) fail(f.path("property") + " is required");
  if (!f.find("value")) fail(f.path("value") + " is required");
  const std::string property = string(*f.find("property"), f.path("property"));
  const script::Value value = payload(*f.find("value"), f.path("value"));
  return Step{"dialog_set", "dialog_set " + tag + " " + property + " = " + describe(value),
              [tag, property, value](SimLayer& sim) {
                auto d = sim.host().ui().find_dialog(tag);
                if (!d) {
                  sim.journal().add("dialog_set " + tag + " -> no such dialog");
                  return;
                }
                // Uses the same init_prop as the props of open_dialog, so this step changes after
                // creation what that one sets before the dialog is shown.
                d->init_prop(property, value);
              }};
}

// --- Widget animation: a layout shown on a desktop, an animation played on a
// widget, a widget script attached to one, and what a widget's transform shows.

Step parse_build_layout(const json& j, const std::string& path) {
  const Fields f(j, path, {"build_layout", "on", "rect"});
  const std::string layout = string(*f.find("build_layout"), f.path("build_layout"));
  std::string on = "desktop";
  f.get("on", on);
  if (on != "desktop" && on != "top_desktop")
    fail(f.path("on") + " must be \"desktop\" or \"top_desktop\"");
  // Without a rect, the layout covers the screen.
  std::optional<host::Rect> rect;
  // Left empty when absent, because the fallback is the screen rect of the host's configuration,
  // which can be read only once a simulation exists.
  if (const json* r = f.find("rect")) rect = rect_of_json(*r, f.path("rect"));
  return Step{"build_layout", "build_layout " + layout + (on == "desktop" ? "" : " on top_desktop"),
              [layout, on, rect](SimLayer& sim) {
                auto& windows = sim.host().framework().windows();
                auto root = on == "desktop" ? windows.desktop() : windows.top_desktop();
                // The layout is built into a new child of the desktop, so each run of the step
                // adds another root and leaves earlier ones in place.
                sim.host().framework().json_ui_manager().build_from_resource(
                    layout,
                    root->create_child(rect.value_or(sim.host().host_config().screen_rect())));
              }};
}

Step parse_animate_widget(const json& j, const std::string& path) {
  const Fields f(j, path, {"animate_widget", "in_out", "phone", "animation", "anchor"});
  const std::string tag = string(*f.find("animate_widget"), f.path("animate_widget"));
  // Optional because three cases matter: true, false and not given. A default of false would hide
  // from the layer that the scenario left the flag out.
  std::optional<bool> in_out;
  std::optional<bool> phone;
  f.get("in_out", in_out);
  f.get("phone", phone);
  std::optional<json> animation;
  if (const json* a = f.find("animation")) {
    if (!a->is_object()) fail(f.path("animation") + " must be an object");
    check_payload(*a, f.path("animation"));
    animation = *a;
  }
  // An empty list means no anchor was given. That is unambiguous because a given anchor must have
  // exactly two numbers.
  std::vector<double> anchor;
  if (const json* a = f.find("anchor")) {
    if (!a->is_array() || a->size() != 2) fail(f.path("anchor") + " must be a list of two numbers");
    for (std::size_t i = 0; i < 2; ++i)
      anchor.push_back(number((*a)[i], element(f.path("anchor"), i)));
  }
  // Shows a flag only if it was given: in_out set to false gives " in_out=false", an absent one
  // gives nothing.
  const auto flag = [](std::string_view key, const std::optional<bool>& v) {
    return v ? " " + std::string(key) + "=" + (*v ? "true" : "false") : std::string();
  };
  std::string text = "animate_widget " + tag + flag("in_out", in_out) + flag("phone", phone) +
                     (animation ? " animation" : "");
  return Step{
      "animate_widget", text, [tag, in_out, phone, animation, anchor](SimLayer& sim) {
        auto widget = sim.host().ui().find(tag);
        if (!widget) {
          sim.journal().add("animate_widget " + tag + " -> no such widget");
          return;
        }
        // The counterpart of `flag` for the call itself: an absent flag becomes an empty script
        // value, not false.
        const auto opt = [](const std::optional<bool>& v) {
          return v ? script::Value(*v) : script::Value();
        };
        script::Value anchor_value;
        if (!anchor.empty()) anchor_value = host::to_value(host::Point{anchor[0], anchor[1]});
        // The arguments are positional, so all five are passed every time and empty values hold
        // the places of absent ones. With only an animation given, it must still arrive fourth,
        // after the widget and two empty flags.
        const script::Value args[] = {
            script::Value(script::ObjectRef(widget)), opt(in_out), opt(phone),
            animation ? dialog_value(*animation, sim.journal()) : script::Value(), anchor_value};
        // Goes through the layer's global function by name, so the call reaches whatever the layer
        // has under "animate_widget" at that moment.
        sim.host().ui().dispatch([&] { sim.layer().globals().call("animate_widget", args); });
      }};
}

Step parse_widget_script(const json& j, const std::string& path) {
  const Fields f(j, path, {"widget_script", "widget", "globals", "call", "args"});
  const std::string file = string(*f.find("widget_script"), f.path("widget_script"));
  if (!f.find("widget")) fail(f.path("widget") + " is required");
  const std::string tag = string(*f.find("widget"), f.path("widget"));
  json globals = json::object();
  if (const json* g = f.find("globals")) {
    if (!g->is_object()) fail(f.path("globals") + " must be an object");
    check_payload(*g, f.path("globals"));
    globals = *g;
  }
  // The function called in the script's environment is "run" unless the scenario names another.
  std::string call = "run";
  f.get("call", call);
  json args = json::array();
  if (const json* a = f.find("args")) {
    if (!a->is_array()) fail(f.path("args") + " must be an array");
    check_payload(*a, f.path("args"));
    args = *a;
  }
  return Step{"widget_script", "widget_script " + file + " on " + tag + " call " + call,
              [file, tag, globals, call, args](SimLayer& sim) {
                auto widget = sim.host().ui().find(tag);
                if (!widget) {
                  sim.journal().add("widget_script " + file + " -> no such widget " + tag);
                  return;
                }
                // The order matters: attaching yields the environment, the globals are then
                // written into it, and only after that is the function called, so it can read
                // them. Without an environment the step ends here.
                script::EnvRef env = attach_widget_script(sim.host(), file, widget);
                if (!env) return;
                for (const auto& [k, v] : globals.items()) env->set(k, from_json(v));
                // The widget is put in front of the scenario's arguments, so args [1, 2] reach the
                // function as widget, 1, 2.
                std::vector<script::Value> values{script::Value(script::ObjectRef(widget))};
                // Arguments may contain callbacks, since they pass through dialog_value; the
                // globals above use from_json and stay plain data.
                for (const json& a : args) values.push_back(dialog_value(a, sim.journal()));
                sim.host().ui().dispatch([&] { env->call(call, script::Args(values)); });
              }};
}

// Changes nothing in the UI. Its whole effect is one journal line, which lets a scenario record a
// widget's transform between other steps.
Step parse_inspect(const json& j, const std::string& path) {
  const Fields f(j, path, {"inspect"});
  const std::string tag = string(*f.find("inspect"), f.path("inspect"));
  return Step{"inspect", "inspect " + tag, [tag](SimLayer& sim) {
                auto widget = sim.host().ui().find(tag);
                auto transform =
                    widget ? std::dynamic_pointer_cast<SimTransform>(widget->transform()) : nullptr;
                sim.journal().add("inspect " + tag + " " +
                                  (transform ? transform->describe() : "-> no such widget"));
              }};
}

// press, close and back appear here and in kInputKinds, so they work both as steps of their own
// and within "inputs". An input listed in only one of the tables would work in only one of those
// places. "inputs" is absent from kInputKinds.
constexpr StepKind kSteps[] = {
    {"open_dialog", parse_open_dialog},
    {"ui_utils", parse_ui_utils},
    {"press", parse_press},
    {"close", parse_close},
    {"back", parse_back},
    {"inputs", parse_inputs},
    {"host_message_box", parse_host_message_box},
    {"dialog_call", parse_dialog_call},
    {"dialog_set", parse_dialog_set},
    {"build_layout", parse_build_layout},
    {"animate_widget", parse_animate_widget},
    {"widget_script", parse_widget_script},
    {"inspect", parse_inspect},
};

}  // namespace

// The tables are constants at namespace scope and live as long as the program, so the result may
// refer to them without owning them.
ScenarioKinds ui_scenario() { return {kSteps, kHostKeys, kInputKinds}; }

}  // namespace moravale::sim
