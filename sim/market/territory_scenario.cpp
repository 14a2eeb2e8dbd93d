/*
 * Turns the `territory` section of a scenario into a TerritoryConfig and the `fences` step into a
 * call on the simulated territory. `territory_scenario()` hands out two tables: one leads to the
 * readers of the section's keys, the other to the step parser, so a new key or step needs an entry
 * there. The readers turn JSON object keys into numeric ids with `id_key` and fail with the path
 * in the message when a value has the wrong shape.
 */
#include "sim/market/territory_scenario.h"

#include <string>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// A key of an object read as a number: room and cluster ids.
double id_key(const std::string& key, const std::string& path) {
  std::size_t used = 0;
  double id = 0;
  try {
    id = std::stod(key, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // `std::stod` is content with a leading number, so the characters it used must make up the whole
  // key: "12a" uses 2 of 3 and is refused. A key that is no number, or too large for one, throws
  // above and arrives here with 0 used.
  if (used == 0 || used != key.size()) fail(child(path, key) + ": the key must be a number");
  return id;
}

void read_rooms(const json& v, const std::string& path, TerritoryConfig& c) {
  require_object(v, path);
  for (const auto& [key, room] : v.items())
    c.rooms[id_key(key, path)] = payload(room, child(path, key));
}

void read_layouts(const json& v, const std::string& path, TerritoryConfig& c) {
  require_object(v, path);
  for (const auto& [room, clusters] : v.items()) {
    const std::string room_path = child(path, room);
    require_object(clusters, room_path);
    // Made before the clusters are read, so a room listed with no clusters still gets an empty
    // entry; in `read_states` such a room adds nothing.
    auto& out = c.layouts[id_key(room, path)];
    for (const auto& [cluster, entries] : clusters.items())
      out[id_key(cluster, room_path)] = payload(entries, child(room_path, cluster));
  }
}

void read_states(const json& v, const std::string& path, TerritoryConfig& c) {
  require_object(v, path);
  for (const auto& [room, clusters] : v.items()) {
    const std::string room_path = child(path, room);
    for (const auto& [cluster, stage] : number_map(clusters, room_path))
      c.cluster_states[id_key(room, path)][id_key(cluster, room_path)] = stage;
  }
}

void read_interactive(const json& v, const std::string& path, TerritoryConfig& c) {
  require_object(v, path);
  for (const auto& [name, record] : v.items())
    c.interactive_objects[name] = payload(record, child(path, name));
}

void read_objects(const json& v, const std::string& path, TerritoryConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of field objects");
  // The list replaces the objects held so far, whereas the keyed readers above add to their maps
  // or overwrite single entries.
  c.objects.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    require_object(v[i], element(path, i));
    c.objects.push_back(payload(v[i], element(path, i)));
  }
}

constexpr Binding<TerritoryConfig> kTerritoryKeys[] = {
    {"rooms_config", member<&TerritoryConfig::rooms_config>},
    {"rooms", read_rooms},
    {"cluster_field_config", member<&TerritoryConfig::cluster_field_config>},
    {"layouts", read_layouts},
    {"bot_field", member<&TerritoryConfig::bot_field>},
    {"unlockers", member<&TerritoryConfig::unlockers>},
    {"cluster_states", read_states},
    {"interactive_objects", read_interactive},
    {"objects", read_objects},
};

constexpr HostKey kHostKeys[] = {
    {"territory", section<kTerritoryKeys, &HostConfig::territory>},
};

Step parse_fences(const json& j, const std::string& path) {
  const Fields f(j, path, {"fences"});
  if (!boolean(*f.find("fences"), f.path("fences"))) fail(f.path("fences") + " must be true");
  return Step{"fences", "fences", [](SimLayer& sim) { sim.host().territory().journal_fences(); }};
}

constexpr StepKind kSteps[] = {
    {"fences", parse_fences},
};

}  // namespace

ScenarioKinds territory_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
