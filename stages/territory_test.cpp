/*
 * Plays both stages against a simulated host and judges them by what the host writes to its
 * journal. A test first adjusts the JSON host description, then queues steps as JSON; nothing
 * happens until play() starts the host and runs the queue. A test that has to look at or change
 * live state halfway queues further steps afterwards and continues with play_on() on the same
 * host. The checks then count journal lines, compare their positions, or read the processor's gate
 * tables directly.
 */
#include "stages/territory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/table.h"
#include "stages/stage_test_support.h"
#include "tutorial/kit_npc.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using json = nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Several checks depend on these numbers. The arrival track ends at 19;4;0, where the move track
// begins, and the move track ends at 23;4;0. The log's rect and the unlock button's rect share the
// middle x 320 (280 + 80/2 and 240 + 160/2), so the arrow changes only its height between them.
// Quest 10100 has goal 1 and counts tutorial:next_step, so a single firing completes it and leads
// on to 10101.
constexpr std::string_view kHost = R"({
  "player": {"level": 10, "room_id": 0},
  "rewards": {"gold": 20, "coins": 500},
  "object_infos": {
   "garrow": {"model_path": "garrow_model"},
   "pemble": {"model_path": "pemble_model"},
   "planks": {"type_name": "planks", "type_id": 201, "price_in_megabucks": 3},
   "coins": {"type_name": "coins", "type_id": 1},
   "log_between_clusters": {"type_name": "log_between_clusters", "cluster_unlock": 2}
  },
  "npc": {
   "allow_start_new_npc": false,
   "barn_items": {"201": 5},
   "tracks": {
    "mora_tutorial_npc_track_next_to_board_orders.xml": [[-6, 2, 0], [-4, 2, 0]],
    "mora_tutorial_npc_track_stage_cluster_1_pemble.xml": [[18, 4, 0], [19, 4, 0]],
    "mora_tutorial_npc_track_stage_cluster_1_pemble_move.xml": [[19, 4, 0], [23, 4, 0]]
   }
  },
  "territory": {
   "rooms": {"0": {"id": 0, "clusters": [
     {"id": 0, "rect": [0, 0, 20, 10]},
     {"id": 2, "rect": [20, 0, 30, 10], "upgrade_action_items": [[
      {"type_name": "planks", "min_quantity": -3},
      {"type_name": "coins", "min_quantity": -100}]]}]}},
   "interactive_objects": {
    "log_between_clusters": {"id": "log_between_clusters", "name": "log_between_clusters",
                             "click_point": [320, 180]}
   }
  },
  "tutorial_kit": {"screen_rects": {"log_between_clusters": [280, 160, 80, 40]}},
  "layouts": {
   "ui_unlock_cluster": {"widgets": [
    {"tag": "close_button", "rect": [560, 400, 40, 40]},
    {"tag": "unlock_cluster_table_2"},
    {"tag": "unlock_cluster_label"},
    {"tag": "unlock_cluster_button", "rect": [240, 80, 160, 60]}]}
  },
  "tutorial": {"quests": {
   "10100": {"started": true, "active": true, "total_progress": 0, "goal": 1,
             "progress_events": {"tutorial:next_step": 1}, "next": 10101},
   "10101": {"total_progress": 0, "goal": 1, "progress_events": {"tutorial:final": 1}}
  }}
})";

constexpr std::string_view kStage1Start =
    "print [tutorial-debug] start tutorial stage: 24 file: mora_tutorial_new_cluster_stage_1.lua";
// Used as the sign that the first stage is over, because the second one starts only when quest
// 10100 has been completed.
constexpr std::string_view kStage2Start =
    "print [tutorial-debug] start tutorial stage: 25 file: mora_tutorial_new_cluster_stage_2.lua";
constexpr std::string_view kNextStepFired = "fire_quest_event tutorial:next_step 1";
constexpr std::string_view kRemovedFired =
    "fire_quest_event remove_cluster_obstacle:log_between_clusters 1";
