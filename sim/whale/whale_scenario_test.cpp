// Scenario keys and steps of the delivery whale: what they parse to, their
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
using ::testing::ElementsAre;

// One document sets the whale keys together, and the checks follow it field by field. Numbers,
// booleans, script tables and plain strings each end up in a different kind of config field, so a
// change to how one kind is read shows up here.
TEST(WhaleScenarioTest, TheWhaleHostKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {"whale": {
      "locomotive": {"state": "active"}, "help_data": {"locomotive_slot:1_1": {"status": 0}},
      "model_ready_ticks": 3, "autotest": true, "placeholders": {"top": [1, 2, 3]},
      "platform": {"help_is_needed": true, "rewards_with_bonus": [], "artifacts": 7, "screen_rect": [1, 2, 3, 4]},
      "accelerate_gold_per_minute": 2, "coins_per_buck": 5, "propose_last_crops": true,
      "player_info_manager": false, "players": {"3003": {"gender": 1}},
      "own_neighborhood": "n7", "farm_neighborhood": "n9", "request_ticks": 0}}})");
  const WhaleConfig& w = s.config.host.whale;
  // The record is kept as a script table, not as typed fields, so its content is read back by key.
  EXPECT_EQ(w.locomotive.as_table()->get_string("state"), "active");
  EXPECT_TRUE(w.help_data.as_table());
  EXPECT_EQ(w.model_ready_ticks, 3);
  EXPECT_TRUE(w.autotest);
  // The outer parentheses keep the macro from splitting its arguments at the commas of the array
  // type and of its values.
  EXPECT_EQ(w.placeholders.at("top"), (std::array<double, 3>{1, 2, 3}));
  // The platform is optional in the config, and the lines below dereference it; the assertion ends
  // the test here when it is absent.
  ASSERT_TRUE(w.platform);
  EXPECT_TRUE(w.platform->help_is_needed);
  EXPECT_EQ(w.platform->artifacts.as_number(), 7);
  EXPECT_EQ(w.platform->screen_rect, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(w.accelerate_gold_per_minute, 2);
  EXPECT_EQ(w.coins_per_buck, 5);
  EXPECT_TRUE(w.propose_last_crops);
  EXPECT_FALSE(w.player_info_manager);
  EXPECT_EQ(w.players.at("3003").as_table()->get_number("gender"), 1);
  // The document does not name this key, so the check covers its default: a neighbourhood manager
  // exists unless the scenario says otherwise. The player info manager above is the opposite case,
  // switched off by an explicit false.
  EXPECT_TRUE(w.neighborhood_manager);
  // The scenario gives a bare string, which becomes the id of a neighbourhood record.
  EXPECT_EQ(w.own_neighborhood->id, "n7");
  EXPECT_EQ(w.farm_neighborhood->id, "n9");
  // Zero is a valid wait and must not be taken for a missing value; the table in the next test
  // shows that -1 is refused for the model's ticks.
  EXPECT_EQ(w.request_ticks, 0);
}

