// The closing line (stage 65) and the farm rename (stage 18) on a farm whose
// earlier lessons are done.
#include "stages/stage_18.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "stages/stage_test_support.h"

namespace moravale::stages {
namespace {

using json = nlohmann::json;
using ::testing::Lt;

constexpr std::string_view kFinal = "fire_quest_event tutorial:final 1";
constexpr std::string_view kFreeGame =
    "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1012 step7_free_game";
constexpr std::string_view kEnded = "statistics.send_statistics_lunch_event tutorial_ended";
constexpr std::string_view kRename = "fire_quest_event tutorial:rename 1";
constexpr std::string_view kRenameStep =
    "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1018 step1_rename_farm";

// Serves as the mark in the rename checks: the search for the next stage has to come after this
// line.
constexpr std::string_view kEnd = "print [tutorial-debug] end tutorial";

// The farm: the restored buildings stand, the guide's track is there, the
// rename prompt and the farm name dialog have their layouts.
json farm() {
  // The track's key has to equal the spline name in the guide's "show" action, and the button tags
  // are the ones the steps press, so a change to either must be made on both sides. No quests are
  // set here; closing_line_farm and rename_farm add their own.
  return json::parse(R"({
    "player": {"level": 5, "player_farm_name": ""},
    "object_infos": {"garrow": {"model_path": "garrow_model"}},
    "npc": {"allow_start_new_npc": false,
            "tracks": {"mora_npc_oder_track_garrow_1.xml": [[-6, 0, 0], [-3, 1, 0]]}},
    "field": {"objects": [{"id": 1, "type_name": "silo", "state": 0},
                          {"id": 2, "type_name": "barn", "state": 0}]},
    "layouts": {
      "ui_ask_farm_rename": {"widgets": [
        {"tag": "tail", "rect": [0, 0, 100, 40]}, {"tag": "tail_shadow", "rect": [0, 0, 100, 40]},
        {"tag": "bg", "rect": [0, 0, 400, 200]},
        {"tag": "btn1", "props": {"action": "on_btn1_action"}},
        {"tag": "btn2", "props": {"action": "on_btn2_action"}}]},
      "ui_name_your_farm": {"widgets": [
        {"tag": "edit_name", "props": {"max_length": 24}}, {"tag": "Title_label"},
        {"tag": "btn_ok", "props": {"action": "on_btn_ok_action"}}, {"tag": "btn_save_text"},
        {"tag": "btn_cancel", "props": {"action": "on_btn_cancel_action"}},
        {"tag": "btn_cancel_text"},
        {"tag": "theme_frame_cover_background", "rect": [0, 0, 800, 300]}]}
    }
  })");
}

// With a goal of 1 and an event worth 1, a single firing takes the progress from 0 to 1 and
// completes the quest. An inactive quest gets no "started" or "active" key at all, instead of
// false values.
json quest(bool active, std::string_view event) {
  json q = {{"total_progress", 0}, {"goal", 1}, {"progress_events", {{event, 1}}}};
  if (active) {
    q["started"] = true;
    q["active"] = true;
  }
  return q;
}

class ClosingStagesTest : public testing::StageScenarioTest {
 protected:
  // Joins both halves into the one JSON document that run takes. A scenario that needs another
  // top-level key has to call run itself.
  void play(const json& host, const json& steps) {
    run(json{{"host", host}, {"steps", steps}}.dump());
  }
};

// --- Stage 65.

json closing_line_farm() {
  // farm() has no "tutorial" key; indexing a non-const json creates the missing objects on the way
  // down.
  json host = farm();
  host["tutorial"]["quests"]["10065"] = quest(true, "tutorial:final");
  return host;
}

// The steps never press the button, so whatever is counted here was sent while the line was still
// on screen.
TEST_F(ClosingStagesTest, TheClosingLineSendsTheEndOfTheTutorialOnceBeforeTheTap) {
  play(closing_line_farm(), json::parse(R"([
    {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
    {"tick": 5}
  ])"));
  // The line is still up: nothing waits for the tap.
  EXPECT_EQ(count(kFinal), 1u);
  EXPECT_EQ(count(kFreeGame), 1u);
  EXPECT_EQ(count(kEnded), 1u);
  EXPECT_TRUE(has("quest 10065 completed"));
  // The camera file has to finish first: an event fired during the flight would complete the quest
  // too early.
  EXPECT_THAT(index_of("camera file mora_camera_new_stage_12_2.json finished"),
              Lt(index_of(std::string(kFinal))));
}

// Same counts as without the tap: a second sending at the press would turn a 1 into a 2.
TEST_F(ClosingStagesTest, TheClosingLineEndsAtTheTapWithoutSendingAgain) {
  play(closing_line_farm(), json::parse(R"([
    {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
    {"press": "scrn_btn"},
    {"tick": 5}
  ])"));
  EXPECT_EQ(count(kFinal), 1u);
  EXPECT_EQ(count(kFreeGame), 1u);
  EXPECT_EQ(count(kEnded), 1u);
  EXPECT_THAT(index_of("press scrn_btn"), Lt(index_of("destroy ui_tutorial_system_dialog")));
}

// --- Stage 18.

json rename_farm() {
  // The closing line's quest is marked completed, which leaves 11018 as the active one, so the run
  // goes to the rename stage.
  json host = farm();
  host["tutorial"]["quests"]["10065"] = {{"completed", true}};
  host["tutorial"]["quests"]["11018"] = quest(true, "tutorial:rename");
  return host;
}

// Every way out of the prompt fires its event once; the stage then
// unpauses and closes the run, the guide left on the field.
struct PromptEnd {
  // Becomes the suffix of the test's name, so it has to be unique among the rows and made of
  // letters, digits and underscores.
  const char* name;
  // A JSON array of steps, played once the prompt is up.
  const char* steps;
};

class RenameEndTest : public ClosingStagesTest, public ::testing::WithParamInterface<PromptEnd> {};

TEST_P(RenameEndTest, ThePromptsOneEventEndsTheRun) {
  // The question about the tutorial's state has to come before the row's own steps, since the
  // stage lifts its pause once the rename is counted.
  json steps = json::parse(R"([{"tick_until": {"shown": "btn2"}, "max_ticks": 200},
                               {"ask_tutorial": "is_active"}])");
  // Appended one by one to keep the list flat; pushing the parsed array whole would nest it as a
  // single step.
  for (const json& step : json::parse(GetParam().steps)) steps.push_back(step);
  steps.push_back(json{{"tick", 5}});
  play(rename_farm(), steps);
  EXPECT_EQ(count(kRenameStep), 1u);
  // Paused while the prompt is up, so its widgets take taps.
  EXPECT_TRUE(has("tutorial.is_active -> false"));
  // The accepted rows go through two dialogs, the prompt and the name dialog, and still have to
  // give one event between them.
  EXPECT_EQ(count(kRename), 1u);
  EXPECT_TRUE(has("quest 11018 completed"));
  // The stage closes the run itself, before the processor looks further.
  EXPECT_THAT(index_of("quest 11018 completed"), Lt(index_of(kEnd)));
  EXPECT_THAT(index_of(kEnd), Lt(index_of("print [tutorial-debug] select next tutorial stage 20")));
  // The guide's model is "garrow_model", so this line in the journal would mean that closing the
  // run took him off the field.
  EXPECT_FALSE(has("field.remove_interactive_object garrow_model"));
}

// The accepted rows tick twice after btn1 before they use widgets of the "ui_name_your_farm"
// layout. "Green Acre" has 10 characters, within the edit field's max_length of 24.
INSTANTIATE_TEST_SUITE_P(
    Ends, RenameEndTest,
    ::testing::Values(PromptEnd{"declined", R"([{"press": "btn2"}])"},
                      PromptEnd{"closed_by_the_back_key",
                                R"([{"back": "ui_ask_farm_rename_dlg"}])"},
                      PromptEnd{"accepted_then_cancelled",
                                R"([{"press": "btn1"}, {"tick": 2}, {"press": "btn_cancel"}])"},
                      PromptEnd{"accepted_and_named", R"([{"press": "btn1"}, {"tick": 2},
                  {"type_text": "edit_name", "text": "Green Acre"}, {"press": "btn_ok"}])"}),
    [](const ::testing::TestParamInfo<PromptEnd>& p) { return std::string(p.param.name); });

// Waits for the quest's state, as no btn2 can show without the prompt. The stage fires the event
// before it pauses and calls wait_progress, so this also covers a wait entered after its event has
// gone out.
TEST_F(ClosingStagesTest, WithoutAPromptTheStageFiresTheRenameItself) {
  run(json{{"bundle", {{"remove", {"ui_ask_farm_rename_dlg.lua"}}}},
           {"host", rename_farm()},
           {"steps", json::parse(R"([{"tick_until": {"quest": 11018, "state": "completed"},
                                      "max_ticks": 200}, {"tick": 5}])")}}
          .dump());
  EXPECT_TRUE(has("print tutorial stage 18: no rename prompt, tutorial:rename fired in its place"));
  EXPECT_EQ(count(kRename), 1u);
  EXPECT_THAT(index_of(kEnd), Lt(index_of("print [tutorial-debug] select next tutorial stage 20")));
}

}  // namespace
}  // namespace moravale::stages
