#include "sim/scenario.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <utility>

#include "runtime/client_field_objects.h"
#include "runtime/factory_fader.h"
#include "runtime/layer.h"
#include "runtime/scriptable_commands.h"
#include "runtime/scriptable_factory.h"
#include "sim/animation.h"
#include "sim/camera_scenario.h"
#include "sim/loading_runner.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/json_value.h"
#include "sim/npc_scenario.h"
#include "sim/services.h"
#include "ui/ui_utils.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using nlohmann::json;
using namespace json_fields;

// Payloads nested deeper are refused: their conversion to script values and
// their journal description recurse.
constexpr int kMaxDepth = 64;

bool nested_within(const json& v, int depth) {
  if (depth > kMaxDepth) return false;
  if (!v.is_structured()) return true;
  return std::all_of(v.begin(), v.end(),
                     [&](const json& item) { return nested_within(item, depth + 1); });
}

// Any JSON value, as the script value the host would pass.
script::Value payload(const json& v, const std::string& path) {
  if (!nested_within(v, 1)) {
    fail(path + " is nested more than " + std::to_string(kMaxDepth) + " levels deep");
  }
  return from_json(v);
}

// ---------------------------------------------------------------------------
// The set-up sections.

DeviceConfig parse_device(const json& j) {
  const Fields f(
      j, "device",
      {"manufacturer", "model", "gpu", "platform_name", "is_tablet", "is_phone", "is_hdpi",
       "is_phone_6", "is_phone_6plus"});
  DeviceConfig c;
  f.get("manufacturer", c.manufacturer);
  f.get("model", c.model);
  f.get("gpu", c.gpu);
  f.get("platform_name", c.platform_name);
  f.get("is_tablet", c.is_tablet);
  f.get("is_phone", c.is_phone);
  f.get("is_hdpi", c.is_hdpi);
  f.get("is_phone_6", c.is_phone_6);
  f.get("is_phone_6plus", c.is_phone_6plus);
  return c;
}

PlatformConfig parse_platform(const json& j) {
  const Fields f(j, "platform", {"name", "hd_build"});
  PlatformConfig c;
  f.get("name", c.name);
  f.get("hd_build", c.hd_build);
  return c;
}

ApplicationConfig parse_application(const json& j) {
  const Fields f(j, "application", {"marketing_build"});
  ApplicationConfig c;
  f.get("marketing_build", c.marketing_build);
  return c;
}

CommandOutcome parse_command(const json& j, const std::string& path) {
  const Fields f(j, path, {"result", "ticks"});
  CommandOutcome c;
  if (const json* v = f.find("result")) {
    const std::string result = string(*v, f.path("result"));
    if (result == "complete") {
      c.result = CommandOutcome::Result::complete;
    } else if (result == "fail") {
      c.result = CommandOutcome::Result::fail;
    } else {
      fail(f.path("result") + " must be \"complete\" or \"fail\", not \"" + result + "\"");
    }
  }
  f.get("ticks", c.ticks, 0);
  return c;
}

// A widget of a declared layout: {"tag", "rect": [x, y, w, h], "props": {...},
// "children": [...]}.
WidgetDecl parse_widget(const json& j, const std::string& path, int depth) {
  if (depth > kMaxDepth) fail(path + " is nested more than " + std::to_string(kMaxDepth) + " levels deep");
  const Fields f(j, path, {"tag", "rect", "props", "children"});
  WidgetDecl w;
  if (!f.find("tag")) fail(f.path("tag") + " is required");
  f.get("tag", w.tag);
  if (const json* r = f.find("rect")) {
    if (!r->is_array() || r->size() != 4) fail(f.path("rect") + " must be a list of four numbers");
    std::vector<double> rect;
    for (std::size_t i = 0; i < 4; ++i) rect.push_back(number((*r)[i], element(f.path("rect"), i)));
    w.rect = rect;
  }
  if (const json* props = f.find("props")) {
    if (!props->is_object()) fail(f.path("props") + " must be an object");
    for (const auto& [k, v] : props->items()) w.props[k] = payload(v, child(f.path("props"), k));
  }
  if (const json* children = f.find("children")) {
    if (!children->is_array()) fail(f.path("children") + " must be an array");
    for (std::size_t i = 0; i < children->size(); ++i) {
      w.children.push_back(parse_widget((*children)[i], element(f.path("children"), i), depth + 1));
    }
  }
  return w;
}

LayoutDecl parse_layout(const json& j, const std::string& path) {
  const Fields f(j, path, {"widgets"});
  LayoutDecl layout;
  if (const json* widgets = f.find("widgets")) {
    if (!widgets->is_array()) fail(f.path("widgets") + " must be an array");
    for (std::size_t i = 0; i < widgets->size(); ++i) {
      layout.widgets.push_back(parse_widget((*widgets)[i], element(f.path("widgets"), i), 1));
    }
  }
  return layout;
}

std::map<std::string, int> count_map(const json& v, const std::string& path) {
  if (!v.is_object()) fail(path + " must be an object");
  std::map<std::string, int> out;
  for (const auto& [k, n] : v.items()) out[k] = static_cast<int>(integer(n, child(path, k), 0, kIntMax));
  return out;
}

