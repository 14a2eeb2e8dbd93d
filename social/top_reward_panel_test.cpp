/*
 * Drives reward panels over a simulated host and checks what the player would see: slots,
 * captions, state and button. The host data below supplies the layout, the season and the reward
 * rows, and a test changes the ratings info before it builds a panel, because filling reads it.
 * The tests advance the countdown by hand, a one-second tick followed by a timer call, so every
 * step is exact. Results are read back from the widget tree or from journal lines written after a
 * mark.
 */
#include "social/top_reward_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "social/social_test_support.h"

namespace moravale::social::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The weekly season ends (as shown) five seconds after the first tick; the
// top file is generated before that.
constexpr std::string_view kHost = R"({"host": {
  "tick_ms": 1000,
  "object_infos": {
    "gold": {"type_name": "gold", "shop_image_path": "shop/gold.png"},
    "coins": {"type_name": "coins", "shop_image_path": "shop/coins.png"}},
  "layouts": {"ui_top_ratings_reward_panel": {"widgets": [
    {"tag": "get_reward_button"},
    {"tag": "reward_panel", "rect": [0, 0, 280, 60], "children": [{"tag": "reward_info", "children": [
      {"tag": "reward_info_1", "props": {"visible": false}, "rect": [0, 0, 60, 60], "children": [{"tag": "reward_image"}, {"tag": "reward_amount"}]},
      {"tag": "reward_info_2", "props": {"visible": false}, "rect": [70, 0, 60, 60], "children": [{"tag": "reward_image"}, {"tag": "reward_amount"}]},
      {"tag": "reward_info_3", "props": {"visible": false}, "rect": [140, 0, 60, 60], "children": [{"tag": "reward_image"}, {"tag": "reward_amount"}]},
      {"tag": "reward_info_4", "props": {"visible": false}, "rect": [210, 0, 60, 60], "children": [{"tag": "reward_image"}, {"tag": "reward_amount"}]}]}]},
    {"tag": "progress_background"}, {"tag": "place_info"},
    {"tag": "reward_range", "props": {"caption": "layout caption"}}, {"tag": "time_label"},
    {"tag": "in_progress_info_label"}]}},
  "ratings": {
    "ratings_info": {"weekly": {"reset_at": 1767226205, "rewards_action": "weekly", "prize_got": true}},
    "config": {"delta_time": 600, "tops": [
      {"rating_name": "weekly", "sort_order": 0, "reset_interval": 604800000,
       "rewards": {
         "weekly": [
           {"min_value": 1, "max_value": 1, "type_name": "gold", "min_quantity": 50},
           {"min_value": 2, "max_value": 3, "type_name": "gold", "min_quantity": 20},
           {"min_value": 4, "max_value": 10, "type_name": "coins", "min_quantity": 1500},
           {"min_value": 4, "max_value": 10, "type_name": "gold", "min_quantity": 5}],
         "weekly_promotional": [{"min_value": 11, "max_value": 999, "type_name": "coins", "min_quantity": 100}],
         "plain": [{"min_value": 1, "max_value": 10, "type_name": "gold", "min_quantity": 1}],
         "broken": [
           {"min_value": 8, "max_value": 8, "type_name": "hay", "min_quantity": 1},
           {"min_value": 8, "max_value": 8, "type_name": "gold", "min_quantity": 2}]},
       "groups": [[1, 1], [2, 3], [4, 10]]}]}}}})";

class RewardPanelTest : public SocialTest {
 protected:
  void SetUp() override {
    configure(kHost);
    start();
  }
  // Replaces the whole ratings info but keeps the season end of `kHost`, so only the choice of
  // reward rows changes. Call it before `make`; a filled panel shows its old rows until it fills
  // again. "weekly" has consolation rows under "weekly_promotional", "plain" has no such partner,
  // and "broken" names an item that `object_infos` lacks.
  void action(std::string_view name) {
    host().sim_ratings().ratings_info =
        json(R"({"weekly": {"reset_at": 1767226205, "prize_got": true, "rewards_action": ")" +
             std::string(name) + R"("}})");
  }
  // Builds a fresh widget tree on each call, so hidden slots and the "layout caption" text start
  // untouched. The panel holds the tree weakly; `widget_` is what `prop` and `slots` read, so
  // after a second `make` they see the new tree.
  std::shared_ptr<RewardPanel> make(std::optional<double> place) {
    widget_ = host().framework().json_ui_manager().create_from_resource(
        "ui_top_ratings_reward_panel", host().framework().windows().desktop());
    return RewardPanel::create(layer(), widget_, "weekly", place, [this] { ++refreshes_; });
  }
  script::Value prop(std::string_view tag, std::string_view property) {
    auto w = widget_->find_child(tag);
    return w ? w->get(property) : script::Value();
  }
  // The visible slots as "amount@x".
  std::vector<std::string> slots() {
    // The layout must hold all four slots, since each is used unchecked. A slot with no stated
    // visibility counts as visible. The amount is the caption as shown, thousands separator
    // included: "1,500@40".
    std::vector<std::string> out;
    for (int i = 1; i <= 4; ++i) {
      auto slot = widget_->find_child("reward_info_" + std::to_string(i));
      if (!slot->get("visible").as_bool().value_or(true)) continue;
      out.push_back(slot->find_child("reward_amount")->get("caption").to_text() + "@" +
                    script::number_to_text(slot->rect()->x));
    }
    return out;
  }
  std::shared_ptr<host::Widget> widget_;
  // Adds up over the whole test, across panels. The callback does nothing but count, so no refill
  // follows a refresh unless the test makes one.
  int refreshes_ = 0;
};

