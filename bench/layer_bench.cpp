// The layer's per-frame costs on the simulated host, beside references: a
// bare loop of virtual process() calls over the same number of listeners,
// and a bare C++20 coroutine resume. Each benchmark reports heap allocations
// per iteration ("allocs"). The scaling benchmarks take K, the number of
// listeners, threads or animators added to an idle host; their cost per tick
// should stay flat (what waits costs nothing) or grow linearly in K.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "core/listener.h"
#include "host/script/task.h"
#include "sim/sim_layer.h"

namespace {

using moravale::bench::allocation_count;
using moravale::bench::AllocCounter;

// A host on which nothing happens: no visitor may come, so a tick is the
// layer's bare per-frame work (every listener's throttled `process`).
moravale::sim::SimConfig quiet_config() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  return config;
}

void report_allocs(benchmark::State& state, std::uint64_t allocations) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The whole start-up: host and layer made, `init`, `vedurira_zirizev`, the
// start-up values journaled, and everything torn down.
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

// Start-up in its three parts, each timed and counted alone: the simulated
// host and the layer object made; the layer's own part, `init` and
// `vedurira_zirizev`; and the teardown of both.
void BM_StartUpHostConstruction(benchmark::State& state) {
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = allocation_count();
    std::optional<moravale::sim::SimLayer> sim(std::in_place, quiet_config());
    allocations += allocation_count() - before;
    state.PauseTiming();
    sim.reset();
    state.ResumeTiming();
  }
  report_allocs(state, allocations);
}
BENCHMARK(BM_StartUpHostConstruction);

void BM_StartUpLayer(benchmark::State& state) {
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<moravale::sim::SimLayer> sim(std::in_place, quiet_config());
    state.ResumeTiming();
    const std::uint64_t before = allocation_count();
    sim->layer().init();
    sim->layer().vedurira_zirizev();
    allocations += allocation_count() - before;
    state.PauseTiming();
    sim.reset();
    state.ResumeTiming();
  }
  report_allocs(state, allocations);
}
BENCHMARK(BM_StartUpLayer);

void BM_StartUpTeardown(benchmark::State& state) {
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<moravale::sim::SimLayer> sim(std::in_place, quiet_config());
    sim->start();
    state.ResumeTiming();
    const std::uint64_t before = allocation_count();
    sim.reset();
    allocations += allocation_count() - before;
  }
  report_allocs(state, allocations);
}
BENCHMARK(BM_StartUpTeardown);

// The host's full idle tick: its own per-tick work, then `process_game_logic`.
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

moravale::script::Task<> waiting_seconds_forever(double seconds) {
  for (;;) co_await moravale::script::wait_seconds(seconds);
}

// A thread waiting a tick, resumed once per tick. The host time is worked
// out from a tick count, as a host's clock does, so that no chain of
// additions through memory sets the pace of the loop.
void BM_ResumeWaitingTask(benchmark::State& state) {
  moravale::script::Thread thread(waiting_forever());
  thread.resume(0);
  std::int64_t tick = 0;
  AllocCounter allocs;
  for (auto _ : state) {
    ++tick;
    benchmark::DoNotOptimize(thread.resume(static_cast<double>(tick) * 0.05));
  }
  allocs.report(state);
}
BENCHMARK(BM_ResumeWaitingTask);

// Reference: a bare C++20 coroutine that suspends for ever, resumed through
// its handle.
struct BareCoroutine {
  struct promise_type {
    BareCoroutine get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };
  std::coroutine_handle<promise_type> handle;
};

BareCoroutine bare_suspending_forever() {
  for (;;) co_await std::suspend_always{};
}

void BM_BareCoroutineResume(benchmark::State& state) {
  BareCoroutine coroutine = bare_suspending_forever();
  coroutine.handle.resume();
  AllocCounter allocs;
  for (auto _ : state) {
    coroutine.handle.resume();
    benchmark::DoNotOptimize(coroutine.handle.done());
  }
  allocs.report(state);
  coroutine.handle.destroy();
}
BENCHMARK(BM_BareCoroutineResume);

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
struct NoOpListener final : moravale::core::Listener {
  std::string_view class_name() const override { return "no_op"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::process};
  }
  void process() override { benchmark::ClobberMemory(); }
};

// A listener of host events only: the tick never calls it.
struct PassiveListener final : moravale::core::Listener {
  std::string_view class_name() const override { return "passive"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::on_field_reset};
  }
};

void BM_HubOverNoOpListeners(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  const std::size_t n = sim.layer().game_controller().listeners().size();
  moravale::core::GameController hub;
  for (std::size_t i = 0; i < n; ++i) hub.add_listener(std::make_shared<NoOpListener>());
  AllocCounter allocs;
  for (auto _ : state) hub.process_game_logic();
  allocs.report(state);
  state.counters["listeners"] = static_cast<double>(n);
}
BENCHMARK(BM_HubOverNoOpListeners);

// --- Scaling: idle ticks with K more of something.

constexpr int kScales[] = {1, 10, 100, 1000};

void scales(benchmark::internal::Benchmark* b) {
  for (int k : kScales) b->Arg(k);
}

// Ticks the started host `sim` in the timing loop.
void run_ticks(benchmark::State& state, moravale::sim::SimLayer& sim) {
  sim.ticks(2);
  AllocCounter allocs;
  for (auto _ : state) sim.tick();
  allocs.report(state);
}

template <class L>
void tick_with_listeners(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  for (int64_t i = 0; i < state.range(0); ++i) {
    sim.layer().game_controller().add_listener(std::make_shared<L>());
  }
  run_ticks(state, sim);
}

void BM_IdleTickPassiveListeners(benchmark::State& state) {
  tick_with_listeners<PassiveListener>(state);
}
BENCHMARK(BM_IdleTickPassiveListeners)->Apply(scales);

void BM_IdleTickActiveListeners(benchmark::State& state) {
  tick_with_listeners<NoOpListener>(state);
}
BENCHMARK(BM_IdleTickActiveListeners)->Apply(scales);

void BM_IdleTickThreadsWaitingATick(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  // The layer's side owns each thread; dropping a handle would cancel it.
  std::vector<moravale::script::ThreadHandle> threads;
  for (int64_t i = 0; i < state.range(0); ++i) {
    threads.push_back(sim.host().scripting_server().start_thread(waiting_forever()));
  }
  run_ticks(state, sim);
  state.counters["threads"] = static_cast<double>(sim.host().scripting().thread_count());
}
BENCHMARK(BM_IdleTickThreadsWaitingATick)->Apply(scales);

// Threads that wait far longer than the run: none wakes while it is timed.
void BM_IdleTickThreadsWaitingSeconds(benchmark::State& state) {
  moravale::sim::SimLayer sim(quiet_config());
  sim.start();
  // The layer's side owns each thread; dropping a handle would cancel it.
  std::vector<moravale::script::ThreadHandle> threads;
  for (int64_t i = 0; i < state.range(0); ++i) {
    threads.push_back(sim.host().scripting_server().start_thread(waiting_seconds_forever(1e9)));
  }
  run_ticks(state, sim);
  state.counters["threads"] = static_cast<double>(sim.host().scripting().thread_count());
}
BENCHMARK(BM_IdleTickThreadsWaitingSeconds)->Apply(scales);

}  // namespace

BENCHMARK_MAIN();
