/*
 * Reads the tutorial guide's host settings from JSON and builds the steps that play the shop, the
 * field objects, the tool bubble, the touch capture and the main screen. Settings pass through
 * kGuideKeys into HostConfig::tutorial_guide. Steps pass through kSteps, where a parser checks its
 * JSON at once and returns a lambda holding copies of the parsed values. When run, the lambdas
 * drive the host's SimTutorialGuide or fire a quest event inside the UI's dispatch. Order matters
 * between steps: shop actions other than open need a shop that is open, and a successful buy
 * switches on the buy tool that a later place uses.
 */
#include "sim/tutorial/tutorial_guide_scenario.h"

#include <string>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_guide_host.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// --- host.tutorial_guide

void read_positions(const json& v, const std::string& path, TutorialGuideConfig& c) {
  require_object(v, path);
  for (const auto& [id, p] : v.items()) {
    const std::string pp = child(path, id);
    // JSON object keys are text, so the id is converted: the key "12" becomes the number 12 under
    // which the position is stored.
    c.positions[number_key(id, pp, "an object id")] = point_of_json(p, pp);
  }
}

// Appends to whatever the config already holds, unlike read_categories, which replaces the list.
void read_just_built(const json& v, const std::string& path, TutorialGuideConfig& c) {
  if (!v.is_array()) fail(path + " must be an array");
  for (std::size_t i = 0; i < v.size(); ++i) c.just_built.push_back(number(v[i], element(path, i)));
}

// Shared by the bubble's and the shop's item maps. Entries are set one at a time, so a key already
// in the map is overwritten and the others stay.
void read_rect_map(const json& v, const std::string& path,
                   std::map<std::string, host::Rect, std::less<>>& out) {
  require_object(v, path);
  for (const auto& [key, r] : v.items()) out[key] = rect_of_json(r, child(path, key));
}

void read_bubble_items(const json& v, const std::string& path, TutorialGuideConfig& c) {
  read_rect_map(v, path, c.bubble_items);
}

void read_shop_items(const json& v, const std::string& path, TutorialGuideConfig& c) {
  read_rect_map(v, path, c.shop_items);
}

void read_bubble_layouts(const json& v, const std::string& path, TutorialGuideConfig& c) {
  require_object(v, path);
  for (const auto& [state, layout] : v.items()) {
    const std::string p = child(path, state);
    // As with positions, the state arrives as a text key and is stored as a number; the value is
    // the layout's name.
    c.bubble_layouts[number_key(state, p, "a state")] = string(layout, p);
  }
}

void read_bubble_rect(const json& v, const std::string& path, TutorialGuideConfig& c) {
  c.bubble_rect = rect_of_json(v, path);
}

void read_categories(const json& v, const std::string& path, TutorialGuideConfig& c) {
  if (!v.is_array()) fail(path + " must be an array");
  // The given list replaces the config's own categories instead of extending them. An empty array
  // therefore leaves the shop without categories.
  c.shop_categories.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    c.shop_categories.push_back(static_cast<int>(integer(v[i], element(path, i), 0, kIntMax)));
}

// Each row ties a JSON key to the function that checks and stores it. The bounds are part of the
// row: scroll_ticks accepts 0, while cell_size must be above zero. The table sits at namespace
// scope because section takes it as a template argument below.
constexpr Binding<TutorialGuideConfig> kGuideKeys[] = {
    {"positions", read_positions},
    {"just_built", read_just_built},
    {"phi", member<&TutorialGuideConfig::phi>},
    {"zoom", member<&TutorialGuideConfig::zoom>},
    {"min_zoom", member<&TutorialGuideConfig::min_zoom>},
    {"max_zoom", member<&TutorialGuideConfig::max_zoom>},
    {"scroll_ticks", at_least<0, &TutorialGuideConfig::scroll_ticks>},
    {"phi_ticks", at_least<0, &TutorialGuideConfig::phi_ticks>},
    {"cell_size", above_zero<&TutorialGuideConfig::cell_size>},
    {"multi_tool", member<&TutorialGuideConfig::multi_tool>},
    {"bubble_rect", read_bubble_rect},
    {"bubble_items", read_bubble_items},
    {"bubble_layout", member<&TutorialGuideConfig::bubble_layout>},
    {"bubble_layouts", read_bubble_layouts},
    {"shop_categories", read_categories},
    {"shop_category", at_least<0, &TutorialGuideConfig::shop_category>},
    {"shop_keeps_last_category", member<&TutorialGuideConfig::shop_keeps_last_category>},
    {"shop_items", read_shop_items},
};

