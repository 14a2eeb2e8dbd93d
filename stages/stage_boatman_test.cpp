// The boatman stage on the boatman's own logic and the simulated berth.
#include "stages/stage_boatman.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/boatman.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"
#include "sim/ui.h"
#include "stages/stage_test_support.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using json = nlohmann::json;
using ::testing::IsEmpty;
using ::testing::Lt;
using ::testing::SizeIs;

constexpr std::string_view kFinal = "fire_quest_event boatman:final 1";
constexpr std::string_view kClicked = "fire_quest_event boatman:clicked 1";
constexpr std::string_view kCamera = "camera file mora_camera_stage_boatman_1.json finished";

class BoatmanStageTest : public testing::StageScenarioTest {
 protected:
  // Quest 10200 active; the boatman hired and due for his free search
  // unless `record` says otherwise; he starts walking in when `at_berth`.
  void play(const json& steps, const json& record = json::object(), bool at_berth = true) {
    json host = json::parse(R"({
      "player": {"level": 10},
      "tutorial_mode": true,
      "object_infos": {
        "milk": {"type_name": "milk", "type_id": 71, "shop_image_path": "milk_icon",
                 "inventory_types": ["common_product"]},
        "bread": {"type_name": "bread", "type_id": 72, "shop_image_path": "bread_icon",
                  "inventory_types": ["common_product"]}},
      "npc": {"allow_start_new_npc": false, "animation_ms": {"walk_in": 300, "walk_away": 300}},
      "market": {"barn": {"bread": 4}},
      "field": {"objects": [{"id": 1, "type_name": "silo", "state": 0},
                            {"id": 2, "type_name": "barn", "state": 0}]},
      "boatman": {
        "barn_items": ["bread", "milk"],
        "tolv_boatman": {"level": 5, "reward_ready": false, "time_to_free_search": 0,
                         "is_hire": true, "is_product_found": false, "is_out": true,
                         "hire_days": [1, 3, 7], "hire_price": [10, 25, 50],
                         "hire_time": 259200},
        "boatman_info": {"search_product_id": 0}},
      "tutorial": {"quests": {
        "10065": {"completed": true},
        "10200": {"started": true, "active": true, "total_progress": 0, "goal": 1,
                  "progress_events": {"boatman:final": 1}}}}
    })");
    for (const auto& [key, value] : record.items()) host["boatman"]["tolv_boatman"][key] = value;
    host["boatman"]["allow_start"] = at_berth;
    run(json{{"host", host}, {"steps", steps}}.dump());
  }
};

TEST_F(BoatmanStageTest, TheStageWaitsUntilTheBoatmanStandsAtHisBerth) {
  play(json::parse(R"([{"tick": 30}])"), json::object(), false);
  // His object is there (the camera plays), but he is not at his berth.
  EXPECT_TRUE(has(kCamera));
  EXPECT_THAT(lines("create_from_resource ui_tutorial_system_dialog"), IsEmpty());
}

TEST(BoatmanStageWithoutObject, WaitsForTheBoatmansObject) {
  const sim::Scenario scenario = sim::parse_scenario(R"({"host": {
      "field": {"objects": [{"id": 1, "type_name": "silo", "state": 0},
                            {"id": 2, "type_name": "barn", "state": 0}]},
      "tutorial": {"quests": {"10065": {"completed": true},
        "10200": {"started": true, "active": true, "total_progress": 0, "goal": 1}}}},
    "steps": [{"tick": 30}, {"tutorial_tap_boatman": true}]})");
  sim::SimLayer sim(scenario.config);
  sim.start();
  for (const sim::Step& step : scenario.steps) sim::run_step(step, sim);
  EXPECT_THAT(
      sim.journal().with_prefix("input refused tutorial_tap_boatman: no boatman on the field"),
      SizeIs(1));
  EXPECT_THAT(sim.journal().with_prefix("camera file"), IsEmpty());
  EXPECT_THAT(sim.journal().with_prefix("print [tutorial-debug] start tutorial stage: 26"),
              SizeIs(1));
}

// Ready for his free search: the hire line, his tap, then the search dialog
// the stage opens; either way out of it ends the stage.
struct SearchEnd {
  const char* name;
  const char* steps;
};

