// The market board's timer on an idle board and the sale dialog's goods
// list, on the simulated host.
//
// BM_BoardTimerIdle calls the board's `on_timer` with 12 busy, advertised
// slots whose newspaper marks it re-evaluates, nothing pending: heap
// allocations per call ("allocs") must be 0. BM_EnvCallReference is the same
// environment call into a function that does nothing.
//
// BM_NewspaperTimerIdle calls the newspaper's `on_timer` with its ads shown,
// outside the refresh lock, nothing pending: allocations per call must be
// 0, and nothing is written to the host.
//
// BM_NewspaperOrderAndFingerprint orders n ads of k products and writes
// their fingerprint text, from a copy of the list; BM_AdsItemsScanReference
// copies the list and scans it once per product (n x k comparisons), the
// bound the order must stay within.
//
// BM_SaleGoodsList builds the goods list (records read, the event filter,
// the sellable filter, the order by stored count) for n stock items; it
// should grow as n log n. BM_SortReference sorts n (count, position) pairs
// with std::stable_sort, the order's own cost, for the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "alloc_counter.h"
#include "core/layer.h"
#include "market/newspaper_ads.h"
#include "market/sale_dialog.h"
#include "sim/sim_host.h"
#include "sim/sim_layer.h"

namespace {

using moravale::script::Value;

constexpr int kSlots = 12;

moravale::sim::SimConfig board_config() {
  moravale::sim::SimConfig c;
  c.host.player.level = 10;
  auto mailbox = moravale::script::Table::make();
  mailbox->set("create_level", Value(5));
  c.host.object_infos["mailbox"] = Value(mailbox);
  auto wheat = moravale::script::Table::make();
  wheat->set("type_id", Value(57));
  wheat->set("type_name", Value("wheat"));
  c.host.object_infos["wheat"] = Value(wheat);
  for (int i = 0; i < kSlots; ++i) {
    moravale::sim::MarketSlotDecl slot;
    slot.product_id = 57;
    slot.count = 5;
    slot.price = 50;
    slot.published = i % 2 == 0;
    c.host.market.slots.push_back(slot);
  }
  return c;
}

// An open board past its opening animation, its fetch answered.
struct OpenBoard {
  moravale::sim::SimLayer sim{board_config()};
  std::shared_ptr<moravale::sim::SimDialog> board;
  OpenBoard() {
    sim.start();
    sim.host().ui().dispatch([&] { sim.host().market().open_board("1001", false); });
    sim.ticks(10);
    board = sim.host().ui().find_dialog("ui_market");
    sim.journal().clear();
  }
};

void BM_BoardTimerIdle(benchmark::State& state) {
  OpenBoard open;
  if (!open.board) {
    state.SkipWithError("no board");
    return;
  }
  moravale::script::Env& env = open.board->scripting_object();
  double tick = 1000;
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(env.call_with("on_timer", tick));
    tick += 50;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  if (!open.sim.journal().lines().empty()) state.SkipWithError("the idle timer wrote to the host");
}
BENCHMARK(BM_BoardTimerIdle);

void BM_EnvCallReference(benchmark::State& state) {
  OpenBoard open;
  moravale::script::Env& env = open.board->scripting_object();
  env.set("do_nothing",
          Value(moravale::script::Function([](moravale::script::Args) { return Value(); })));
  double tick = 1000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(env.call_with("do_nothing", tick));
    tick += 50;
  }
}
BENCHMARK(BM_EnvCallReference);

// A storage dialog that only lends the filters and the order.
class ListProbe final : public moravale::ui::BarnSiloTabWidget {
 public:
  using BarnSiloTabWidget::BarnSiloTabWidget;
  void install() override {}
};

// n goods in the barn with random counts: one in ten decor (not sold), one
// in ten deprecated, one in twenty disabled by an event.
struct Stock {
  moravale::sim::SimLayer sim;
  std::vector<moravale::script::TableRef> infos;
  explicit Stock(int n) : sim(config(n)) {
    sim.start();
    for (int i = 0; i < n; ++i) {
      infos.push_back(
          sim.host().host_config().object_infos["item_" + std::to_string(i)].as_table());
    }
  }
  static moravale::sim::SimConfig config(int n) {
    moravale::sim::SimConfig c;
    std::mt19937 random(7);
    c.host.market.event_manager = true;
    for (int i = 0; i < n; ++i) {
      const std::string name = "item_" + std::to_string(i);
      auto t = moravale::script::Table::make();
      t->set("type_name", Value(name));
      t->set("type_id", Value(i));
      auto types = moravale::script::Table::make();
      types->push(Value(i % 10 == 0 ? "decor" : "common_product"));
      if (i % 10 == 1) types->push(Value("deprecated"));
      t->set("inventory_types", Value(types));
      c.host.object_infos[name] = Value(t);
      c.host.market.barn[name] = Value(static_cast<double>(random() % 200));
      if (i % 20 == 2) c.host.market.disabled_by_event.insert(name);
    }
    return c;
  }
};

