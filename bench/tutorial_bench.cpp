// The listener hub's tick over the layer's listeners with the tutorial
// idle, finished, or running a stage that waits for an event, each beside
// the same hub with a listener that does nothing in the tutorial's place.
// Each reports ns per tick and heap allocations per tick ("allocs").
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "core/layer.h"
#include "sim/sim_layer.h"
#include "tutorial/stage_list.h"

namespace {

using moravale::core::Callback;
using moravale::core::Callbacks;
using moravale::sim::SimConfig;
using moravale::sim::SimLayer;

// Takes the tutorial's place on the hub: a tick that does nothing.
class NoOpListener final : public moravale::core::Listener {
 public:
  std::string_view class_name() const override { return "no_op"; }
  Callbacks callbacks() const override { return {Callback::process, Callback::on_field_reset}; }
  void process() override { benchmark::DoNotOptimize(this); }
};

enum class Tutorial { idle, idle_unrestored, finished, waiting };

// Every record's quest known: open (none active) for an idle tutorial,
// completed for a finished one; for a waiting one the boatman stage runs
// and waits for its event. The silo and barn stand, but for the idle
// tutorial before the storerooms are restored, whose restore records ask
// the field on every tick.
SimConfig farm(Tutorial tutorial) {
  SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  const bool idle = tutorial == Tutorial::idle || tutorial == Tutorial::idle_unrestored;
  for (const moravale::tutorial::StageRecord& record : moravale::tutorial::game_stages()) {
    if (!record.quest_id) continue;
    config.host.tutorial.quests[*record.quest_id].completed = !idle;
  }
  config.host.tutorial.quests[moravale::tutorial::kMainTutorialQuest].completed = !idle;
  if (tutorial != Tutorial::idle_unrestored) {
    for (const char* type : {"silo", "barn"}) {
      moravale::sim::FieldObjectDecl o;
      o.id = static_cast<double>(config.host.npc.field_objects.size() + 1);
      o.type_name = type;
      config.host.npc.field_objects.edit().push_back(o);
    }
  }
  if (tutorial == Tutorial::waiting) {
    auto& boatman = config.host.tutorial.quests[10200];
    boatman.completed = false;
    boatman.active = true;
    config.host.tutorial.stages["mora_tutorial_new_boatman"].steps.push_back(
        {"wait_event", moravale::script::Value("boatman:clicked")});
  }
  return config;
}

void replace_tutorial(SimLayer& sim) {
  auto& hub = sim.layer().game_controller();
  auto tutorial = std::dynamic_pointer_cast<moravale::core::Listener>(sim.layer().game().tutorial);
  hub.remove_listener(tutorial.get());
  auto no_op = std::make_shared<NoOpListener>();
  sim.layer().adopt(no_op);
  hub.add_listener(no_op);
}

void run_hub(benchmark::State& state, Tutorial tutorial, bool reference) {
  SimLayer sim(farm(tutorial));
  sim.start();
  // Past start-up work: the first stage run has begun, the marks are set.
  sim.ticks(10);
  if (tutorial == Tutorial::waiting &&
      !sim.journal().contains("stage mora_tutorial_new_boatman: wait_event boatman:clicked")) {
    state.SkipWithError("the stage does not wait");
    return;
  }
  if (reference) replace_tutorial(sim);
  sim.journal().clear();
  auto& hub = sim.layer().game_controller();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    sim.host().ui().dispatch([&] { hub.process_game_logic(); });
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  if (!sim.journal().lines().empty()) state.SkipWithError("the timed ticks wrote to the journal");
}

void BM_HubTickTutorialIdle(benchmark::State& state) { run_hub(state, Tutorial::idle, false); }
void BM_HubTickIdleReference(benchmark::State& state) { run_hub(state, Tutorial::idle, true); }
void BM_HubTickIdleUnrestored(benchmark::State& state) {
  run_hub(state, Tutorial::idle_unrestored, false);
}
void BM_HubTickUnrestoredReference(benchmark::State& state) {
  run_hub(state, Tutorial::idle_unrestored, true);
}
void BM_HubTickTutorialFinished(benchmark::State& state) {
  run_hub(state, Tutorial::finished, false);
}
void BM_HubTickFinishedReference(benchmark::State& state) {
  run_hub(state, Tutorial::finished, true);
}
void BM_HubTickStageWaiting(benchmark::State& state) { run_hub(state, Tutorial::waiting, false); }
void BM_HubTickWaitingReference(benchmark::State& state) {
  run_hub(state, Tutorial::waiting, true);
}
BENCHMARK(BM_HubTickTutorialIdle);
BENCHMARK(BM_HubTickIdleReference);
BENCHMARK(BM_HubTickIdleUnrestored);
BENCHMARK(BM_HubTickUnrestoredReference);
BENCHMARK(BM_HubTickTutorialFinished);
BENCHMARK(BM_HubTickFinishedReference);
BENCHMARK(BM_HubTickStageWaiting);
BENCHMARK(BM_HubTickWaitingReference);

// The whole host tick while the stage waits: the host resumes the stage
// thread, which looks at its event record once, then the hub ticks.
void BM_HostTickStageWaiting(benchmark::State& state) {
  SimLayer sim(farm(Tutorial::waiting));
  sim.start();
  sim.ticks(10);
  sim.journal().clear();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) sim.tick();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HostTickStageWaiting);

}  // namespace

BENCHMARK_MAIN();
