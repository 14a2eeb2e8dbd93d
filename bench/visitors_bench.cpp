// Ticks of the simulated farm with two visitors: parked and idling, and both
// walking in. Each reports ns per tick and heap allocations per tick
// ("allocs"); the controller alone ("controller") acts on every fifth call.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "host/script/table.h"
#include "runtime/layer.h"
#include "sim/sim_layer.h"
#include "visitors/mora_npc_logic.h"

namespace {

using moravale::script::Table;
using moravale::script::Value;

std::string track(double x0, double x1) {
  return "<spline><point pos='" + std::to_string(x0) + ";0;0' /><point pos='" + std::to_string(x1) +
         ";0;0' /></spline>";
}

// Two visitor types with every track; the first leg of the way out lasts
// `out_leg` units.
moravale::sim::SimConfig farm(double out_leg) {
  moravale::sim::SimConfig config;
  for (const char* type : {"druvo", "valka"}) {
    auto info = Table::make();
    info->set("model_path", Value(std::string(type) + "_1"));
    config.host.object_infos[type] = Value(info);
    const std::string p = std::string(type) + "_";
    for (const char* s : {"_2.xml", ".xml"}) {
      config.bundle.files[p + "npc_track_out_1" + s] = track(0, out_leg);
      for (const char* n : {"npc_track_in_1", "npc_track_in_2", "npc_track_in_3", "npc_track_out_2", "npc_track_out_3"}) {
        config.bundle.files[p + n + s] = track(0, 1);
      }
    }
    for (const char* n : {"npc_track_parking_1.xml", "npc_track_parking_2.xml", "npc_track_parking_out_1.xml",
                          "npc_track_parking_out_2.xml", "npc_track_walk_1_1.xml", "npc_track_walk_1_2.xml",
                          "npc_track_walk_1_3.xml", "npc_track_walk_2_1.xml", "npc_track_walk_2_2.xml",
                          "npc_track_walk_2_3.xml"}) {
      config.bundle.files[p + n] = track(0, 1);
    }
    config.host.npc.orders[type] = config.host.npc.default_order;
  }
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.wagon_on_station = true;
  return config;
}

moravale::visitors::MoraNpcLogic& logic_of(moravale::sim::SimLayer& sim) {
  auto ref = sim.layer().globals().get("mora_npc_logic").as_object();
  return *std::dynamic_pointer_cast<moravale::visitors::MoraNpcLogic>(ref->lock());
}

bool both_parked(moravale::visitors::MoraNpcLogic& logic);

// Ticks with both visitors parked, or (`walking`) both sent away on a way
// out that lasts the whole run.
void run_ticks(benchmark::State& state, bool walking) {
  moravale::sim::SimLayer sim(farm(walking ? 1e9 : 1));
  sim.start();
  auto& logic = logic_of(sim);
  for (int i = 0; i < 2000 && !both_parked(logic); ++i) sim.tick();
  if (!both_parked(logic)) {
    state.SkipWithError("the visitors did not park");
    return;
  }
  if (walking) {
    logic.move_out_npc("druvo", false);
    logic.move_out_npc("valka", false);
    sim.ticks(10);
    if (logic.move_out_visual().size() != 2) {
      state.SkipWithError("the visitors did not walk out");
      return;
    }
  }
  sim.journal().clear();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    sim.tick();
    sim.journal().clear();
  }
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(moravale::bench::allocation_count() - before), benchmark::Counter::kAvgIterations);
}

bool both_parked(moravale::visitors::MoraNpcLogic& logic) {
  if (logic.npc_visual().size() != 2) return false;
  for (const auto& [type, npc] : logic.npc_visual()) {
    if (!npc->is_active()) return false;
  }
  return true;
}

void BM_TickTwoVisitorsIdle(benchmark::State& state) { run_ticks(state, false); }
BENCHMARK(BM_TickTwoVisitorsIdle);

void BM_TickTwoVisitorsWalking(benchmark::State& state) { run_ticks(state, true); }
BENCHMARK(BM_TickTwoVisitorsWalking);

// The controller's own `process` with two parked visitors: four of five calls
// only count.
void BM_ControllerProcessIdle(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm(1));
  sim.start();
  auto& logic = logic_of(sim);
  for (int i = 0; i < 2000 && !both_parked(logic); ++i) sim.tick();
  sim.journal().clear();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    logic.process();
    sim.journal().clear();
  }
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(moravale::bench::allocation_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ControllerProcessIdle);

}  // namespace

BENCHMARK_MAIN();
