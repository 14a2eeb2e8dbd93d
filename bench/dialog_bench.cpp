// One message box opened, initialised and closed on the simulated host, per
// iteration, with heap allocations per cycle ("allocs"); beside it, the
// simulated host's own share (the reference): the box's declared layout built
// into a widget and dropped, with no layer call.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "core/layer.h"
#include "sim/services.h"
#include "sim/sim_layer.h"
#include "sim/ui.h"
#include "ui/ui_utils.h"

namespace {

void BM_MessageBoxCycle(benchmark::State& state) {
  moravale::sim::SimLayer sim;
  sim.start();
  auto& ui = *sim.layer().ui_utils();
  auto& host_ui = sim.host().ui();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    host_ui.dispatch([&] { ui.show_message_box("Hello"); });
    host_ui.press("btn0_red");
    // The journal grows with every host call; keep it from dominating.
    sim.journal().clear();
    host_ui.prune();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
  if (host_ui.find_dialog("ui_message_box")) state.SkipWithError("the box did not close");
}
BENCHMARK(BM_MessageBoxCycle);

void BM_MessageBoxLayoutBuilt(benchmark::State& state) {
  moravale::sim::SimLayer sim;
  sim.start();
  auto& host_ui = sim.host().ui();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    auto box = std::make_shared<moravale::sim::SimWidget>(host_ui, "ui_message_box");
    host_ui.build_layout("ui_message_box", *box);
    benchmark::DoNotOptimize(box->find_existing("btn0_red"));
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MessageBoxLayoutBuilt);

}  // namespace

BENCHMARK_MAIN();