constexpr std::string_view kFailedFired = "fire_quest_event cluster:unlock_cluster_failed 1";
constexpr std::string_view kHelpText = "Tap the log to help Pemble.";
// Only the beginning of the journal line, so it has to be looked up with the helpers that match
// part of a line.
constexpr std::string_view kPembleMoves = "print tutorial npc pemble action move start";

// The tick limit keeps a stage that hangs from blocking the test run. The doubled braces matter:
// the JSON library reads a list of key and value pairs as an object, but a lone pair of braces as
// an array.
json until_journal(std::string_view text, int max_ticks = 300) {
  return {{"tick_until", {{"journal", std::string(text)}}}, {"max_ticks", max_ticks}};
}
json until_shown(std::string_view tag) {
  return {{"tick_until", {{"shown", std::string(tag)}}}, {"max_ticks", 300}};
}
json ticks(int n) { return {{"tick", n}}; }
json press(std::string_view tag) { return {{"press", std::string(tag)}}; }
json tap_log() { return {{"tap_cluster_obstacle", std::string(kClusterObstacle)}}; }

class TerritoryStagesTest : public testing::StageScenarioTest {
 protected:
  // The description is parsed anew for each test, so a test may change host_ freely, provided it
  // does so before play().
  TerritoryStagesTest() : host_(json::parse(kHost)) {}

  // Starts the host and runs the steps added so far.
  void play() {
    // The queue is emptied after the run so that a later play_on() does not repeat these steps.
    run(json{{"host", host_}, {"steps", steps_}}.dump());
    steps_ = json::array();
  }
  // Runs the steps added since on the running host.
  void play_on() {
    // The scenario is parsed without a host entry: its steps go to the simulation that play() left
    // running, and the journal goes on growing. Calling this before play() would leave it without
    // a host to act on.
    const sim::Scenario more = sim::parse_scenario(json{{"steps", steps_}}.dump());
    for (const sim::Step& step : more.steps) sim::run_step(step, sim());
    steps_ = json::array();
  }
  void add(json step) { steps_.push_back(std::move(step)); }

  // The first stage up to the open gate on the log: Pemble's arrival and
  // the two lines tapped through.
  void to_the_log() {
    add(until_journal(kStage1Start));
    add(until_shown("description_text_label"));
    add(press("scrn_btn"));
    add(until_journal("camera file mora_camera_stage_cluster_1_garrow.json finished"));
    // The camera's last journal line comes before the stage has resumed and opened its next
    // dialog, so the press has to wait a little.
    add(ticks(2));
    add(press("scrn_btn"));
    add(until_journal(
        "camera file mora_camera_stage_cluster_1_garrow_show_obstacle.json finished"));
    // Gives the stage time to point at the log and open its gate once the camera is done; a tap is
    // only let through after that.
    add(ticks(2));
  }
  // The log tapped and the unlock dialog up, its button pointed at.
  void open_the_dialog() {
    add(tap_log());
    add(until_journal("statistics.send_statistics window open \"\" cluster_window 0"));
    // The stage reports the window before it waits for the dialog, opens the button's gate and
    // sets up its event counters. Without these ticks a press could arrive while the button is
    // still shut.
    add(ticks(3));
  }
  // From the removal to the final dialog closed.
  void to_the_end_of_stage_1() {
    add(until_journal("camera file mora_camera_stage_cluster_1_pemble_show_cave.json finished"));
    add(until_shown("description_text_label"));
    add(ticks(2));
    add(press("scrn_btn"));
    // The 5 is the part number the stage passes to the final dialog.
    add(until_journal("ui_final_tutorial_dlg part_number 5"));
    add(ticks(2));
    add(press("close_btn"));
    add(until_journal(kStage2Start));
  }