constexpr HostKey kHostKeys[] = {
    {"tutorial_guide", section<kGuideKeys, &HostConfig::tutorial_guide>},
};

// --- Steps.

std::string num(double d) { return script::number_to_text(d); }

// Fires the event with a count of 1 inside the UI's dispatch, so callers need no dispatch of their
// own.
void fire(SimLayer& sim, const std::string& event) {
  sim.host().ui().dispatch([&] { sim.host().framework().fire_quest_event(event, 1); });
}

// {"shop": "open" | "close" | "destroy" | {"tab": n} | {"pick": type} |
// {"put_back": type} | {"buy": type}}
Step parse_shop_step(const json& j, const std::string& path) {
  // A plain string names an action without an argument, and an object with exactly one key names
  // an action with one. The forms do not mix: "tab" as a string and {"open": 1} both fail as
  // unknown actions.
  const Fields f(j, path, {"shop"});
  const json& v = j.at("shop");
  const std::string vp = f.path("shop");
  std::string action;
  std::string type;
  int category = 0;
  if (v.is_string()) {
    action = string(v, vp);
    if (action != "open" && action != "close" && action != "destroy")
      fail(vp + ": unknown shop action '" + action + "'");
  } else {
    require_object(v, vp);
    if (v.size() != 1) fail(vp + " must hold one action");
    // Reading the first entry is sound only after the size test above, which also turns away an
    // empty object.
    action = v.begin().key();
    const std::string ap = child(vp, action);
    if (action == "tab") {
      category = static_cast<int>(integer(v.begin().value(), ap, 0, kIntMax));
    } else if (action == "pick" || action == "put_back" || action == "buy") {
      type = string(v.begin().value(), ap);
    } else {
      fail(ap + ": unknown shop action");
    }
  }
  // The line carries just the argument that applies: {"tab": 2} gives "shop tab 2", and {"buy":
  // "bakery"} gives "shop buy bakery".
  std::string line = "shop " + action;
  if (action == "tab") line += " " + num(category);
  if (!type.empty()) line += " " + type;
  return Step{"shop", line, [action, type, category](SimLayer& sim) {
                SimTutorialGuide& guide = sim.host().guide();
                // Opening comes before the lookup below because it needs no shop yet. The dialog
                // is opened first and the button's click event follows, so listeners of that event
                // run after open_shop has returned.
                if (action == "open") {
                  guide.open_shop();
                  fire(sim, "button_shop:click");
                  return;
                }
                // The local shared pointer keeps the dialog alive through close and destroy, even
                // if the guide lets go of it meanwhile.
                const std::shared_ptr<SimShopDialog> shop = guide.shop();
                if (!shop) {
                  sim.journal().add("shop " + action + " -> no shop open");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  if (action == "close") {
                    shop->close();
                  } else if (action == "destroy") {
                    sim.journal().add("ui_shop destroyed by the host");
                    shop->destroy();
                  } else if (action == "tab") {
                    shop->choose_tab(category);
                  } else if (action == "pick") {
                    shop->pick_up(type);
                  } else if (action == "put_back") {
                    // Put back and buy end the chain, and buy is reached without a test of its
                    // name. An action added to the parser needs its own branch before this point,
                    // or it would buy.
                    shop->put_back(type);
                  } else if (shop->buy(type)) {
                    // The tool goes on only when buy reports success; a refused purchase leaves it
                    // as it was.
                    guide.set_buy_tool(true);
                  }
                });
              }};
}

// Shared by place and field_object. The id and type_name are required; without a state the
// declaration keeps its default. The position comes back through the out parameter and stays empty
// when the JSON has none, which the guide receives as an empty optional.
FieldObjectDecl read_object_decl(const json& v, const std::string& path,
                                 std::optional<host::Point>& position) {
  const Fields f(v, path, {"id", "type_name", "state", "position"});
  FieldObjectDecl o;
  if (!f.find("id") || !f.find("type_name")) fail(path + " needs 'id' and 'type_name'");
  f.get("id", o.id);
  f.get("type_name", o.type_name);
  f.get("state", o.state);
  if (const json* p = f.find("position")) position = point_of_json(*p, f.path("position"));
  return o;
}

