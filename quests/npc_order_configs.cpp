/*
 * Holds the fixed rows of the quest characters and turns a row into the nested script table a
 * character plays. Small helpers build an animation, wrap it in a step and put the step in a list,
 * so that each action has the same outer shape. The lookups give out constant static data, while
 * each table built is new.
 */
#include "quests/npc_order_configs.h"

#include <algorithm>
#include <string>

#include "host/script/value.h"

namespace moravale::quests {
namespace {

using script::Table;
using script::TableRef;
using script::Value;

// A row without a third value has no "danger": garrow has two tracks and no danger, pemble two
// tracks and danger.
constexpr NpcOrderConfig kConfigs[] = {
    {"garrow", 2},   {"pemble", 2, true}, {"zimba", 1},  {"hamster", 1},
    {"hamster1", 1}, {"hamster2", 1},     {"torvy", 1},  {"wendo", 1},
    {"hulgar", 1},   {"kestrin", 1},      {"roswyn", 1},
};

TableRef animation(std::string_view name) {
  TableRef a = Table::make();
  a->set("name", Value(std::string(name)));
  a->set("loop", Value(true));
  return a;
}

// A list of one step.
TableRef one_step(TableRef step) {
  TableRef list = Table::make();
  list->set(1, Value(std::move(step)));
  return list;
}

TableRef animation_step(std::string_view name) {
  TableRef step = Table::make();
  step->set("animation", Value(animation(name)));
  return one_step(std::move(step));
}

}  // namespace

std::span<const NpcOrderConfig> npc_order_configs() { return kConfigs; }

const NpcOrderConfig* find_npc_order_config(std::string_view type) {
  const auto* it = std::find_if(std::begin(kConfigs), std::end(kConfigs),
                                [type](const NpcOrderConfig& c) { return c.type == type; });
  return it == std::end(kConfigs) ? nullptr : it;
}

// For "garrow" and 2 this gives "mora_npc_oder_track_garrow_2.xml"; `n` is not checked against the
// row.
std::string npc_order_track_file(std::string_view type, int n) {
  return "mora_npc_oder_track_" + std::string(type) + "_" + std::to_string(n) + ".xml";
}

// zimba gets `type`, `idle`, `show_1` and `hide_1`; pemble also gets `show_2`, `hide_2` and
// `danger`. No `name` is set, so the registry falls back to the type as the key.
TableRef make_npc_order_config_table(const NpcOrderConfig& config) {
  TableRef t = Table::make();
  t->set("type", Value(std::string(config.type)));
  t->set("idle", Value(animation_step("idle_1")));
  for (int n = 1; n <= config.tracks; ++n) {
    const std::string file = npc_order_track_file(config.type, n);
    TableRef show = Table::make();
    show->set("spline", Value(file));
    show->set("animation", Value(animation("move")));
    t->set("show_" + std::to_string(n), Value(one_step(std::move(show))));
    TableRef track = Table::make();
    track->set("file", Value(file));
    track->set("reverse", Value(true));
    TableRef hide = Table::make();
    hide->set("spline", Value(std::move(track)));
    hide->set("animation", Value(animation("move")));
    t->set("hide_" + std::to_string(n), Value(one_step(std::move(hide))));
  }
  // The key is left out when the row lacks it, and `show_npc` then plays "idle".
  if (config.danger) t->set("danger", Value(animation_step("danger")));
  return t;
}

}  // namespace moravale::quests
