// The tutorial stages on the simulated host, inputs fed as the shipped
// scenarios feed them. Each stage scenario is played whole per iteration,
// with the journal off (lines streamed to nowhere) and on (kept): the
// counters give the host work of each stage run in ms ("stage_<n>_ms",
// from its start line to the next stage's), its allocations
// ("stage_<n>_allocs") and the allocations of the whole play ("allocs"),
// <n> being the record's place in the list. The waiting benchmarks tick a
// stage that waits (for a quest event, for its quest's progress, for a flag,
// for a building or a craft with the 0.1 s polls) and report allocations per
// tick. The finished tutorial's tick is timed beside a listener that does
// nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "alloc_counter.h"
#include "core/layer.h"
#include "core/listener.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"
#include "tutorial/stage_list.h"
#include "tutorial_runs.h"

namespace {

using Clock = std::chrono::steady_clock;
using moravale::sim::Scenario;
using moravale::sim::SimLayer;

using moravale::bench::read_scenario;
using moravale::bench::run_of;

void play(benchmark::State& state, const char* file, bool journal_on) {
  const std::string text = read_scenario(file);
  if (text.empty()) {
    state.SkipWithError("scenario file not found");
    return;
  }
  const Scenario scenario = moravale::sim::parse_scenario(text);
  std::map<int, double> stage_ms;
  std::map<int, std::uint64_t> stage_allocs;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    SimLayer sim(scenario.config);
    int stage = 0;
    Clock::time_point since{};
    std::uint64_t allocs_since = 0;
    auto close_stage = [&](Clock::time_point now, std::uint64_t count) {
      if (stage == 0) return;
      stage_ms[stage] += std::chrono::duration<double, std::milli>(now - since).count();
      stage_allocs[stage] += count - allocs_since;
    };
    auto mark = [&](std::string_view line) {
      const int next = run_of(line);
      if (next == 0) return;
      const std::uint64_t count = moravale::bench::allocation_count();
      const Clock::time_point now = Clock::now();
      close_stage(now, count);
      stage = next;
      since = now;
      allocs_since = count;
    };
    if (!journal_on) sim.journal().stream_to([&](const std::string& line) { mark(line); });
    const std::uint64_t before = moravale::bench::allocation_count();
    sim.start();
    std::size_t seen = 0;
    for (const moravale::sim::Step& step : scenario.steps) {
      moravale::sim::run_step(step, sim);
      if (journal_on) {
        const auto& lines = sim.journal().lines();
        for (; seen < lines.size(); ++seen) mark(lines[seen]);
      }
    }
    close_stage(Clock::now(), moravale::bench::allocation_count());
    allocs += moravale::bench::allocation_count() - before;
  }
  for (const auto& [stage, ms] : stage_ms) {
    state.counters["stage_" + std::to_string(stage) + "_ms"] =
        benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  }
  for (const auto& [stage, count] : stage_allocs) {
    state.counters["stage_" + std::to_string(stage) + "_allocs"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

// Ticks the stage once it waits (the journal shows `waiting_line`).
void wait_ticks(benchmark::State& state, const char* file, std::size_t steps_before,
                const char* waiting_line) {
  const std::string text = read_scenario(file);
  if (text.empty()) {
    state.SkipWithError("scenario file not found");
    return;
  }
  const Scenario scenario = moravale::sim::parse_scenario(text);
  SimLayer sim(scenario.config);
  sim.start();
  for (std::size_t i = 0; i < steps_before && i < scenario.steps.size(); ++i)
    moravale::sim::run_step(scenario.steps[i], sim);
  if (!sim.journal().contains(waiting_line)) {
    state.SkipWithError("the stage does not wait there");
    return;
  }
  sim.journal().stream_to([](const std::string&) {});
  // Past the first polls, whose journal lines warm the buffers.
  sim.ticks(10);
  const moravale::bench::AllocCounter counter;
  for (auto _ : state) sim.tick();
  counter.report(state);
}

// Runs 1 to 4 (the welcome, the silo, the harvest, the sowing).
void BM_Runs1To4_JournalOff(benchmark::State& state) { play(state, "stages_welcome.json", false); }
void BM_Runs1To4_JournalOn(benchmark::State& state) { play(state, "stages_welcome.json", true); }
// Runs 5 to 9 (the board twice, the plots, the camomile, the canopy).
void BM_Runs5To9_JournalOff(benchmark::State& state) {
  play(state, "stages_board_and_plots.json", false);
}
void BM_Runs5To9_JournalOn(benchmark::State& state) {
  play(state, "stages_board_and_plots.json", true);
}
// The welcome stage waits for the chest's tap (a quest event).
void BM_WaitingForAnEvent(benchmark::State& state) {
  wait_ticks(state, "stages_welcome.json", 7,
             "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1001 "
             "step4_click_meteorite");
}

// The silo's repair waits for its building, polling the field.
void BM_WaitingForABuilding(benchmark::State& state) {
  wait_ticks(state, "stages_welcome.json", 20,
             "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1002 "
             "step1_click_repair_borrow");
}

// Runs 10 to 14 (the palms bought, the glacier water, the watering, the
// speed-ups, the coconuts).
void BM_Runs10To14_JournalOff(benchmark::State& state) {
  play(state, "stages_palms_and_water.json", false);
}
void BM_Runs10To14_JournalOn(benchmark::State& state) {
  play(state, "stages_palms_and_water.json", true);
}
// Runs 15 to 17 and 20 (the third order, the mill built, its production,
// the fourth reward).
void BM_Runs15To17And20_JournalOff(benchmark::State& state) {
  play(state, "stages_mill_and_board.json", false);
}
void BM_Runs15To17And20_JournalOn(benchmark::State& state) {
  play(state, "stages_mill_and_board.json", true);
}

// Stage 7's watering waits for its quest's progress (the drag hint up).
void BM_WaitingForProgress(benchmark::State& state) {
  wait_ticks(state, "stages_palms_and_water.json", 55,
             "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1007 "
             "step1_tap_coconut_grove");
}

// Stage 4 waits for the water in production, its bubble unchanged
// (`wait_quests_craft_progress` polling the factory's counts).
void BM_WaitingForACraft(benchmark::State& state) {
  wait_ticks(state, "stages_palms_and_water.json", 44,
             "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1004 "
             "step3_finish_drag_water");
}

// Stage 11 waits for the mill's completing tap, polling the site.
void BM_WaitingForTheMill(benchmark::State& state) {
  wait_ticks(state, "stages_mill_and_board.json", 36,
             "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1011 "
             "step3_click_coconut_crusher");
}

// Stage 20 waits for a flag: the dodo's model to be ready.
void BM_WaitingForAFlag(benchmark::State& state) {
  wait_ticks(state, "stages_mill_and_board.json", 69, "dodo_orders is back at its station");
}

// Takes the finished tutorial's place: a tick that does nothing.
class NoOpListener final : public moravale::core::Listener {
 public:
  std::string_view class_name() const override { return "no_op"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::process};
  }
  void process() override { benchmark::DoNotOptimize(this); }
};

// The tutorial's tick once every record is finished (each quest of the list
// completed, the main tutorial over, the silo and the barn standing), or the
// tick of a listener that does nothing, called the same way.
void finished_tick(benchmark::State& state, bool reference) {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  for (const moravale::tutorial::StageRecord& record : moravale::tutorial::game_stages()) {
    if (record.quest_id) config.host.tutorial.quests[*record.quest_id].completed = true;
  }
  config.host.tutorial.quests[moravale::tutorial::kMainTutorialQuest].completed = true;
  for (const char* type : {"silo", "barn"}) {
    moravale::sim::FieldObjectDecl o;
    o.id = static_cast<double>(config.host.npc.field_objects.size() + 1);
    o.type_name = type;
    config.host.npc.field_objects.edit().push_back(o);
  }
  SimLayer sim(config);
  sim.start();
  // The first ticks set the marks.
  sim.ticks(10);
  const auto tutorial =
      std::dynamic_pointer_cast<moravale::core::Listener>(sim.layer().game().tutorial);
  if (!tutorial) {
    state.SkipWithError("no tutorial");
    return;
  }
  NoOpListener no_op;
  moravale::core::Listener* listener = reference ? &no_op : tutorial.get();
  benchmark::DoNotOptimize(listener);
  const moravale::bench::AllocCounter counter;
  for (auto _ : state) listener->process();
  counter.report(state);
}
void BM_FinishedTutorialTick(benchmark::State& state) { finished_tick(state, false); }
void BM_FinishedTickReference(benchmark::State& state) { finished_tick(state, true); }

BENCHMARK(BM_Runs1To4_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs1To4_JournalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs5To9_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs5To9_JournalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs10To14_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs10To14_JournalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs15To17And20_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs15To17And20_JournalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitingForAnEvent);
BENCHMARK(BM_WaitingForABuilding);
BENCHMARK(BM_WaitingForProgress);
BENCHMARK(BM_WaitingForACraft);
BENCHMARK(BM_WaitingForTheMill);
BENCHMARK(BM_WaitingForAFlag);
BENCHMARK(BM_FinishedTutorialTick);
BENCHMARK(BM_FinishedTickReference);

}  // namespace

BENCHMARK_MAIN();
