/*
 * Plays the welcome stage from the first greeting to the completed quest and checks the journal
 * the run leaves behind. welcome() builds the scenario text, and the step fragments are joined to
 * it in order: up to the chest, the taps on it, then the way to the end. Tests leave out or
 * replace a fragment to stop early or to take a branch, such as a missing chest, a dialog that
 * cannot be created or a field reset.
 */
#include "stages/stage_1.h"

#include <string>

#include "stages/stage_test_support.h"

namespace moravale::stages {
namespace {

using ::testing::ElementsAre;

// The welcome stage on a new farm; `device` and `host` add to the setup,
// `steps` replace the player's inputs.
std::string welcome(std::string_view device, std::string_view host, std::string_view steps) {
  // The pieces are pasted into JSON text, so their commas matter. `host` stands before
  // "object_infos" and has to end with a comma unless it is empty; `device` fills its own braces
  // and takes none. `steps` must not begin with a comma. The quest needs a single
  // "tutorial:show_garrow" to reach its goal of 1.
  return std::string(R"({"device": {)") + std::string(device) + R"(},
 "host": {)" +
         std::string(host) + R"(
  "object_infos": {"garrow": {"model_path": "garrow_model"}},
  "npc": {"walk_speed": 4, "tracks": {"mora_tutorial_npc_track_next_to_board_orders.xml": [[-8, 0, 0], [0, 0, 0]]}},
  "stages": {"animation_ticks": {"pick": 4}},
  "tutorial": {"quests": {"10001": {"started": true, "active": true, "total_progress": 0,
    "progress_events": {"tutorial:show_garrow": 1}, "goal": 1}}}},
 "steps": [)" +
         std::string(steps) + "]}";
}

// Comes first in a step list, so it has no leading comma. It taps away two lines and stops once
// "step4_click_meteorite" is in the journal, with the chest still untapped.
constexpr std::string_view kToTheChest = R"(
  {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 400},
  {"press": "scrn_btn"},
  {"tick_until": {"journal": "step3_meteorite_shower"}, "max_ticks": 400},
  {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 400},
  {"press": "scrn_btn"},
  {"tick_until": {"journal": "step4_click_meteorite"}, "max_ticks": 400})";

// Begins with a comma because it follows other steps. The tick between the two presses gives the
// stage a turn to act on the first one.
constexpr std::string_view kToTheEnd = R"(,
  {"tick_until": {"journal": "step6_path_to_lumeria"}, "max_ticks": 400},
  {"press": "scrn_btn"}, {"tick": 1}, {"press": "scrn_btn"},
  {"tick_until": {"quest": 10001, "state": "completed"}, "max_ticks": 50},
  {"tick": 2})";

// No tick parts the two taps, so the second arrives before the stage has had another turn; this is
// what puts the chest's single reaction to the test.
constexpr std::string_view kTapTwice = R"(,
  {"tap_object": "tutorial_chest"}, {"tap_object": "tutorial_chest"},
  {"tick_until": {"journal": "step5_piece_of_map"}, "max_ticks": 400},
  {"tick": 25}, {"press": "scrn_btn"})";

class WelcomeStageTest : public testing::StageScenarioTest {};

