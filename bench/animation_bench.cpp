// Widget animation on the simulated host: 100 widgets pulsing (the endless
// beat of "pulse_animation": looping sequences of groups of width and height
// animators), advanced by one 50 ms frame per iteration, with heap
// allocations per frame ("allocs"). A running animation allocates nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "host/script/env.h"
#include "runtime/layer.h"
#include "sim/sim_layer.h"
#include "ui/widget_animation_scripts.h"

namespace {

constexpr int kWidgets = 100;

void BM_Advance100RunningAnimators(benchmark::State& state) {
  moravale::sim::SimLayer sim;
  sim.start();
  auto& layer = sim.layer();
  auto desktop = sim.host().framework().windows().desktop();
  // The pulse's widget-script environment, beating at once.
  auto env = moravale::script::Env::make(layer.globals_ref());
  env->set("wait_before", moravale::script::Value(0));
  std::vector<std::shared_ptr<moravale::host::Widget>> widgets;
  for (int i = 0; i < kWidgets; ++i) {
    widgets.push_back(desktop->create_child({0, 40.0 * i, 100, 40}));
    moravale::ui::pulse_animation_run(layer, *env, widgets.back());
  }
  auto& animation = sim.host().ui().animation();
  animation.advance(0.05);  // they start
  sim.journal().clear();

  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) animation.advance(0.05);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  state.counters["animators"] = static_cast<double>(animation.running());
  if (animation.running() != kWidgets) state.SkipWithError("an animation stopped");
}
BENCHMARK(BM_Advance100RunningAnimators);

}  // namespace

BENCHMARK_MAIN();
