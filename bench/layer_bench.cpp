// The layer's per-frame costs on the simulated host, beside references: a
// bare loop of virtual process() calls over the same number of listeners,
// the same-shape idle tick (BM_IdleTickReference: the hub's listeners with
// their idle bodies, asking an idle host the same questions through virtual
// calls), and a bare C++20 coroutine resume. Each benchmark reports heap allocations
// per iteration ("allocs"). The scaling benchmarks take K, the number of
// listeners, threads or animators added to an idle host; their cost per tick
// should stay flat (what waits costs nothing) or grow linearly in K.
#include <benchmark/benchmark.h>

#include <array>
#include <coroutine>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "core/listener.h"
#include "host/script/task.h"
#include "idle_reference.h"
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

// --- Reference: the same-shape idle tick.
//
// The ten listeners of the hub in their order, each with its idle body: the
// questions it asks the host on the idle farm of BM_IdleTick, its own
// throttling, and nothing else. The host answers through virtual calls on
// the interface of idle_reference.h, implemented in another translation
// unit. The walk is the hub's: those listeners that have `process`, in
// order, through a virtual call each.
namespace ref = moravale::bench::reference;

struct RefListener {
  virtual ~RefListener() = default;
  virtual bool has_process() const { return false; }
  virtual void process() {}
};

// The neighbourhood tab's spinboard delegate, the tab and the ratings:
// no `process`.
struct RefPassive final : RefListener {};

// The whale: a pending run once its model is ready, a held departure once no
// visitor crosses.
struct RefWhale final : RefListener {
  explicit RefWhale(ref::Host& h) : host(h) {}
  bool has_process() const override { return true; }
  void set_npc_crossing(bool crossing) { npc_crossing = crossing; }
  void process() override {
    const double room = host.native().room_id();
    const double previous = current_room;
    current_room = room;
    if (room != previous && room != 0) {
      has_train = false;
      return;
    }
    if (has_train && run_pending) run_pending = false;
    if (is_stoped && !npc_crossing) is_stoped = false;
  }
  ref::Host& host;
  double current_room = 0;
  bool has_train = false;
  bool run_pending = false;
  bool is_stoped = false;
  bool npc_crossing = false;
};

// Reads the current network into `current` and says whether it changed.
bool network_change(ref::Host& host, double& current) {
  ref::Networks* networks = host.framework().networks();
  const double network = networks ? networks->current_network() : -1;
  const bool changed = network != current;
  current = network;
  return changed;
}

// The visitor controller: every fifth call, the farm's identity and the
// order gates, then a new visitor when one may come.
struct RefVisitors final : RefListener {
  RefVisitors(ref::Host& h, RefWhale& w) : host(h), whale(w) {}
  bool has_process() const override { return true; }
  void process() override {
    if (++calls < 5) return;
    calls = 0;
    const bool network_changed = network_change(host, current_network);
    ref::GameNative& native = host.native();
    const double room = native.room_id();
    const bool room_changed = room != current_room;
    current_room = room;
    const bool at_home = native.owner_id() == native.user_id();
    const bool user_data = host.framework().npc_framework().is_user_xml();
    if (!at_home || !user_data || room_changed || network_changed) {
      visitors = 0;
      return;
    }
    ref::NpcOrders& orders = native.npc_orders();
    if (ref::EventManager* events = orders.get_tolv_event_manager()) {
      if (const auto event = events->get_event_name_to_order_resources_by_npc()) {
        event_seen = !event->empty();
      }
    }
    whale.set_npc_crossing(false);
    if (walking > 0) return;
    if (!orders.farm_rename_complete()) return;              // the townsman comes first
    if (native.level() > kReferralLevel) ++referral_checks;  // a friend's visit
    for (std::string_view type : orders.get_npc()) {
      if (!type.empty()) ++visitors;
    }
    if (orders.allow_start_new_npc() && visitors < kPlaces) ++visitors;
  }
  static constexpr double kReferralLevel = 7;
  static constexpr int kPlaces = 3;
  ref::Host& host;
  RefWhale& whale;
  int calls = 0;
  double current_network = 1;
  double current_room = 0;
  int visitors = 0;
  int walking = 0;
  int referral_checks = 0;
  bool event_seen = false;
};

