// The task quests' list rebuild on the simulated host: `update_quests` over
// 10, 100 and 1,000 listed quests (a mix of tasks on offer, in progress and
// done, a quarter of them with prerequisites, the characters not on the
// field), reported per quest ("per_quest", seconds) with heap allocations per
// rebuild ("allocs"); the fitted complexity shows whether it stays linear.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "core/layer.h"
#include "sim/sim_layer.h"

namespace {

using moravale::bench::AllocCounter;

moravale::sim::SimConfig with_quests(int n) {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  auto& quests = config.host.quests;
  for (int i = 0; i < n; ++i) {
    const double id = 1000 + i;
    moravale::host::NpcOrderQuest& q = quests.records[id];
    q.id = id;
    q.target_npc = i % 7 == 0 ? "garrow" : "npc_" + std::to_string(i % 50);
    q.active = i % 3 != 0;
    q.sort_order = (i * 37) % 11;
    moravale::host::QuestGoal goal;
    goal.completed = i % 5 == 0;
    goal.count = 3;
    goal.icon_path = "wheat";
    q.goals.push_back(goal);
    if (i % 4 == 0) q.prerequisites.push_back({"user", "level", (i * 13) % 20});
    quests.list.push_back(id);
  }
  return config;
}

void BM_UpdateQuests(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  moravale::sim::SimLayer sim(with_quests(n));
  sim.start();
  auto quests = sim.layer().game().npc_order_new_quests;
  quests->update_quests();
  AllocCounter allocs;
  for (auto _ : state) {
    quests->update_quests();
    benchmark::ClobberMemory();
  }
  allocs.report(state);
  state.SetComplexityN(n);
  // Seconds per quest: the rebuild's time over the quests it read.
  state.counters["per_quest"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateQuests)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
