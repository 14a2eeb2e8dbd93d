// The boatman's per-frame cost on the simulated host: five ticks (one of
// them his processed tick) with the boatman standing in an unchanged state,
// beside the same ticks with a no-op listener in his place; and his search
// dialog's item list of 1,000 item types, built from the host's list,
// filtered and sorted least held first. Each reports heap allocations per
// iteration ("allocs").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "boatman/npc_boatman.h"
#include "boatman/search_dialog.h"
#include "core/layer.h"
#include "core/listener.h"
#include "host/script/env.h"
#include "host/script/table.h"
#include "sim/sim_layer.h"
#include "ui/barn_silo_tabwidget.h"

namespace {

using moravale::bench::AllocCounter;
using moravale::script::Table;
using moravale::script::Value;

constexpr int kItems = 1000;

moravale::sim::SimConfig farm() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  auto& boatman = config.host.boatman;
  boatman.enabled = true;
  auto record = Table::make();
  record->set("level", Value(1));
  record->set("is_hire", Value(true));
  record->set("time_to_free_search", Value(0));
  record->set("is_out", Value(true));
  boatman.record = Value(record);
  auto info = Table::make();
  info->set("search_product_id", Value(0));
  boatman.info = Value(info);
  std::vector<std::string> names;
  const char* kinds[] = {"tool", "common_product", "material", "craft"};
  for (int i = 0; i < kItems; ++i) {
    const std::string name = "item_" + std::to_string(i);
    auto item = Table::make();
    item->set("type_name", Value(name));
    item->set("type_id", Value(1000 + i));
    auto types = Table::make();
    types->push(Value(kinds[i % 4]));
    item->set("inventory_types", Value(types));
    config.host.object_infos[name] = Value(item);
    config.host.market.barn[name] = Value((i * 37) % 101);
    names.push_back(name);
  }
  boatman.barn_items = names;
  return config;
}

std::shared_ptr<moravale::boatman::NpcBoatman> boatman_of(moravale::sim::SimLayer& sim) {
  return sim.layer().global_object<moravale::boatman::NpcBoatman>("npc_boatman");
}

// Starts the farm and ticks until the boatman stands in his state.
void stand(moravale::sim::SimLayer& sim) {
  sim.start();
  for (int i = 0; i < 400 && !(boatman_of(sim)->is_stay() && boatman_of(sim)->cur_state() > 0);
       ++i) {
    sim.tick();
  }
  sim.ticks(10);
}

struct NoOpListener final : moravale::core::Listener {
  std::string_view class_name() const override { return "no_op"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::process, moravale::core::Callback::on_object_clicked,
            moravale::core::Callback::on_field_reset};
  }
  void process() override { benchmark::ClobberMemory(); }
};

void BM_IdleTick(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  stand(sim);
  AllocCounter allocs;
  for (auto _ : state) sim.ticks(5);
  allocs.report(state);
  state.counters["state"] = boatman_of(sim)->cur_state();
}
BENCHMARK(BM_IdleTick);

// Reference: the same farm with a no-op listener where the boatman listens.
void BM_IdleTickWithoutTheBoatman(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  stand(sim);
  auto& hub = sim.layer().game_controller();
  hub.remove_listener(boatman_of(sim).get());
  hub.add_listener(std::make_shared<NoOpListener>());
  sim.ticks(10);
  AllocCounter allocs;
  for (auto _ : state) sim.ticks(5);
  allocs.report(state);
}
BENCHMARK(BM_IdleTickWithoutTheBoatman);

// The boatman's own share of five ticks: five calls of his `process`, one
// of them processed, in an unchanged state.
void BM_BoatmanProcess(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  stand(sim);
  auto boatman = boatman_of(sim);
  AllocCounter allocs;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) boatman->process();
  }
  allocs.report(state);
}
BENCHMARK(BM_BoatmanProcess);

// The search dialog's barn list: the host's 1,000 item types read, the
// searchable ones kept and sorted by the count held.
struct ListProbe final : moravale::ui::BarnSiloTabWidget {
  using BarnSiloTabWidget::BarnSiloTabWidget;
  void install() override {}
};

void BM_SearchTab1000(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  sim.start();
  auto env = moravale::script::Env::make(sim.layer().globals_ref());
  auto probe = std::make_shared<ListProbe>(sim.layer(), *env);
  auto& host = sim.layer().host().boatman();
  std::size_t kept = 0;
  AllocCounter allocs;
  for (auto _ : state) {
    const moravale::script::TableRef items = host.barn_items();
    moravale::ui::StockList list;
    list.reserve(static_cast<std::size_t>(items->length()));
    for (std::int64_t i = 1; i <= items->length(); ++i) {
      list.push_back(moravale::ui::StockItem::from(items->get(i).as_table()));
    }
    list = moravale::boatman::searchable_items(*probe, std::move(list),
                                               moravale::ui::StorageType::barn);
    kept = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  allocs.report(state);
  state.counters["items"] = kItems;
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_SearchTab1000);

}  // namespace

BENCHMARK_MAIN();
