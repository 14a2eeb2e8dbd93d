// The order board lessons run on the simulated host: each case sets up the
// field, the board and the quests, feeds the player's inputs as a scenario
// does and reads what the stage asked of the host.
#include "stages/board_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/dialog.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_input.h"

namespace moravale::stages {
namespace {

using json = nlohmann::json;

// The trailing space parts the call's name from the quest key that `funnel` appends to it.
constexpr std::string_view kFunnelLine = "statistics.send_statistics_new_tutorial_quests_progress ";

// A field with the board and its dodo, one ready order in slot 0 and the
// quests of the four lessons (only 11005 active).
json base_host() {
  // Slot 0 holds order 501 with preset 1, and the lessons' statistics are checked against that id.
  // The event `orders_board:board_order_start_1` is the progress event of 11005 with a goal of 1;
  // the other quests list no such event, so a case must set their progress with a quest step.
  // Cases copy this table and change single keys.
  return json::parse(R"({
    "player": {"level": 1},
    "object_infos": {
      "garrow": {"model_path": "garrow_model"},
      "dandelion": {"type_id": 30, "price_in_gold": 1, "shop_image_path": "dandelion_icon"}
    },
    "npc": {"allow_start_new_npc": false, "barn_items": {"30": 9},
            "tracks": {"mora_tutorial_npc_track_next_to_board_orders.xml": [[-4, 2, 0], [-2, 2, 0]]}},
    "field": {"objects": [{"id": 40, "type_name": "orders_board", "state": 2}]},
    "tutorial_kit": {"screen_rects": {"40": [400, 300, 100, 80]}},
    "board": {
      "wagon_on_station": true,
      "delivery_seconds": 1,
      "slots": [{"id": 501, "items": [[30, 3]], "rewards": {"coins": 20, "exp": 10},
                 "name": "Dandelions", "preset": 1}]
    },
    "stages_board": {"rewards": true},
    "tutorial": {"quests": {
      "11005": {"started": true, "active": true, "total_progress": 0,
                "progress_events": {"orders_board:board_order_start_1": 1}, "goal": 1},
      "11010": {"started": true, "total_progress": 0},
      "11013": {"started": true, "total_progress": 0},
      "11020": {"started": true, "total_progress": 0},
      "10065": {"started": true}
    }}
  })");
}

// The 400 ticks bound the wait, so a line that is not written cannot keep a case ticking forever.
json until(std::string_view text) {
  return {{"tick_until", {{"journal", std::string(text)}}}, {"max_ticks", 400}};
}

// Waits for one progress line of a lesson: "tutorial_quest1005" and "step1_click_board" give
// `kFunnelLine` followed by "tutorial_quest1005 step1_click_board". The key in the line is shorter
// than the quest id in the host table: quest 11005 reports as tutorial_quest1005.
json funnel(std::string_view quest, std::string_view step) {
  return until(std::string(kFunnelLine) + std::string(quest) + " " + std::string(step));
}

// Each case calls `run` once per layer, may go on with `more`, and then reads the journal through
// `has`, `find` and `expect_in_order`. A second `run` replaces the layer, which is how the table
// of bad hosts below gets a separate one for each row.
class BoardLessonTest : public ::testing::Test {
 protected:
  // Starts the layer on `host` and runs `steps`.
  void run(const json& host, const json& steps) {
    // Host and steps are dumped to text and parsed back, so a case passes through the same parser
    // as a written scenario.
    const sim::Scenario s = sim::parse_scenario(json{{"host", host}, {"steps", steps}}.dump());
    sim_ = std::make_unique<sim::SimLayer>(s.config);
    // The layer starts before the first step is run, so the steps act on a stage that is already
    // under way.
    sim_->start();
    more(s.steps);
  }
  // Runs further steps on the layer that is already there: its state and its journal carry on from
  // the earlier steps. `run` must have come first, since `sim_` is null until then.
  void more(const std::vector<sim::Step>& steps) {
    for (const sim::Step& step : steps) sim::run_step(step, *sim_);
  }
  // Wraps the steps in a scenario without a host; only its steps are used, and the running layer
  // keeps the host it was started with.
  void more(const json& steps) { more(sim::parse_scenario(json{{"steps", steps}}.dump()).steps); }
  const std::vector<std::string>& lines() { return sim_->journal().lines(); }
  // Whether a line holds `text`.
  bool has(std::string_view text) {
    // Looks through the whole journal, for a part of a line. A check that something has not
    // happened yet must therefore stand before the steps that make it happen.
    return std::ranges::any_of(
        lines(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // The index of the first line holding `text` at or after `from`; -1 for none.
  int find(std::string_view text, int from = 0) {
    // The index is an int so that -1 can mean "none". `from` must not be negative, as it is cast
    // to an unsigned index.
    for (int i = from; i < static_cast<int>(lines().size()); ++i) {
      if (lines()[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    }
    return -1;
  }
  // Each text is found after the one before it.
  void expect_in_order(const std::vector<std::string>& texts) {
    int at = 0;
    for (const std::string& t : texts) {
      const int found = find(t, at);
      EXPECT_GE(found, 0) << "missing after line " << at << ": " << t;
      // Stops at the first missing text, since the later ones would have no place to be searched
      // from.
      if (found < 0) return;
      at = found + 1;
    }
  }
  sim::SimLayer& sim() { return *sim_; }

 private:
  std::unique_ptr<sim::SimLayer> sim_;
};

// --- Stage 5

TEST_F(BoardLessonTest, FirstOrderIsSentCollectedAndTheLevelUpForced) {
  // Walks the whole first lesson: tap the board, send the order, dismiss the line with `scrn_btn`,
  // then tap the dodo for the reward. Waiting for each funnel line before the next input makes
  // sure the stage has reached the step that expects it.
  run(base_host(), json::array({
                       funnel("tutorial_quest1005", "step1_click_board"),
                       {{"tap_board", true}},
                       funnel("tutorial_quest1005", "step2_order_send"),
                       {{"press", "send_btn"}},
                       funnel("tutorial_quest1005", "step3_dodo_runs_out"),
                       {{"tick", 2}},
                       {{"press", "scrn_btn"}},
                       funnel("tutorial_quest1005", "step4_order_reward"),
                       {{"tap_dodo", true}},
                       until("board_orders.set_in_tutor false"),
                   }));
  // The order matters at two places: the reward is collected before the completion events and
  // statistic go out, and the level-up is forced before the board leaves tutorial mode.
  expect_in_order({
      "board_orders.set_in_tutor true",
      "step1_click_board",
      "fire_quest_event orders_board:board_order_show_event 1",
      "statistics.send_statistics window open \"\" orderboard 0",
      "step2_order_send",
      "fire_quest_event orders_board:send_order 1",
      "statistics.send_statistics window tap \"\" orderboard 501",
      "step3_dodo_runs_out",
      "dodo_orders is back at its station",
      "step4_order_reward",
      "tap dodo_orders -> reward collected",
      "fire_quest_event :board_order_complete 1",
      "fire_quest_event orders_board:board_order_start_1 1",
      "statistics.send_statistics order_board complete_preset 0 501 0",
      "step5_level_2",
      "message_queue.force_execute_queue_item_by_name m_next_level_checker -> level up",
      "board_orders.set_in_tutor false",
  });
}

TEST_F(BoardLessonTest, ARewardWaitingAtTheStartIsOnlyCollected) {
  json host = base_host();
  // A reward not yet collected makes the lesson begin at its third step, so the scenario holds
  // neither `tap_board` nor `send_btn`.
  host["board"]["bonuses_collected"] = false;
  run(host, json::array({
                funnel("tutorial_quest1005", "step3_dodo_runs_out"),
                {{"tick", 2}},
                {{"press", "scrn_btn"}},
                funnel("tutorial_quest1005", "step4_order_reward"),
                {{"tap_dodo", true}},
                until("board_orders.set_in_tutor false"),
            }));
  // These three lines would show that the board was opened or an order sent, though only
  // collecting was due.
  EXPECT_FALSE(has("step1_click_board"));
  EXPECT_FALSE(has("board_orders: the host opens the board"));
  EXPECT_FALSE(has("orders_board:send_order"));
  // The statistic still names the slot-0 order.
  EXPECT_TRUE(has("statistics.send_statistics order_board complete_preset 0 501 0"));
  EXPECT_TRUE(has("m_next_level_checker -> level up"));
}

TEST_F(BoardLessonTest, TheRewardLineWaitsForTheDodoToComeBack) {
  json host = base_host();
  host["board"]["bonuses_collected"] = false;
  // With the wagon away and the reward uncollected, the lesson can show its first line but must
  // hold back the reward line.
  host["board"]["wagon_on_station"] = false;
  run(host, json::array({
                funnel("tutorial_quest1005", "step3_dodo_runs_out"),
                {{"tick", 2}},
                {{"press", "scrn_btn"}},
                {{"tick", 30}},
            }));
  // Checked after 30 idle ticks and before the wagon returns; once the steps below have run, the
  // same text is in the journal.
  EXPECT_FALSE(has("step4_order_reward"));
  // Away, the dodo gives nothing up even where the gate would let a tap by.
  more(json::array({{{"tap_dodo", true}}}));
  EXPECT_FALSE(has("reward collected"));
  // Bringing the wagon back is the only change to the host; the reward line, the tap and the end
  // of the lesson follow from it.
  more(json::array({{{"wagon", "at_station"}},
                    funnel("tutorial_quest1005", "step4_order_reward"),
                    {{"tap_dodo", true}},
                    until("board_orders.set_in_tutor false")}));
  expect_in_order({"order board wagon is back at its station", "step4_order_reward",
                   "fire_quest_event :board_order_complete 1"});
}

TEST_F(BoardLessonTest, TheBoardLockLetsOnlyTheSendButtonThrough) {
  run(base_host(), json::array({
                       funnel("tutorial_quest1005", "step1_click_board"),
                       {{"tap_board", true}},
                       funnel("tutorial_quest1005", "step2_order_send"),
                   }));
  // Remembers the journal's length so that only lines added by the probe are examined. Opening the
  // board has already written a `fire_quest_event` line of its own, which would fail a search of
  // the whole journal.
  const std::size_t before = lines().size();
  // A tap beside the button: the fader takes it and raises nothing.
  EXPECT_FALSE(sim::fader_lets_through(sim(), {5, 5}, "tap beside"));
  for (std::size_t i = before; i < lines().size(); ++i)
    EXPECT_EQ(lines()[i].find("fire_quest_event"), std::string::npos) << lines()[i];
  EXPECT_TRUE(has("input refused tap beside: the fader took the tap"));
  // The board is guarded against the back button and marked as the tutorial's.
  const auto board = std::dynamic_pointer_cast<host::Dialog>(
      sim().host().framework().windows().desktop()->find_child("ui_orders", true, false));
  // The cast gives null both when no such child exists and when it is not a dialog. The assertion
  // ends the case there, before the pointer is used.
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->scripting_object().get("dont_close_by_back_button").as_bool(), true);
  EXPECT_EQ(board->scripting_object().get("is_tutorial").as_bool(), true);
}

TEST_F(BoardLessonTest, TheBoardIsTappedOnlyWhileTheStageAllowsIt) {
  // A single tick starts the stage without waiting for its step1_click_board line, so the tap
  // comes too early.
  run(base_host(), json::array({{{"tick", 1}}, {{"tap_board", true}}}));
  // Before the board step has opened the gate, the tap is refused.
  EXPECT_FALSE(has("board_orders: the host opens the board"));
  EXPECT_TRUE(has("input refused tap orders_board"));
}

TEST_F(BoardLessonTest, AResetMidRunTakesTheBoardOutOfTutorialMode) {
  json host = base_host();
  // A delivery of 30 seconds, instead of the base host's 1, keeps the order under way when the
  // reset arrives.
  host["board"]["delivery_seconds"] = 30;
  run(host, json::array({
                funnel("tutorial_quest1005", "step1_click_board"),
                {{"tap_board", true}},
                funnel("tutorial_quest1005", "step2_order_send"),
                {{"press", "send_btn"}},
                funnel("tutorial_quest1005", "step3_dodo_runs_out"),
                {{"event", "game.field.reset"}},
                {{"tick", 1}},
            }));
  const int reset = find("step event game.field.reset");
  // An assertion and not an expectation, because a `reset` of -1 would be passed on to `find` as
  // its starting index.
  ASSERT_GE(reset, 0);
  // Searching from the reset shows that the mode was ended after it and not by some earlier line.
  EXPECT_GE(find("board_orders.set_in_tutor false", reset), 0);
  // The rerun skips the board and send steps: the order is out, its reward due.
  more(json::array({funnel("tutorial_quest1005", "step3_dodo_runs_out")}));
  // The text is in the journal from the first run, so `has` would find it. A result below 0 from
  // the reset onwards means that the rerun did not repeat the step.
  EXPECT_LT(find("step1_click_board", reset), 0);
}

// --- Stage 10

TEST_F(BoardLessonTest, SecondOrderEndsTheRunOnlyOnceTheQuestShowsProgress) {
  // Quest 11010 has no progress event in the host table, so sending the order leaves its progress
  // at 0. That lets the case hold the lesson at its end for 40 ticks and then release it by hand.
  json host = base_host();
  host["tutorial"]["quests"]["11005"]["active"] = false;
  host["tutorial"]["quests"]["11005"]["completed"] = true;
  host["tutorial"]["quests"]["11010"]["active"] = true;
  run(host, json::array({
                funnel("tutorial_quest1010", "step1_click_board"),
                {{"tap_board", true}},
                funnel("tutorial_quest1010", "step2_order_send"),
                {{"press", "send_btn"}},
                funnel("tutorial_quest1010", "step3_no_time_to_wait_dodo"),
                {{"tick", 2}},
                {{"press", "scrn_btn"}},
                {{"tick", 40}},
            }));
  expect_in_order({"save_game", "board_orders.set_in_tutor true", "step1_click_board",
                   "fire_quest_event orders_board:send_order 1",
                   "fire_quest_event orders_board:board_order_start_2 1",
                   "statistics.send_statistics window tap \"\" orderboard 501",
                   "step3_no_time_to_wait_dodo"});
  // No progress yet: the run goes on.
  EXPECT_FALSE(has("complete_preset"));
  EXPECT_FALSE(has("board_orders.set_in_tutor false"));
  // One step object with two keys: it sets the progress of 11010 to 1, after which the run may
  // end.
  more(json::array({{{"quest", 11010}, {"total_progress", 1}},
                    until("board_orders.set_in_tutor false"),
                    {{"tick", 2}}}));
  // Starting from the quest step ties both lines to the progress given there.
  expect_in_order({"step quest", "statistics.send_statistics order_board complete_preset 0 501 0",
                   "board_orders.set_in_tutor false"});
}

// --- Stages 13 and 20

json later_host(double active_quest) {
  json host = base_host();
  for (const char* q : {"11005", "11010", "11013", "11020"}) {
    host["tutorial"]["quests"][q]["active"] = false;
    host["tutorial"]["quests"][q]["completed"] = true;
  }
  // The cast to int gives the key "11013"; `std::to_string` on the double would give
  // "11013.000000", and indexing with that would add a new entry instead of changing the quest.
  const std::string id = std::to_string(static_cast<int>(active_quest));
  host["tutorial"]["quests"][id]["active"] = true;
  host["tutorial"]["quests"][id]["completed"] = false;
  return host;
}

TEST_F(BoardLessonTest, ThirdLessonWithAnotherPresetGoesStraightToTheFinalDialog) {
  // Slot 0 keeps preset 1 and no reward is waiting, so no input is needed before the final
  // dialog's window line.
  run(later_host(11013),
      json::array({until("statistics.send_statistics window open \"\" tutorial_palm_tree 0"),
                   {{"tick", 2}}}));
  EXPECT_FALSE(has("dialogs.show_orders_dialog"));
  EXPECT_FALSE(has("step1_order_reward"));
  expect_in_order({"fire_quest_event orders_board:board_order_start_3 1",
                   "statistics.send_statistics window open \"\" tutorial_palm_tree 0"});
}

TEST_F(BoardLessonTest, ThirdLessonCollectsAWaitingRewardThenOpensTheBoardItself) {
  json host = later_host(11013);
  // Preset 2 is what sets this case apart from the one above: with it the lesson goes through the
  // board and the sending.
  host["board"]["slots"][0]["preset"] = 2;
  host["board"]["bonuses_collected"] = false;
  // There is no `tap_board` among the steps: the stage opens the board through
  // `dialogs.show_orders_dialog` once the line is dismissed.
  run(host, json::array({
                funnel("tutorial_quest1013", "step1_order_reward"),
                {{"tick", 2}},
                {{"tap_dodo", true}},
                funnel("tutorial_quest1013", "step2_someone_needs_coconuts"),
                {{"tick", 2}},
                {{"press", "scrn_btn"}},
                funnel("tutorial_quest1013", "step3_order_send"),
                {{"press", "send_btn"}},
                until("orderboard 501"),
            }));
  expect_in_order({"step1_order_reward", "fire_quest_event :board_order_complete 1",
                   "step2_someone_needs_coconuts", "dialogs.show_orders_dialog 0",
                   "statistics.send_statistics window open \"\" orderboard 0", "step3_order_send",
                   "fire_quest_event orders_board:send_order 1"});
  // The board is not paused around: it stays open under the lock.
  EXPECT_FALSE(has("fire_quest_event orders_board:board_order_show_event 1") &&
               find("tap_board") >= 0);
}

TEST_F(BoardLessonTest, FourthLessonShowsItsLineOnlyOnceTheDodoModelIsReady) {
  json host = later_host(11020);
  host["board"]["bonuses_collected"] = false;
  // Holds the model back so that the 40 ticks below can show that the stage does not ask for the
  // placeholder's position too early.
  host["stages_board"]["model_ready"] = false;
  run(host, json::array({{{"tick", 40}}}));
  EXPECT_FALSE(has("get_world_3dposition_for_placeholder"));
  more(json::array({{{"stages_board", {{"model_ready", true}}}},
                    until("get_world_3dposition_for_placeholder dodo_orders arrow -> 4,6,2"),
                    {{"tap_dodo", true}},
                    funnel("tutorial_quest1020", "step2_level_4")}));
  // The collecting and its statistic come before the step1_order_reward line here, whereas the
  // third lesson writes that line first and collects afterwards.
  expect_in_order({"fire_quest_event :board_order_complete 1",
                   "fire_quest_event orders_board:board_order_start_4 1",
                   "statistics.send_statistics order_board complete_preset 0 501 0",
                   "step1_order_reward", "step2_level_4"});
  // The text stops before the value, so the check covers both true and false: this lesson leaves
  // the board's mode alone.
  EXPECT_FALSE(has("board_orders.set_in_tutor"));
}

// --- Points and bad input

TEST_F(BoardLessonTest, BadHostAnswersAreLoggedAndTheLessonGoesOn) {
  // `change` is a merge patch on the base host and `log` the line the stage must write about it. A
  // null `log` marks a row where only the lesson's completion is checked.
  struct Row {
    const char* name;
    json change;
    const char* log;
  };
  const Row rows[] = {
      {"no placeholder",
       {{"stages_board", {{"dodo_model", false}}}},
       "calculate_wagon_point: no placeholder arrow"},
      {"no dodo object",
       {{"stages_board", {{"dodo_object", false}}}},
       "calculate_wagon_point: no dodo_orders object"},
      {"no remaining time",
       {{"board", {{"remaining_time", false}}}},
       "collect_step: dodo_orders gives no remaining delivery time"},
      {"empty slot 0", {{"board", {{"slots", json::array()}}}}, "no order in slot 0: -1"},
      {"no board on the field", {{"field", {{"objects", json::array()}}}}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    json host = base_host();
    // With a reward waiting, the lesson does not need to send an order, so the same steps fit all
    // rows, even the one whose slots are empty.
    host["board"]["bonuses_collected"] = false;
    // A merge patch goes into objects but replaces arrays whole: `board.slots` becomes empty while
    // `bonuses_collected`, set just above, stays.
    host.merge_patch(row.change);
    run(host, json::array({funnel("tutorial_quest1005", "step3_dodo_runs_out"),
                           {{"tick", 2}},
                           {{"press", "scrn_btn"}},
                           funnel("tutorial_quest1005", "step4_order_reward"),
                           {{"tap_dodo", true}},
                           until("board_orders.set_in_tutor false")}));
    if (row.log) {
      EXPECT_TRUE(has(row.log));
    }
    // Whatever the host failed to answer, the lesson must still reach its forced level-up.
    EXPECT_TRUE(has("m_next_level_checker -> level up"));
  }
}

}  // namespace
}  // namespace moravale::stages