  // Returns the journal's size when nothing matches. On the left of a "less than" check a missing
  // line therefore fails, but on the right it passes, which is why the line in question is also
  // counted.
  std::size_t first_containing(std::string_view text) const {
    const auto& j = journal();
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (j[i].find(text) != std::string::npos) return i;
    }
    return j.size();
  }
  std::size_t count_containing(std::string_view text) const {
    std::size_t n = 0;
    for (const std::string& l : journal()) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  // The texts the system dialogs showed, in order.
  std::vector<std::string> dialog_texts() const {
    std::vector<std::string> out;
    for (const std::string& line : journal()) {
      const std::size_t at = line.find("description_text_label.caption = ");
      // The search for " = " starts at the label, and 3 is the length of that separator. A line
      // ending in "description_text_label.caption = Tap the log to help Pemble." gives just the
      // sentence.
      if (at != std::string::npos) out.push_back(line.substr(line.find(" = ", at) + 3));
    }
    return out;
  }
  tutorial::Processor& processor() {
    // The cast pointer is gone once this returns, so the reference is valid only while the game
    // keeps its processor. It needs a host already started by play().
    return *std::dynamic_pointer_cast<tutorial::Processor>(sim().layer().game().tutorial);
  }

  json host_;
  json steps_ = json::array();
};

TEST_F(TerritoryStagesTest, WithoutTheLogTheStageOnlyStartsAndCompletesItsQuest) {
  // With no objects on the field the stage's lookup finds no log, and it returns before Pemble,
  // the cameras and the dialogs. It still fires tutorial:next_step, otherwise the player would be
  // stuck on the first quest.
  host_["territory"]["interactive_objects"] = json::object();
  add(until_journal(kStage1Start));
  add({{"tick_until", {{"quest", 10100}, {"state", "completed"}}}, {"max_ticks", 50}});
  play();
  EXPECT_TRUE(has("statistics.send_statistics tutorial start \"\" territory 0"));
  EXPECT_TRUE(has("print tutorial cluster_stage_1 no log_between_clusters on field"));
  EXPECT_EQ(count(kNextStepFired), 1u);
  EXPECT_EQ(count_containing("pemble_model"), 0u);
  EXPECT_EQ(count_containing("camera file mora_camera_stage_cluster_1"), 0u);
  EXPECT_EQ(count_containing("ui_final_tutorial_dlg"), 0u);
  EXPECT_THAT(dialog_texts(), IsEmpty());
}

// How the server answers the unlocks: after how many ticks, and how many
// times it refuses before it completes one. An answer within the tap's own
// tick (0) is counted as well as a late one.
struct UnlockAnswers {
  const char* name;
  int ticks;
  int failures;
  // Lets the test framework print a failing case by its name instead of as raw bytes.
  friend void PrintTo(const UnlockAnswers& a, std::ostream* os) { *os << a.name; }
};

class UnlockAnswersTest : public TerritoryStagesTest,
                          public ::testing::WithParamInterface<UnlockAnswers> {};

TEST_P(UnlockAnswersTest, EachRefusalOpensTheWayToTheLogAgainAndPembleRunsOnlyAfterTheRemoval) {
  const UnlockAnswers& a = GetParam();
  host_["stages_territory"] = {{"unlock_ticks", a.ticks}, {"unlock_failures", a.failures}};
  to_the_log();
  // One round per refusal plus the one that succeeds. With failures = 2, rounds 0 and 1 wait for
  // the way back to the log, and round 2 goes on to the removal.
  for (int i = 0; i <= a.failures; ++i) {
    open_the_dialog();
    add(press("unlock_cluster_button"));
    if (i < a.failures) {
      // The stage writes this line only after the unlock itself was counted and then refused. A
      // dialog that merely went away produces a different line, so the wait also tells the two
      // paths apart.
      add(until_journal("print tutorial cluster_stage_1 unlock failed: back to the log"));
      add(ticks(2));
    }
  }
  to_the_end_of_stage_1();
  play();

  EXPECT_EQ(count(kFailedFired), static_cast<std::size_t>(a.failures));
  EXPECT_EQ(count(kRemovedFired), 1u);
  // Each round opens the dialog once and shows the help line once, so both counts are failures +
  // 1.
  EXPECT_EQ(count("statistics.send_statistics window open \"\" cluster_window 0"),
            static_cast<std::size_t>(a.failures + 1));
  std::size_t help_lines = 0;
  for (const std::string& t : dialog_texts()) help_lines += t == kHelpText ? 1 : 0;
  EXPECT_EQ(help_lines, static_cast<std::size_t>(a.failures + 1));
  // Pemble runs once, after the host reported the log's removal.
  EXPECT_EQ(count_containing(kPembleMoves), 1u);
  // The count above proves that the run exists; this check alone would also pass if it were
  // missing.
  EXPECT_LT(index_of(kRemovedFired), first_containing(kPembleMoves));
  EXPECT_LT(first_containing(kPembleMoves),
            index_of("statistics.send_statistics unlock territory \"\" cluster 1"));
  EXPECT_EQ(count(kNextStepFired), 1u);
  // The stage shows the final dialog first and fires the event while it is up, so the quest
  // advances behind the open dialog.
  EXPECT_LT(index_of("ui_final_tutorial_dlg part_number 5"), index_of(kNextStepFired));
  EXPECT_TRUE(has(kStage2Start));
}

