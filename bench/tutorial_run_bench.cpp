// The whole tutorial played on one farm (scenarios/tutorial_full_run.json),
// inputs fed as the scenario feeds them, with the journal off (lines
// streamed to nowhere) and on (kept). Every host tick is timed on its own.
// Counters per iteration: "total_ms" (host work of the whole run),
// "ticks", "avg_tick_us", "worst_tick_us", "allocs" (the whole run), and
// per run of the list "run_<n>_ms" and "run_<n>_allocs" (from its start
// line to the next run's, free play included; with the journal on, the
// lines are read after each step, so a run's share moves by up to a step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "alloc_counter.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_input.h"
#include "tutorial_runs.h"

namespace {

using Clock = std::chrono::steady_clock;
using moravale::sim::SimLayer;

using moravale::bench::read_scenario;
using moravale::bench::run_of;

struct RunCost {
  double ms = 0;
  std::uint64_t allocs = 0;
};

// Times each tick of a play.
class TickTimer {
 public:
  explicit TickTimer(SimLayer& sim) : sim_(sim) {}
  void tick() {
    const Clock::time_point t0 = Clock::now();
    sim_.tick();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    worst_us_ = std::max(worst_us_, us);
    ++ticks_;
  }
  double worst_us() const { return worst_us_; }
  std::uint64_t ticks() const { return ticks_; }

 private:
  SimLayer& sim_;
  double worst_us_ = 0;
  std::uint64_t ticks_ = 0;
};

// Runs one step; the waits and plain ticks tick through the timer.
void run_step(const nlohmann::json& j, const moravale::sim::Step& step, SimLayer& sim,
              TickTimer& timer) {
  if (step.kind == "tick") {
    const int n = j.at("tick").get<int>();
    for (int i = 0; i < n; ++i) timer.tick();
    return;
  }
  if (step.kind == "tick_until") {
    const moravale::sim::UntilCondition until =
        moravale::sim::read_until(j.at("tick_until"), "tick_until");
    const int max_ticks = j.contains("max_ticks") ? j.at("max_ticks").get<int>() : 1000;
    if (until.kind == moravale::sim::UntilCondition::Kind::journal) sim.journal().watch(until.text);
    int ticks = 0;
    while (!moravale::sim::until_holds(sim, until) && ticks < max_ticks) {
      timer.tick();
      ++ticks;
    }
    sim.journal().watch({});
    return;
  }
  moravale::sim::run_step(step, sim);
}

void play(benchmark::State& state, bool journal_on) {
  const std::string text = read_scenario("tutorial_full_run.json");
  if (text.empty()) {
    state.SkipWithError("scenario file not found");
    return;
  }
  const moravale::sim::Scenario scenario = moravale::sim::parse_scenario(text);
  const nlohmann::json steps = nlohmann::json::parse(text).at("steps");
  if (steps.size() != scenario.steps.size()) {
    state.SkipWithError("steps do not match");
    return;
  }
  std::map<int, RunCost> runs;
  double total_ms = 0;
  double worst_us = 0;
  std::uint64_t ticks = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    SimLayer sim(scenario.config);
    int run = 0;
    Clock::time_point since{};
    std::uint64_t allocs_since = 0;
    auto mark = [&](std::string_view line) {
      const int next = run_of(line);
      if (next == 0) return;
      const Clock::time_point now = Clock::now();
      const std::uint64_t a = moravale::bench::allocation_count();
      if (run != 0) {
        runs[run].ms += std::chrono::duration<double, std::milli>(now - since).count();
        runs[run].allocs += a - allocs_since;
      }
      run = next;
      since = now;
      allocs_since = a;
    };
    if (!journal_on) sim.journal().stream_to([&](const std::string& line) { mark(line); });
    const std::uint64_t before = moravale::bench::allocation_count();
    const Clock::time_point started = Clock::now();
    sim.start();
    TickTimer timer(sim);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      run_step(steps[i], scenario.steps[i], sim, timer);
      if (journal_on) {
        const auto& lines = sim.journal().lines();
        for (; seen < lines.size(); ++seen) mark(lines[seen]);
      }
    }
    const Clock::time_point ended = Clock::now();
    if (run != 0) {
      runs[run].ms += std::chrono::duration<double, std::milli>(ended - since).count();
      runs[run].allocs += moravale::bench::allocation_count() - allocs_since;
    }
    total_ms += std::chrono::duration<double, std::milli>(ended - started).count();
    allocs += moravale::bench::allocation_count() - before;
    worst_us = std::max(worst_us, timer.worst_us());
    ticks += timer.ticks();
  }
  const auto avg = benchmark::Counter::kAvgIterations;
  for (const auto& [run, cost] : runs) {
    state.counters["run_" + std::to_string(run) + "_ms"] = benchmark::Counter(cost.ms, avg);
    state.counters["run_" + std::to_string(run) + "_allocs"] =
        benchmark::Counter(static_cast<double>(cost.allocs), avg);
  }
  state.counters["total_ms"] = benchmark::Counter(total_ms, avg);
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), avg);
  state.counters["avg_tick_us"] =
      benchmark::Counter(ticks ? total_ms * 1000.0 / static_cast<double>(ticks) : 0);
  state.counters["worst_tick_us"] = benchmark::Counter(worst_us);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), avg);
}

void BM_WholeRun_JournalOff(benchmark::State& state) { play(state, false); }
void BM_WholeRun_JournalOn(benchmark::State& state) { play(state, true); }

BENCHMARK(BM_WholeRun_JournalOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun_JournalOn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