RuntimeHostConfig parse_runtime(const json& j, const std::string& path) {
  const Fields f(j, path,
                 {"installed", "textures_version", "resource_preloader", "resource_types",
                  "missing_resources", "bundles_present", "bundle_download", "sound_start_failures",
                  "sounds_without_answer", "missing_classes", "ranch_milestone_controller",
                  "host_messages", "country_attrs", "barn"});
  RuntimeHostConfig c;
  f.get("installed", c.installed);
  f.get("textures_version", c.textures_version);
  f.get("resource_preloader", c.resource_preloader);
  if (const json* v = f.find("resource_types")) {
    if (!v->is_object()) fail(f.path("resource_types") + " must be an object");
    for (const auto& [name, type] : v->items()) {
      const std::string t = string(type, child(f.path("resource_types"), name));
      if (t != "model" && t != "texture" && t != "sound") {
        fail(child(f.path("resource_types"), name) + " must be \"model\", \"texture\" or \"sound\"");
      }
      c.resource_types[name] = t;
    }
  }
  f.get("missing_resources", c.missing_resources);
  f.get("bundles_present", c.bundles_present);
  if (const json* v = f.find("bundle_download")) {
    const Fields d(*v, f.path("bundle_download"), {"ticks", "failures"});
    d.get("ticks", c.bundle_download.ticks, 1);
    d.get("failures", c.bundle_download.failures, 0);
  }
  if (const json* v = f.find("sound_start_failures")) {
    c.sound_start_failures = count_map(*v, f.path("sound_start_failures"));
  }
  f.get("sounds_without_answer", c.sounds_without_answer);
  f.get("missing_classes", c.missing_classes);
  f.get("ranch_milestone_controller", c.ranch_milestone_controller);
  f.get("host_messages", c.host_messages, 0);
  if (const json* v = f.find("country_attrs")) {
    if (!v->is_object()) fail(f.path("country_attrs") + " must be an object");
    for (const auto& [name, text] : v->items()) c.country_attrs[name] = string(text, child(f.path("country_attrs"), name));
  }
  if (const json* v = f.find("barn")) {
    if (!v->is_object()) fail(f.path("barn") + " must be an object");
    for (const auto& [name, n] : v->items()) c.barn[name] = integer(n, child(f.path("barn"), name), 1, kIntMax);
  }
  return c;
}

HostConfig parse_host(const json& j) {
  const Fields f(
      j, "host",
      {"game_type", "remote_resources_version", "best_compression", "tick_ms", "friend_chest",
       "collection_shop", "commands", "missing_command_classes", "strings", "language", "offline",
       "tutorial_mode", "framework_game", "tools_sale_active", "server_time", "rewards",
       "object_infos", "layouts", "uncreatable_dialogs", "runtime", "npc", "field"});
  HostConfig c;
  f.get("game_type", c.game_type);
  if (const json* v = f.find("remote_resources_version")) {
    if (v->is_string()) {
      c.remote_resources_version = v->get<std::string>();
    } else if (v->is_number_integer()) {
      c.remote_resources_version = v->dump();
    } else {
      fail(f.path("remote_resources_version") + " must be a string or an integer");
    }
  }
  f.get("best_compression", c.best_compression);
  f.get("tick_ms", c.tick_ms, 1);
  f.get("friend_chest", c.friend_chest);
  f.get("collection_shop", c.collection_shop);
  if (const json* v = f.find("commands")) {
    const std::string path = f.path("commands");
    if (!v->is_object()) fail(path + " must be an object");
    for (const auto& [name, outcome] : v->items()) {
      c.commands[name] = parse_command(outcome, child(path, name));
    }
  }
  f.get("missing_command_classes", c.missing_command_classes);
  if (const json* v = f.find("npc")) parse_npc_config(*v, f.path("npc"), c.npc);
  if (const json* v = f.find("field")) parse_field_config(*v, f.path("field"), c);
  if (const json* v = f.find("strings")) {
    const std::string path = f.path("strings");
    if (!v->is_object()) fail(path + " must be an object");
    for (const auto& [key, text] : v->items()) c.strings[key] = string(text, child(path, key));
  }
  f.get("language", c.language);
  f.get("offline", c.offline);
  f.get("tutorial_mode", c.tutorial_mode);
  f.get("framework_game", c.framework_game);
  f.get("tools_sale_active", c.tools_sale_active);
  f.get("server_time", c.server_time);
  if (const json* v = f.find("rewards")) {
    // Merged into the defaults: a scenario names only the rewards it changes.
    for (const auto& [name, amount] : number_map(*v, f.path("rewards"))) c.rewards[name] = amount;
  }
  if (const json* v = f.find("object_infos")) {
    const std::string path = f.path("object_infos");
    if (!v->is_object()) fail(path + " must be an object");
    for (const auto& [name, info] : v->items()) {
      if (!info.is_object()) fail(child(path, name) + " must be an object");
      c.object_infos[name] = payload(info, child(path, name));
    }
  }
  if (const json* v = f.find("layouts")) {
    const std::string path = f.path("layouts");
    if (!v->is_object()) fail(path + " must be an object");
    for (const auto& [name, layout] : v->items()) c.layouts[name] = parse_layout(layout, child(path, name));
  }
  f.get("uncreatable_dialogs", c.uncreatable_dialogs);
  if (const json* v = f.find("runtime")) c.runtime = parse_runtime(*v, f.path("runtime"));
  return c;
}

