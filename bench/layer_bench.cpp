// The layer's per-frame costs on the simulated host, beside a reference: a
// bare loop of virtual process() calls over the same number of listeners.
// Each benchmark reports heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "host/script/task.h"
#include "runtime/game_controller.h"
#include "runtime/listener.h"
#include "sim/sim_layer.h"

namespace {

using moravale::bench::allocation_count;

// Reports allocations per iteration; call after the timing loop.
class AllocCounter {
 public:
  AllocCounter() : start_(allocation_count()) {}
  void report(benchmark::State& state) const {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocation_count() - start_), benchmark::Counter::kAvgIterations);
  }

 private:
  std::uint64_t start_;
};

// A host on which nothing happens: no visitor may come, so a tick is the
// layer's bare per-frame work (every listener's throttled `process`).
moravale::sim::SimConfig quiet_config() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  return config;
}

void BM_StartUp(benchmark::State& state) {
  AllocCounter allocs;
  for (auto _ : state) {
    moravale::sim::SimLayer sim(quiet_config());
    sim.start();
    benchmark::DoNotOptimize(sim.layer().game_controller().listeners().size());
  }
  allocs.report(state);
}
BENCHMARK(BM_StartUp);

void BM_IdleTick(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  sim.ticks(10);
  AllocCounter allocs;
  for (auto _ : state) sim.tick();
  allocs.report(state);
  state.counters["listeners"] =
      static_cast<double>(sim.layer().game_controller().listeners().size());
}
BENCHMARK(BM_IdleTick);

// The layer's share of a tick alone: the hub's walk over its listeners.
void BM_ProcessGameLogic(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  auto& hub = sim.layer().game_controller();
  AllocCounter allocs;
  for (auto _ : state) hub.process_game_logic();
  allocs.report(state);
}
BENCHMARK(BM_ProcessGameLogic);

void BM_FanOutNotification(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  auto& game = sim.layer().game();
  const moravale::script::Value provider("quests_provider_id");
  const moravale::script::Value event("quests_goal_complete");
  const moravale::script::Value value(3);
  AllocCounter allocs;
  for (auto _ : state) game.on_notification_received(provider, event, value);
  allocs.report(state);
}
BENCHMARK(BM_FanOutNotification);

moravale::script::Task<> waiting_forever() {
  for (;;) co_await moravale::script::next_tick();
}

void BM_ResumeWaitingTask(benchmark::State& state) {
  moravale::script::Thread thread(waiting_forever());
  double now = 0;
  thread.resume(now);
  AllocCounter allocs;
  for (auto _ : state) {
    now += 0.05;
    benchmark::DoNotOptimize(thread.resume(now));
  }
  allocs.report(state);
}
BENCHMARK(BM_ResumeWaitingTask);

// Reference: the same number of listeners as the layer has, behind a virtual
// call each, in a plain vector. Two implementations, alternated, so the
// compiler cannot turn the calls into direct ones (with one final class in
// this file it would, and the reference would measure no dispatch at all).
struct BareListener {
  virtual ~BareListener() = default;
  virtual void process() = 0;
};
struct NoOp final : BareListener {
  void process() override { benchmark::ClobberMemory(); }
};
struct OtherNoOp final : BareListener {
  void process() override { benchmark::ClobberMemory(); }
};

void BM_BareVirtualLoop(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  const std::size_t n = sim.layer().game_controller().listeners().size();
  std::vector<std::unique_ptr<BareListener>> listeners;
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      listeners.push_back(std::make_unique<NoOp>());
    } else {
      listeners.push_back(std::make_unique<OtherNoOp>());
    }
  }
  AllocCounter allocs;
  for (auto _ : state) {
    for (auto& l : listeners) l->process();
  }
  allocs.report(state);
  state.counters["listeners"] = static_cast<double>(n);
}
BENCHMARK(BM_BareVirtualLoop);

// The hub's own cost: `process_game_logic` over as many listeners as the
// layer has, each doing nothing. Beside BM_BareVirtualLoop it shows the
// hub's overhead; beside BM_ProcessGameLogic, what the real listeners do.
struct NoOpListener final : moravale::runtime::Listener {
  std::string_view class_name() const override { return "no_op"; }
  moravale::runtime::Callbacks callbacks() const override {
    return {moravale::runtime::Callback::process};
  }
  void process() override { benchmark::ClobberMemory(); }
};

void BM_HubOverNoOpListeners(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  const std::size_t n = sim.layer().game_controller().listeners().size();
  moravale::runtime::GameController hub;
  for (std::size_t i = 0; i < n; ++i) hub.add_listener(std::make_shared<NoOpListener>());
  AllocCounter allocs;
  for (auto _ : state) hub.process_game_logic();
  allocs.report(state);
  state.counters["listeners"] = static_cast<double>(n);
}
BENCHMARK(BM_HubOverNoOpListeners);

}  // namespace

BENCHMARK_MAIN();
