// The advisor's per-frame cost: his four skipped calls of five beside four
// calls of a no-op listener, and his full cycle of five calls standing in an
// unchanged state with the walking gate open (the working call is the
// cycle less the four skipped calls). The task list is a
// fixed one (his own finished task first), so the figures are his own.
// Each reports heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/layer.h"
#include "core/listener.h"
#include "core/services/task_quests.h"
#include "quests/npc_advisor.h"
#include "sim/sim_layer.h"

namespace {

using moravale::bench::AllocCounter;
using moravale::services::GarrowState;
using moravale::services::TaskListItem;

class FixedTaskQuests final : public moravale::services::TaskQuests {
 public:
  bool check_garrow_quest_completed() override { return true; }
  bool check_can_garrow_take_quest() override { return false; }
  bool check_npc_quest_completed() override { return false; }
  bool check_can_npc_take_quest() override { return false; }
  bool check_garrow_quest_in_progress() override { return false; }
  bool check_npc_quest_in_progress() override { return false; }
  bool check_no_available_quests() override { return false; }
  std::optional<TaskListItem> get_first_quest() override { return item_; }
  std::optional<TaskListItem> get_quest(double) override { return item_; }
  std::optional<std::string> get_quest_target_npc_icon(double) override { return std::nullopt; }
  std::optional<std::string> next_goal_bubble_image(double) override { return std::nullopt; }
  bool any_new_quest_started() override { return true; }
  void take_quest(double) override {}
  void show_complete_quest_dialog(double) override {}
  void show_npc_tasks_dialog(std::optional<double>, std::optional<bool>) override {}
  std::optional<double> last_viewed_quest() const override { return std::nullopt; }
  void set_last_viewed_quest(double) override {}
  void update_quests() override {}
  moravale::script::TableRef get_quests_dialog_info(
      const std::shared_ptr<moravale::host::Dialog>&) override {
    return nullptr;
  }

 private:
  TaskListItem item_{102005, -1, 1, "garrow", GarrowState::garrow_quest_completed};
};

moravale::sim::SimConfig farm() {
  moravale::sim::SimConfig config;
  config.host.npc.allow_start_new_npc = false;
  config.host.quests_guide.advisor_class = true;
  moravale::sim::TutorialQuestDecl gate;
  gate.active = true;
  config.host.tutorial.quests[moravale::quests::kRequireAdvisorQuestId] = gate;
  return config;
}

std::shared_ptr<moravale::quests::NpcAdvisor> advisor_of(moravale::sim::SimLayer& sim) {
  return sim.layer().global_object<moravale::quests::NpcAdvisor>("npc_advisor");
}

// Starts the farm, puts the fixed list in place and ticks until the
// advisor stands in his state with the gate open and his first animation over.
void stand(moravale::sim::SimLayer& sim) {
  sim.start();
  sim.layer().game().npc_order_new_quests = std::make_shared<FixedTaskQuests>();
  sim.ticks(600);
  sim.host().sim_quests_guide().touch();
  sim.ticks(5);
}

struct NoOpListener final : moravale::core::Listener {
  std::string_view class_name() const override { return "no_op"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::process};
  }
  void process() override { benchmark::ClobberMemory(); }
};

// Skipped calls are timed on fresh objects, four calls each, so that no
// timed call is a fifth one and no timer pause falls into the loop.
constexpr int kPool = 1 << 16;

template <class T>
void four_calls_each(benchmark::State& state, std::vector<std::shared_ptr<T>>& pool) {
  std::size_t i = 0;
  for (auto _ : state) {
    moravale::core::Listener& listener = *pool[i++];
    for (int k = 0; k < 4; ++k) listener.process();
  }
}

void BM_AdvisorSkippedCalls(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  stand(sim);
  std::vector<std::shared_ptr<moravale::quests::NpcAdvisor>> pool;
  for (int i = 0; i < kPool; ++i) {
    pool.push_back(std::make_shared<moravale::quests::NpcAdvisor>(sim.layer()));
  }
  AllocCounter allocs;
  four_calls_each(state, pool);
  allocs.report(state);
}
BENCHMARK(BM_AdvisorSkippedCalls)->Iterations(kPool);

// Reference: four calls of a no-op listener, on fresh objects in the same way.
void BM_NoOpListenerCalls(benchmark::State& state) {
  std::vector<std::shared_ptr<NoOpListener>> pool;
  for (int i = 0; i < kPool; ++i) pool.push_back(std::make_shared<NoOpListener>());
  AllocCounter allocs;
  four_calls_each(state, pool);
  allocs.report(state);
}
BENCHMARK(BM_NoOpListenerCalls)->Iterations(kPool);

// Reference of the advisor's size: the same no-op padded to an advisor's
// bytes, so that the pool spans as much memory as the advisors' does.
struct PaddedNoOpListener final : moravale::core::Listener {
  std::string_view class_name() const override { return "padded_no_op"; }
  moravale::core::Callbacks callbacks() const override {
    return {moravale::core::Callback::process};
  }
  void process() override { benchmark::ClobberMemory(); }
  std::array<char, sizeof(moravale::quests::NpcAdvisor)> pad{};
};

void BM_PaddedNoOpListenerCalls(benchmark::State& state) {
  std::vector<std::shared_ptr<PaddedNoOpListener>> pool;
  for (int i = 0; i < kPool; ++i) pool.push_back(std::make_shared<PaddedNoOpListener>());
  AllocCounter allocs;
  four_calls_each(state, pool);
  allocs.report(state);
}
BENCHMARK(BM_PaddedNoOpListenerCalls)->Iterations(kPool);

// The standing advisor's full cycle of five calls: four skipped and the
// working one (the gate, the state checks and the animation clocks).
void BM_AdvisorFiveCalls(benchmark::State& state) {
  moravale::sim::SimLayer sim(farm());
  stand(sim);
  auto advisor = advisor_of(sim);
  AllocCounter allocs;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) advisor->process();
  }
  allocs.report(state);
  state.counters["state"] = advisor->cur_state();
  state.counters["gate_open"] = advisor->can_walk();
}
BENCHMARK(BM_AdvisorFiveCalls);

}  // namespace

BENCHMARK_MAIN();
