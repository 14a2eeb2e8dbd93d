// Ticks of the simulated farm with no, one or two visitors parked and
// idling, and with two walking out. Each reports ns per tick and heap
// allocations per tick ("allocs"); the controller alone acts on every fifth
// call.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "core/layer.h"
#include "host/script/table.h"
#include "sim/sim_layer.h"
#include "visitors/mora_npc_logic.h"

namespace {

using moravale::script::Table;
using moravale::script::Value;

std::string track(double x0, double x1) {
  return "<spline><point pos='" + std::to_string(x0) + ";0;0' /><point pos='" + std::to_string(x1) +
         ";0;0' /></spline>";
}

constexpr const char* kTypes[] = {"druvo", "valka"};

// Ticks run before a timed run: 100 s of host time, many idle rounds of a
// parked visitor.
constexpr int kWarmUpTicks = 2000;

// Two visitor types with every track, the first `orders` of them holding an
// order (so that many come and park); the first leg of the way out lasts
// `out_leg` units.
moravale::sim::SimConfig farm(double out_leg, int orders = 2) {
  moravale::sim::SimConfig config;
  int ordered = 0;
  for (const char* type : kTypes) {
    auto info = Table::make();
    info->set("model_path", Value(std::string(type) + "_1"));
    config.host.object_infos[type] = Value(info);
    const std::string p = std::string(type) + "_";
    for (const char* s : {"_2.xml", ".xml"}) {
      config.bundle.files[p + "npc_track_out_1" + s] = track(0, out_leg);
      for (const char* n : {"npc_track_in_1", "npc_track_in_2", "npc_track_in_3", "npc_track_out_2",
                            "npc_track_out_3"}) {
        config.bundle.files[p + n + s] = track(0, 1);
      }
    }
    for (const char* n :
         {"npc_track_parking_1.xml", "npc_track_parking_2.xml", "npc_track_parking_out_1.xml",
          "npc_track_parking_out_2.xml", "npc_track_walk_1_1.xml", "npc_track_walk_1_2.xml",
          "npc_track_walk_1_3.xml", "npc_track_walk_2_1.xml", "npc_track_walk_2_2.xml",
          "npc_track_walk_2_3.xml"}) {
      config.bundle.files[p + n] = track(0, 1);
    }
    if (ordered++ < orders) config.host.npc.orders[type] = config.host.npc.default_order;
  }
  config.host.npc.allow_start_new_npc = false;
  config.host.board.wagon_on_station = true;
  return config;
}

moravale::visitors::MoraNpcLogic& logic_of(moravale::sim::SimLayer& sim) {
  auto ref = sim.layer().globals().get("mora_npc_logic").as_object();
  return *std::dynamic_pointer_cast<moravale::visitors::MoraNpcLogic>(ref->lock());
}

// True when exactly `n` visitors are on the field, all parked.
bool parked(moravale::visitors::MoraNpcLogic& logic, std::size_t n) {
  if (logic.npc_visual().size() != n) return false;
  for (const auto& [type, npc] : logic.npc_visual()) {
    if (!npc->is_active()) return false;
  }
  return true;
}

// Ticks until `n` visitors are parked; false when they do not park.
bool park(moravale::sim::SimLayer& sim, std::size_t n) {
  auto& logic = logic_of(sim);
  for (int i = 0; i < 2000 && !parked(logic, n); ++i) sim.tick();
  // The controller acts again at least once before the timed run.
  sim.ticks(10);
  return parked(logic, n);
}

// Ticks with `visitors` parked, or (`walking`) both sent away on a way out
// that lasts the whole run.
void run_ticks(benchmark::State& state, int visitors, bool walking) {
  moravale::sim::SimLayer sim(farm(walking ? 1e9 : 1, visitors));
  sim.start();
  auto& logic = logic_of(sim);
  if (!park(sim, static_cast<std::size_t>(visitors))) {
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
  // Steady state: some idle rounds first, so that the host's buffers and
  // pools and the journal's lines have grown to what a round needs.
  sim.journal().clear();
  for (int i = 0; i < kWarmUpTicks; ++i) {
    sim.tick();
    sim.journal().clear();
  }
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    sim.tick();
    sim.journal().clear();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}

// K visitors parked and idling: 0, 1 or 2.
void BM_TickParkedVisitors(benchmark::State& state) {
  run_ticks(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_TickParkedVisitors)->Arg(0)->Arg(1)->Arg(2);

void BM_TickTwoVisitorsWalking(benchmark::State& state) { run_ticks(state, 2, true); }
BENCHMARK(BM_TickTwoVisitorsWalking);

// The controller's own `process` with K visitors parked: four of five calls
// only count, the fifth acts. With a place free it looks for an order to
// show.
void BM_ControllerProcessIdle(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm(1, static_cast<int>(state.range(0))));
  sim.start();
  auto& logic = logic_of(sim);
  if (!park(sim, static_cast<std::size_t>(state.range(0)))) {
    state.SkipWithError("the visitors did not park");
    return;
  }
  sim.journal().clear();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    logic.process();
    sim.journal().clear();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ControllerProcessIdle)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