class BoatmanSearchTest : public BoatmanStageTest,
                          public ::testing::WithParamInterface<SearchEnd> {};

TEST_P(BoatmanSearchTest, AReadyBoatmanOpensHisSearchForTheStage) {
  json steps = json::parse(R"([
    {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
    {"press": "scrn_btn"}, {"tick": 2},
    {"tutorial_tap_boatman": true},
    {"tick_until": {"shown": "ui_boatman_search_dialog"}, "max_ticks": 50},
    {"ask_tutorial": "is_active"}])");
  for (const json& step : json::parse(GetParam().steps)) steps.push_back(step);
  steps.push_back(json{{"tick", 5}});
  play(steps);
  EXPECT_TRUE(has(kCamera));
  EXPECT_EQ(count(kClicked), 1u);
  // His own tap opens no search in the tutorial: the stage's forced call does.
  EXPECT_THAT(lines("create ui_boatman_search_dialog"), SizeIs(1));
  // Paused while the dialog is up, and guarded against the back button.
  EXPECT_TRUE(has("tutorial.is_active -> false"));
  EXPECT_EQ(count(kFinal), 1u);
  EXPECT_THAT(index_of("fire_quest_event npc_boatman:search_product 1"),
              Lt(index_of(std::string(kFinal))));
  // Dialogs after the stage are laid out from the left again.
  auto processor = std::dynamic_pointer_cast<tutorial::Processor>(sim().layer().game().tutorial);
  ASSERT_TRUE(processor);
  EXPECT_EQ(processor->bubble_orintation(), tutorial::BubbleOrientation::left);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BoatmanSearchTest,
    ::testing::Values(SearchEnd{"closed", R"([{"close": "ui_boatman_search_dialog"}])"},
                      SearchEnd{"searched", R"([{"press": "search_button"}])"}),
    [](const ::testing::TestParamInfo<SearchEnd>& p) { return std::string(p.param.name); });

TEST_F(BoatmanStageTest, TheSearchDialogIsGuardedAgainstTheBackButton) {
  play(json::parse(R"([
    {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
    {"press": "scrn_btn"}, {"tick": 2},
    {"tutorial_tap_boatman": true},
    {"tick_until": {"shown": "ui_boatman_search_dialog"}, "max_ticks": 50}])"));
  auto dialog = std::dynamic_pointer_cast<sim::SimDialog>(
      sim().host().ui().find_on_screen("ui_boatman_search_dialog"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->scripting_object().get("dont_close_by_back_button").truthy());
  EXPECT_EQ(count(kFinal), 0u);
}

TEST_F(BoatmanStageTest, ABoatmanNotReadyGetsOneTapAndNoSearch) {
  play(json::parse(R"([
    {"tick_until": {"shown": "ui_tutorial_system_dialog"}, "max_ticks": 200}, {"tick": 2},
    {"tutorial_tap_boatman": true},
    {"tick": 5}])"),
       json{{"is_hire", false}});
  EXPECT_THAT(lines("set description_text_label.caption = The wolf works"), IsEmpty());
  EXPECT_EQ(count(kClicked), 1u);
  EXPECT_THAT(lines("create ui_boatman_search_dialog.lua"), IsEmpty());
  EXPECT_EQ(count(kFinal), 1u);
}

TEST_F(BoatmanStageTest, ATapBeforeTheGateOpensIsRefused) {
  play(json::parse(R"([
    {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
    {"tutorial_tap_boatman": true}, {"tick": 2}])"));
  EXPECT_THAT(lines("input refused tutorial_tap_boatman"), SizeIs(1));
  EXPECT_EQ(count(kClicked), 0u);
}

// The start-up stops without the boatman's module, so his logic is taken
// away after it: an object named "boatman" stands on the field. The stage
// completes its quest once rather than starting again at every tick.
TEST(BoatmanStageWithoutLogic, CompletesItsQuestOnce) {
  const sim::Scenario scenario = sim::parse_scenario(R"({"host": {
      "npc": {"interactive_objects": ["boatman"]},
      "field": {"objects": [{"id": 1, "type_name": "silo", "state": 0},
                            {"id": 2, "type_name": "barn", "state": 0}]},
      "tutorial": {"quests": {"10065": {"completed": true},
        "10200": {"started": true, "active": true, "total_progress": 0, "goal": 1,
                  "progress_events": {"boatman:final": 1}}}}}})");
  sim::SimLayer sim(scenario.config);
  sim.start();
  sim.layer().game().npc_boatman = nullptr;
  for (int i = 0; i < 20; ++i) sim.tick();
  EXPECT_THAT(sim.journal().with_prefix("print tutorial no npc_boatman logic"), SizeIs(1));
  EXPECT_THAT(sim.journal().with_prefix("camera file"), IsEmpty());
  EXPECT_THAT(sim.journal().with_prefix(std::string(kFinal)), SizeIs(1));
  EXPECT_THAT(sim.journal().with_prefix("quest 10200 completed"), SizeIs(1));
}

