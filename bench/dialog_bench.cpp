// One message box opened, initialised and closed on the simulated host, per
// iteration, with heap allocations per cycle ("allocs").
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/layer.h"
#include "sim/services.h"
#include "sim/sim_layer.h"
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

}  // namespace

BENCHMARK_MAIN();
