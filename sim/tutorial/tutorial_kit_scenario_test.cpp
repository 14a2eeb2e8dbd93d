// Scenario keys and steps of the tutorial kit: what they parse to, their
// errors, and what they run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using ::testing::Contains;

TEST(TutorialKitScenarioTest, HostKeysParseToTheirConfig) {
  // The numbers within a rect or point differ, so a mixed-up order shows: 30 is the second number
  // of the arrow's rect and must land in `y`, and 3 is the third of the barn's and must land in
  // `w`.
  const Scenario s = parse_scenario(R"({"host": {"tutorial_kit": {
      "unbuildable_layouts": ["tutorial_cursor"], "arrow_rect": [0, 30, 40, 50],
      "cursor_click_offset": [5, -5], "cursor_animation_seconds": 0.25,
      "screen_rects": {"barn_1": [1, 2, 3, 4]}, "field": false, "visit_room_loader_ms": 300}}})");
  const TutorialKitConfig& k = s.config.host.tutorial_kit;
  EXPECT_TRUE(k.unbuildable_layouts.contains("tutorial_cursor"));
  EXPECT_EQ(k.arrow_rect.y, 30);
  EXPECT_EQ(k.cursor_click_offset.y, -5);
  EXPECT_EQ(k.cursor_animation_seconds, 0.25);
  EXPECT_EQ(k.screen_rects.at("barn_1").w, 3);
  EXPECT_FALSE(k.field);
  EXPECT_EQ(k.visit_room_loader_ms, 300);
}

TEST(TutorialKitScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* json;
    const char* error;
  };
  // Each row has one mistake and is otherwise complete enough to reach it. The custom arrow, for
  // example, has both points, so the missing angle is what gets reported.
  const Row rows[] = {
      {R"({"host": {"tutorial_kit": {"cursor": 1}}})", "unknown key 'host.tutorial_kit.cursor'"},
      {R"({"host": {"tutorial_kit": {"arrow_rect": [1, 2]}}})",
       "host.tutorial_kit.arrow_rect must be an array of four numbers"},
      {R"({"steps": [{"kit_cursor": "pointing"}]})", "steps[0].point is required"},
      {R"({"steps": [{"kit_cursor": "wave"}]})",
       "steps[0].kit_cursor must be get, pointing, tap_and_put, items, stop_and_hide or destroy"},
      {R"({"steps": [{"kit_arrow": "custom", "p1": [0, 0], "p2": [1, 1]}]})",
       "steps[0].angle is required"},
      {R"({"steps": [{"kit_npc": "create", "name": "g", "type": "garrow", "actions": []}]})",
       "steps[0].actions must be an object"},
      {R"({"steps": [{"kit_npc": "moving_for_wait", "name": "g", "count": 0}]})",
       "steps[0].count must be an integer of at least 1"},
      {R"({"steps": [{"kit_dialog": "open"}]})", "steps[0].kit_dialog must be show or close"},
      {R"({"steps": [{"kit_dialog": "show", "txt": "a"}]})", "unknown key 'steps[0].txt'"},
  };
  for (const Row& row : rows) {
    // Adds the row's JSON to a failure message, since all rows share the same assertions.
    SCOPED_TRACE(row.json);
    try {
      parse_scenario(row.json);
      // Reached only if parsing did not throw. It marks the test as failed but lets the remaining
      // rows run.
      ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

TEST(TutorialKitScenarioTest, StepsOnACharacterTheKitDoesNotHaveAreJournaled) {
  // The name is used before and after a creation that yields nothing. The first two steps meet a
  // name that was never stored, the last one a stored null, and both kinds must end in journal
  // lines and not in a crash.
  Scenario s = parse_scenario(R"({"steps": [
      {"kit_npc": "action", "name": "ghost", "action": "show"},
      {"tap_kit_npc": "ghost"},
      {"kit_npc": "create", "name": "ghost", "type": "unknown", "actions": {}},
      {"tap_kit_npc": "ghost"}]})");
  SimLayer sim(s.config);
  sim.start();
  for (const Step& step : s.steps) run_step(step, sim);
  const auto& lines = sim.journal().lines();
  // `Contains` is satisfied by one matching line, so these checks fix neither the order of the
  // lines nor how often each appears.
  EXPECT_THAT(lines, Contains("kit -> no character ghost"));
  EXPECT_THAT(lines, Contains("kit create_npc unknown -> nothing"));
  EXPECT_THAT(lines, Contains("tap_kit_npc ghost -> nothing to tap"));
}

}  // namespace
}  // namespace moravale::sim