void BM_SaleGoodsList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Stock stock(n);
  auto env = moravale::script::Env::make(stock.sim.layer().globals_ref());
  auto probe = std::make_shared<ListProbe>(stock.sim.layer(), *env);
  for (auto _ : state) {
    auto list =
        moravale::market::sale_goods_list(*probe, stock.infos, moravale::ui::StorageType::barn);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SaleGoodsList)->Arg(1000)->Arg(10000)->Complexity(benchmark::oNLogN);

void BM_SortReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 random(7);
  std::vector<std::pair<double, std::size_t>> keys(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = {static_cast<double>(random() % 200), i};
  for (auto _ : state) {
    auto copy = keys;
    std::stable_sort(copy.begin(), copy.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SortReference)->Arg(1000)->Arg(10000)->Complexity(benchmark::oNLogN);

// An open newspaper showing twelve ads, its answer taken.
struct OpenNewspaper {
  moravale::sim::SimLayer sim{config()};
  std::shared_ptr<moravale::sim::SimDialog> newspaper;
  static moravale::sim::SimConfig config() {
    moravale::sim::SimConfig c;
    c.host.player.level = 10;
    c.host.npc.allow_start_new_npc = false;
    auto ads = moravale::script::Table::make();
    for (int i = 0; i < 12; ++i) {
      auto product = moravale::script::Table::make();
      product->set("item_id", Value(57 + i % 3));
      product->set("count", Value(5));
      product->set("price", Value(20));
      auto ad = moravale::script::Table::make();
      ad->set("id", Value(100 + i));
      ad->set("user_id", Value(std::to_string(2000 + i)));
      ad->set("product", Value(product));
      ads->push(Value(ad));
    }
    auto data = moravale::script::Table::make();
    data->set("ads", Value(ads));
    data->set("next_update_time", Value(c.host.server_time + 600));
    auto response = moravale::script::Table::make();
    response->set("name", Value("newspaper_ads"));
    response->set("data", Value(data));
    auto responses = moravale::script::Table::make();
    responses->push(Value(response));
    c.host.shed.newspaper_answers.push_back({Value(responses), std::string("[]")});
    return c;
  }
  OpenNewspaper() {
    sim.start();
    auto& fw = sim.host().framework();
    auto d = sim.host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                            "ui_mailbox_dlg.lua");
    sim.host().ui().dispatch([&] { d->do_modal(); });
    sim.ticks(5);
    newspaper = sim.host().ui().find_dialog("ui_mailbox_dlg");
    sim.journal().clear();
  }
};

void BM_NewspaperTimerIdle(benchmark::State& state) {
  OpenNewspaper open;
  if (!open.newspaper) {
    state.SkipWithError("no newspaper");
    return;
  }
  moravale::script::Env& env = open.newspaper->scripting_object();
  double tick = 1000;
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(env.call_with("on_timer", tick));
    tick += 50;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  if (!open.sim.journal().lines().empty()) state.SkipWithError("the idle timer wrote to the host");
}
BENCHMARK(BM_NewspaperTimerIdle);

std::vector<moravale::market::NewspaperAd> random_ads(int n, int k) {
  std::mt19937 random(11);
  std::vector<moravale::market::NewspaperAd> ads(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& a = ads[static_cast<std::size_t>(i)];
    a.id = std::to_string(100000 + i);
    a.item_id = static_cast<double>(random() % static_cast<unsigned>(k));
    a.count = 1;
    a.price = 1;
  }
  return ads;
}

void BM_NewspaperOrderAndFingerprint(benchmark::State& state) {
  const auto ads = random_ads(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    auto copy = ads;
    moravale::market::sort_ads_info(copy);
    std::string text = moravale::market::ads_fingerprint_text(copy);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_NewspaperOrderAndFingerprint)->Args({1000, 100})->Args({2000, 100})->Args({1000, 200});

void BM_AdsItemsScanReference(benchmark::State& state) {
  const int k = static_cast<int>(state.range(1));
  const auto ads = random_ads(static_cast<int>(state.range(0)), k);
  for (auto _ : state) {
    auto copy = ads;
    std::size_t hits = 0;
    for (int item = 0; item < k; ++item) {
      for (const auto& a : copy) hits += a.item_id == item ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_AdsItemsScanReference)->Args({1000, 100})->Args({2000, 100})->Args({1000, 200});

}  // namespace

BENCHMARK_MAIN();
