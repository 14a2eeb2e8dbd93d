// The shop's dialogs on the simulated host.
//
// BM_WheelTimerIdle, BM_WheelTimerOffline and BM_WheelTimerPrizeShown call
// the fortune wheel's `on_timer` while it waits for a spin, while its drawn
// slot is negative (no server data), and while the stopped wheel shows its
// prize short of the automatic collection: heap allocations per call
// ("allocs") must be 0, and each must stay under 200 ns. BM_EnvCallReference
// is the same environment call into a function that does nothing, for the
// ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "core/layer.h"
#include "host/script/table.h"
#include "sim/sim_host.h"
#include "sim/sim_layer.h"

namespace {

using moravale::script::Value;

enum class WheelState { idle, offline, prize_shown };

moravale::sim::SimConfig wheel_config(WheelState state) {
  moravale::sim::SimConfig c;
  c.host.npc.allow_start_new_npc = false;
  c.host.shop.promotions = Value(moravale::script::Table::make());
  moravale::sim::ShopWheelConfig& w = c.host.shop.wheel;
  w.present = true;
  const char* names[] = {
      "coins", "a", "b", "gold", "c", "d", "fortune_free_spin", "e", "f", "fortune_jack_pot",
      "g",     "h"};
  for (int i = 0; i < 12; ++i) w.prizes[i + 1] = {std::string(names[i]), 1.0};
  w.prize_slot_id = state == WheelState::offline ? -1 : 2;
  w.draws = {2};
  w.currency = "";
  w.amount = 0;
  c.preferences["fortune"]["tutorial_was_shown"] = Value(1);
  return c;
}

// An open wheel in the state asked for.
struct OpenWheel {
  moravale::sim::SimLayer sim;
  std::shared_ptr<moravale::sim::SimDialog> wheel;
  explicit OpenWheel(WheelState state) : sim(wheel_config(state)) {
    sim.start();
    sim.host().ui().dispatch([&] {
      auto d = sim.host().ui().create_dialog(sim.host().ui().desktop(), "ui_fortune_wheel.lua");
      if (d) d->do_modal();
    });
    sim.ticks(2);
    wheel = sim.host().ui().find_dialog("ui_fortune_wheel");
    if (wheel && state == WheelState::prize_shown) {
      sim.host().ui().press("prize_touch");
      sim.ticks(10);
    }
    sim.journal().clear();
  }
};

void run_timer(benchmark::State& state, WheelState which) {
  OpenWheel open(which);
  if (!open.wheel) {
    state.SkipWithError("no wheel");
    return;
  }
  if (which == WheelState::prize_shown) {
    auto control = open.sim.host().shop_wheel().control();
    if (!control || !control->state_is_show_prize()) {
      state.SkipWithError("the wheel shows no prize");
      return;
    }
  }
  moravale::script::Env& env = open.wheel->scripting_object();
  double tick = 1000;
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(env.call_with("on_timer", tick));
    tick += 50;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  if (!open.sim.journal().lines().empty()) state.SkipWithError("the timer wrote to the host");
}

void BM_WheelTimerIdle(benchmark::State& state) { run_timer(state, WheelState::idle); }
BENCHMARK(BM_WheelTimerIdle);

void BM_WheelTimerOffline(benchmark::State& state) { run_timer(state, WheelState::offline); }
BENCHMARK(BM_WheelTimerOffline);

void BM_WheelTimerPrizeShown(benchmark::State& state) { run_timer(state, WheelState::prize_shown); }
BENCHMARK(BM_WheelTimerPrizeShown);

void BM_EnvCallReference(benchmark::State& state) {
  OpenWheel open(WheelState::idle);
  if (!open.wheel) {
    state.SkipWithError("no wheel");
    return;
  }
  moravale::script::Env& env = open.wheel->scripting_object();
  env.set("do_nothing",
          Value(moravale::script::Function([](moravale::script::Args) { return Value(); })));
  double tick = 1000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(env.call_with("do_nothing", tick));
    tick += 50;
  }
}
BENCHMARK(BM_EnvCallReference);

}  // namespace

BENCHMARK_MAIN();