BundleSetup parse_bundle(const json& j) {
  const Fields f(j, "bundle", {"remove", "broken"});
  BundleSetup c;
  f.get("remove", c.remove);
  f.get("broken", c.broken);
  return c;
}

Preferences parse_preferences(const json& j) {
  if (!j.is_object()) fail("preferences must be an object");
  Preferences out;
  for (const auto& [section, keys] : j.items()) {
    const std::string section_path = child("preferences", section);
    if (!keys.is_object()) fail(section_path + " must be an object");
    auto& entries = out[section];
    for (const auto& [key, value] : keys.items()) {
      if (!value.is_number() && !value.is_string() && !value.is_boolean()) {
        fail(child(section_path, key) + " must be a number, string or boolean");
      }
      entries[key] = from_json(value);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Steps. An event or hook step carries its parameters as keys beside its name.

enum class ParamType { any, boolean, number, string };

struct Param {
  std::string_view key;
  ParamType type = ParamType::any;
  bool required = true;
};

using Values = std::span<const script::Value>;

// The parameters in `params` order, absent optional ones as nil; and their
// journal text (" key=value" for each one given).
struct ParsedParams {
  std::vector<script::Value> values;
  std::string text;
};

ParsedParams parse_params(const Fields& f, std::span<const Param> params) {
  ParsedParams out;
  for (const Param& p : params) {
    const json* v = f.find(p.key);
    const std::string path = f.path(p.key);
    if (!v) {
      if (p.required) fail(path + " is required");
      out.values.emplace_back();
      continue;
    }
    switch (p.type) {
      case ParamType::any:
        out.values.push_back(payload(*v, path));
        break;
      case ParamType::boolean:
        out.values.emplace_back(boolean(*v, path));
        break;
      case ParamType::number:
        out.values.emplace_back(number(*v, path));
        break;
      case ParamType::string:
        out.values.emplace_back(string(*v, path));
        break;
    }
    out.text += " " + std::string(p.key) + "=" + describe(Values(&out.values.back(), 1));
  }
  return out;
}

// The step object's allowed keys: the kind's key and its parameters.
std::vector<std::string_view> keys_of(std::string_view kind, std::span<const Param> params) {
  std::vector<std::string_view> keys{kind};
  for (const Param& p : params) keys.push_back(p.key);
  return keys;
}

// A named entry point of an event or hook step, found by the name in the
// step's kind key.
template <class Row>
const Row& find_row(const json& j, const std::string& path, std::string_view kind,
                    std::span<const Row> rows) {
  const std::string name = string(j.at(std::string(kind)), child(path, kind));
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == name; });
  if (it == rows.end())
    fail(child(path, kind) + ": unknown " + std::string(kind) + " '" + name + "'");
  return *it;
}

// --- The host's fan-out entry points, by the host's names.

struct EventRow {
  std::string_view name;
  std::span<const Param> params;
  void (*fire)(runtime::Game& game, Values args);
};

constexpr Param kObjectParam[] = {{"object"}};
constexpr Param kStateParam[] = {{"state"}};
constexpr Param kRoomParam[] = {{"room_id", ParamType::number}};
constexpr Param kNotificationParams[] = {{"provider_id"}, {"event_id"}, {"value"}};

constexpr EventRow kEvents[] = {
    {"game.field.reset", {}, [](runtime::Game& g, Values) { g.field.reset(); }},
    {"game.field.on_object_clicked", kObjectParam,
     [](runtime::Game& g, Values a) { g.field.on_object_clicked(a[0]); }},
    {"game.field.on_object_added", kObjectParam,
     [](runtime::Game& g, Values a) { g.field.on_object_added(a[0]); }},
    {"game.field.on_interactive_object_added", kObjectParam,
     [](runtime::Game& g, Values a) { g.field.on_interactive_object_added(a[0]); }},
    {"game.field.on_room_changed", kRoomParam,
     [](runtime::Game& g, Values a) { g.field.on_room_changed(a[0]); }},
    {"game.field.parse_game_state", kStateParam,
     [](runtime::Game& g, Values a) { g.field.parse_game_state(a[0]); }},
    {"game.field.update_clusters", {}, [](runtime::Game& g, Values) { g.field.update_clusters(); }},
    {"game.field.on_data_collections_changed",
     {},
     [](runtime::Game& g, Values) { g.field.on_data_collections_changed(); }},
    {"game.parse_game_state", kStateParam,
     [](runtime::Game& g, Values a) { g.parse_game_state(a[0]); }},
    {"game.parse_server_response", kStateParam,
     [](runtime::Game& g, Values a) { g.parse_server_response(a[0]); }},
    {"game.parse_server_response_end", kStateParam,
     [](runtime::Game& g, Values a) { g.parse_server_response_end(a[0]); }},
    {"game.on_notification_received", kNotificationParams,
     [](runtime::Game& g, Values a) { g.on_notification_received(a[0], a[1], a[2]); }},
};

// --- The host hooks; each writes what the layer answered into the journal.

struct HookRow {
  std::string_view name;
  std::span<const Param> params;
  void (*call)(SimLayer& sim, Values args);
};

std::string number_or_nil(const std::optional<double>& v) {
  return v ? script::number_to_text(*v) : "nil";
}

void calc_memory_limit(SimLayer& sim, Values a) {
  runtime::MemoryLimit limit;
  limit.memory_warning = a[0].as_bool().value_or(false);
  limit.minimum = a[1].as_number();
  limit.maximum = a[2].as_number();
  limit.result = a[3].as_number();
  sim.layer().calc_resources_memory_limit(limit);
  sim.journal().add("calc_resources_memory_limit -> minimum=" + number_or_nil(limit.minimum) +
                    " maximum=" + number_or_nil(limit.maximum) +
                    " result=" + number_or_nil(limit.result));
}

void override_workarounds(SimLayer& sim, Values) {
  std::string line = "override_graphics_workarounds ->";
  const runtime::WorkaroundOverrides overrides = sim.layer().override_graphics_workarounds();
  for (const auto& [workaround, on] : overrides) {
    line += " " + std::string(runtime::workaround_name(workaround)) + (on ? "=true" : "=false");
  }
  if (overrides.empty()) line += " none";
  sim.journal().add(std::move(line));
}

void layout_image(SimLayer& sim, Values a) {
  const std::string name(a[0].as_string().value_or(""));
  sim.journal().add("layout_image " + name + " -> " + sim.layer().layout_image(name));
}

void layout_value(SimLayer& sim, Values a) {
  sim.journal().add("layout_value -> " + describe(sim.layer().layout_value(a[0], a[1])));
}

constexpr Param kMemoryParams[] = {
    {"memory_warning", ParamType::boolean},
    {"minimum", ParamType::number, false},
    {"maximum", ParamType::number, false},
    {"result", ParamType::number, false},
};
constexpr Param kLayoutImageParams[] = {{"name", ParamType::string}};
constexpr Param kLayoutValueParams[] = {{"phone"}, {"tablet"}};

constexpr HookRow kHooks[] = {
    {"calc_resources_memory_limit", kMemoryParams, calc_memory_limit},
    {"override_graphics_workarounds", {}, override_workarounds},
    {"layout_image", kLayoutImageParams, layout_image},
    {"layout_value", kLayoutValueParams, layout_value},
};

// --- The step kinds: a step object holds exactly one of these keys.

Step parse_tick(const json& j, const std::string& path) {
  const Fields f(j, path, {"tick"});
  const int n = static_cast<int>(integer(*f.find("tick"), f.path("tick"), 1, kIntMax));
  return Step{"tick", "tick " + std::to_string(n), [n](SimLayer& sim) { sim.ticks(n); }};
}

Step parse_event(const json& j, const std::string& path) {
  const EventRow& row = find_row(j, path, "event", std::span<const EventRow>(kEvents));
  const Fields f(j, path, keys_of("event", row.params));
  ParsedParams p = parse_params(f, row.params);
  return Step{"event", "event " + std::string(row.name) + p.text,
              [&row, values = std::move(p.values)](SimLayer& sim) {
                row.fire(sim.layer().game(), values);
              }};
}

Step parse_hook(const json& j, const std::string& path) {
  const HookRow& row = find_row(j, path, "hook", std::span<const HookRow>(kHooks));
  const Fields f(j, path, keys_of("hook", row.params));
  ParsedParams p = parse_params(f, row.params);
  return Step{"hook", "hook " + std::string(row.name) + p.text,
              [&row, values = std::move(p.values)](SimLayer& sim) { row.call(sim, values); }};
}

// --- Dialogs and the player's input.

// A parameter value for a dialog's environment: any JSON value, where an
// object {"callback": NAME} becomes a function that writes "scenario callback
// NAME" into the journal when the layer calls it.
script::Value dialog_value(const json& v, Journal& journal) {
  if (v.is_object() && v.size() == 1 && v.contains("callback") && v["callback"].is_string()) {
    std::string name = v["callback"].get<std::string>();
    return script::Value(script::Function([&journal, name](script::Args) {
      journal.add("scenario callback " + name);
      return script::Value();
    }));
  }
  if (v.is_object()) {
    auto t = script::Table::make();
    for (const auto& [k, item] : v.items()) t->set(std::string_view(k), dialog_value(item, journal));
    return script::Value(t);
  }
  if (v.is_array()) {
    auto t = script::Table::make();
    for (const auto& item : v) t->push(dialog_value(item, journal));
    return script::Value(t);
  }
  return from_json(v);
}

void check_payload(const json& v, const std::string& path) { payload(v, path); }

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
  if (on != "desktop" && on != "top_desktop") fail(f.path("on") + " must be \"desktop\" or \"top_desktop\"");
  json props = json::object();
  if (const json* p = f.find("props")) {
    if (!p->is_object()) fail(f.path("props") + " must be an object");
    check_payload(*p, f.path("props"));
    props = *p;
  }
  std::string text = "open_dialog " + file + (tag ? " tag=" + *tag : "") + (on == "desktop" ? "" : " on top_desktop");
  if (!props.empty()) text += " props=" + describe(from_json(props));
  return Step{"open_dialog", text, [file, params, tag, on, props](SimLayer& sim) {
                auto& fw = sim.host().framework();
                auto parent = on == "desktop" ? fw.windows().desktop() : fw.windows().top_desktop();
                auto dialog = sim.host().cclasses().create_scriptable_dialog(parent, file);
                if (!dialog) return;
                for (const auto& [k, v] : params.items()) {
                  dialog->scripting_object().set(k, dialog_value(v, sim.journal()));
                }
                if (tag) dialog->set("tag", script::Value(*tag));
                // The host's own fields of the dialog (`need_to_show_preloader`, `progress`).
                if (auto d = std::dynamic_pointer_cast<SimDialog>(dialog)) {
                  for (const auto& [k, v] : props.items()) d->init_prop(k, from_json(v));
                }
                sim.host().ui().dispatch([&] { dialog->do_modal(); });
              }};
}

