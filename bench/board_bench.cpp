// The order board on the simulated host: its `on_timer` between two 500 ms
// checks with an open order selected and the dodo home, beside a no-op
// function called the same way through the board's environment (the
// reference); a refresh of the board (`update_dialog`) with nine open
// orders and nothing changed, and after one or all nine orders changed; and
// the board opened by the host and closed by its close button.
// Each reports heap allocations per iteration ("allocs"). The journal
// streams to nothing, so that it does not grow with the iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/layer.h"
#include "host/script/env.h"
#include "host/script/table.h"
#include "sim/sim_layer.h"

namespace {

using moravale::bench::AllocCounter;
using moravale::script::Table;
using moravale::script::Value;

moravale::sim::SimConfig board() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  config.host.player.level = 10;
  config.host.npc.barn_items = {{"15", 50}};
  auto info = Table::make();
  info->set("type_id", Value(15));
  info->set("price_in_gold", Value(2));
  info->set("shop_image_path", Value("butter_icon"));
  config.host.object_infos["butter"] = Value(info);
  config.host.board.wagon_on_station = true;
  for (int i = 0; i < 9; ++i) {
    moravale::sim::BoardSlotConfig slot;
    slot.id = 100 + i;
    auto items = Table::make();
    auto pair = Table::make();
    pair->push(Value(15));
    pair->push(Value(1 + i));
    items->push(Value(pair));
    slot.items = Value(items);
    auto rewards = Table::make();
    rewards->set("coins", Value(100 * (i + 1)));
    rewards->set("exp", Value(5 + i));
    slot.rewards = Value(rewards);
    slot.name = "order " + std::to_string(i);
    config.host.board.slots.push_back(slot);
  }
  return config;
}

std::shared_ptr<moravale::sim::SimDialog> open_board(moravale::sim::SimLayer& sim) {
  auto& host = sim.host();
  host.ui().dispatch([&] { host.sim_board().open_board(Value(0), std::nullopt); });
  return host.ui().find_dialog("ui_orders");
}

struct Board {
  moravale::sim::SimLayer sim{board()};
  std::shared_ptr<moravale::sim::SimDialog> dialog;
  Board() {
    sim.start();
    sim.journal().stream_to([](const std::string&) {});
    dialog = open_board(sim);
    sim.ticks(2);
  }
};

void BM_BoardTimerBetweenChecks(benchmark::State& state) {
  Board b;
  moravale::script::Env& env = b.dialog->scripting_object();
  // A check at 1000 ms; the calls below stay within the next 500 ms.
  const Value check[] = {Value(1000.0)};
  env.call("on_timer", moravale::script::Args(check));
  const Value between[] = {Value(1200.0)};
  AllocCounter allocs;
  for (auto _ : state) env.call("on_timer", moravale::script::Args(between));
  allocs.report(state);
}
BENCHMARK(BM_BoardTimerBetweenChecks);

// Reference: a function that does nothing, called the same way.
void BM_NoOpThroughTheBoardsEnvironment(benchmark::State& state) {
  Board b;
  moravale::script::Env& env = b.dialog->scripting_object();
  env.set("no_op", Value(moravale::script::Function([](moravale::script::Args a) {
            benchmark::DoNotOptimize(a.data());
            return Value();
          })));
  const Value between[] = {Value(1200.0)};
  AllocCounter allocs;
  for (auto _ : state) env.call("no_op", moravale::script::Args(between));
  allocs.report(state);
}
BENCHMARK(BM_NoOpThroughTheBoardsEnvironment);

void BM_BoardRefreshNineOpenOrders(benchmark::State& state) {
  Board b;
  moravale::script::Env& env = b.dialog->scripting_object();
  AllocCounter allocs;
  for (auto _ : state) b.sim.host().ui().dispatch([&] { env.call("update_dialog"); });
  allocs.report(state);
}
BENCHMARK(BM_BoardRefreshNineOpenOrders);

// The refresh after the rewards of the first `range(0)` orders changed: one
// change rebuilds one cell; nine rebuild them all (the reference).
void BM_BoardRefreshAfterChanges(benchmark::State& state) {
  Board b;
  moravale::script::Env& env = b.dialog->scripting_object();
  const auto changed = static_cast<std::size_t>(state.range(0));
  std::vector<moravale::sim::BoardSlotConfig> slots = b.sim.host().host_config().board.slots;
  double coins = 0;
  AllocCounter allocs;
  for (auto _ : state) {
    state.PauseTiming();
    coins += 1;
    for (std::size_t i = 0; i < changed; ++i) {
      auto rewards = Table::make();
      rewards->set("coins", Value(coins));
      rewards->set("exp", Value(9));
      slots[i].rewards = Value(rewards);
      b.sim.host().sim_board().set_slot(static_cast<int>(i), slots[i]);
    }
    state.ResumeTiming();
    b.sim.host().ui().dispatch([&] { env.call("update_dialog"); });
  }
  allocs.report(state);
}
BENCHMARK(BM_BoardRefreshAfterChanges)->Arg(1)->Arg(9);

void BM_BoardOpenAndClose(benchmark::State& state) {
  moravale::sim::SimLayer sim(board());
  sim.start();
  sim.journal().stream_to([](const std::string&) {});
  AllocCounter allocs;
  for (auto _ : state) {
    open_board(sim);
    sim.host().ui().close("ui_orders");
    sim.host().ui().flush();
    sim.host().ui().prune();
  }
  allocs.report(state);
}
BENCHMARK(BM_BoardOpenAndClose);

}  // namespace

BENCHMARK_MAIN();