// {"place": {"id", "type_name", "state", "position"}}: the bought object is
// placed with the buy tool, which goes off.
Step parse_place_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"place"});
  std::optional<host::Point> position;
  const FieldObjectDecl o = read_object_decl(j.at("place"), f.path("place"), position);
  return Step{"place", "place " + o.type_name + " " + num(o.id),
              [o, position](SimLayer& sim) { sim.host().guide().place(o, position); }};
}

// {"field_object": {...}} adds an object; {"field_state": {"id", "state"}}
// changes one.
Step parse_field_object_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"field_object"});
  std::optional<host::Point> position;
  const FieldObjectDecl o =
      read_object_decl(j.at("field_object"), f.path("field_object"), position);
  return Step{"field_object", "field_object " + o.type_name + " " + num(o.id),
              [o, position](SimLayer& sim) { sim.host().guide().add_object(o, position); }};
}

Step parse_field_state_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"field_state"});
  const json& v = j.at("field_state");
  const Fields g(v, f.path("field_state"), {"id", "state"});
  // Both fields are required, so the zeros below are only starting values and never reach the
  // guide.
  if (!g.find("id") || !g.find("state")) fail(f.path("field_state") + " needs 'id' and 'state'");
  double id = 0;
  double state = 0;
  g.get("id", id);
  g.get("state", state);
  return Step{"field_state", "field_state " + num(id) + " " + num(state),
              [id, state](SimLayer& sim) { sim.host().guide().set_state(id, state); }};
}

// {"tool_bubble": id} opens the bubble of the object as the player's tap
// would; {"tool_bubble": "close"} closes it.
Step parse_tool_bubble_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tool_bubble"});
  const json& v = j.at("tool_bubble");
  // An empty id stands for "close", so the lambda needs no separate flag and an object with id 0
  // can still be opened.
  std::optional<double> id;
  if (v.is_string()) {
    if (string(v, f.path("tool_bubble")) != "close")
      fail(f.path("tool_bubble") + " must be an object id or \"close\"");
  } else {
    id = number(v, f.path("tool_bubble"));
  }
  return Step{"tool_bubble", id ? "tool_bubble " + num(*id) : "tool_bubble close",
              [id](SimLayer& sim) {
                SimTutorialGuide& guide = sim.host().guide();
                if (!id) {
                  guide.close_bubble();
                  return;
                }
                // The record is made anew at each run and holds nothing but the id, so whatever
                // show_object_bubble needs beyond it has to be found through that id.
                auto record = script::Table::make();
                record->set("id", script::Value(*id));
                guide.show_object_bubble(script::Value(record));
              }};
}

// {"drag_tool": "start" | "end"}: the host's events of a drag from the bubble.
Step parse_drag_tool_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"drag_tool"});
  const std::string what = string(j.at("drag_tool"), f.path("drag_tool"));
  if (what != "start" && what != "end") fail(f.path("drag_tool") + " must be \"start\" or \"end\"");
  // The event is chosen while parsing: "start" gives bubble:move_tool and "end" gives
  // bubble:move_tool_end. The step only fires it and moves no widget itself.
  const std::string event = what == "start" ? "bubble:move_tool" : "bubble:move_tool_end";
  return Step{"drag_tool", "drag_tool " + what, [event](SimLayer& sim) { fire(sim, event); }};
}

// {"touch_capture": true | false}: a widget holds the touch capture, or lets it go.
Step parse_touch_capture_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"touch_capture"});
  const bool held = boolean(j.at("touch_capture"), f.path("touch_capture"));
  return Step{"touch_capture", std::string("touch_capture ") + (held ? "held" : "released"),
              [held](SimLayer& sim) { sim.host().guide().set_capture(held); }};
}

// {"main_screen": [x, y, w, h]}: the main screen with its shop button there.
Step parse_main_screen_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"main_screen"});
  const host::Rect button = rect_of_json(j.at("main_screen"), f.path("main_screen"));
  return Step{"main_screen", "main_screen",
              [button](SimLayer& sim) { sim.host().guide().show_main_screen(button); }};
}

// The name in a row has to equal the key its parser reads, since the parser looks that key up
// again in the step's JSON.
constexpr StepKind kSteps[] = {
    {"main_screen", parse_main_screen_step},
    {"shop", parse_shop_step},
    {"place", parse_place_step},
    {"field_object", parse_field_object_step},
    {"field_state", parse_field_state_step},
    {"tool_bubble", parse_tool_bubble_step},
    {"drag_tool", parse_drag_tool_step},
    {"touch_capture", parse_touch_capture_step},
};

}  // namespace

ScenarioKinds tutorial_guide_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