// `ui_utils` operations that open dialogs, as the layer's callers use them.
Step parse_ui_utils(const json& j, const std::string& path) {
  const std::string op = string(*j.find("ui_utils"), child(path, "ui_utils"));
  if (op == "show_message_box") {
    const Fields f(j, path, {"ui_utils", "text"});
    if (!f.find("text")) fail(f.path("text") + " is required");
    const std::string text = string(*f.find("text"), f.path("text"));
    return Step{"ui_utils", "ui_utils show_message_box \"" + text + "\"", [text](SimLayer& sim) {
                  sim.host().ui().dispatch([&] { sim.layer().ui_utils()->show_message_box(text); });
                }};
  }
  if (op == "show_message_box_ext" || op == "open_dialog") {
    const bool ext = op == "show_message_box_ext";
    const Fields f(j, path, ext ? std::initializer_list<std::string_view>{"ui_utils", "record"}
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
    const bool has_params = ext || f.find("params") != nullptr;
    return Step{"ui_utils", "ui_utils " + op + (ext ? "" : " " + file),
                [ext, file, record, has_params](SimLayer& sim) {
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
  fail(child(path, "ui_utils") + ": unknown operation '" + op +
       "'; one of: show_message_box, show_message_box_ext, open_dialog");
}

Step parse_press(const json& j, const std::string& path) {
  const Fields f(j, path, {"press", "action"});
  const std::string tag = string(*f.find("press"), f.path("press"));
  std::string action = "action";
  f.get("action", action);
  return Step{"press", "press " + tag + (action == "action" ? "" : " " + action),
              [tag, action](SimLayer& sim) { sim.host().ui().press(tag, action); }};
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

Step parse_wait_ms(const json& j, const std::string& path) {
  const Fields f(j, path, {"wait_ms"});
  const std::int64_t ms = integer(*f.find("wait_ms"), f.path("wait_ms"), 1, kIntMax);
  return Step{"wait_ms", "wait_ms " + std::to_string(ms), [ms](SimLayer& sim) {
                const std::int64_t until = sim.host().clock().now_ms() + ms;
                while (sim.host().clock().now_ms() < until) sim.tick();
              }};
}

Step parse_host_message_box(const json& j, const std::string& path) {
  const Fields f(j, path, {"host_message_box"});
  const std::string answer = string(*f.find("host_message_box"), f.path("host_message_box"));
  if (answer != "ok" && answer != "close") fail(f.path("host_message_box") + " must be \"ok\" or \"close\"");
  return Step{"host_message_box", "host_message_box " + answer,
              [answer](SimLayer& sim) { sim.host().dialogs().answer_message_box(answer == "ok"); }};
}

// --- The host's calls into the layer's registries, loading and field objects.

Step parse_load_script(const json& j, const std::string& path) {
  const Fields f(j, path, {"load_script"});
  const std::string file = string(*f.find("load_script"), f.path("load_script"));
  return Step{"load_script", "load_script " + file, [file](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.layer().load_script(file); });
              }};
}

std::string_view status_name(runtime::LocalStatus s) {
  return s == runtime::LocalStatus::cmd_local_processed ? "cmd_local_processed" : "cmd_local_not_processed";
}

Step parse_local_proc(const json& j, const std::string& path) {
  const Fields f(j, path, {"local_proc"});
  const json& params = *f.find("local_proc");
  if (!params.is_object()) fail(f.path("local_proc") + " must be an object");
  const script::Value value = payload(params, f.path("local_proc"));
  return Step{"local_proc", "local_proc " + describe(value), [params](SimLayer& sim) {
                auto commands = sim.layer().global_object<runtime::ScriptableCommands>("scriptable_commands");
                if (!commands) {
                  sim.journal().add("local_proc -> no scriptable_commands");
                  return;
                }
                const script::TableRef t = from_json(params).as_table();
                const runtime::LocalStatus status = commands->local_proc(*t, sim.host().world().game_state);
                sim.journal().add("local_proc -> " + std::string(status_name(status)));
              }};
}

Step parse_run_checkers(const json& j, const std::string& path) {
  const Fields f(j, path, {"run_checkers"});
  const auto mask = static_cast<std::uint32_t>(
      integer(*f.find("run_checkers"), f.path("run_checkers"), 0, std::numeric_limits<std::uint32_t>::max()));
  return Step{"run_checkers", "run_checkers " + std::to_string(mask),
              [mask](SimLayer& sim) { sim.host().world().checkers.run(mask); }};
}

LoadingOp parse_loading_op(const json& v, const std::string& path) {
  LoadingOp op;
  if (v.is_string()) {
    op.op = v.get<std::string>();
  } else if (v.is_object() && v.size() == 1) {
    op.op = v.begin().key();
    const json& arg = v.begin().value();
    const std::string arg_path = child(path, op.op);
    if (op.op == "create_preloader_for_list") {
      if (!arg.is_array()) fail(arg_path + " must be an array of strings");
      for (std::size_t i = 0; i < arg.size(); ++i) op.names.push_back(string(arg[i], element(arg_path, i)));
    } else if (op.op == "create_room_bundle_task" || op.op == "room_need_load_bundle") {
      op.room_id = number(arg, arg_path);
    } else if (is_loading_op(op.op)) {
      fail(arg_path + " takes no argument; write it as a string");
    }
  } else {
    fail(path + " must be a string or an object with one key");
  }
  if (!is_loading_op(op.op)) fail(path + ": unknown loading operation '" + op.op + "'");
  const bool needs_arg = op.op == "create_preloader_for_list" || op.op == "create_room_bundle_task" ||
                         op.op == "room_need_load_bundle";
  if (needs_arg && v.is_string()) fail(path + ": '" + op.op + "' needs its argument: {\"" + op.op + "\": ...}");
  return op;
}

Step parse_loading(const json& j, const std::string& path) {
  const Fields f(j, path, {"loading", "max_ticks"});
  const json& list = *f.find("loading");
  if (!list.is_array()) fail(f.path("loading") + " must be an array");
  std::vector<LoadingOp> ops;
  std::string text = "loading";
  for (std::size_t i = 0; i < list.size(); ++i) {
    ops.push_back(parse_loading_op(list[i], element(f.path("loading"), i)));
    text += " " + ops.back().op;
  }
  int max_ticks = 10000;
  f.get("max_ticks", max_ticks, 0);
  return Step{"loading", text, [ops, max_ticks](SimLayer& sim) { run_loading(sim, ops, max_ticks); }};
}

Step parse_dialog_call(const json& j, const std::string& path) {
  const Fields f(j, path, {"dialog_call", "function", "args"});
  const std::string tag = string(*f.find("dialog_call"), f.path("dialog_call"));
  if (!f.find("function")) fail(f.path("function") + " is required");
  const std::string function = string(*f.find("function"), f.path("function"));
  std::vector<script::Value> args;
  if (const json* a = f.find("args")) {
    if (!a->is_array()) fail(f.path("args") + " must be an array");
    for (std::size_t i = 0; i < a->size(); ++i) args.push_back(payload((*a)[i], element(f.path("args"), i)));
  }
  return Step{"dialog_call", "dialog_call " + tag + " " + function + " " + describe(script::Args(args)),
              [tag, function, args](SimLayer& sim) {
                auto d = sim.host().ui().find_dialog(tag);
                if (!d) {
                  sim.journal().add("dialog_call " + tag + " -> no such dialog");
                  return;
                }
                sim.host().ui().dispatch([&] { d->scripting_object().call(function, script::Args(args)); });
              }};
}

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
                d->init_prop(property, value);
              }};
}

