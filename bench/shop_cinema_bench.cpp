// The daily gift and the reward videos on the simulated host. The gift
// dialog's `on_timer` between its presentations (first presentation and
// scroll done, the rays turning), beside calling an empty script function
// the same way (the reference); and `have_new_videos` over 10, 100 and 1000
// videos all seen before (the whole list walked), beside walking the host's
// list and asking each video's requirement (the reference). Heap
// allocations per iteration: "allocs".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/game.h"
#include "core/layer.h"
#include "core/services/reward_videos.h"
#include "host/script/table.h"
#include "sim/sim_layer.h"
#include "sim/ui.h"

namespace {

using moravale::script::Function;
using moravale::script::Value;

moravale::sim::SimConfig gift_config() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  moravale::sim::DailyGiftRecord record;
  record.cycle_lenght = Value(30);
  record.microcycle_lenght = Value(5);
  for (int i = 0; i < 30; ++i) record.days.push_back({std::string("coins"), 10.0 * (i + 1)});
  config.host.shop.gift.daily_gift = record;
  return config;
}

void BM_DailyGiftOnTimerBetweenPresentations(benchmark::State& state) {
  moravale::sim::SimLayer sim(gift_config());
  sim.start();
  auto& ui = sim.host().ui();
  ui.dispatch([&] {
    auto d = ui.create_dialog(ui.desktop(), "ui_daily_gift_dlg.lua");
    d->scripting_object().set("day_count_dlg", Value(12));
    d->scripting_object().set("gift_dlg", Value("coins"));
    d->do_modal();
  });
  sim.ticks(3);
  const Function on_timer =
      ui.find_dialog("ui_daily_gift_dlg")->scripting_object().get("on_timer").as_function();
  const Value args[] = {Value(50)};
  moravale::bench::AllocCounter allocs;
  for (auto _ : state) benchmark::DoNotOptimize(on_timer(args));
  allocs.report(state);
}
BENCHMARK(BM_DailyGiftOnTimerBetweenPresentations);

// Reference: a script function that does nothing, called the same way.
void BM_EmptyScriptFunction(benchmark::State& state) {
  const Function nothing([](moravale::script::Args) { return Value(); });
  const Value args[] = {Value(50)};
  moravale::bench::AllocCounter allocs;
  for (auto _ : state) benchmark::DoNotOptimize(nothing(args));
  allocs.report(state);
}
BENCHMARK(BM_EmptyScriptFunction);

moravale::sim::SimConfig cinema_config(int videos) {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  config.host.shop.cinema.config = true;
  config.host.shop.cinema.videos.emplace();
  std::string seen;
  for (int i = 0; i < videos; ++i) {
    moravale::sim::CinemaVideoConfig v;
    v.key = "video_" + std::to_string(i);
    v.requires_met = true;
    v.cooldown = Value(3600);
    config.host.shop.cinema.videos->push_back(v);
    seen += (i ? "," : "") + v.key;
  }
  config.preferences["cinema"]["gui_proposed_videos"] = Value(seen);
  return config;
}

void BM_HaveNewVideosAllSeen(benchmark::State& state) {
  moravale::sim::SimLayer sim(cinema_config(static_cast<int>(state.range(0))));
  sim.start();
  auto& logic = *sim.layer().game().cinema_logic;
  logic.have_new_videos();  // the seen list is read once
  moravale::bench::AllocCounter allocs;
  for (auto _ : state) benchmark::DoNotOptimize(logic.have_new_videos());
  allocs.report(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HaveNewVideosAllSeen)->Arg(10)->Arg(100)->Arg(1000);

// Reference: the host's list walked, each video's requirement asked.
void BM_WalkVideoList(benchmark::State& state) {
  moravale::sim::SimLayer sim(cinema_config(static_cast<int>(state.range(0))));
  sim.start();
  auto& cinema = sim.layer().host().cinema_services();
  moravale::bench::AllocCounter allocs;
  for (auto _ : state) {
    int met = 0;
    for (const auto& e : *cinema.cinema_config()->get_video_list())
      met += e.video->requires_record()->check_requires() ? 1 : 0;
    benchmark::DoNotOptimize(met);
  }
  allocs.report(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkVideoList)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
