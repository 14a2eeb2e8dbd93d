/*
 * Checks stages 16 and 17 by playing JSON scenarios on the simulated host and reading its journal
 * afterwards. host_json describes the world, the step helpers build the player's taps and waits,
 * and scenario joins the two; has, count and index_of then ask which lines were written, how often
 * and in what order. The pieces are pasted together as plain text, so each must be valid JSON at
 * its place. The scrolling test differs: it builds a few widgets by hand and calls scroll_to_box
 * directly.
 */
#include "stages/stage_17.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "sim/ui.h"
#include "stages/stage_16.h"
#include "stages/stage_test_support.h"

namespace moravale::stages {
namespace {

// The friend visit stages on the simulated friends panel and visits: the
// bot friend "-42" with a market of two boxes, quests 10016 and 10017.
constexpr std::string_view kLayouts =
    R"json({"ui_market":{"widgets":[{"tag":"frame","children":[{"tag":"close_button"}]},{"tag":"header_lbl"},{"tag":"header_lbl_copy"},{"tag":"user_info","children":[{"tag":"user_photo","children":[{"tag":"picture"}]},{"tag":"user_name"},{"tag":"user_level"},{"tag":"star_image"},{"tag":"important"},{"tag":"visit_button"}]},{"tag":"items_scrollbar","rect":[0,200,600,150],"props":{"scroll_pos":[0,0],"scroll_area":[0,0,600,150],"cell_height":150}},{"tag":"prev_btn_container","props":{"visible":false},"children":[{"tag":"user_photo","children":[{"tag":"picture"}]},{"tag":"user_name"},{"tag":"user_level"},{"tag":"star_image"},{"tag":"important"}]},{"tag":"next_btn_container","props":{"visible":false},"children":[{"tag":"user_photo","children":[{"tag":"picture"}]},{"tag":"user_name"},{"tag":"user_level"},{"tag":"star_image"},{"tag":"important"}]},{"tag":"button_visit_friends"},{"tag":"button_back"},{"tag":"shell_button","children":[{"tag":"shell_count_label"}]},{"tag":"acorn_button","children":[{"tag":"acorn_count_label"}]}]},"ui_market_box_item_friend":{"widgets":[{"tag":"box_button","children":[{"tag":"price_bg","props":{"visible":false}},{"tag":"price_label"},{"tag":"item_icon"},{"tag":"item_count"},{"tag":"circle_progress","props":{"visible":false}},{"tag":"newspaper","props":{"visible":false}}]},{"tag":"box_button_gray","props":{"visible":false},"children":[{"tag":"price_bg","props":{"visible":false}},{"tag":"price_label"},{"tag":"item_icon","rect":[10,10,60,60]},{"tag":"item_count"},{"tag":"star_image","props":{"visible":false}},{"tag":"item_level"}]}]}})json";

// The start of a stage 17 funnel line in the journal; a test appends the step's name to it.
constexpr std::string_view kF17 =
    "statistics.send_statistics_tutorial_quests_progress tutorial_quest17 ";

// The quests and the stages part are JSON objects inserted as they are. The friend's single slot
// costs 50, which is why cases with 50 coins skip the purchase. The closing braces end the quests,
// the tutorial and the host, in that order.
std::string host_json(std::string_view quest_16, std::string_view quest_17,
                      std::string_view stages) {
  return std::string(R"({"player":{"level":10},"layouts":)") + std::string(kLayouts) +
         R"(,"npc":{"allow_start_new_npc":false},)"
         R"("social":{"friend_ids":["-42"],"friends":{"-42":{"is_in_game":true,"is_bot":true,"level":5}}},)"
         R"("market":{"window":1,"friend_markets":{"-42":[{"product_id":57,"count":5,"price":50}]},)"
         R"("buy_answers":["ok"],"buy_ticks":2},)"
         R"("object_infos":{"wheat":{"type_name":"wheat","type_id":57,"required_level":1}},)"
         R"("stages":)" +
         std::string(stages) + R"(,"tutorial":{"quests":{"10016":)" + std::string(quest_16) +
         R"(,"10017":)" + std::string(quest_17) + "}}}";
}

constexpr std::string_view kActive16 =
    R"({"started":true,"active":true,"progress_events":{"tutorial:visit_friend":1},"goal":1,"next":10017})";
// Differs from kActive17 in not having started: stage 16 tests use it for the quest that follows,
// stage 17 tests need the running one.
constexpr std::string_view kWaiting17 =
    R"({"started":false,"progress_events":{"friends:back_home":1},"goal":1})";
constexpr std::string_view kDone = R"({"completed":true})";
constexpr std::string_view kActive17 =
    R"({"started":true,"active":true,"progress_events":{"friends:back_home":1},"goal":1})";

// The steps come without brackets but with the commas between them, which the caller has to
// supply.
std::string scenario(const std::string& host, std::string_view steps) {
  return R"({"host":)" + host + R"(,"steps":[)" + std::string(steps) + "]}";
}

// The line goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string until(std::string_view line, int max_ticks = 400) {
  return R"({"tick_until":{"journal":")" + std::string(line) + R"("},"max_ticks":)" +
         std::to_string(max_ticks) + "}";
}

// Taps through the guide's line on screen.
constexpr std::string_view kTapLine =
    R"({"tick_until":{"shown":"scrn_btn"}},{"tick":2},{"press":"scrn_btn"})";

class VisitStagesTest : public testing::StageScenarioTest {};

// --- Stage 16

std::string stage_16_steps(std::string_view after_line) {
  // Shows the friends HUD, taps through the guide's line and waits until the focus is on the
  // friends button. A comma precedes after_line, so an empty one would break the JSON.
  return R"({"friends_hud":true},)" + std::string(kTapLine) + "," +
         until("fader.set_focus_widget button_friends reparent=false hole=true") + "," +
         std::string(after_line);
}

// The avatar takes 8 ticks. The first tap on the cell comes 4 ticks after the panel's button was
// tapped and has to be refused; the second comes 30 ticks later and has to get through.
TEST_F(VisitStagesTest, TheCellIsPointedAtOnlyWithItsAvatarAndThePanelsButtonsStayInactive) {
  run(scenario(host_json(kActive16, kWaiting17, R"({"friends":{"avatar_ticks":8}})"),
               stage_16_steps(R"({"tap_friends_button":true},{"tick":4},{"tap_friend_cell":true},)"
                              R"({"tick":30},{"tap_friend_cell":true},{"tick":10},)"
                              R"({"tap_visit_friend":true},)" +
                              until(std::string(kF17) + "step1_tutorial_step_begin"))));
  // Before the avatar the cell is not open: the fader takes the tap.
  EXPECT_TRUE(has("input refused tap touch_rect-42: the fader took the tap"));
  // Order is the point here: first the avatar shows, then the panel's button goes inactive, and
  // after that the fader opens its hole over the cell.
  EXPECT_LT(index_of("avatar_widget_-42 shown in ui_friends_panel"),
            index_of("set add_friends_button.active = false"));
  EXPECT_LT(index_of("set add_friends_button.active = false"),
            index_of("fader.set_focus_widget touch_rect-42 reparent=false hole=true"));
  for (const char* line :
       {"set facebook_btn.active = false", "set block_touch_button.visible = false",
        "set ui_friends_panel.disabled = true", "set button_friends.visible = true",
        "set ui_main.friends_button_blinking = false"}) {
    EXPECT_TRUE(has(line)) << line;
  }
  EXPECT_FALSE(has("set add_friends_button.active = true"));
  EXPECT_FALSE(has("set facebook_btn.active = true"));
  // The refused tap must leave no trace: one quest event and one visit in the whole run.
  EXPECT_EQ(count("fire_quest_event tutorial:visit_friend 1"), 1u);
  EXPECT_EQ(count("game.visit_friend -42"), 1u);
}

// A null button leaves the stage nothing to point at. The 40 ticks after the log line give it time
// to go on wrongly, and the checks below show that it neither blinks the button nor reports an
// opened panel.
TEST_F(VisitStagesTest, WithoutTheFriendsButtonTheStageLogsAndWaitsForThePanel) {
  run(scenario(host_json(kActive16, kWaiting17, R"({"friends":{"button":null}})"),
               R"({"friends_hud":true},)" + std::string(kTapLine) + "," +
                   until("print friends button not found!!") + R"(,{"tick":40})"));
  EXPECT_TRUE(has("print not found widget /ui_main/button_friends"));
  EXPECT_FALSE(has("set ui_main.friends_button_blinking = true"));
  EXPECT_FALSE(
      has("statistics.send_statistics_tutorial_quests_progress tutorial_quest16 "
          "stage2_friends_panel_opened"));
}

TEST_F(VisitStagesTest, AResetWhileTheButtonBlinksStopsItAndFiresNothing) {
  run(scenario(host_json(kActive16, kWaiting17, R"({"friends":{}})"),
               stage_16_steps(R"({"event":"game.field.reset"},{"tick":2})")));
  // The reset comes while the stage waits on the button, so the switch back to false has to come
  // from its clean-up.
  EXPECT_LT(index_of("set ui_main.friends_button_blinking = true"),
            index_of("set ui_main.friends_button_blinking = false"));
  EXPECT_FALSE(has("fire_quest_event tutorial:visit_friend 1"));
}

// --- Stage 17

// Stage 17 from the own field up to the market step's first line.
std::string to_market(std::string_view more) {
  // Expects more to be non-empty, as a comma stands before it. The tap line answers the guide's
  // greeting that opens the market step.
  return until(std::string(kF17) + "end_transition_to_friend_field") + "," + std::string(kTapLine) +
         "," + std::string(more);
}

// Empty steps stand for the usual way through the market, which the test builds itself; present
// and absent are journal lines.
struct MarketCase {
  const char* name;
  const char* stages;
  const char* steps;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

TEST_F(VisitStagesTest, TheMarketStepFollowsWhatTheFriendsFieldOffers) {
  // The way home after the market has closed: tap through the guide's line, wait for the focus on
  // the home button, tap it, and wait for the funnel line sent at home.
  const std::string home =
      R"({"tick_until":{"shown":"scrn_btn"}},{"tick":2},{"press":"scrn_btn"},)" +
      until("fader.set_focus_widget button_home reparent=false hole=true") +
      R"(,{"tap_home_button":true},)" +
      until(
          "statistics.send_statistics_tutorial_quests_progress "
          "tutorial_quest17 stage7_transition_to_player_field_completed");
  // The first case ends on the friend's field, so neither the way home nor the quest event may
  // appear. The other two have 50 coins against a price of 50 and go from the opened market
  // directly to its close button.
  const MarketCase cases[] = {
      {"no market object",
       R"({"visit":{"market_id":null}})",
       R"({"tick":20})",
       {"print tutorial_stage_back_home: not found market object on field!!!"},
       {"game.back_home", "fire_quest_event friends:back_home 1"}},
      {"a balance equal to the price",
       R"({"visit":{"coins":50}})",
       "",
       {"set description_text_label.caption = Close the market window.",
        "fire_quest_event friends:back_home 1"},
       {"set description_text_label.caption = Buy an item."}},
      {"no home button",
       R"({"visit":{"button_home":null,"coins":50}})",
       "",
       {"print tutorial_stage_back_home: no home button, going home", "game.back_home",
        "fire_quest_event friends:back_home 1"},
       {"button_home.action (own): home"}},
  };
  for (const MarketCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string steps = c.steps;
    // Tapping the market leads to the close button without a purchase, as the coins do not exceed
    // the price. A case whose JSON names button_home has no such button, so its steps leave out
    // that tap and just wait for the arrival.
    if (steps.empty()) {
      steps = until(std::string(kF17) + "stage3_garrow_said_open_market") +
              R"(,{"tap_market":true},)" +
              until("fader.set_focus_widget close_button reparent=false hole=true") +
              R"(,{"market_tap":"close_button"},)" +
              (std::string(c.stages).find("button_home") != std::string::npos
                   ? std::string(kTapLine) + "," +
                         until("statistics.send_statistics_tutorial_quests_progress "
                               "tutorial_quest17 stage7_transition_to_player_field_completed")
                   : home);
    }
    run(scenario(host_json(kDone, kActive17, c.stages), to_market(steps)));
    for (const std::string& line : c.present) EXPECT_TRUE(has(line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(has(line)) << line;
  }
}

// The way home is made to fail, so the run ends at the friend's with the button still on the
// desktop, where its action can be examined.
TEST_F(VisitStagesTest, TheHomePressNeverRunsTheButtonsOwnActionWhichComesBack) {
  const std::string steps =
      until(std::string(kF17) + "stage3_garrow_said_open_market") + R"(,{"tap_market":true},)" +
      until("fader.set_focus_widget close_button reparent=false hole=true") +
      R"(,{"market_tap":"close_button"},{"tick_until":{"shown":"scrn_btn"}},{"tick":2},)"
      R"({"press":"scrn_btn"},)" +
      until("fader.set_focus_widget button_home reparent=false hole=true") +
      R"(,{"tap_home_button":true},)" +
      until("print tutorial_stage_back_home: still not at home, the stage runs again");
  run(scenario(host_json(kDone, kActive17, R"({"visit":{"coins":50,"home_fails":true}})"),
               to_market(steps)));
  // The stage's press sent the player home itself; the failed way home
  // ended the run silently.
  EXPECT_FALSE(has("button_home.action (own): home"));
  // The one request came from the stage after the press was noted; without arrival the quest event
  // has to stay out.
  EXPECT_EQ(count("game.back_home"), 1u);
  EXPECT_FALSE(has("fire_quest_event friends:back_home 1"));
  // The button holds its own action again.
  const std::shared_ptr<sim::SimWidget> home =
      sim().host().ui().desktop()->find_existing("button_home");
  ASSERT_NE(home, nullptr);
  // Calling the action by hand proves which one the button holds: the journal line that was absent
  // above must appear now.
  const script::Function action = home->get("action").as_function();
  ASSERT_TRUE(action);
  sim().host().ui().dispatch([&] { action(); });
  EXPECT_TRUE(has("button_home.action (own): home"));
}

// The list's rect {x = 100, w = 300}; the scroll starts at 50.
struct ScrollCase {
  const char* name;
  double box_x;
  double box_w;
  double scroll_after;
};

TEST_F(VisitStagesTest, ScrollingBringsTheSlotsBoxWithinTheList) {
  // An empty scenario is enough here, as the widgets below need nothing but the simulator's UI.
  run(R"({"steps":[]})");
  sim::SimUi& ui = sim().host().ui();
  // From a scroll of 50: a box at 60 lies 40 left of 100, giving 10; one from 250 to 330 passes
  // 300 by 30, giving 80; one from 150 to 230 fits and leaves 50.
  const ScrollCase cases[] = {
      {"left of the list: back by the difference", 60, 80, 10},
      {"past the list's width: on by the excess", 250, 80, 80},
      {"within the list: where it was", 150, 80, 50},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto market = std::make_shared<sim::SimWidget>(ui, "ui_market");
    auto bar = std::make_shared<sim::SimWidget>(ui, "items_scrollbar");
    bar->init_prop("rect", host::to_value(host::Rect{100, 0, 300, 150}));
    bar->init_prop("scroll_pos", host::to_value(host::Point{50, 0}));
    market->add_child(bar);
    // Tag "box_2" belongs to slot index 1, and the box hangs under the list because that is where
    // scroll_to_box looks for it.
    auto box = std::make_shared<sim::SimWidget>(ui, "box_2");
    box->init_prop("rect", host::to_value(host::Rect{c.box_x, 0, c.box_w, 150}));
    bar->add_child(box);
    scroll_to_box(1, market);
    EXPECT_EQ(host::point_of(bar->get("scroll_pos")).value_or(host::Point{}).x, c.scroll_after);
  }
  // Without the box, or without the list, nothing moves.
  auto market = std::make_shared<sim::SimWidget>(ui, "ui_market");
  auto bar = std::make_shared<sim::SimWidget>(ui, "items_scrollbar");
  bar->init_prop("scroll_pos", host::to_value(host::Point{50, 0}));
  market->add_child(bar);
  // The list has no "box_1", so the function returns before it reads a rectangle, and the scroll
  // stays at 50.
  scroll_to_box(0, market);
  EXPECT_EQ(host::point_of(bar->get("scroll_pos")).value_or(host::Point{}).x, 50);
  // A dialog without a list and a null dialog have no position to compare; the calls just have to
  // return.
  scroll_to_box(0, std::make_shared<sim::SimWidget>(ui, "ui_market"));
  scroll_to_box(0, nullptr);
}

}  // namespace
}  // namespace moravale::stages