// The panel is 280 wide and a slot 60, so a lone reward sits at (280 - 60) / 2 = 110. Place 7 lies
// in both 4-10 rows and fills two slots, in the order of the rows. Where no reward is found, the
// caption keeps the layout's own text, which shows that the panel did not write it.
TEST_F(RewardPanelTest, ThePlaceChoosesTheRewardsAndTheGroupCaption) {
  struct Case {
    const char* name;
    const char* action;
    std::optional<double> place;
    std::vector<std::string> slots;
    std::string caption;
  };
  const Case cases[] = {
      {"place 7: the 4-10 rewards", "weekly", 7, {"1,500@40", "5@150"}, "4-10"},
      {"place 1 alone", "weekly", 1, {"50@110"}, "1"},
      {"beyond the ranges: the consolation reward", "weekly", 250, {"100@110"}, "10+"},
      {"no place: the consolation reward", "weekly", std::nullopt, {"100@110"}, "10+"},
      {"beyond the ranges without consolation", "plain", 250, {}, "layout caption"},
      {"no reward action", "", 7, {}, "layout caption"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    action(c.action);
    auto panel = make(c.place);
    EXPECT_EQ(slots(), c.slots);
    EXPECT_EQ(prop("reward_range", "caption").to_text(), c.caption);
    // The state follows the season's time and not the rewards, so it is the same in each case,
    // even with no reward to show.
    EXPECT_EQ(panel->state(), RewardPanelState::progress_bar_state);
  }
}

// Place 2 moves slot 1 from 40 to 110 and hides slot 2. Going back to 7 gives 40 and 150 again
// only if a fill spreads the slots from their layout positions, not from where the previous fill
// left them.
TEST_F(RewardPanelTest, ARefillShowsWhatANewPanelShows) {
  auto panel = make(7);
  ASSERT_EQ(slots(), (std::vector<std::string>{"1,500@40", "5@150"}));
  panel->refill(2);
  EXPECT_EQ(slots(), (std::vector<std::string>{"20@110"}));
  EXPECT_EQ(prop("reward_range", "caption").to_text(), "2-3");
  panel->refill(7);
  EXPECT_EQ(slots(), (std::vector<std::string>{"1,500@40", "5@150"}));
}

// For place 8 the "broken" rows give an unknown "hay" first and a known "gold" second. The fill
// ends at the unknown item, so the valid reward behind it is not shown either.
TEST_F(RewardPanelTest, AnUnknownItemTypeStopsTheFilling) {
  action("broken");
  const std::size_t from = mark();
  make(8);
  EXPECT_THAT(since(from, "print ui_top_ratings: fill_reward_info - cannot get object_info"),
              SizeIs(1));
  EXPECT_EQ(prop("reward_amount", "caption").to_text(), "");
  // Neither the second slot, the spreading nor the caption.
  EXPECT_FALSE(prop("reward_info_2", "visible").truthy());
  // Entry 1 of the rectangle is x. It is still the layout's 0, while two spread slots would have
  // put it at 40.
  EXPECT_EQ(prop("reward_info_1", "rect").as_table()->get(1).as_number(), 0);
  EXPECT_EQ(prop("reward_range", "caption").to_text(), "layout caption");
}

// The first three captions count down 4, 3, 2 seconds, so the four ticks after them run past zero.
// The panel reads the ratings info again on a timer step, so changing it between ticks is enough
// to play the server.
TEST_F(RewardPanelTest, TheSeasonsEndWaitsForNewDataAndANewSeasonRefreshesOnce) {
  auto panel = make(7);
  // Marked after `make`, so captions written while the panel was first filled stay out of the
  // comparison.
  const std::size_t from = mark();
  for (int i = 0; i < 3; ++i) {
    sim().tick();
    panel->on_timer();
  }
  EXPECT_THAT(since(from, "set time_label.caption"),
              ElementsAre("set time_label.caption = 00:00:04", "set time_label.caption = 00:00:03",
                          "set time_label.caption = 00:00:02"));
  for (int i = 0; i < 4; ++i) {
    sim().tick();
    panel->on_timer();
  }
  // The end has passed while the state still gives it.
  EXPECT_EQ(panel->state(), RewardPanelState::wait_new_data_state);
  EXPECT_FALSE(prop("get_reward_button", "active").truthy());
  EXPECT_TRUE(prop("in_progress_info_label", "visible").truthy());
  // An ended season alone asks for nothing; the callback waits until `reset_at` moves to a later
  // end.
  EXPECT_EQ(refreshes_, 0);
  // The server moves the season on: one refresh, however many ticks follow.
  host().sim_ratings().ratings_info = json(
      R"({"weekly": {"reset_at": 1767830405, "prize_got": true, "rewards_action": "weekly"}})");
  // The callback does not refill the panel, so the second and third steps would ask again if the
  // panel did not remember that it had asked.
  for (int i = 0; i < 3; ++i) {
    sim().tick();
    panel->on_timer();
  }
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(panel->state(), RewardPanelState::progress_bar_state);
  EXPECT_TRUE(prop("get_reward_button", "active").truthy());
  // A fill clears the mark: the next season's end may ask again.
  host().sim_ratings().ratings_info = json(
      R"({"weekly": {"reset_at": 1767226200, "prize_got": true, "rewards_action": "weekly"}})");
  // This end is already past, so the panel is back in a finished season when the later one
  // arrives. Without the fill the count would stay at 1.
  panel->fill_data();
  sim().tick();
  panel->on_timer();
  host().sim_ratings().ratings_info = json(
      R"({"weekly": {"reset_at": 1767830405, "prize_got": true, "rewards_action": "weekly"}})");
  sim().tick();
  panel->on_timer();
  EXPECT_EQ(refreshes_, 2);
}

// Both ends lie above the signed 64-bit maximum of about 9.22e18, where a plain conversion from
// double to integer is undefined. The expected caption is the cap of 4611686018427387904 seconds:
// 1281023894007607 full hours leave 2704 seconds, which are 45 minutes and 4 seconds.
TEST_F(RewardPanelTest, AnEndNoClockHoldsShowsTheLongestTimeTheFormatHolds) {
  struct Row {
    const char* name;
    const char* reset_at;
  };
  for (const Row& r : {Row{"1e308", "1e308"}, Row{"past the 64-bit seconds", "1e19"}}) {
    SCOPED_TRACE(r.name);
    host().sim_ratings().ratings_info =
        json(std::string(R"({"weekly": {"reset_at": )") + r.reset_at +
             R"(, "prize_got": true, "rewards_action": "weekly"}})");
    auto panel = make(7);
    const std::size_t from = mark();
    sim().tick();
    panel->on_timer();
    // 2^62 seconds, the most the simulated format holds.
    EXPECT_THAT(since(from, "set time_label.caption"),
                ElementsAre("set time_label.caption = 1281023894007607:45:04"));
    EXPECT_EQ(panel->state(), RewardPanelState::progress_bar_state);
    EXPECT_EQ(refreshes_, 0);
  }
}

TEST_F(RewardPanelTest, AMissingPrizeAfterTheResultsWaitsForTheReward) {
  // A top file generated after the season's end, the prize not got.
  host().sim_ratings().ratings_info = json(
      R"({"weekly": {"reset_at": 1767225600, "prize_got": false, "rewards_action": "weekly"}})");
  host().sim_ratings().top_url = "http://tops";
  host().sim_ratings().top_file.body = json(R"({"timestamp": 1767225599, "top": {}})");
  // The panel takes no top file as an argument, so the file is fetched through the shared logic
  // first, and a tick passes before `make` to let the answer arrive.
  logic().get_tops({"weekly"}, {}, [](const services::TopCache&) {});
  sim().tick();
  auto panel = make(7);
  EXPECT_EQ(panel->state(), RewardPanelState::wait_reward_state);
  EXPECT_TRUE(
      journal().contains("set in_progress_info_label.caption = You deserve a reward, it "
                         "already have. Sloths. According snowdrifts. Sooner or later "
                         "they will reach!"));
  host().sim_ratings().ratings_info = json(
      R"({"weekly": {"reset_at": 1767225600, "prize_got": true, "rewards_action": "weekly"}})");
  // A timer step without a refill is enough to leave the wait, because `prize_got` is read anew.
  // The end is still the old one, so the panel now waits for new data.
  panel->on_timer();
  EXPECT_EQ(panel->state(), RewardPanelState::wait_new_data_state);
}

// Place 250 earns no ordinary reward, yet the dialog gets the full lists: four weekly rows, with
// the two for 4-10 counted apart, and one consolation row. The dialog shows that row as "11+",
// from its `min_value` of 11, where the panel's caption says "10+".
TEST_F(RewardPanelTest, TheButtonOpensTheRewardsListWithTheLists) {
  auto panel = make(250);
  ASSERT_TRUE(host().ui().press("get_reward_button"));
  auto list = dialog("ui_top_ratings_rewards_list");
  ASSERT_TRUE(list);
  script::Env& env = list->scripting_object();
  EXPECT_EQ(env.get("rewards_list").as_table()->length(), 4);
  EXPECT_EQ(env.get("promotional_rewards_list").as_table()->length(), 1);
  EXPECT_EQ(env.get("top_place").as_number(), 250);
  EXPECT_EQ(env.get("top_name").to_text(), "weekly");
  EXPECT_TRUE(journal().contains("set places_range_label.caption = 11+"));
}

}  // namespace
}  // namespace moravale::social::testing