// A boatman contract of the test's own: his state as the test sets it, no
// screen rect, and the forced search calls counted.
class FakeBoatman final : public services::Boatman {
 public:
  int cur_state() const override { return state; }
  std::optional<host::Rect> object_screen_rect() override { return std::nullopt; }
  void show_search_dialog(bool force) override { forced += force ? 1 : 0; }
  int state = 1;
  int forced = 0;
};

class FakeBoatmanTest : public ::testing::Test {
 protected:
  // An object named "boatman" on the field and the fake as `npc_boatman`.
  void start() {
    const sim::Scenario scenario = sim::parse_scenario(R"({"host": {
        "npc": {"interactive_objects": ["boatman"]},
        "field": {"objects": [{"id": 1, "type_name": "silo", "state": 0},
                              {"id": 2, "type_name": "barn", "state": 0}]},
        "tutorial": {"quests": {"10065": {"completed": true},
          "10200": {"started": true, "active": true, "total_progress": 0, "goal": 1,
                    "progress_events": {"boatman:final": 1}}}}}})");
    sim_ = std::make_unique<sim::SimLayer>(scenario.config);
    sim_->start();
    sim_->layer().game().npc_boatman = boatman_;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) sim_->tick();
  }
  void fire(std::string_view event) {
    sim_->host().ui().dispatch([&] { sim_->host().framework().fire_quest_event(event, 1); });
  }
  std::size_t count(std::string_view prefix) { return sim_->journal().with_prefix(prefix).size(); }

  std::shared_ptr<FakeBoatman> boatman_ = std::make_shared<FakeBoatman>();
  std::unique_ptr<sim::SimLayer> sim_;
};

// Without his screen rect the arrow is not shown; the tap still counts.
TEST_F(FakeBoatmanTest, WithoutHisScreenRectTheStageGoesOnWithoutTheArrow) {
  boatman_->state = 2;
  start();
  ticks(10);
  EXPECT_EQ(count("print tutorial boatman: no screen rect of the boatman, nothing to point at"),
            1u);
  EXPECT_EQ(count("animation.add_animator tutorial_arrow"), 0u);
  fire("boatman:clicked");
  ticks(3);
  EXPECT_EQ(count(std::string(kFinal)), 1u);
  EXPECT_EQ(boatman_->forced, 0);
}

// Ready when the stage began, but his tap changed his state: no search.
TEST_F(FakeBoatmanTest, ABoatmanNoLongerReadyAfterHisTapGetsNoSearch) {
  start();
  ticks(10);
  // The hire line is up: tap it through.
  ASSERT_TRUE(sim_->host().ui().press("scrn_btn"));
  ticks(3);
  boatman_->state = 3;
  fire("boatman:clicked");
  ticks(3);
  EXPECT_EQ(boatman_->forced, 0);
  EXPECT_EQ(count(std::string(kFinal)), 1u);
}

TEST_F(FakeBoatmanTest, AReadyBoatmansSearchIsForcedOnceAndAwaited) {
  start();
  ticks(10);
  sim_->host().ui().press("scrn_btn");
  ticks(3);
  fire("boatman:clicked");
  ticks(3);
  EXPECT_EQ(boatman_->forced, 1);
  EXPECT_EQ(count(std::string(kFinal)), 0u);
  fire("npc_boatman:search_product");
  ticks(3);
  EXPECT_EQ(count(std::string(kFinal)), 1u);
}

}  // namespace
}  // namespace moravale::stages
