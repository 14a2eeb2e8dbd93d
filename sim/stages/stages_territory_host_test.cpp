/*
 * Plays unlock attempts on cluster obstacles against a simulated layer and checks what stays on
 * the field and what the journal says. The fixture starts a layer from one JSON scenario; tests
 * act through the territory stages and the UI, let ticks pass so that the answer can arrive, then
 * compare obstacle lookups and journal lines. Order matters: open a dialog, tick, press, tick, and
 * only then look. The last test starts no layer and checks the parser's error texts for malformed
 * scenarios.
 */
#include "sim/stages/stages_territory_host.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two locked clusters, the log before cluster 2, and no tutorial run.
constexpr std::string_view kHost = R"({"host": {
  "player": {"level": 10, "room_id": 0},
  "rewards": {"coins": 500},
  "npc": {"allow_start_new_npc": false},
  "object_infos": {
   "coins": {"type_name": "coins", "type_id": 1},
   "log_between_clusters": {"type_name": "log_between_clusters", "cluster_unlock": 2},
   "stone_between_clusters": {"type_name": "stone_between_clusters"}
  },
  "territory": {
   "rooms": {"0": {"id": 0, "clusters": [
    {"id": 1, "rect": [0, 0, 20, 10], "upgrade_action_items": [[{"type_name": "coins", "min_quantity": -10}]]},
    {"id": 2, "rect": [20, 0, 30, 10], "upgrade_action_items": [[{"type_name": "coins", "min_quantity": -10}]]}]}},
   "interactive_objects": {
    "log_between_clusters": {"id": 9, "name": "log_between_clusters", "click_point": [320, 180]},
    "stone_between_clusters": {"name": "stone_between_clusters", "click_point": [10, 20]}
   }
  },
  "tutorial_kit": {"screen_rects": {"9": [300, 100, 80, 40]}},
  "stages_territory": {"unlock_failures": 2}
}})";

class TerritoryObstaclesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layer has to be started before a test reaches for its host, so both happen here rather
    // than in the tests.
    sim_ = std::make_unique<SimLayer>(parse_scenario(kHost).config);
    sim_->start();
  }
  SimTerritoryStages& stages() { return sim_->host().territory_stages(); }
  // The host's dialog of the log's cluster, its button pressed, the answer in.
  void unlock_through_the_log() {
    // A failed ASSERT returns from this helper only; the calling test runs on and its own checks
    // fail after it.
    ASSERT_TRUE(stages().open_unlock_dialog("log_between_clusters"));
    // One tick lies between opening and pressing, and two more follow the press, so that callers
    // find the outcome already journaled.
    sim_->ticks(1);
    sim_->host().ui().press("unlock_cluster_button");
    sim_->ticks(2);
  }
  // Whole journal lines that begin with the prefix; the ElementsAre checks below also fix their
  // order and number.
  std::vector<std::string> lines(std::string_view prefix) {
    return sim_->journal().with_prefix(prefix);
  }

  // GoogleTest builds a new fixture for each test, so the count of refusals left and the journal
  // never carry over from one test to the next.
  std::unique_ptr<SimLayer> sim_;
};

TEST_F(TerritoryObstaclesTest, TheServerRefusesAsConfiguredThenTheLogGoesWithItsEvent) {
  // The scenario sets `unlock_failures` to 2, so the first two attempts are refused. The journal
  // gives the count left after each refusal: 1, then 0.
  unlock_through_the_log();
  unlock_through_the_log();
  EXPECT_TRUE(stages().obstacle("log_between_clusters"));
  EXPECT_THAT(lines("cluster unlock refused"),
              ElementsAre("cluster unlock refused, 1 more to refuse",
                          "cluster unlock refused, 0 more to refuse"));
  // A refused unlock must not fire the quest event, or a quest could move on while the log still
  // blocks the way.
  EXPECT_THAT(lines("fire_quest_event remove_cluster_obstacle"), IsEmpty());

  // The third attempt finds no refusals left and goes through, which takes the log away.
  unlock_through_the_log();
  EXPECT_FALSE(stages().obstacle("log_between_clusters"));
  // The stone has no `cluster_unlock`, so the unlock of cluster 2 must not remove it.
  EXPECT_TRUE(stages().obstacle("stone_between_clusters"));
  EXPECT_THAT(lines("fire_quest_event remove_cluster_obstacle"),
              ElementsAre("fire_quest_event remove_cluster_obstacle:log_between_clusters 1"));
  // The wildcard accepts any text, but ElementsAre still demands exactly one line: the removal is
  // journaled once.
  EXPECT_THAT(lines("cluster obstacle log_between_clusters removed"), ElementsAre(testing::_));
  // Gone from the field: it opens nothing any more.
  EXPECT_FALSE(stages().open_unlock_dialog("log_between_clusters"));
}

