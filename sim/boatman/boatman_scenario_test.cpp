// Scenario keys and steps of the boatman: what they parse to, their errors,
// and what they run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using ::testing::Contains;

// The section has no key for enabled: an empty scenario leaves it false, and a boatman object
// under host makes it true.
TEST(BoatmanScenarioTest, TheSectionGivesTheHostHisClassAndItsKeysParse) {
  EXPECT_FALSE(parse_scenario("{}").config.host.boatman.enabled);
  const Scenario s = parse_scenario(R"({"host": {"boatman": {
      "tolv_boatman": {"level": 5}, "boatman_info": null, "allow_start": false,
      "model_ready_ticks": 3, "available": false, "search_ticks": 0,
      "screen_rect": [1, 2, 3, 4], "field_rect": [5, 6, 7, 8],
      "barn_items": ["milk"], "silo_items": []}}})");
  const BoatmanConfig& b = s.config.host.boatman;
  EXPECT_TRUE(b.enabled);
  EXPECT_EQ(b.record.as_table()->get_number("level"), 5);
  // A JSON null is a legal record and arrives as nil, not as an empty table.
  EXPECT_TRUE(b.info.is_nil());
  EXPECT_FALSE(b.allow_start);
  EXPECT_EQ(b.model_ready_ticks, 3);
  EXPECT_FALSE(b.available);
  // Zero is the lower bound of search_ticks, so it must parse; -1 is refused in the next test.
  EXPECT_EQ(b.search_ticks, 0);
  EXPECT_EQ(b.screen_rect, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(b.field_rect, (std::vector<double>{5, 6, 7, 8}));
  EXPECT_EQ(b.barn_items, (std::vector<std::string>{"milk"}));
  // An explicitly empty list is accepted and stays empty.
  EXPECT_EQ(b.silo_items, (std::vector<std::string>{}));
}

// Each row holds one mistake and the whole expected message, so the wording and the full path,
// with the step index as in steps[0], are both pinned.
TEST(BoatmanScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* json;
    const char* error;
  };
  const Row rows[] = {
      {R"({"host": {"boatman": {"level": 1}}})", "unknown key 'host.boatman.level'"},
      {R"({"host": {"boatman": {"tolv_boatman": 3}}})",
       "host.boatman.tolv_boatman must be an object or null"},
      {R"({"host": {"boatman": {"search_ticks": -1}}})",
       "host.boatman.search_ticks must be an integer of at least 0"},
      {R"({"host": {"boatman": {"screen_rect": [1]}}})",
       "host.boatman.screen_rect must be [x, y, w, h]"},
      {R"({"steps": [{"boatman": [1]}]})", "steps[0].boatman must be an object or null"},
      {R"({"steps": [{"boatman_host": {"level": 2}}]})",
       "unknown key 'steps[0].boatman_host.level'"},
      {R"({"steps": [{"tap_boatman_cell": 2}]})", "steps[0].tap_boatman_cell must be a string"},
      {R"({"steps": [{"show_search_dialog": "yes"}]})",
       "steps[0].show_search_dialog must be a boolean"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    try {
      parse_scenario(row.json);
      // Reached only when the parser accepts the row; without it a lost check would let the row
      // pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

// Runs the parsed steps in order against a started layer, then reads the result back through the
// host's config and the journal.
TEST(BoatmanScenarioTest, StepsChangeTheRecordsAndTheHost) {
  Scenario s = parse_scenario(R"({
    "host": {"boatman": {"tolv_boatman": {"level": 5, "is_hire": false}}},
    "steps": [
      {"boatman": {"is_hire": true, "level": null}},
      {"boatman_info": {"search_product_id": 71}},
      {"boatman_host": {"allow_start": false, "search_ticks": 4}},
      {"tap_boatman": true},
      {"tap_boatman_cell": "cell_0"}]})");
  SimLayer sim(s.config);
  sim.start();
  for (const Step& step : s.steps) run_step(step, sim);
  const BoatmanConfig& b = sim.host().host_config().boatman;
  const script::TableRef record = b.record.as_table();
  // Stops here if the record is gone, because the next lines dereference it.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->get_bool("is_hire"), true);
  // Null inside a record step removes the field: level starts at 5 and is absent afterwards, while
  // is_hire goes from false to true.
  EXPECT_FALSE(record->has("level"));
  EXPECT_EQ(b.info.as_table()->get_number("search_product_id"), 71);
  EXPECT_FALSE(b.allow_start);
  EXPECT_EQ(b.search_ticks, 4);
  // Both taps find no target; that is journaled and the run goes on.
  EXPECT_THAT(sim.journal().lines(), Contains("tap boatman_object (nothing to tap)"));
  EXPECT_THAT(sim.journal().lines(), Contains("tap cell_0 -> no such widget"));
  // Null as the whole value clears the record itself, unlike a null field, which removes one key.
  run_step(parse_scenario(R"({"steps": [{"boatman": null}]})").steps[0], sim);
  EXPECT_TRUE(sim.host().host_config().boatman.record.is_nil());
}

// A cell tap is one of the fast inputs: several arrive in one host call.
TEST(BoatmanScenarioTest, CellTapsArriveAmongFastInputs) {
  Scenario s = parse_scenario(R"({"steps": [
      {"inputs": [{"tap_boatman_cell": "cell_0"}, {"tap_boatman_cell": "cell_1"}]}]})");
  ASSERT_EQ(s.steps.size(), 1u);
  // The step's text lists its inputs in the order written, joined by commas after the word inputs.
  EXPECT_EQ(s.steps[0].description, "inputs tap_boatman_cell cell_0, tap_boatman_cell cell_1");
  SimLayer sim(s.config);
  sim.start();
  run_step(s.steps[0], sim);
  EXPECT_TRUE(sim.journal().contains("tap cell_0 -> no such widget"));
  EXPECT_TRUE(sim.journal().contains("tap cell_1 -> no such widget"));
}

}  // namespace
}  // namespace moravale::sim
