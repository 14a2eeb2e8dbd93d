// The delivery whale's per-frame cost on the simulated host: an idle tick
// with the whale at its platform, beside the same tick with a no-op listener
// in the whale's place; and the offer's classification over a full grid of
// twelve boxes. Each reports heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "core/layer.h"
#include "core/listener.h"
#include "host/script/table.h"
#include "sim/sim_layer.h"
#include "whale/whale_logic.h"

namespace {

using moravale::bench::AllocCounter;
using moravale::script::Table;
using moravale::script::Value;

// Three wagons of four boxes: loaded, loaded by friends, help asked and open.
Value full_offer() {
  auto orders = Table::make();
  for (int wagon = 1; wagon <= 3; ++wagon) {
    auto order = Table::make();
    order->set("item_id", Value(56 + wagon));
    order->set("quantity", Value(3));
    auto coins = Table::make();
    coins->set("min_quantity", Value(20));
    auto entry = Table::make();
    entry->set("coins", Value(coins));
    auto items = Table::make();
    items->push(Value(entry));
    auto roll = Table::make();
    roll->set("items", Value(items));
    auto rolls = Table::make();
    rolls->push(Value(roll));
    auto rewards = Table::make();
    rewards->set("fill_locomotive_slot", Value(rolls));
    order->set("rewards", Value(rewards));
    auto slots = Table::make();
    for (int place = 1; place <= 4; ++place) {
      auto slot = Table::make();
      slot->set("id", Value(std::to_string(56 + wagon) + "_" + std::to_string(place)));
      slot->set("state", Value(place % 3));
      if (place % 3 == 2) slot->set("helper_id", Value(3000 + place));
      slots->push(Value(slot));
    }
    order->set("slots", Value(slots));
    orders->set(wagon, Value(order));
  }
  auto data = Table::make();
  data->set("state", Value("active"));
  data->set("orders", Value(orders));
  return Value(data);
}

moravale::sim::SimConfig farm() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  auto whale = Table::make();
  whale->set("type_name", Value("whale"));
  whale->set("model_path", Value("whale_1"));
  config.host.object_infos["whale"] = Value(whale);
  for (int id = 57; id <= 59; ++id) {
    auto info = Table::make();
    info->set("type_name", Value("goods_" + std::to_string(id)));
    info->set("type_id", Value(id));
    config.host.object_infos["goods_" + std::to_string(id)] = Value(info);
  }
  config.host.whale.locomotive = full_offer();
  auto help = Table::make();
  auto asked = Table::make();
  asked->set("status", Value(0));
  help->set("locomotive_slot:57_4", Value(asked));
  config.host.whale.help_data = Value(help);
  return config;
}

std::shared_ptr<moravale::whale::Whale> whale_of(moravale::sim::SimLayer& sim) {
  return sim.layer().global_object<moravale::whale::Whale>("whale");
}

struct NoOpListener final : moravale::core::Listener {
  std::string_view class_name() const override { return "no_op"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::process, moravale::core::Callback::on_field_reset};
  }
  void process() override { benchmark::ClobberMemory(); }
};

void BM_IdleTick(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  sim.start();
  whale_of(sim)->move_train_to_station();
  sim.ticks(10);
  AllocCounter allocs;
  for (auto _ : state) sim.tick();
  allocs.report(state);
}
BENCHMARK(BM_IdleTick);

// Reference: the same farm with a no-op listener where the whale listens.
void BM_IdleTickWithoutTheWhale(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  sim.start();
  auto whale = whale_of(sim);
  whale->move_train_to_station();
  auto& hub = sim.layer().game_controller();
  hub.remove_listener(whale.get());
  hub.add_listener(std::make_shared<NoOpListener>());
  sim.ticks(10);
  AllocCounter allocs;
  for (auto _ : state) sim.tick();
  allocs.report(state);
}
BENCHMARK(BM_IdleTickWithoutTheWhale);

// The whale's own share of a tick: its `process` at the platform.
void BM_WhaleProcess(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  sim.start();
  auto whale = whale_of(sim);
  whale->move_train_to_station();
  AllocCounter allocs;
  for (auto _ : state) whale->process();
  allocs.report(state);
}
BENCHMARK(BM_WhaleProcess);

// The send button's question: the help map and twelve box records from the
// host's records.
void BM_IsOfferCompleted(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  sim.start();
  auto whale = whale_of(sim);
  AllocCounter allocs;
  for (auto _ : state) benchmark::DoNotOptimize(whale->is_offer_completed());
  allocs.report(state);
  state.counters["boxes"] = 12;
}
BENCHMARK(BM_IsOfferCompleted);

}  // namespace

BENCHMARK_MAIN();
