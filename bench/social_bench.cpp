// The social and profile dialogs on the simulated host. The hub's fan-out
// of a notification of another provider to the neighbourhood tab, beside the
// same fan-out to a listener that does nothing (the reference); and the invitation list's search
// over 1,000 and more candidates, beside the bare walk that finds the filter in each lower-case
// name (the reference). Heap allocations per iteration: "allocs".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "core/layer.h"
#include "core/listener.h"
#include "sim/sim_layer.h"
#include "social/invitation_dialogs.h"

namespace {

using moravale::script::Value;

void report_allocs(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}

// A listener with the same callback that does nothing.
class NoopListener final : public moravale::core::Listener {
 public:
  std::string_view class_name() const override { return "noop"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::on_notification_received};
  }
  void on_notification_received(const Value&, const Value&, const Value&) override {}
};

// The hub's fan-out of one notification of another provider to `listener`
// alone.
void notify(benchmark::State& state, const std::shared_ptr<moravale::core::Listener>& listener) {
  moravale::core::GameController hub;
  hub.add_listener(listener);
  const Value provider("country_provider_id");
  const Value event("country_field_changed_event");
  const Value value(1);
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    hub.fan_out(
        moravale::core::Callback::on_notification_received,
        [&](moravale::core::Listener& l) { l.on_notification_received(provider, event, value); });
    benchmark::ClobberMemory();
  }
  report_allocs(state, before);
}

void BM_TabNotificationOtherProvider(benchmark::State& state) {
  moravale::sim::SimConfig config;
  config.host.profile.neighborhood_manager = true;
  moravale::sim::SimLayer sim(config);
  sim.start();
  auto tab = sim.layer().global_object<moravale::core::Listener>("mora_neigborhoods_tab");
  if (!tab) {
    state.SkipWithError("no neighbourhood tab");
    return;
  }
  notify(state, tab);
}
BENCHMARK(BM_TabNotificationOtherProvider);

void BM_NoopListenerNotification(benchmark::State& state) {
  notify(state, std::make_shared<NoopListener>());
}
BENCHMARK(BM_NoopListenerNotification);

moravale::social::InvitationList candidates(int n, moravale::host::ProfileServices& services) {
  moravale::social::InvitationList list;
  for (int i = 0; i < n; ++i) {
    moravale::social::InvitationCandidate c;
    c.id = std::to_string(100000 + i);
    c.name = (i % 7 == 0 ? "Joanna " : "Friend ") + std::to_string(i);
    c.lower_name = services.tolower(c.name);
    list.add(std::move(c));
  }
  return list;
}

void BM_InvitationSearch(benchmark::State& state) {
  moravale::sim::SimLayer sim;
  sim.start();
  auto& services = sim.host().profile_services();
  auto list = candidates(static_cast<int>(state.range(0)), services);
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    list.search("ann", services);
    benchmark::DoNotOptimize(list.friends_for_show().data());
  }
  report_allocs(state, before);
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InvitationSearch)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN);

// Reference: finding the filter in every lower-case name, nothing kept.
void BM_FindInEveryName(benchmark::State& state) {
  moravale::sim::SimLayer sim;
  sim.start();
  auto& services = sim.host().profile_services();
  const auto list = candidates(static_cast<int>(state.range(0)), services);
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    int found = 0;
    for (const auto& c : list.candidates()) found += services.utf8_find(c.lower_name, "ann") != 0;
    benchmark::DoNotOptimize(found);
  }
  report_allocs(state, before);
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindInEveryName)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
