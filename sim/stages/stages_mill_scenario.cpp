/*
 * Reads the factories' part of the host section and turns the `factory` and `site` steps into
 * player inputs on the simulated host. Parsing checks the shape of the JSON and captures plain
 * values; objects and factories are looked up when the step runs, so the effects of earlier steps
 * count. An input first needs its target to exist, then passes the checks that apply to it (fader,
 * gate, enabled cells), and only then changes state. A refused input changes no counts or object
 * states, and the scenario goes on.
 */
#include "sim/stages/stages_mill_scenario.h"

#include <memory>
#include <optional>
#include <string>

#include "host/object_factory.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/stages/stages_mill_factories.h"
#include "sim/tutorial_guide_host.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;
using host::kel::kel_action;

// Marks a type as a building site; the name without it is the type of the finished building.
constexpr std::string_view kBuildsiteSuffix = "_buildsite";

std::string num(double d) { return script::number_to_text(d); }

double id_of_text(const std::string& text, const std::string& path) {
  std::size_t used = 0;
  double id = 0;
  try {
    // stod stops at the first character it cannot use and reports how far it got. "12" uses 2 of 2
    // characters and passes; "12a" uses 2 of 3 and is rejected below.
    id = std::stod(text, &used);
  } catch (const std::exception&) {
    // Text without a number, or one out of range, makes stod throw; a zero here leads to the same
    // error as other bad ids.
    used = 0;
  }
  if (used == 0 || used != text.size()) fail(path + ": an object id must be a number");
  return id;
}

// The three counts of a factory: any JSON value; a key left out is absent.
void read_counts(const Fields& f, FactoryDecl& out, bool absent_by_default) {
  // With the flag set, {"set": 5, "crafted_items_count": 1} gives nil, 1 and nil. Without it, a
  // missing key leaves what `out` already holds.
  if (absent_by_default) {
    out.crafting_items_count = script::Value();
    out.crafted_items_count = script::Value();
    out.crafted_items_visible_count = script::Value();
  }
  if (const json* v = f.find("crafting_items_count"))
    out.crafting_items_count = payload(*v, f.path("crafting_items_count"));
  if (const json* v = f.find("crafted_items_count"))
    out.crafted_items_count = payload(*v, f.path("crafted_items_count"));
  if (const json* v = f.find("crafted_items_visible_count"))
    out.crafted_items_visible_count = payload(*v, f.path("crafted_items_visible_count"));
}

// --- host.stages_mill

void read_factories(const json& v, const std::string& path, StagesMillConfig& c) {
  require_object(v, path);
  for (const auto& [id, item] : v.items()) {
    const std::string p = child(path, id);
    const Fields f(item, p,
                   {"recipe", "product", "crafting_items_count", "crafted_items_count",
                    "crafted_items_visible_count"});
    FactoryDecl d;
    if (!f.find("recipe") || !f.find("product")) fail(p + " needs 'recipe' and 'product'");
    f.get("recipe", d.recipe);
    f.get("product", d.product);
    // A factory without the visible count is a host that has no such field.
    if (!f.find("crafted_items_visible_count")) d.crafted_items_visible_count = script::Value();
    // Passing false keeps the values already in `d` for missing keys: 0 for the crafting and
    // crafted counts, nil for the visible one.
    read_counts(f, d, false);
    // Keys are compared as numbers, so "5" and "5.0" name one factory and the one read later
    // replaces the other.
    c.factories[id_of_text(id, p)] = d;
  }
}

void read_menu_items(const json& v, const std::string& path, StagesMillConfig& c) {
  require_object(v, path);
  // The listed items replace the default ones instead of adding to them; an empty object leaves
  // the menu without items.
  c.craft_menu_items.clear();
  for (const auto& [tag, r] : v.items())
    c.craft_menu_items[tag] = rect_of_json(r, child(path, tag));
}

void read_icon_rect(const json& v, const std::string& path, StagesMillConfig& c) {
  c.ready_icon_rect = rect_of_json(v, path);
}

constexpr Binding<StagesMillConfig> kMillKeys[] = {
    {"factories", read_factories},
    {"craft_menu_items", read_menu_items},
    {"ready_icon_rect", read_icon_rect},
    {"multi_tool_opens_shop", member<&StagesMillConfig::multi_tool_opens_shop>},
};

}  // namespace

void read_stages_mill(const json& v, const std::string& path, HostConfig& out) {
  section<kMillKeys, &HostConfig::stages_mill>(v, path, out);
}

