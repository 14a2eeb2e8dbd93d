// The territory fences' rebuild after a game-state parse, on the simulated
// host (its fence recorder not journaling).
//
// BM_UpdateAllClusters rebuilds the fences of room 0 whose 20 locked
// clusters list n layout entries in all (every fourth position shared by
// two clusters): it should grow linearly in n; compare the 1,000 and
// 10,000 figures. BM_RepeatedUpdate runs `update` again on built fences:
// "field_calls" (objects placed or removed per run) must be 0.
// BM_ReadEntriesReference walks the same layout tables reading the fields
// the rebuild reads, the rebuild's floor, for the ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/table.h"
#include "market/territory_fences.h"
#include "sim/sim_host.h"
#include "sim/sim_layer.h"

namespace {

using moravale::script::Table;
using moravale::script::TableRef;
using moravale::script::Value;

constexpr int kClusters = 20;

moravale::sim::SimConfig territory_config(int entries) {
  moravale::sim::SimConfig c;
  auto room = Table::make();
  room->set("id", Value(0));
  room->set("field_config", Value("farm_field"));
  auto clusters = Table::make();
  for (int id = 0; id <= kClusters; ++id) {
    auto cluster = Table::make();
    cluster->set("id", Value(id));
    auto rect = Table::make();
    for (double v : {0.0, 0.0, 10.0 + id % 5, 10.0 + id % 3}) rect->push(Value(v));
    cluster->set("rect", Value(rect));
    clusters->push(Value(cluster));
  }
  room->set("clusters", Value(clusters));
  c.host.territory.rooms[0] = Value(room);
  auto info = Table::make();
  info->set("width", Value(2));
  info->set("height", Value(1));
  info->set("model_path", Value("tile_fence_2"));
  c.host.object_infos["fence_section"] = Value(info);
  for (int id = 1; id <= kClusters; ++id) c.host.territory.layouts[0][id] = Value(Table::make());
  for (int i = 0; i < entries; ++i) {
    const int id = 1 + i % kClusters;
    // Every fourth entry repeats the position of the entry before it.
    const int position = i % 4 == 3 ? i - 1 : i;
    auto entry = Table::make();
    entry->set("item_class", Value("fence_section"));
    entry->set("x", Value(position % 100));
    entry->set("y", Value(position / 100));
    entry->set("rotation", Value(0));
    entry->set("show_if_unavilable", Value(true));
    c.host.territory.layouts[0][id].as_table()->push(Value(entry));
  }
  return c;
}

struct Territory {
  moravale::sim::SimLayer sim;
  std::shared_ptr<moravale::market::TerritoryFences> fences;
  explicit Territory(int entries) : sim(territory_config(entries)) {
    sim.start();
    sim.host().territory().set_quiet(true);
    fences = std::dynamic_pointer_cast<moravale::market::TerritoryFences>(
        sim.layer().game().field.clusters);
  }
};

void BM_UpdateAllClusters(benchmark::State& state) {
  Territory t(static_cast<int>(state.range(0)));
  for (auto _ : state) t.fences->update_all_clusters();
  state.counters["placed"] = static_cast<double>(t.sim.host().territory().static_objects().size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UpdateAllClusters)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_RepeatedUpdate(benchmark::State& state) {
  Territory t(static_cast<int>(state.range(0)));
  t.fences->update_all_clusters();
  const std::size_t before = t.sim.host().territory().static_objects().size();
  double changes = 0;
  for (auto _ : state) {
    t.fences->update();
    changes += static_cast<double>(t.sim.host().territory().static_objects().size() - before);
  }
  state.counters["field_calls"] = changes;
}
BENCHMARK(BM_RepeatedUpdate)->Arg(1000)->Arg(10000);

void BM_ReadEntriesReference(benchmark::State& state) {
  moravale::sim::SimConfig c = territory_config(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [id, entries] : c.host.territory.layouts[0]) {
      TableRef list = entries.as_table();
      for (std::int64_t i = 1, n = list->length(); i <= n; ++i) {
        TableRef e = list->get(i).as_table();
        sum += e->get_number("x").value_or(0) + e->get_number("y").value_or(0) +
               e->get_number("rotation").value_or(0);
        benchmark::DoNotOptimize(e->get_string("item_class"));
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadEntriesReference)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