TEST_F(WelcomeStageTest, TheChestActsOnceAndTheStageEndsWithItsQuest) {
  run(welcome("", "", std::string(kToTheChest) + std::string(kTapTwice) + std::string(kToTheEnd)));
  // Two taps were played, yet the sound, the event and the dialog are each expected once.
  EXPECT_EQ(count("tolv3d_interactive_object#1.play_sound Frying_2"), 1u);
  EXPECT_EQ(count("fire_quest_event tutorial:meteor_clicked 1"), 1u);
  EXPECT_EQ(count("create piece_of_map_dlg.lua on top_desktop"), 1u);
  // The piece is taken (the button) and the dialog destroyed: both fire the
  // event, and the stage goes on once.
  EXPECT_EQ(count("fire_quest_event tutorial:piece_of_map_picked_up 1"), 2u);
  EXPECT_EQ(count("create ui_map_room.lua on desktop"), 1u);
  // ElementsAre fixes the number and the order of these lines, so a step that is missing, repeated
  // or out of place fails here.
  EXPECT_THAT(lines("statistics.send_statistics_new_tutorial_quests_progress"),
              ElementsAre("statistics.send_statistics_new_tutorial_quests_progress "
                          "tutorial_quest1001 step1_garrow_appearance",
                          "statistics.send_statistics_new_tutorial_quests_progress "
                          "tutorial_quest1001 step2_greeting",
                          "statistics.send_statistics_new_tutorial_quests_progress "
                          "tutorial_quest1001 step3_meteorite_shower",
                          "statistics.send_statistics_new_tutorial_quests_progress "
                          "tutorial_quest1001 step4_click_meteorite",
                          "statistics.send_statistics_new_tutorial_quests_progress "
                          "tutorial_quest1001 step5_piece_of_map",
                          "statistics.send_statistics_new_tutorial_quests_progress "
                          "tutorial_quest1001 step6_path_to_lumeria"));
  // The first interaction is required before the greeting shows and
  // completed once it was tapped.
  const std::size_t required =
      index_of("statistics.send_statistics_lunch_event first_interaction_required");
  const std::size_t completed =
      index_of("statistics.send_statistics_lunch_event first_interaction_completed");
  EXPECT_LT(required, index_of("step press scrn_btn"));
  EXPECT_GT(completed, index_of("step press scrn_btn"));
  // The chest goes once "pick" has played; the stage ends on its quest.
  EXPECT_LT(index_of("tolv3d_interactive_object#1.main.animation_end pick"),
            index_of("field.remove_interactive_object tolv3d_interactive_object"));
  EXPECT_TRUE(has("fire_quest_event tutorial:show_garrow 1"));
  EXPECT_TRUE(has("print check_next(1) : OK"));
}

// The map piece dialog is made on the top desktop: the fader finds it
// there and puts its focus and hole on the dialog's screen button.
TEST_F(WelcomeStageTest, TheFaderFocusesTheMapPieceDialogsButtonWithAHole) {
  // Leaves out kToTheEnd, as the check is about the dialog and not about how the stage ends.
  run(welcome("", "", std::string(kToTheChest) + std::string(kTapTwice)));
  // An assertion that stops the test, since the checks on the fader mean nothing without the
  // dialog.
  ASSERT_TRUE(has("create piece_of_map_dlg.lua on top_desktop"));
  EXPECT_THAT(lines("print not found widget"), ::testing::IsEmpty());
  EXPECT_GT(index_of("fader.set_focus_widget scrn_btn reparent=false hole=true"),
            index_of("do_modal piece_of_map_dlg"));
  // The line's presence is checked on its own, so that the order check need not prove it.
  EXPECT_TRUE(has("fader.set_focus_widget scrn_btn reparent=false hole=true"));
}

TEST_F(WelcomeStageTest, TabletsUseTheirCameraPathsAndTheLargerImage) {
  // `first_path` is a whole journal line, while `rise` is a fragment to be found inside an
  // animator's line.
  struct Row {
    const char* name;
    const char* device;
    const char* first_path;
    const char* rise;
  };
  // Both rises start at -10,30 and end at a height of 20; they differ in the end's x, -50.25 on a
  // phone and -90.5 on a tablet.
  const Row rows[] = {
      {"phone", "", "country_view.play_camera_animation mora_camera_new_stage_1.json",
       "translate -10,30>-50.25,20 0.2"},
      {"tablet", R"("is_tablet": true)",
       "country_view.play_camera_animation mora_camera_new_stage_1_tablet.json",
       "translate -10,30>-90.5,20 0.2"},
  };
  for (const Row& row : rows) {
    // Both devices run inside one test, so a failure needs the row's name to tell them apart.
    SCOPED_TRACE(row.name);
    run(welcome(row.device, "", std::string(kToTheChest) + std::string(kTapTwice)));
    EXPECT_TRUE(has(row.first_path));
    // The image may have several animators; one line with the expected rise is enough.
    bool rise_found = false;
    for (const std::string& l : lines("animation.add_animator map_artifact"))
      rise_found = rise_found || l.find(row.rise) != std::string::npos;
    EXPECT_TRUE(rise_found);
  }
}

TEST_F(WelcomeStageTest, AMapPieceDialogTheHostCannotCreateCountsAsTakenAndFlown) {
  // After the tap the steps go straight on to "step6_path_to_lumeria", with no press for the
  // piece: there is no dialog whose button could be tapped.
  run(welcome(
      "", R"("uncreatable_dialogs": ["piece_of_map_dlg"],)",
      std::string(kToTheChest) + R"(, {"tap_object": "tutorial_chest"})" + std::string(kToTheEnd)));
  EXPECT_TRUE(has("create piece_of_map_dlg.lua -> nothing"));
  EXPECT_TRUE(
      has("print [tolv_tutorial_stage_1] map piece dialog not opened: the piece counts "
          "as taken and flown"));
  EXPECT_TRUE(has("create ui_map_room.lua on desktop"));
  EXPECT_TRUE(has("print check_next(1) : OK"));
}

