/*
 * Holds the visitors' configuration as compile-time constants and offers it in two forms. C++
 * callers get a reference to the constant itself, while scripts get tables that `config_values`
 * builds from it and the "npc_configs" module places in the loading environment. Data flows one
 * way, from the constants to the tables, so an edit to the constants reaches both forms.
 */
#include "visitors/npc_configs.h"

#include "core/layer.h"
#include "host/script/env.h"
#include "host/script/table.h"

namespace moravale::visitors {
namespace {

// These arrays have static storage, so views of them stay valid for the whole run.
constexpr std::string_view kTypes[] = {"fennick", "druvo", "valka"};
constexpr std::string_view kIdleEvents[] = {"idle_2", "idle_3", "idle_4"};
constexpr std::string_view kWalks2[] = {"npc_track_walk_2_1.xml", "npc_track_walk_2_2.xml",
                                        "npc_track_walk_2_3.xml"};
constexpr std::string_view kWalks1[] = {"npc_track_walk_1_1.xml", "npc_track_walk_1_2.xml",
                                        "npc_track_walk_1_3.xml"};

// Both routes use this one value, so a change here affects both.
constexpr IdleConfig kIdle{"idle_1", kIdleEvents, "", 5000};

// Values are matched to members by position, and the track rows all have the same form, so two
// swapped rows still compile but send the character along the wrong track. The list order matters
// too: the route at index 0 here becomes element 1 of the script's `sequences`.
constexpr RouteConfig kRoutes[] = {
    {{"npc_track_in_1_2.xml", "move"},
     {"npc_track_in_2_2.xml", "move"},
     {"npc_track_in_3_2.xml", "move"},
     {"npc_track_out_1_2.xml", "move"},
     {"npc_track_out_2_2.xml", "move"},
     {"npc_track_out_3_2.xml", "move"},
     kIdle},
    {{"npc_track_in_1.xml", "move"},
     {"npc_track_in_2.xml", "move"},
     {"npc_track_in_3.xml", "move"},
     {"npc_track_out_1.xml", "move"},
     {"npc_track_out_2.xml", "move"},
     {"npc_track_out_3.xml", "move"},
     kIdle},
};

// The index and the number in the file names do not agree: place 0 uses the tracks numbered 2 and
// place 1 those numbered 1. Each place must keep its own walks, `kWalks2` with the first and
// `kWalks1` with the second.
constexpr PlaceConfig kPlaces[] = {
    {{"npc_track_parking_2.xml", "move"},
     {"npc_track_parking_out_2.xml", "move"},
     IdleMoveConfig{kWalks2, "move"}},
    {{"npc_track_parking_1.xml", "move"},
     {"npc_track_parking_out_1.xml", "move"},
     IdleMoveConfig{kWalks1, "move"}},
};

constexpr NpcConfigs kConfigs{kTypes, kTypes, {}, {}, "chatter", kRoutes, kPlaces, "done"};

// An empty span gives an empty table and not nil, so a script can walk over the list without
// checking it first.
script::Value list_value(std::span<const std::string_view> names) {
  auto t = script::Table::make();
  for (std::string_view n : names) t->push(script::Value(n));
  return script::Value(t);
}

// A walk as the script world writes it: a list of one step.
script::Value walk_value(const ConfigStep& step) {
  auto animation = script::Table::make();
  animation->set("name", script::Value(step.animation));
  animation->set("loop", script::Value(step.loop));
  auto s = script::Table::make();
  s->set("spline", script::Value(step.spline));
  s->set("animation", script::Value(animation));
  auto list = script::Table::make();
  list->push(script::Value(s));
  return script::Value(list);
}

// The same step without its enclosing list. Taking element 1 of `walk_value` keeps the layout of a
// step defined in one place.
script::Value step_value(const ConfigStep& step) { return walk_value(step).as_table()->get(1); }

// The configuration as the script world writes it.
struct ConfigValues {
  script::Value supported_npc_room_0;
  script::Value supported_npc_room_1;
  script::Value supported_npc_event_specific;
  script::Value dialog_animation;
  script::Value accept;
  script::Value sequences;
  script::Value final_positions;
};

ConfigValues config_values(const NpcConfigs& c) {
  ConfigValues v;
  v.supported_npc_room_0 = list_value(c.supported_npc_room_0);
  v.supported_npc_room_1 = list_value(c.supported_npc_room_1);
  v.supported_npc_event_specific = list_value(c.supported_npc_event_specific);
  v.dialog_animation = script::Value(c.dialog_animation);
  v.accept = script::Value(c.accept);
  auto sequences = script::Table::make();
  for (const RouteConfig& r : c.sequences) {
    auto route = script::Table::make();
    // The walks of a route are lists of one step, whereas `park_in` and `park_out` of a place
    // below are bare steps. Scripts index the two differently, so the forms must not be mixed.
    route->set("move_in", walk_value(r.move_in));
    route->set("cross_in", walk_value(r.cross_in));
    route->set("move_in_1", walk_value(r.move_in_1));
    route->set("move_out", walk_value(r.move_out));
    route->set("cross_out", walk_value(r.cross_out));
    route->set("move_out_1", walk_value(r.move_out_1));
    // Built anew for each route, so the script's routes hold separate idle tables although the
    // constants share `kIdle`.
    auto idle = script::Table::make();
    idle->set("main", script::Value(r.idle.main));
    idle->set("events", list_value(r.idle.events));
    idle->set("wait_time", script::Value(r.idle.wait_time));
    route->set("idle", script::Value(idle));
    sequences->push(script::Value(route));
  }
  v.sequences = script::Value(sequences);
  auto places = script::Table::make();
  for (const PlaceConfig& p : c.final_positions) {
    auto place = script::Table::make();
    place->set("park_in", step_value(p.park_in));
    place->set("park_out", step_value(p.park_out));
    // A place without idle walks gets no `idle_move` key at all, which a script reads as nil.
    if (p.idle_move) {
      auto move = script::Table::make();
      move->set("splines", list_value(p.idle_move->splines));
      // One animation serves all the splines of the place, so it stands beside the list and not
      // inside each entry.
      auto animation = script::Table::make();
      animation->set("name", script::Value(p.idle_move->animation));
      animation->set("loop", script::Value(p.idle_move->loop));
      move->set("animation", script::Value(animation));
      place->set("idle_move", script::Value(move));
    }
    places->push(script::Value(place));
  }
  v.final_positions = script::Value(places);
  return v;
}

}  // namespace

const NpcConfigs& game_npc_configs() { return kConfigs; }

// Only registers the loader; no table is built until a script loads the module.
void register_npc_configs(core::Layer&, script::ModuleTable& table) {
  table.register_module("npc_configs", [](script::ModuleLoad& load) {
    // Built at the first load and shared by every load after it, in any
    // layer: the configuration is constant and nothing writes these tables.
    static const ConfigValues kValues = config_values(kConfigs);
    // Each environment receives the same tables, so a script that wrote into one would change it
    // for every other layer.
    load.env.set("supported_npc_room_0", kValues.supported_npc_room_0);
    load.env.set("supported_npc_room_1", kValues.supported_npc_room_1);
    load.env.set("supported_npc_event_specific", kValues.supported_npc_event_specific);
    load.env.set("dialog_animation", kValues.dialog_animation);
    load.env.set("accept", kValues.accept);
    load.env.set("sequences", kValues.sequences);
    load.env.set("final_positions", kValues.final_positions);
    // The module answers nil, as its results are the names set in the environment.
    return script::Value();
  });
}

}  // namespace moravale::visitors