namespace {

// --- The player's inputs.

const FieldObjectDecl* field_object(SimLayer& sim, double id) {
  for (const FieldObjectDecl& o : sim.host().host_config().npc.field_objects) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

script::TableRef record_of(const FieldObjectDecl& o) {
  auto t = script::Table::make();
  t->set("id", script::Value(o.id));
  t->set("state", script::Value(o.state));
  t->set("type_name", script::Value(o.type_name));
  return t;
}

void fire(SimLayer& sim, std::string_view event) {
  sim.host().ui().dispatch([&] { sim.host().framework().fire_quest_event(event, 1); });
}

// Where the player taps a field object: the middle of its screen rect.
host::Point screen_point(SimLayer& sim, double id) {
  const auto& rects = sim.host().host_config().tutorial_kit.screen_rects;
  // Rects are keyed by the id as text: object 12 is looked up under "12". An object without a rect
  // is tapped at 0,0.
  auto it = rects.find(num(id));
  return it == rects.end() ? host::Point{0, 0} : it->second.center();
}

bool on_top(SimLayer& sim, std::string_view tag) {
  return sim.host().ui().top_desktop()->find_existing(tag) != nullptr;
}

}  // namespace

// {"factory": {"tap" | "drag" | "speed_up" | "collect": id}} or
// {"factory": {"set": id, "crafting_items_count": .., ...}}.
Step parse_factory_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"factory"});
  const json& v = j.at("factory");
  const std::string vp = f.path("factory");
  const Fields g(v, vp,
                 {"tap", "drag", "speed_up", "collect", "set", "crafting_items_count",
                  "crafted_items_count", "crafted_items_visible_count"});
  std::string action;
  // The loop runs through all the names even after a match, so that a second action is noticed:
  // with both "tap" and "drag" present, "drag" finds `action` already filled and parsing fails.
  for (const std::string_view a : {"tap", "drag", "speed_up", "collect", "set"}) {
    if (g.find(a)) {
      if (!action.empty()) fail(vp + " must hold one action");
      action = std::string(a);
    }
  }
  if (action.empty()) fail(vp + " needs one of 'tap', 'drag', 'speed_up', 'collect', 'set'");
  double id = 0;
  g.get(action, id);
  FactoryDecl counts;
  // Counts left out of a `set` become nil rather than keeping their current values, because
  // set_counts() copies all three.
  if (action == "set") read_counts(g, counts, true);
  return Step{
      "factory", "factory " + action + " " + num(id), [=](SimLayer& sim) {
        SimProduction& factories = sim.host().factories();
        const FieldObjectDecl* o = field_object(sim, id);
        FactoryDecl* fd = factories.factory(id);
        // Both are needed: the object on the field gives the record for the gate, the declaration
        // gives the queue.
        if (!o || !fd) {
          sim.journal().add("factory " + num(id) + " -> no such factory");
          return;
        }
        const script::Value record(record_of(*o));
        const std::string what = "factory " + action + " " + num(id);
        auto refused = [&](const std::string& why) {
          sim.journal().add("input refused " + what + ": " + why);
        };
        // The bubble's elements and the ready icon lie above the
        // fader: only the gate is asked of them.
        if (action == "set") {
          // A set stands for a change on the host's side, not a player's input, so neither the
          // fader nor the gate is asked.
          factories.set_counts(id, counts);
        } else if (action == "tap") {
          // The gate is not asked when the fader has already stopped the tap.
          if (!fader_lets_through(sim, screen_point(sim, id), what) ||
              !gate_allows_action(sim, record, kel_action::action_show_craft_menu, what))
            return;
          // The craft menu is built inside the tool bubble, so the object's bubble is requested
          // first. If none is open afterwards, build_craft_menu() adds nothing.
          if (host::MultiTool* multi = sim.host().guide().multi_tool()) {
            sim.host().ui().dispatch([&] { multi->show_object_bubble(record); });
          }
          factories.build_craft_menu();
        } else if (action == "drag") {
          // By default "slot0" is one of the craft menu's items, so a drag needs an earlier tap. A
          // scenario that lists its own menu items has to keep this tag for drags to work, and
          // "speedup_button_touch" for speed-ups.
          if (!on_top(sim, "slot0")) return refused("no craft menu");
          fire(sim, "bubble:move_tool");
          // Two questions in turn: may this recipe's button be used, and may something be put into
          // this factory. The second is asked only after a yes to the first.
          if (gate_allows_bubble_element(sim, "crafting_item_button", fd->recipe, what) &&
              gate_allows_action(sim, record, kel_action::action_put, what)) {
            factories.start(id);
          }
          // Fired whether or not the gate agreed, so a started drag also gets its end.
          fire(sim, "bubble:move_tool_end");
        } else if (action == "speed_up") {
          if (!on_top(sim, "speedup_button_touch")) return refused("no speed-up button");
          if (!gate_allows_bubble_element(sim, "main_crafting_queue_button", fd->recipe, what) ||
              !gate_allows_action(sim, record, kel_action::action_accelerate, what))
            return;
          factories.finish(id);
        } else {
          // sync_icon() keeps the icon only while the crafted count is above zero, so its presence
          // also tells that an item is waiting.
          if (!factories.ready_icon(id)) return refused("no ready icon");
          if (!gate_allows_action(sim, record, kel_action::action_pick, what)) return;
          // The counts drop before the barn event fires, so its handlers already see the new ones.
          factories.collect(id);
          fire(sim, fd->product + ":change_barn");
        }
      }};
}