TEST_F(TerritoryObstaclesTest, AnotherClustersUnlockLeavesTheLog) {
  // Refusals are switched off so that the unlock succeeds; otherwise the log would stay for the
  // wrong reason. The answer is armed again after the setting changes, as the scenario step does.
  sim_->host().host_config().stages_territory.unlock_failures = 0;
  arm_unlock_answer(sim_->host().host_config());
  // The dialog is made by hand, not through the obstacle, because the log's own dialog would
  // unlock cluster 2 while this test needs cluster 1.
  auto dialog =
      sim_->host().ui().create_dialog(sim_->host().ui().desktop(), "ui_unlock_cluster.lua");
  // Both fields are set before `do_modal`, so the dialog knows its cluster when it is shown.
  dialog->scripting_object().set("cluster_id", script::Value(1.0));
  dialog->scripting_object().set("is_unlock_cluster", script::Value(true));
  sim_->host().ui().dispatch([&] { dialog->do_modal(); });
  sim_->ticks(1);
  sim_->host().ui().press("unlock_cluster_button");
  sim_->ticks(2);
  // The completed command proves that cluster 1 really was unlocked, which gives the two checks
  // below their meaning.
  EXPECT_THAT(lines("command tolv_upgrade_room_cluster_command"),
              ElementsAre("command tolv_upgrade_room_cluster_command complete"));
  EXPECT_TRUE(stages().obstacle("log_between_clusters"));
  EXPECT_THAT(lines("fire_quest_event remove_cluster_obstacle"), IsEmpty());
}

TEST_F(TerritoryObstaclesTest, WhereTheObstacleIsSeenAndWhatItCannotOpen) {
  // The log's screen rect by its id, else the stone's click point.
  const host::Point log = stages().screen_point(stages().obstacle("log_between_clusters"));
  // The rect listed under id 9 is [300, 100, 80, 40], so its middle is 300 + 80 / 2 = 340 and 100
  // + 40 / 2 = 120. The click point [320, 180] is not used.
  EXPECT_EQ(log.x, 340);
  EXPECT_EQ(log.y, 120);
  const host::Point stone = stages().screen_point(stages().obstacle("stone_between_clusters"));
  // The stone has no id and so no screen rect; its click point [10, 20] comes back unchanged.
  EXPECT_EQ(stone.x, 10);
  EXPECT_EQ(stone.y, 20);
  // Two different refusals: the stone is on the field but names no cluster, while the bridge is
  // not among the interactive objects at all.
  EXPECT_FALSE(stages().open_unlock_dialog("stone_between_clusters"));
  EXPECT_FALSE(stages().open_unlock_dialog("bridge"));
  EXPECT_THAT(lines("cluster obstacle"),
              ElementsAre("cluster obstacle stone_between_clusters unlocks no cluster",
                          "cluster obstacle bridge is not on the field"));
  // Neither refusal may leave a dialog behind.
  EXPECT_EQ(sim_->host().ui().find_dialog("ui_unlock_cluster"), nullptr);
}

TEST(TerritoryScenarioTest, BadInputIsRefusedWithItsPath) {
  struct Row {
    const char* name;
    const char* json;
    const char* error;
  };
  // The first three rows break the host section and the last three a step. Paths into steps carry
  // the zero-based index, as in `steps[0]`.
  const Row rows[] = {
      {"negative failures", R"({"host": {"stages_territory": {"unlock_failures": -1}}})",
       "host.stages_territory.unlock_failures must be an integer of at least 0"},
      {"fractional ticks", R"({"host": {"stages_territory": {"unlock_ticks": 0.5}}})",
       "host.stages_territory.unlock_ticks must be an integer of at least 0"},
      {"an unknown key", R"({"host": {"stages_territory": {"unlock_delay": 1}}})",
       "unknown key 'host.stages_territory.unlock_delay'"},
      {"a step's key", R"({"steps": [{"stages_territory": {"failures": 1}}]})",
       "unknown key 'steps[0].stages_territory.failures'"},
      {"an obstacle name", R"({"steps": [{"tap_cluster_obstacle": 3}]})",
       "steps[0].tap_cluster_obstacle must be a string"},
      {"models", R"({"steps": [{"uncreatable_npc_models": "pemble_model"}]})",
       "steps[0].uncreatable_npc_models must be an array of strings"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      parse_scenario(row.json);
      // Reached only when the parser accepted the bad input. It records a failure without leaving
      // the loop, so the other rows still run, and the trace names the row.
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      // The text is compared in full, so rewording a message or changing how a path is written
      // breaks this test.
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

}  // namespace
}  // namespace moravale::sim
