// The seasonal tops on the simulated host. `parse_server_response_end` on an
// exchange of 20 responses that `top_logic` does not read, beside the bare
// walk over the same list (the reference); and a top file of 3 tops taken
// into the cache at a growing number of rows, beside decoding nothing but
// the rows' ids (the reference); and the top ratings dialog opened from the
// cache with one tab of a growing number of rows, beside the same dialog
// with an empty tab (the reference, 0 rows). Heap allocations per
// iteration: "allocs".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "core/layer.h"
#include "host/script/table.h"
#include "sim/sim_layer.h"
#include "sim/ui.h"
#include "social/top_logic.h"

namespace {

using moravale::script::Table;
using moravale::script::TableRef;
using moravale::script::Value;

constexpr int kResponses = 20;

TableRef unread_responses() {
  auto list = Table::make();
  for (int i = 0; i < kResponses; ++i) {
    auto r = Table::make();
    r->set("name", Value(i % 2 ? "quest_update" : "field_objects_changed_answer"));
    r->set("data", Value(Table::make()));
    list->push(Value(r));
  }
  return list;
}

void report_allocs(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(moravale::bench::allocation_count() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_ParseServerResponseEnd20Unread(benchmark::State& state) {
  moravale::sim::SimLayer sim;
  sim.start();
  auto logic = moravale::script::object_as<moravale::social::TopLogic>(
      sim.layer().globals().get("top_logic"));
  sim.host().sim_ratings().responses = Value(unread_responses());
  const Value game_state;
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) logic->parse_server_response_end(game_state);
  report_allocs(state, before);
  state.SetItemsProcessed(state.iterations() * kResponses);
}
BENCHMARK(BM_ParseServerResponseEnd20Unread);

// Reference: the walk itself, each response's table taken from the list.
void BM_Walk20Responses(benchmark::State& state) {
  const TableRef list = unread_responses();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    for (std::int64_t i = 1; i <= list->length(); ++i)
      benchmark::DoNotOptimize(list->get(i).as_table());
  }
  report_allocs(state, before);
  state.SetItemsProcessed(state.iterations() * kResponses);
}
BENCHMARK(BM_Walk20Responses);

TableRef top_file(int rows) {
  auto tops = Table::make();
  for (const char* name : {"A", "B", "C"}) {
    auto array = Table::make();
    for (int i = 1; i <= rows; ++i) {
      auto row = Table::make();
      row->set("user_id", Value("user_" + std::to_string(100000 + i)));
      row->set("farm_name", Value("RmFybSBudW1iZXIgb25l"));
      row->set("rating", Value(100000 - i));
      row->set("delta_position", Value(1));
      row->set("position", Value(i));
      row->set("level", Value(30));
      array->push(Value(row));
    }
    auto member = Table::make();
    member->set("top", Value(array));
    tops->set(name, Value(member));
  }
  auto file = Table::make();
  file->set("timestamp", Value(1000));
  file->set("top", Value(tops));
  return file;
}

void BM_TopFileIntoCache(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  moravale::sim::SimLayer sim;
  auto& ratings = sim.host().sim_ratings();
  ratings.top_url = "http://tops/file.json";
  ratings.top_file.body = Value(top_file(rows));
  sim.start();
  auto logic = moravale::script::object_as<moravale::social::TopLogic>(
      sim.layer().globals().get("top_logic"));
  const std::vector<std::string> names = {"A", "B", "C"};
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    logic->reset_cache();
    logic->get_tops(names, [](const moravale::social::TopCache&) {});
    ratings.advance();
    state.PauseTiming();
    sim.journal().clear();
    state.ResumeTiming();
  }
  report_allocs(state, before);
  state.SetComplexityN(rows);
}
BENCHMARK(BM_TopFileIntoCache)->Arg(25)->Arg(50)->Arg(100)->Arg(150)->Complexity(benchmark::oN);

// Reference: the rows' ids alone, copied out of the same file.
void BM_ReadRowIds(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const TableRef file = top_file(rows);
  for (auto _ : state) {
    std::vector<std::string> ids;
    file->get_table("top")->for_each([&](const auto&, const Value& member) {
      const TableRef array = member.as_table()->get_table("top");
      for (std::int64_t i = 1; i <= array->length(); ++i) {
        ids.push_back(*array->get(i).as_table()->get_string("user_id"));
      }
    });
    benchmark::DoNotOptimize(ids);
  }
  state.SetComplexityN(rows);
}
BENCHMARK(BM_ReadRowIds)->Arg(25)->Arg(50)->Arg(100)->Arg(150)->Complexity(benchmark::oN);

// The dialog opened with the cache filled: one tab of `rows` rows built
// (cells, names, cups, avatars asked for), then closed.
void top_tab(benchmark::State& state, int rows) {
  moravale::sim::SimLayer sim;
  auto& ratings = sim.host().sim_ratings();
  ratings.top_url = "http://tops/file.json";
  auto file = top_file(rows);
  ratings.top_file.body = Value(file);
  auto entry = std::make_shared<moravale::sim::SimRatingConfigEntry>();
  entry->name = "A";
  entry->order = 0;
  entry->interval = 604800000;
  entry->lifetime = 1e12;
  ratings.config.emplace().entries = {entry};
  auto info = Table::make();
  auto own = Table::make();
  own->set("rating", Value(5));
  info->set("A", Value(own));
  ratings.ratings_info = Value(info);
  sim.start();
  auto logic = moravale::script::object_as<moravale::social::TopLogic>(
      sim.layer().globals().get("top_logic"));
  logic->get_tops({"A"}, [](const moravale::social::TopCache&) {});
  ratings.advance();
  auto answer = Table::make();
  answer->set("name", Value("ratings_info"));
  auto data = Table::make();
  auto place = Table::make();
  place->set("user", Value(500));
  data->set("A", Value(place));
  answer->set("data", Value(data));
  auto responses = Table::make();
  responses->push(Value(answer));
  ratings.responses = Value(responses);
  logic->parse_server_response_end(Value());
  ratings.responses = Value();
  auto& ui = sim.host().ui();
  auto desktop = sim.host().framework().windows().desktop();
  const std::uint64_t before = moravale::bench::allocation_count();
  for (auto _ : state) {
    auto dialog = sim.host().cclasses().create_scriptable_dialog(desktop, "ui_top_ratings.lua");
    ui.dispatch([&] { dialog->do_modal(); });
    state.PauseTiming();
    ui.dispatch([&] { dialog->end_dialog(); });
    dialog.reset();
    ui.flush();
    sim.journal().clear();
    state.ResumeTiming();
  }
  report_allocs(state, before);
  if (ui.find_dialog("ui_top_ratings")) state.SkipWithError("the dialog did not close");
}

void BM_TopTabBuilt(benchmark::State& state) {
  top_tab(state, static_cast<int>(state.range(0)));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TopTabBuilt)->Arg(25)->Arg(50)->Arg(100)->Complexity(benchmark::oN);

// Reference: the same dialog with an empty tab.
void BM_TopDialogEmptyTab(benchmark::State& state) { top_tab(state, 0); }
BENCHMARK(BM_TopDialogEmptyTab);

}  // namespace

BENCHMARK_MAIN();