// {"site": {"speed_up": id}}: the clock of the site's progress bubble
// pressed; {"site": {"complete": id}}: the completing tap;
// {"site": {"drop": {"id", "type_name", "state", "position"}}}: the buy tool
// drops the bought object on the field, refused off the tutorial's cells.
Step parse_site_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"site"});
  const json& v = j.at("site");
  const std::string vp = f.path("site");
  const Fields g(v, vp, {"speed_up", "complete", "drop"});
  double id = 0;
  std::string action;
  FieldObjectDecl drop;
  std::optional<host::Point> position;
  if (g.find("speed_up")) {
    action = "speed_up";
  } else if (g.find("complete")) {
    action = "complete";
  } else if (const json* d = g.find("drop")) {
    action = "drop";
    const Fields h(*d, g.path("drop"), {"id", "type_name", "state", "position"});
    if (!h.find("id") || !h.find("type_name") || !h.find("position"))
      fail(g.path("drop") + " needs 'id', 'type_name' and 'position'");
    h.get("id", drop.id);
    h.get("type_name", drop.type_name);
    // The state may be left out; the declaration's own default then stands.
    h.get("state", drop.state);
    const json& p = *h.find("position");
    if (!p.is_array() || p.size() != 2) fail(h.path("position") + " must be [x, y]");
    position = host::Point{number(p[0], element(h.path("position"), 0)),
                           number(p[1], element(h.path("position"), 1))};
  } else {
    fail(vp + " needs one of 'speed_up', 'complete', 'drop'");
  }
  // A drop carries its id inside its own object; the other two actions have the id as their value.
  if (action != "drop") g.get(action, id);
  const std::string line = action == "drop" ? "site drop " + drop.type_name + " " + num(drop.id)
                                            : "site " + action + " " + num(id);
  return Step{
      "site", line, [=](SimLayer& sim) {
        SimTutorialGuide& guide = sim.host().guide();
        if (action == "drop") {
          auto t = sim.layer().has_game() ? sim.layer().game().tutorial : nullptr;
          // Without a game or a tutorial nothing limits the drop, so it starts out as allowed.
          bool inside = true;
          if (t) {
            sim.host().ui().dispatch([&] {
              // Leaves only the lambda, with `inside` still true: a tutorial that does not need
              // enabled cells does not limit the drop.
              if (!t->get_need_enabled_cells()) return;
              const script::TableRef info =
                  sim.host().framework().object_factory().get_object_info_by_type_name(
                      drop.type_name);
              // An unknown type or a missing size counts as 0, and then only the position itself
              // has to lie in a cell rect.
              const double w = info ? info->get_number("width").value_or(0) : 0;
              const double h = info ? info->get_number("height").value_or(0) : 0;
              // From here a rect has to allow the drop; an empty list refuses it.
              inside = false;
              for (const host::Rect& r : t->get_enabled_cells()) {
                // The whole footprint must fit into a single rect. For a rect at 0,0 of 5 by 5, a
                // 2 by 2 object at 3,3 fits (3 + 2 <= 5), while at 4,3 it sticks out (4 + 2 > 5).
                // Two adjoining rects do not add up.
                if (position->x >= r.x && position->y >= r.y && position->x + w <= r.x + r.w &&
                    position->y + h <= r.y + r.h)
                  inside = true;
              }
            });
          }
          if (!inside) {
            sim.journal().add("input refused site drop " + drop.type_name + " at " +
                              num(position->x) + "," + num(position->y) +
                              ": off the enabled cells");
            return;
          }
          guide.place(drop, position);
          return;
        }
        const FieldObjectDecl* o = field_object(sim, id);
        // The type name decides what is a site, so a building that has been completed no longer
        // counts as one.
        if (!o || !o->type_name.ends_with(kBuildsiteSuffix)) {
          sim.journal().add("site " + action + " " + num(id) + " -> no such site");
          return;
        }
        const std::string what = "site " + action + " " + num(id);
        if (action == "speed_up") {
          // The clock of the site's open progress bubble, above the fader.
          if (o->state != 1 || !on_top(sim, "clock")) {
            sim.journal().add("input refused " + what + ": no progress clock");
            return;
          }
          // State 2 is the one the `complete` action requires, so a speed-up prepares the
          // completing tap.
          guide.set_state(id, 2);
          return;
        }
        if (o->state != 2) {
          sim.journal().add("input refused " + what + ": not waiting for completion");
          return;
        }
        if (!fader_lets_through(sim, screen_point(sim, id), what) ||
            !gate_allows_action(sim, script::Value(record_of(*o)),
                                kel_action::action_complete_building, what))
          return;
        // field_object() hands out a const pointer for reading; changes go through
        // edit_field_objects().
        for (FieldObjectDecl& e : edit_field_objects(sim.host().host_config().npc.field_objects)) {
          if (e.id != id) continue;
          // Relies on the suffix check above: "mill_buildsite" has 14 characters, the suffix 10,
          // and the remaining 4 give "mill".
          e.type_name.resize(e.type_name.size() - kBuildsiteSuffix.size());
          e.state = 0;
          sim.journal().add("field object " + num(id) + " becomes " + e.type_name);
        }
      }};
}

}  // namespace moravale::sim