Step parse_client_objects(const json& j, const std::string& path) {
  const Fields f(j, path, {"client_objects"});
  const std::string op = string(*f.find("client_objects"), f.path("client_objects"));
  if (op != "process" && op != "reset" && op != "on_field_reset") {
    fail(f.path("client_objects") + " must be \"process\", \"reset\" or \"on_field_reset\"");
  }
  return Step{"client_objects", "client_objects " + op, [op](SimLayer& sim) {
                auto objects = sim.layer().global_object<runtime::ClientFieldObjects>("client_objects");
                if (!objects) {
                  sim.journal().add("client_objects -> not loaded");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  if (op == "process") {
                    objects->process();
                  } else if (op == "reset") {
                    objects->reset();
                  } else {
                    objects->on_field_reset();
                  }
                });
              }};
}

Step parse_click(const json& j, const std::string& path) {
  const Fields f(j, path, {"click"});
  const std::string name = string(*f.find("click"), f.path("click"));
  return Step{"click", "click " + name, [name](SimLayer& sim) {
                auto object = sim.host().world().objects.find(name);
                if (!object) {
                  sim.journal().add("click " + name + " -> no such object");
                  return;
                }
                object->click();
              }};
}

Step parse_send_reward_statistics(const json& j, const std::string& path) {
  const Fields f(j, path, {"send_reward_statistics", "type"});
  const script::Value reward = payload(*f.find("send_reward_statistics"), f.path("send_reward_statistics"));
  std::string type;
  f.get("type", type);
  return Step{"send_reward_statistics", "send_reward_statistics " + describe(reward) + " type=" + type,
              [reward, type](SimLayer& sim) {
                sim.layer().globals().call_with("send_reward_statistics", reward, type);
              }};
}