// The ambient sounds: placed once, then each sound started until it plays.
struct RefSounds final : RefListener {
  bool has_process() const override { return true; }
  void process() override {
    if (!created) created = true;
    for (bool& played : is_played) {
      if (!played) played = true;
    }
  }
  bool created = true;
  std::array<bool, 2> is_played = {true, true};
};

// The tutorial processor: no stage runs; the selection is asked again only
// when the quests or the field changed.
struct RefTutorial final : RefListener {
  explicit RefTutorial(ref::Host& h) : host(h) {}
  bool has_process() const override { return true; }
  void process() override {
    if (disabled || started || all_finished) return;
    if (host.tutorial_framework().is_intro_movie_playing()) return;
    const std::uint64_t quests = host.quests_processor().revision();
    if (quests != quest_revision) {
      quest_revision = quests;
      ++selections;
      return;
    }
    if (host.field_native().objects_revision() != field_revision) ++selections;
  }
  ref::Host& host;
  bool disabled = false;
  bool started = false;
  bool all_finished = false;
  std::uint64_t quest_revision = 1;
  std::uint64_t field_revision = 1;
  int selections = 0;
};

// The story quests: the mechanic is switched off in this game.
struct RefStoryQuests final : RefListener {
  bool has_process() const override { return true; }
  void process() override {
    if (off_mechanic) return;
    ++shown;
  }
  bool off_mechanic = true;
  int shown = 0;
};

// The boatman: every fifth call, the network and the room, the model when
// it may be placed, and its state from the record.
struct RefBoatman final : RefListener {
  explicit RefBoatman(ref::Host& h) : host(h) {}
  bool has_process() const override { return true; }
  void process() override {
    if (++calls < 5) return;
    calls = 0;
    const bool network_changed = network_change(host, current_network);
    if (network_changed || host.native().room_id() != 0) {
      object.reset();
      return;
    }
    if (!object) object = host.boatman().new_boatman_object("boatman_1", "boatman");
    ref::BoatmanRecord* record = host.boatman().tolv_boatman();
    ref::BoatmanInfo* info = host.boatman().boatman_info();
    if (!is_stay) {
      if (record && record->is_out() && info && info->search_product_id()) moving_in = true;
      return;
    }
  }
  ref::Host& host;
  int calls = 0;
  double current_network = 1;
  std::shared_ptr<ref::BoatmanObject> object;
  bool is_stay = false;
  bool moving_in = false;
};

// The advisor: every fifth call on the player's own farm, its gate quest.
struct RefAdvisor final : RefListener {
  explicit RefAdvisor(ref::Host& h) : host(h) {}
  bool has_process() const override { return true; }
  void process() override {
    if (++calls < 5) return;
    calls = 0;
    ref::GameNative& native = host.native();
    if (native.owner_id() != native.user_id()) return;
    const std::optional<ref::Quest> gate = host.quests_processor().get_quest(kGateQuest);
    if (!gate || !gate->requires_met) return;
    ++placed;
  }
  static constexpr double kGateQuest = 102001;
  ref::Host& host;
  int calls = 0;
  int placed = 0;
};

void BM_IdleTickReference(benchmark::State& state) {
  const std::unique_ptr<ref::Host> host = ref::make_idle_host();
  auto whale = std::make_unique<RefWhale>(*host);
  std::vector<std::unique_ptr<RefListener>> listeners;
  listeners.push_back(std::make_unique<RefPassive>());
  listeners.push_back(std::make_unique<RefPassive>());
  listeners.push_back(std::make_unique<RefVisitors>(*host, *whale));
  listeners.push_back(std::make_unique<RefSounds>());
  listeners.push_back(std::make_unique<RefTutorial>(*host));
  listeners.push_back(std::make_unique<RefStoryQuests>());
  listeners.push_back(std::move(whale));
  listeners.push_back(std::make_unique<RefBoatman>(*host));
  listeners.push_back(std::make_unique<RefAdvisor>(*host));
  listeners.push_back(std::make_unique<RefPassive>());
  std::vector<RefListener*> with_process;
  for (const auto& l : listeners) {
    if (l->has_process()) with_process.push_back(l.get());
  }
  AllocCounter allocs;
  for (auto _ : state) {
    for (std::size_t i = 0; i < with_process.size(); ++i) with_process[i]->process();
    benchmark::ClobberMemory();
  }
  allocs.report(state);
  state.counters["listeners"] = static_cast<double>(listeners.size());
}
BENCHMARK(BM_IdleTickReference);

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