// Each row pairs a scenario with the whole text of its error. The text carries the path to the
// field, with a zero-based index for steps, so a scenario's writer can find the place.
TEST(WhaleScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* json;
    const char* error;
  };
  // A row should hold one mistake only, since a single error is reported. The unknown box call,
  // for example, comes with a valid column and row, so that only its name can be refused.
  const Row rows[] = {
      {R"({"host": {"whale": {"ticks": 1}}})", "unknown key 'host.whale.ticks'"},
      {R"({"host": {"whale": {"model_ready_ticks": -1}}})",
       "host.whale.model_ready_ticks must be an integer of at least 0"},
      {R"({"host": {"whale": {"platform": {"screen_rect": [1, 2]}}}})",
       "host.whale.platform.screen_rect must be [x, y, w, h]"},
      {R"({"host": {"whale": {"placeholders": {"top": [1]}}}})",
       "host.whale.placeholders.top must be [x, y, z]"},
      {R"({"steps": [{"whale": "fly"}]})", "steps[0].whale: unknown entry point 'fly'"},
      {R"({"steps": [{"whale": "get_train_ph_world_position"}]})",
       "steps[0].placeholder is required"},
      {R"({"steps": [{"whale_response": "help_ok"}]})", "steps[0].data is required"},
      {R"({"steps": [{"whale_flights": "crash"}]})", "steps[0].whale_flights must be \"land\""},
      {R"({"steps": [{"last_crops": "refuse"}]})", "steps[0].last_crops must be \"agree\""},
      // The base table's own calls are not the whale's.
      {R"({"steps": [{"whale": "process"}]})", "steps[0].whale: unknown entry point 'process'"},
      {R"({"steps": [{"train": "fly"}]})", "steps[0].train: unknown entry point 'fly'"},
      {R"({"steps": [{"train": "set_train_type_name"}]})", "steps[0].name is required"},
      {R"({"steps": [{"whale_box": "explode", "column": 1, "row": 1}]})",
       "steps[0].whale_box: unknown box call 'explode'"},
      {R"({"steps": [{"whale_box": "show_level_locked", "column": 1}]})",
       "steps[0]: column and row are required"},
      {R"({"steps": [{"whale_box": "show_level_locked", "column": 0, "row": 1}]})",
       "steps[0].column must be an integer of at least 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    // Only ScenarioError is caught. An exception of another type leaves the loop and fails the
    // test, so the parser has to report bad input through its own error type.
    try {
      parse_scenario(row.json);
      // Reached only when the parser accepts the document. The failure is not fatal, so the
      // remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

// The steps run in the order written, and later ones build on earlier ones: the whale is moved to
// the station before it is asked whether it stands there.
TEST(WhaleScenarioTest, StepsDriveTheWhaleAndTheServer) {
  Scenario s = parse_scenario(R"({
    "host": {"object_infos": {"whale": {"type_name": "whale", "model_path": "whale_1"}},
             "whale": {"placeholders": {"top": [8, -21, 4]}}},
    "steps": [
      {"whale": "move_train_to_station"},
      {"whale": "is_train_on_station"},
      {"whale": "get_train_ph_world_position", "placeholder": "top"},
      {"whale": "is_offer_completed"},
      {"visit_farm": "2002"},
      {"tap_whale": true},
      {"whale_response": "help_ok", "data": {"item_id": "locomotive_slot:1_1"}, "notify": false},
      {"whale_flights": "land"}]})");
  SimLayer sim(s.config);
  sim.start();
  // Starting the layer may write lines too. Remembering the count here keeps them out of the
  // checks, and a count, unlike an iterator, stays valid while the steps append.
  const std::size_t from = sim.journal().lines().size();
  for (const Step& step : s.steps) run_step(step, sim);
  const auto& all = sim.journal().lines();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  EXPECT_THAT(lines, Contains("is_train_on_station -> true"));
  EXPECT_THAT(lines, Contains("get_train_ph_world_position -> 8,-21,4"));
  // The scenario gives no locomotive record, and the journal writes the answer as nil, which stays
  // distinct from false.
  EXPECT_THAT(lines, Contains("is_offer_completed -> nil"));
  EXPECT_THAT(lines, Contains("the farm on screen is 2002's"));
  EXPECT_THAT(lines, Contains("click whale_object"));
  EXPECT_THAT(lines, Contains("server response help_ok {item_id=\"locomotive_slot:1_1\"}"));
  EXPECT_THAT(lines, Contains("reward flights landed"));
  // The visit step changes the owner in the running host's config, so what asks for the owner
  // afterwards gets the visited farm's.
  EXPECT_EQ(sim.host().host_config().player.owner_id, "2002");
  // The step passes notify as false, yet the response is still stored: one entry waits to be
  // fetched.
  EXPECT_EQ(sim.host().whale().get_responses().as_table()->length(), 1);
}

// On a friend's farm the whale takes a tap only while the platform needs
// help; the step changes that answer during the run.
TEST(WhaleScenarioTest, ThePlatformsHelpAnswerChangesDuringTheRun) {
  Scenario s = parse_scenario(R"({
    "host": {"object_infos": {"whale": {"type_name": "whale", "model_path": "whale_1"}},
             "whale": {"platform": {"help_is_needed": true}}},
    "steps": [
      {"whale": "move_train_to_station"}, {"visit_farm": "2002"},
      {"whale_platform": {"help_is_needed": false}}, {"tap_whale": true},
      {"whale_platform": {"help_is_needed": true}}, {"tap_whale": true}]})");
  // Steps count from zero, so this is the first platform step, after the move and the visit.
  EXPECT_EQ(s.steps[2].description, "whale_platform help_is_needed = false");
  SimLayer sim(s.config);
  sim.start();
  const std::size_t from = sim.journal().lines().size();
  for (const Step& step : s.steps) run_step(step, sim);
  const auto& all = sim.journal().lines();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  // Gives the index of the first matching line, or the number of lines when there is none. A
  // missing line therefore looks like a very late one, and callers must rule that out first.
  const auto at = [&](std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const auto opened = at("dialogs.show_platform_dialog");
  // Without this check a dialog that never opened would get the end index and pass the comparison
  // below.
  EXPECT_LT(opened, static_cast<std::ptrdiff_t>(lines.size()));
  // The first opening has to come after the switch to true. Had the earlier tap opened the dialog,
  // its line would stand before that switch and the comparison would fail.
  EXPECT_GT(opened, at("whale platform help_is_needed = true")) << "not while no help is needed";

  // Without a platform in the host section the step has nothing to change; it says so in the
  // journal and does not throw.
  Scenario none = parse_scenario(R"({"steps": [{"whale_platform": {"help_is_needed": true}}]})");
  SimLayer bare(none.config);
  bare.start();
  run_step(none.steps[0], bare);
  EXPECT_TRUE(bare.journal().contains("whale_platform -> the field has no platform"));
}

// The first two steps come before the script is loaded and must report that there is no train and
// no box. Loading the base table's script then makes the same train call answer.
TEST(WhaleScenarioTest, TrainStepsDriveTheBaseTableTheHostLoaded) {
  Scenario s = parse_scenario(R"({
    "host": {"object_infos": {"whale": {"type_name": "whale", "model_path": "whale_1"},
                              "barge": {"type_name": "barge"}}},
    "steps": [
      {"train": "is_train_on_station"},
      {"whale_box": "show_level_locked", "column": 1, "row": 1},
      {"load_script": "train_logic.lua"},
      {"train": "set_train_type_name", "name": "barge"},
      {"train": "set_train_box_type_name", "name": ""},
      {"train": "move_train_to_station"},
      {"train": "is_train_on_station"},
      {"whale": "is_train_on_station"}]})");
  SimLayer sim(s.config);
  sim.start();
  const std::size_t from = sim.journal().lines().size();
  for (const Step& step : s.steps) run_step(step, sim);
  const auto& all = sim.journal().lines();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  EXPECT_THAT(lines, Contains("train -> no train"));
  EXPECT_THAT(lines, Contains("whale_box 1 1 -> no box"));
  // The barge entry declares no model path, and a model is added all the same, under this name.
  EXPECT_THAT(lines, Contains("whale_object.add_model train train.v2_1"));
  EXPECT_THAT(lines, Contains("whale_object.train.set_animation idle_in loop"));
  // The base table's train stands at its platform; the whale has no object.
  EXPECT_EQ(lines[lines.size() - 3], "is_train_on_station -> true");
  // Both calls journal under the same name, so position tells them apart: the whale's answer is
  // the last line and the train's is the third from the end.
  EXPECT_EQ(lines.back(), "is_train_on_station -> nil");
}

}  // namespace
}  // namespace moravale::sim
