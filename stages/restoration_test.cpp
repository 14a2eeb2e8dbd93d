/*
 * Plays whole restoration stages on a simulated farm and judges them by the journal. farm joins
 * the objects, quests and steps of a test into one JSON scenario, run executes it, and the tests
 * then search the journal for lines, their order or their absence. The scripted repairs wait for
 * the stage's first funnel step before they act, so an input does not come before the lesson has
 * begun.
 */
#include "stages/restoration.h"

#include <string>

#include "stages/stage_test_support.h"

namespace moravale::stages {
namespace {

using ::testing::ElementsAre;

// The tutorial past its main part (quest 10065 complete), so that only the
// restoration stages can start; `objects` are the field's, `quests` more
// quests.
std::string farm(std::string_view objects, std::string_view quests, std::string_view steps) {
  // The fragments are pasted into the JSON as they stand. `objects` and `steps` go inside
  // brackets, but `quests` follows the entry of quest 10065, so it must begin with a comma unless
  // it is empty.
  return std::string(R"({"host": {
  "object_infos": {"garrow": {"model_path": "garrow_model"}},
  "npc": {"walk_speed": 4, "tracks": {"mora_tutorial_npc_track_next_to_board_orders.xml": [[-8, 0, 0], [0, 0, 0]]}},
  "tutorial_kit": {"screen_rects": {"2": [300, 200, 120, 90]}},
  "field": {"objects": [)") +
         std::string(objects) + R"(]},
  "tutorial": {"quests": {"10065": {"started": true, "completed": true})" +
         std::string(quests) +
         R"(}}},
 "steps": [)" +
         std::string(steps) + "]}";
}

// Plays the player and the host in turn: the put event, the build site reaching state 2, then the
// finished barn as a new object. The waits are limited to 300 ticks.
constexpr std::string_view kRepair = R"(
  {"tick_until": {"journal": "step1_click_repair"}, "max_ticks": 300},
  {"tick": 4}, {"quest_event": "barn_buildsite:put"}, {"tick": 2},
  {"field_state": {"id": 2, "state": 2}}, {"tick": 2},
  {"field_object": {"id": 3, "type_name": "barn", "state": 2}},
  {"tick_until": {"journal": "step3_level_3"}, "max_ticks": 300})";

class RestorationStageTest : public testing::StageScenarioTest {};

TEST_F(RestorationStageTest, TheCanopyRepairIsFramedByItsAnalyticsAndEvent) {
  run(farm(R"({"id": 2, "type_name": "barn_buildsite", "state": 0})",
           R"(, "11021": {"started": true, "active": true, "total_progress": 0})", kRepair));
  EXPECT_TRUE(
      has("print [tutorial-debug] start tutorial stage: 9 file: "
          "mora_tutorial_new_stage_restore_tent.lua"));
  EXPECT_TRUE(has("country_view.play_camera_animation mora_camera_new_stage_restore_tent.json"));
  // "tutorial"/"start" comes before the guide arrives.
  EXPECT_LT(index_of("statistics.send_statistics tutorial start \"\" palm_tree 0"),
            index_of("print tutorial npc garrow action show start "));
  // Keeps the statistics and the one quest event in journal order, so that ElementsAre catches a
  // missing, extra or misplaced line, whatever else the journal holds between them.
  std::vector<std::string> frame;
  for (const std::string& l : journal()) {
    if (l.starts_with("statistics.") || l == "fire_quest_event barn_buildsite:restore 1")
      frame.push_back(l);
  }
  EXPECT_THAT(
      frame,
      ElementsAre("statistics.send_statistics tutorial start \"\" palm_tree 0",
                  "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1021 "
                  "step1_click_repair_canopy",
                  "statistics.send_statistics unlock start \"\" shed 0",
                  "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1021 "
                  "step2_finish_repair_canopy",
                  "fire_quest_event barn_buildsite:restore 1",
                  "statistics.send_statistics unlock end \"\" shed 0",
                  "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1021 "
                  "step3_level_3"));
}

TEST_F(RestorationStageTest, StagesStartOnlyWhenTheFieldAndQuestCallForThem) {
  struct Row {
    const char* name;
    const char* objects;
    const char* quests;
  };
  // Each row breaks one condition: the silo is already standing beside its build site, or quest
  // 11021 is started but not active.
  const Row rows[] = {
      {"the silo stands", R"({"id": 1, "type_name": "silo", "state": 2},
                             {"id": 2, "type_name": "silo_buildsite", "state": 0})",
       ""},
      {"the canopy's quest is not active",
       R"({"id": 2, "type_name": "barn_buildsite", "state": 0})",
       R"(, "11021": {"started": true, "active": false, "total_progress": 0})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run(farm(row.objects, row.quests, R"({"tick": 20})"));
    EXPECT_TRUE(lines("print [tutorial-debug] start tutorial stage").empty());
  }
}

TEST_F(RestorationStageTest, ARepairAlreadyStartedGoesOnWithTheCompletion) {
  // The build site is in state 2 from the start, so the steps send no put event and go straight to
  // the finished silo.
  run(farm(R"({"id": 2, "type_name": "silo_buildsite", "state": 2})", "", R"(
      {"tick_until": {"journal": "step1_click_repair_borrow"}, "max_ticks": 300},
      {"tick": 4}, {"field_object": {"id": 3, "type_name": "silo", "state": 2}},
      {"tick_until": {"journal": "step2_finish_repair_borrow"}, "max_ticks": 300})"));
  EXPECT_TRUE(
      has("print [tutorial-debug] start tutorial stage: 2 file: "
          "mora_tutorial_new_stage_restore_storerooms.lua"));
  // The put lesson's line is left out; no "tutorial"/"start" for the silo.
  bool first_line_shown = false;
  // The caption is matched by its opening words, so a change to the silo's text in the stage needs
  // the same change here, or the absence proves nothing.
  for (const std::string& l : lines("set description_text_label.caption = Food must be kept"))
    first_line_shown = first_line_shown || !l.empty();
  EXPECT_FALSE(first_line_shown);
  EXPECT_TRUE(lines("statistics.send_statistics tutorial").empty());
  EXPECT_TRUE(has("statistics.send_statistics unlock end \"\" cannopy 0"));
}

}  // namespace
}  // namespace moravale::stages
