// Widget animation on the simulated host: K widgets pulsing (the endless
// beat of "pulse_animation": looping sequences of groups of width and height
// animators), K = 1, 10, 100, 1000, with heap allocations per iteration
// ("allocs"). One benchmark advances the animation manager alone by one
// 50 ms frame, the other runs the host's whole idle tick. A running
// animation allocates nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "core/layer.h"
#include "host/script/env.h"
#include "sim/sim_layer.h"
#include "ui/widget_animation_scripts.h"

namespace {

moravale::sim::SimConfig quiet_config() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  return config;
}

// The started host with `n` widgets pulsing on its desktop.
class Pulsing {
 public:
  explicit Pulsing(std::int64_t n) : sim_(quiet_config()) {
    sim_.start();
    // The layer's first ticks place what it places once (the ambient sounds).
    sim_.ticks(10);
    auto& layer = sim_.layer();
    auto desktop = sim_.host().framework().windows().desktop();
    // The pulse's widget-script environment, beating at once.
    env_ = moravale::script::Env::make(layer.globals_ref());
    env_->set("wait_before", moravale::script::Value(0));
    for (std::int64_t i = 0; i < n; ++i) {
      widgets_.push_back(desktop->create_child({0, 40.0 * static_cast<double>(i), 100, 40}));
      moravale::ui::pulse_animation_run(layer, *env_, widgets_.back());
    }
    animation().advance(0.05);  // they start
    sim_.journal().clear();
  }

  moravale::sim::SimLayer& sim() { return sim_; }
  moravale::sim::SimAnimation& animation() { return sim_.host().ui().animation(); }

 private:
  moravale::sim::SimLayer sim_;
  moravale::script::EnvRef env_;
  std::vector<std::shared_ptr<moravale::host::Widget>> widgets_;
};

template <class Step>
void run(benchmark::State& state, Step step) {
  Pulsing pulsing(state.range(0));
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) step(pulsing);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  const auto running = static_cast<std::int64_t>(pulsing.animation().running());
  state.counters["animators"] = static_cast<double>(running);
  if (running != state.range(0)) state.SkipWithError("an animation stopped");
}

void scales(benchmark::internal::Benchmark* b) {
  for (int k : {1, 10, 100, 1000}) b->Arg(k);
}

void BM_AdvanceRunningAnimators(benchmark::State& state) {
  run(state, [](Pulsing& p) { p.animation().advance(0.05); });
}
BENCHMARK(BM_AdvanceRunningAnimators)->Apply(scales);

void BM_IdleTickRunningAnimators(benchmark::State& state) {
  run(state, [](Pulsing& p) { p.sim().tick(); });
}
BENCHMARK(BM_IdleTickRunningAnimators)->Apply(scales);

}  // namespace

BENCHMARK_MAIN();