// The cases with 0 ticks may answer inside the press itself, before the stage runs again. They
// pass only because the stage starts counting the answers before the button can be tapped.
INSTANTIATE_TEST_SUITE_P(Answers, UnlockAnswersTest,
                         ::testing::Values(UnlockAnswers{"at_once", 0, 0},
                                           UnlockAnswers{"late", 3, 0},
                                           UnlockAnswers{"refused_at_once", 0, 1},
                                           UnlockAnswers{"refused_late", 2, 1},
                                           UnlockAnswers{"refused_twice", 0, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TerritoryStagesTest, TheGateOfEachStepClosesOnceItIsDone) {
  host_["stages_territory"] = {{"unlock_ticks", 2}};
  to_the_log();
  add(tap_log());
  add(until_journal("statistics.send_statistics window open \"\" cluster_window 0"));
  add(ticks(3));
  play();
  // The dialog is up: the instruction went at once and the arrow moved from
  // the log's middle to the top of the button.
  const std::size_t opened =
      index_of("statistics.send_statistics window open \"\" cluster_window 0");
  // The position is used as an index into the journal below, so the test has to stop here if the
  // line is missing.
  ASSERT_LT(opened, journal().size());
  EXPECT_EQ(journal()[opened + 1], "destroy ui_tutorial_system_dialog");
  EXPECT_LT(index_of("set tutorial_arrow.transform.offset = {1=290,2=180}"), opened);
  bool on_button = false;
  // The arrow bobs, so its offset is written more than once and any later line may hold the
  // expected one. Compared with its place over the log, x stays at 290 and y goes from 180 to 140.
  for (std::size_t i = opened; i < journal().size(); ++i)
    on_button |= journal()[i] == "set tutorial_arrow.transform.offset = {1=290,2=140}";
  EXPECT_TRUE(on_button);
  EXPECT_TRUE(has("raise tutorial_arrow"));
  // The log's gate is shut, the button's open.
  const script::TableRef tags = processor().allowed_tags();
  EXPECT_EQ(tags->get(kClusterObstacle), script::Value(false));
  EXPECT_EQ(tags->get("unlock_cluster_button"), script::Value(true));
  EXPECT_EQ(processor().allowed_actions()->get("action_enter_house"), script::Value(false));
  EXPECT_EQ(processor().allowed_actions()->get("action_click"), script::Value(true));
  // A closed gate leaves its tags and actions behind as false, but the interactive name has to be
  // removed altogether. The button's gate adds none of its own.
  EXPECT_TRUE(processor().allowed_interactive()->size() == 0u);

  sim().host().ui().press("unlock_cluster_button");
  // Six ticks are enough for the answer, set to come after 2, and for the stage to resume and shut
  // the button's gate.
  sim().ticks(6);
  EXPECT_EQ(tags->get("unlock_cluster_button"), script::Value(false));
  EXPECT_EQ(processor().allowed_actions()->get("action_click"), script::Value(false));
}

TEST_F(TerritoryStagesTest, AResetWhileTheDialogIsUpLeavesNothingAndTheRerunCompletes) {
  to_the_log();
  open_the_dialog();
  add({{"event", "game.field.reset"}});
  add(ticks(3));
  play();
  EXPECT_EQ(count("print tutorial cluster_stage_1 run ended while the unlock dialog is up"), 1u);
  EXPECT_EQ(processor().allowed_tags()->get(kClusterObstacle), script::Value(false));
  // The reset comes before the stage reaches its own close() of this gate, so the ending of the
  // run has to shut it.
  EXPECT_EQ(processor().allowed_tags()->get("unlock_cluster_button"), script::Value(false));
  // The trailing space keeps cluster:unlock_cluster_failed from matching.
  EXPECT_EQ(count_containing("fire_quest_event cluster:unlock_cluster "), 0u);
  EXPECT_FALSE(has(kNextStepFired));

  // The dialog stays with the host; once it is closed the rerun starts.
  add({{"close", "ui_unlock_cluster"}});
  to_the_log();
  open_the_dialog();
  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  play_on();
  // The journal still contains the run that was cut short, so a count of one shows that only the
  // rerun got this far.
  EXPECT_EQ(count(kNextStepFired), 1u);
  EXPECT_EQ(count(kRemovedFired), 1u);
}

TEST_F(TerritoryStagesTest, ADialogClosedWithoutAnUnlockLeadsBackToTheLog) {
  to_the_log();
  open_the_dialog();
  // The stage sees the dialog detached with neither an unlock nor a removal counted, and starts
  // its loop again instead of waiting for an answer that will not come.
  add({{"close", "ui_unlock_cluster"}});
  add(
      until_journal("print tutorial cluster_stage_1 unlock dialog closed without an unlock: back "
                    "to the log"));
  add(ticks(2));
  open_the_dialog();
  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  play();
  EXPECT_EQ(count(kRemovedFired), 1u);
  EXPECT_EQ(count(kNextStepFired), 1u);
}

// Pemble when the host cannot make him at first, at the removal as well,
// or when his actions were replaced meanwhile.
TEST_F(TerritoryStagesTest, PembleNotMadeAtFirstIsShownAgainAfterTheRemoval) {
  host_["npc"]["uncreatable_npc_models"] = {"pemble_model"};
  to_the_log();
  open_the_dialog();
  // Lifted while the unlock dialog is up, so the first attempt to make Pemble fails and the one
  // after the removal succeeds.
  add({{"uncreatable_npc_models", json::array()}});
  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  play();
  EXPECT_TRUE(has("print tutorial cluster_stage_1 no pemble: going on without him"));
  EXPECT_LT(index_of(kRemovedFired), first_containing("tolv_npc_interactive_object.new "
                                                      "pemble_model pemble"));
  EXPECT_EQ(count_containing(kPembleMoves), 1u);
}

TEST_F(TerritoryStagesTest, PembleNeverMadeLeavesOutOnlyHisRun) {
  host_["npc"]["uncreatable_npc_models"] = {"pemble_model"};
  to_the_log();
  open_the_dialog();
  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  play();
  EXPECT_TRUE(has("print tutorial cluster_stage_1 no pemble: his run is left out"));
  EXPECT_EQ(count_containing(kPembleMoves), 0u);
  // Without Pemble only his own actions are skipped; the cave camera, the unlock report, the
  // thanks and the final dialog still follow.
  EXPECT_TRUE(has("statistics.send_statistics unlock territory \"\" cluster 1"));
  EXPECT_EQ(count(kNextStepFired), 1u);
}

TEST_F(TerritoryStagesTest, PembleWhoseActionsWereReplacedIsShownAgainAndRuns) {
  to_the_log();
  open_the_dialog();
  // Stops with the unlock dialog open, so that Pemble's action table can be swapped by hand before
  // the unlock.
  play();
  auto config = script::Table::make();
  config->set("type", script::Value("pemble"));
  const std::shared_ptr<tutorial::ScriptedNpc> pemble = processor().get_npc(config);
  ASSERT_TRUE(pemble);
  ASSERT_TRUE(pemble->has_action("move"));
  auto other = script::Table::make();
  // The new table has idle but no move. That is what makes the stage show him again after the
  // removal, handing him its own config first; otherwise he would have no run to play.
  other->set("idle", pemble->data->get("idle"));
  pemble->data = other;
  // The journal already holds his arrival, so the later check compares with this number rather
  // than with a fixed one.
  const std::size_t shows = count_containing("print tutorial npc pemble action show start");

  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  play_on();
  EXPECT_EQ(count_containing("print tutorial npc pemble action show start"), shows + 1);
  EXPECT_EQ(count_containing(kPembleMoves), 1u);
}

TEST_F(TerritoryStagesTest, ALogWithoutScreenRectIsNotPointedAtAndTheStageGoesOn) {
  // The stage then logs the missing rect and skips the arrow, but still shows the instruction and
  // opens the log's gate.
  host_["tutorial_kit"]["screen_rects"] = json::object();
  to_the_log();
  open_the_dialog();
  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  play();
  EXPECT_TRUE(
      has("print tutorial cluster_stage_1 no screen rect of log_between_clusters: no arrow"));
  EXPECT_EQ(count(kNextStepFired), 1u);
}

// The character the processor still holds from the first stage takes the
// second stage's config, so he stands at the end of his run, not behind the
// log.
TEST_F(TerritoryStagesTest, TheSecondStageFindsPembleWhereTheFirstLeftHim) {
  to_the_log();
  open_the_dialog();
  add(press("unlock_cluster_button"));
  to_the_end_of_stage_1();
  add(until_journal("camera file mora_camera_stage_cluster_2.json finished"));
  play();
  EXPECT_EQ(count("tolv_npc_interactive_object.new pemble_model pemble"), 1u);
  std::vector<std::string> jumps;
  for (const std::string& l : journal()) {
    if (l.starts_with("npc pemble_model: jump to ")) jumps.push_back(l);
  }
  // The first jump is the end of the arrival track, the second the end of the move track. If he
  // kept the first stage's action table, his second show would put him at 19;4;0 again. The run
  // between them is not a jump.
  EXPECT_THAT(jumps,
              ElementsAre("npc pemble_model: jump to 19;4;0", "npc pemble_model: jump to 23;4;0"));
}

TEST_F(TerritoryStagesTest, TheSecondStageSpeaksFiveLinesInOrderAndEndsTheRun) {
  // Marks the first quest as done and the second as active, so the host goes straight to the
  // second stage.
  host_["tutorial"]["quests"]["10100"] = {{"completed", true}};
  host_["tutorial"]["quests"]["10101"] = {{"started", true},
                                          {"active", true},
                                          {"goal", 1},
                                          {"total_progress", 0},
                                          {"progress_events", {{"tutorial:final", 1}}}};
  add(until_journal(kStage2Start));
  for (int i = 0; i < 5; ++i) {
    add(until_shown("description_text_label"));
    add(ticks(1));
    add(press("scrn_btn"));
  }
  add(until_journal("statistics.send_statistics tutorial end \"\" territory 0"));
  play();
  EXPECT_THAT(
      dialog_texts(),
      ElementsAre(HasSubstr("Unconquered land"), HasSubstr("sense for trade"), HasSubstr("ruins"),
                  HasSubstr("Not all at once"), HasSubstr("Pemble is right")));
  std::vector<std::string> portraits;
  for (const std::string& l : journal()) {
    // 25 is the length of "set person_image.model = ", which leaves just the portrait's name.
    if (l.starts_with("set person_image.model = ")) portraits.push_back(l.substr(25));
  }
  EXPECT_THAT(portraits, ElementsAre("druvo_1", "druvo_1", "pemble_1", "pemble_1", "garrow_1"));
  EXPECT_EQ(count("fire_quest_event tutorial:final 1"), 1u);
  // The last quest is completed before the tutorial's end is reported.
  EXPECT_LT(index_of("fire_quest_event tutorial:final 1"),
            index_of("statistics.send_statistics tutorial end \"\" territory 0"));
  EXPECT_TRUE(has("print [tutorial-debug] end tutorial"));
  EXPECT_EQ(count_containing("camera file mora_camera_stage_cluster_2"), 1u);
}

}  // namespace
}  // namespace moravale::stages
