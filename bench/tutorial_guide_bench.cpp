// The host tick while a stage waits in the tool-hint progress loop (the
// bubble closed, the progress unchanged) and while the guided restoration
// waits for its building, each beside the host tick of an idle tutorial
// measured in the same run. Each reports ns per tick and heap allocations
// per tick ("allocs").
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/layer.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_guide_host.h"
#include "tutorial/stage_list.h"

namespace {

using moravale::script::Table;
using moravale::script::Value;
using moravale::sim::SimConfig;
using moravale::sim::SimLayer;

enum class Stage { idle, progress_wait, building_wait };

// Every record's quest completed but, for the progress wait, the boatman
// stage's, which runs and waits for a progress of 5 that never comes. For the
// building wait the silo is missing and its site waits to be completed: the
// storeroom restoration runs and waits for the silo. The idle tutorial has
// every quest open, none active.
SimConfig farm(Stage stage) {
  SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  const bool idle = stage == Stage::idle;
  for (const moravale::tutorial::StageRecord& record : moravale::tutorial::game_stages()) {
    if (record.quest_id) config.host.tutorial.quests[*record.quest_id].completed = !idle;
  }
  config.host.tutorial.quests[moravale::tutorial::kMainTutorialQuest].completed = !idle;
  auto add = [&](const char* type, double state) {
    moravale::sim::FieldObjectDecl o;
    o.id = static_cast<double>(config.host.npc.field_objects.size() + 1);
    o.type_name = type;
    o.state = state;
    moravale::sim::edit_field_objects(config.host.npc.field_objects).push_back(o);
  };
  add("barn", 2);
  if (stage == Stage::building_wait) {
    add("silo_buildsite", 2);
    auto restore = Table::make();
    restore->set("buildsite", Value("silo_buildsite"));
    restore->set("object_type", Value("silo"));
    restore->set("text_second", Value("Finish the silo"));
    config.host.tutorial.stages["mora_tutorial_new_stage_restore_storerooms"].steps.push_back(
        {"restore", Value(restore)});
  } else {
    add("silo", 2);
  }
  if (stage == Stage::progress_wait) {
    auto& boatman = config.host.tutorial.quests[10200];
    boatman.completed = false;
    boatman.active = true;
    boatman.total_progress = 0;
    auto wait = Table::make();
    wait->set("goal", Value(5));
    config.host.tutorial.stages["mora_tutorial_new_boatman"].steps.push_back(
        {"wait_progress", Value(wait)});
  }
  return config;
}

void run_host(benchmark::State& state, Stage stage, const char* waiting_line) {
  SimLayer sim(farm(stage));
  sim.start();
  // Past start-up and the loop's first tap hint (0.3 s).
  sim.ticks(20);
  if (waiting_line && !sim.journal().contains(waiting_line)) {
    state.SkipWithError("the stage does not wait");
    return;
  }
  sim.journal().clear();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) sim.tick();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_HostTickIdleReference(benchmark::State& state) { run_host(state, Stage::idle, nullptr); }
void BM_HostTickProgressWait(benchmark::State& state) {
  run_host(state, Stage::progress_wait, "stage mora_tutorial_new_boatman: wait_quests_progress 5");
}
void BM_HostTickRestoreBuildingWait(benchmark::State& state) {
  run_host(state, Stage::building_wait,
           "stage mora_tutorial_new_stage_restore_storerooms: do_restore_building silo_buildsite");
}
BENCHMARK(BM_HostTickIdleReference);
BENCHMARK(BM_HostTickProgressWait);
BENCHMARK(BM_HostTickRestoreBuildingWait);

}  // namespace

BENCHMARK_MAIN();