Step parse_factory_fader(const json& j, const std::string& path) {
  const Fields f(j, path, {"factory_fader"});
  const bool in_hole = boolean(*f.find("factory_fader"), f.path("factory_fader"));
  return Step{"factory_fader", std::string("factory_fader on_click ") + (in_hole ? "true" : "false"),
              [in_hole](SimLayer& sim) {
                const auto& fader = sim.layer().game().factory_fader;
                sim.journal().add(std::string("factory_fader.on_click -> ") +
                                  (!fader ? "no fader" : fader->on_click(in_hole) ? "true" : "false"));
              }};
}

Step parse_create_script_instance(const json& j, const std::string& path) {
  const Fields f(j, path, {"create_script_instance"});
  const script::Value native = payload(*f.find("create_script_instance"), f.path("create_script_instance"));
  return Step{"create_script_instance", "create_script_instance " + describe(script::Args(&native, 1)),
              [native](SimLayer& sim) {
                auto factory = sim.layer().global_object<runtime::ScriptableFactory>("scriptable_factory");
                if (!factory) {
                  sim.journal().add("create_script_instance -> no scriptable_factory");
                  return;
                }
                const script::Value made = factory->create_script_instance(native);
                std::string answer = "nil";
                if (auto ref = made.as_object()) {
                  auto object = ref->lock();
                  answer = object ? std::string(object->class_name()) : "a destroyed object";
                }
                sim.journal().add("create_script_instance -> " + answer);
              }};
}

