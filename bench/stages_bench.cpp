// The tutorial stages on the simulated host, inputs fed as the shipped
// scenarios feed them. Each stage scenario is played whole per iteration,
// with the journal off (lines streamed to nowhere) and on (kept): the
// counters give the host work of each stage run in ms ("stage_<n>_ms",
// from its start line to the next stage's) and the allocations of the
// whole play ("allocs"). The waiting benchmarks tick a stage that waits
// (for a quest event, for its quest's progress, for a building with the
// 0.1 s polls) and report allocations per tick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "alloc_counter.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace {

using Clock = std::chrono::steady_clock;
using moravale::sim::Scenario;
using moravale::sim::SimLayer;

std::string read_scenario(const std::string& name) {
  std::ifstream in(std::string(MORAVALE_SCENARIOS_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr std::string_view kStageStart = "print [tutorial-debug] start tutorial stage: ";

// The stage number a start line names; 0 for another line.
int stage_of(std::string_view line) {
  if (!line.starts_with(kStageStart)) return 0;
  return std::atoi(std::string(line.substr(kStageStart.size())).c_str());
}

void play(benchmark::State& state, const char* file, bool journal_on) {
  const std::string text = read_scenario(file);
  if (text.empty()) {
    state.SkipWithError("scenario file not found");
    return;
  }
  const Scenario scenario = moravale::sim::parse_scenario(text);
  std::map<int, double> stage_ms;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    SimLayer sim(scenario.config);
    int stage = 0;
    Clock::time_point since{};
    auto mark = [&](std::string_view line) {
      const int next = stage_of(line);
      if (next == 0) return;
      const Clock::time_point now = Clock::now();
      if (stage != 0)
        stage_ms[stage] += std::chrono::duration<double, std::milli>(now - since).count();
      stage = next;
      since = now;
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
    if (stage != 0)
      stage_ms[stage] += std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    allocs += moravale::bench::allocation_count() - before;
  }
  for (const auto& [stage, ms] : stage_ms) {
    state.counters["stage_" + std::to_string(stage) + "_ms"] =
        benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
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

BENCHMARK(BM_Runs1To4_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs1To4_JournalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs5To9_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runs5To9_JournalOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitingForAnEvent);
BENCHMARK(BM_WaitingForABuilding);

}  // namespace

BENCHMARK_MAIN();