TEST_F(WelcomeStageTest, WithoutAChestThePieceComesOutAtOnce) {
  // There is no tap on the chest in these steps; the stage has to get past it by itself. The press
  // after 30 ticks is for the piece's dialog.
  run(welcome("", R"("runtime": {"missing_classes": ["tolv3d_interactive_object"]},)",
              std::string(kToTheChest) + R"(, {"tick": 30}, {"press": "scrn_btn"})" +
                  std::string(kToTheEnd)));
  EXPECT_TRUE(has("print [tolv_tutorial_stage_1] no chest object"));
  EXPECT_TRUE(has("print [tolv_tutorial_stage_1] no chest: going on as if it was tapped"));
  // The event's name is spelled "meteor_opend" in the journal and has to be matched as it is.
  EXPECT_TRUE(has("fire_quest_event tutorial:meteor_opend 1"));
  EXPECT_TRUE(has("print check_next(1) : OK"));
}

TEST_F(WelcomeStageTest, AResetRemovesTheUntappedChestAndItsTapDoesNothing) {
  run(welcome("", "", std::string(kToTheChest) + R"(,
      {"event": "game.field.reset"}, {"tick": 1}, {"tap_object": "tutorial_chest"})"));
  const std::size_t reset = index_of("step event game.field.reset");
  const std::size_t removed = index_of("field.remove_interactive_object tolv3d_interactive_object");
  EXPECT_GT(removed, reset);
  // An upper bound as well, so that an index past the journal's last line cannot pass for a
  // removal after the reset.
  EXPECT_LT(removed, journal().size());
  EXPECT_TRUE(has("input refused tap_object tutorial_chest: no such object on the field"));
  // The stage's own event must be missing too: the refused tap may not move the lesson on.
  EXPECT_FALSE(has("fire_quest_event tutorial:meteor_clicked 1"));
}

// A run dropped while a line waits for its tap takes the line away: the
// rerun's greeting is the only dialog on screen.
TEST_F(WelcomeStageTest, AResetWhileALineIsUpTakesTheLineAway) {
  run(welcome("", "", R"(
      {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 400},
      {"event": "game.field.reset"}, {"tick": 1},
      {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 400})"));
  // Counting starts at the reset, which leaves out anything destroyed before it.
  const std::size_t reset = index_of("step event game.field.reset");
  ASSERT_LT(reset, journal().size());
  std::size_t destroyed_after_reset = 0;
  for (std::size_t i = reset; i < journal().size(); ++i)
    destroyed_after_reset += journal()[i] == "destroy ui_tutorial_system_dialog" ? 1 : 0;
  EXPECT_EQ(destroyed_after_reset, 1U);
  // One greeting from the first run and one from the rerun: two created less one destroyed leaves
  // one on screen.
  EXPECT_EQ(count("create_from_resource ui_tutorial_system_dialog under top_desktop"), 2U);
}

TEST_F(WelcomeStageTest, AStageWaitsAfterShowGarrowUntilItsQuestMoves) {
  // A quest the event does not advance: the stage keeps waiting.
  std::string json = welcome("", "", std::string(kToTheChest) + std::string(kTapTwice) + R"(,
      {"tick_until": {"journal": "step6_path_to_lumeria"}, "max_ticks": 400},
      {"press": "scrn_btn"}, {"tick": 1}, {"press": "scrn_btn"}, {"tick": 40})");
  // The 24 characters are the length of the text from "tutorial:show_garrow" through its closing
  // quote, colon, space and 1. If welcome() spells that entry differently, find returns npos and
  // replace throws std::out_of_range.
  json.replace(json.find("tutorial:show_garrow\": 1"), 24, "tutorial:other\": 1");
  run(json);
  EXPECT_TRUE(has("fire_quest_event tutorial:show_garrow 1"));
  // The 40 ticks after the last press give the stage time to end wrongly; the event was fired, but
  // this quest does not count it.
  EXPECT_FALSE(has("print check_next(1) : OK"));
}

}  // namespace
}  // namespace moravale::stages