// --- Widget animation: a layout shown on a desktop, an animation played on a
// widget, a widget script attached to one, and what a widget's transform shows.

Step parse_build_layout(const json& j, const std::string& path) {
  const Fields f(j, path, {"build_layout", "on", "rect"});
  const std::string layout = string(*f.find("build_layout"), f.path("build_layout"));
  std::string on = "desktop";
  f.get("on", on);
  if (on != "desktop" && on != "top_desktop") fail(f.path("on") + " must be \"desktop\" or \"top_desktop\"");
  host::Rect rect{0, 0, 1024, 768};
  if (const json* r = f.find("rect")) {
    if (!r->is_array() || r->size() != 4) fail(f.path("rect") + " must be a list of four numbers");
    rect = host::Rect{number((*r)[0], element(f.path("rect"), 0)), number((*r)[1], element(f.path("rect"), 1)),
                      number((*r)[2], element(f.path("rect"), 2)), number((*r)[3], element(f.path("rect"), 3))};
  }
  return Step{"build_layout", "build_layout " + layout + (on == "desktop" ? "" : " on top_desktop"),
              [layout, on, rect](SimLayer& sim) {
                auto& windows = sim.host().framework().windows();
                auto root = on == "desktop" ? windows.desktop() : windows.top_desktop();
                sim.host().framework().json_ui_manager().build_from_resource(layout, root->create_child(rect));
              }};
}

Step parse_animate_widget(const json& j, const std::string& path) {
  const Fields f(j, path, {"animate_widget", "in_out", "phone", "animation", "anchor"});
  const std::string tag = string(*f.find("animate_widget"), f.path("animate_widget"));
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
  std::vector<double> anchor;
  if (const json* a = f.find("anchor")) {
    if (!a->is_array() || a->size() != 2) fail(f.path("anchor") + " must be a list of two numbers");
    for (std::size_t i = 0; i < 2; ++i) anchor.push_back(number((*a)[i], element(f.path("anchor"), i)));
  }
  const auto flag = [](std::string_view key, const std::optional<bool>& v) {
    return v ? " " + std::string(key) + "=" + (*v ? "true" : "false") : std::string();
  };
  std::string text = "animate_widget " + tag + flag("in_out", in_out) + flag("phone", phone) +
                     (animation ? " animation" : "");
  return Step{"animate_widget", text, [tag, in_out, phone, animation, anchor](SimLayer& sim) {
                auto widget = sim.host().ui().find(tag);
                if (!widget) {
                  sim.journal().add("animate_widget " + tag + " -> no such widget");
                  return;
                }
                const auto opt = [](const std::optional<bool>& v) { return v ? script::Value(*v) : script::Value(); };
                script::Value anchor_value;
                if (!anchor.empty()) anchor_value = host::to_value(host::Point{anchor[0], anchor[1]});
                const script::Value args[] = {
                    script::Value(script::ObjectRef(widget)), opt(in_out), opt(phone),
                    animation ? dialog_value(*animation, sim.journal()) : script::Value(), anchor_value};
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
                script::EnvRef env = attach_widget_script(sim.host(), file, widget);
                if (!env) return;
                for (const auto& [k, v] : globals.items()) env->set(k, from_json(v));
                std::vector<script::Value> values{script::Value(script::ObjectRef(widget))};
                for (const json& a : args) values.push_back(dialog_value(a, sim.journal()));
                sim.host().ui().dispatch([&] { env->call(call, script::Args(values)); });
              }};
}

Step parse_inspect(const json& j, const std::string& path) {
  const Fields f(j, path, {"inspect"});
  const std::string tag = string(*f.find("inspect"), f.path("inspect"));
  return Step{"inspect", "inspect " + tag, [tag](SimLayer& sim) {
                auto widget = sim.host().ui().find(tag);
                auto transform = widget ? std::dynamic_pointer_cast<SimTransform>(widget->transform()) : nullptr;
                sim.journal().add("inspect " + tag + " " + (transform ? transform->describe() : "-> no such widget"));
              }};
}

struct StepKind {
  std::string_view key;
  Step (*parse)(const json& step, const std::string& path);
};

// A new kind of step is one more row here.
constexpr StepKind kStepKinds[] = {
    {"tick", parse_tick},
    {"event", parse_event},
    {"hook", parse_hook},
    {"open_dialog", parse_open_dialog},
    {"ui_utils", parse_ui_utils},
    {"press", parse_press},
    {"tap_npc", parse_tap_step},
    {"wagon", parse_wagon_step},
    {"server", parse_server_step},
    {"close", parse_close},
    {"back", parse_back},
    {"wait_ms", parse_wait_ms},
    {"host_message_box", parse_host_message_box},
    {"load_script", parse_load_script},
    {"local_proc", parse_local_proc},
    {"run_checkers", parse_run_checkers},
    {"loading", parse_loading},
    {"dialog_call", parse_dialog_call},
    {"dialog_set", parse_dialog_set},
    {"client_objects", parse_client_objects},
    {"click", parse_click},
    {"send_reward_statistics", parse_send_reward_statistics},
    {"factory_fader", parse_factory_fader},
    {"create_script_instance", parse_create_script_instance},
    {"build_layout", parse_build_layout},
    {"animate_widget", parse_animate_widget},
    {"widget_script", parse_widget_script},
    {"inspect", parse_inspect},
    {"move_camera", parse_move_camera_step},
    {"screen_tap", parse_screen_tap_step},
    {"focus_on_manufacturer", parse_focus_on_manufacturer_step},
    {"close_restore_dialog", parse_close_restore_dialog_step},
};

std::string kind_list() {
  std::string out;
  for (const StepKind& k : kStepKinds) out += (out.empty() ? "" : ", ") + std::string(k.key);
  return out;
}

Step parse_step(const json& j, const std::string& path) {
  if (!j.is_object()) fail(path + " must be an object");
  const StepKind* kind = nullptr;
  for (const StepKind& k : kStepKinds) {
    if (!j.contains(std::string(k.key))) continue;
    if (kind) {
      fail(path + " has more than one step kind ('" + std::string(kind->key) + "' and '" +
           std::string(k.key) + "')");
    }
    kind = &k;
  }
  if (!kind) {
    if (j.empty()) fail(path + " is empty; a step has one of: " + kind_list());
    fail(path + ": unknown step kind '" + j.begin().key() + "'; a step has one of: " + kind_list());
  }
  return kind->parse(j, path);
}

// ---------------------------------------------------------------------------
// Malformed JSON.

// The line and column of the character at the parser's byte count (the count
// includes the offending character).
TextPosition position_at(std::string_view text, std::size_t bytes_read) {
  const std::size_t index = std::min(bytes_read == 0 ? 0 : bytes_read - 1, text.size());
  TextPosition pos;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      line_start = i + 1;
    }
  }
  pos.column = static_cast<int>(index - line_start) + 1;
  return pos;
}

// The parser's own explanation, without its exception id and position.
std::string parse_error_detail(const std::string& what) {
  const std::size_t at = what.find("parse error");
  const std::size_t colon = at == std::string::npos ? at : what.find(": ", at);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

ScenarioError::ScenarioError(std::string message, std::optional<TextPosition> position)
    : std::runtime_error(position ? std::to_string(position->line) + ":" +
                                        std::to_string(position->column) + ": " + message
                                  : message),
      message_(std::move(message)),
      position_(position) {}

Scenario parse_scenario(std::string_view json_text) {
  json doc;
  try {
    doc = json::parse(json_text.begin(), json_text.end());
  } catch (const json::parse_error& e) {
    throw ScenarioError("malformed JSON: " + parse_error_detail(e.what()),
                        position_at(json_text, e.byte));
  }

  const Fields top(doc, "",
                   {"description", "seed", "device", "platform", "application", "host", "bundle",
                    "preferences", "steps"});
  Scenario s;
  if (const json* v = top.find("description")) s.description = string(*v, "description");
  if (const json* v = top.find("seed")) {
    if (!v->is_number_unsigned()) fail("seed must be an integer of at least 0");
    s.config.seed = v->get<std::uint64_t>();
  }
  if (const json* v = top.find("device")) s.config.device = parse_device(*v);
  if (const json* v = top.find("platform")) s.config.platform = parse_platform(*v);
  if (const json* v = top.find("application")) s.config.application = parse_application(*v);
  if (const json* v = top.find("host")) s.config.host = parse_host(*v);
  if (const json* v = top.find("bundle")) s.config.bundle = parse_bundle(*v);
  if (const json* v = top.find("preferences")) s.config.preferences = parse_preferences(*v);
  if (const json* v = top.find("steps")) {
    if (!v->is_array()) fail("steps must be an array");
    for (std::size_t i = 0; i < v->size(); ++i) {
      s.steps.push_back(parse_step((*v)[i], element("steps", i)));
    }
  }
  return s;
}

void run_step(const Step& step, SimLayer& sim) {
  sim.journal().add("step " + step.description);
  step.run(sim);
}

}  // namespace moravale::sim
