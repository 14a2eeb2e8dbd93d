/*
 * Opens the dialog against a simulated host and checks what it writes to its widgets, mostly by
 * reading the host's text log. One JSON configuration feeds every test; a test that needs other
 * data edits it before starting, or replaces the rating state before opening the dialog. A fill
 * needs two halves: the downloaded top file, which a tick completes, and the player's places,
 * which an exchange delivers. Tests take a mark in the log first, so that later expectations see
 * just the lines written after that point.
 */
#include "social/top_ratings_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/layer.h"
#include "social/social_test_support.h"

namespace moravale::social::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Tops "weekly" (slot 1), "season" (slot 2) and "cup" (slot 3); a top file
// of four weekly rows, the player's friend 2002 among them.
constexpr std::string_view kHost = R"({"host": {
  "tick_ms": 1000,
  "social": {"friend_ids": ["2002"], "friends": {"2002": {"full_name": "Ann", "is_in_game": true}}},
  "layouts": {
   "ui_top_ratings_tab": {"widgets": [{"tag": "top_table_place"}, {"tag": "user_info_panel_place"}]},
   "ui_top_ratings": {"widgets": [
    {"tag": "waiting"}, {"tag": "update_info_lable"}, {"tag": "theme_frame_cover_background"},
    {"tag": "tab_panel_place", "rect": [0, 60, 400, 300]},
    {"tag": "tab_bar", "rect": [0, 0, 400, 50], "children": [
      {"tag": "usual_top_button", "rect": [0, 0, 100, 50], "children": [
        {"tag": "tab_caption_label"}, {"tag": "tab_bg"}, {"tag": "tab_bg_inactive"}]},
      {"tag": "season_top_button", "rect": [100, 0, 100, 50], "children": [
        {"tag": "tab_caption_label"}, {"tag": "tab_bg"}, {"tag": "tab_bg_inactive"}]}]}]}},
  "ratings": {
    "ratings_info": {
      "weekly": {"rating": 120, "last_place": 9, "reset_at": 1767830400, "rewards_action": "weekly"},
      "season": {"rating": 30, "reset_at": 1767830400, "rewards_action": ""},
      "cup": {"rating": 1, "reset_at": 1767830400}},
    "config": {"delta_time": 600, "tops": [
      {"rating_name": "weekly", "sort_order": 0, "reset_interval": 604800000, "cache_lifetime": 60000,
       "rewards": {"weekly": [{"min_value": 1, "max_value": 100, "type_name": "gold", "min_quantity": 5}]},
       "groups": [[1, 100]]},
      {"rating_name": "season", "sort_order": 1, "reset_interval": 604800000, "cache_lifetime": 60000},
      {"rating_name": "cup", "sort_order": 2, "reset_interval": 604800000, "cache_lifetime": 60000}]},
    "top_url": "http://tops",
    "top_file": {"body": {"timestamp": 1767225000, "top": {"weekly": {"top": [
      {"user_id": "2001", "farm_name": "VG9t", "rating": 900, "delta_position": 1, "position": 1},
      {"user_id": "2002", "farm_name": "QW5u", "rating": 800, "delta_position": -2, "position": 2},
      {"user_id": "1001", "farm_name": "TWU=", "rating": 700, "delta_position": 0, "position": 3},
      {"user_id": "2004", "farm_name": "T2xl", "rating": 600, "position": 4}]}}}}}}})";

// The server's half of the fetch. The weekly place 3 agrees with the row of user 1001 in the top
// file, so the own panel and the own row show the same place. The cup top gets a place too
// although it has no tab.
constexpr std::string_view kPlaces =
    R"([{"name": "ratings_info", "data": {"weekly": {"user": 3, "reset_at": 1767830400},
        "season": {"user": 250, "reset_at": 1767830400}, "cup": {"user": 4, "reset_at": 1767830400}}}])";

// Fixture for all the tests here. It leaves starting the game to each test, because some must
// change the configuration or the rating state first.
class TopRatingsDialogTest : public SocialTest {
 protected:
  // Stores the configuration without starting anything, so a test can still edit config.host
  // before it calls start().
  void SetUp() override { configure(kHost); }
  // Opens the dialog and lets both halves of the fetch end.
  std::shared_ptr<sim::SimDialog> open_filled() {
    // The order matters: opening the dialog starts the fetch, the tick lets the download end, and
    // the exchange then delivers the places. Tests that need a different places answer, or want to
    // look between the halves, run these steps themselves.
    auto d = open("ui_top_ratings");
    sim().tick();
    exchange(kPlaces);
    return d;
  }
  // Looks the dialog up anew at each call, so it also works after a reopening. A closed dialog or
  // an unknown tag gives an empty value instead of a crash.
  script::Value prop(std::string_view tag, std::string_view property) {
    auto d = dialog("ui_top_ratings");
    auto w = d ? d->find_child(tag) : nullptr;
    return w ? w->get(property) : script::Value();
  }
};

TEST_F(TopRatingsDialogTest, TheFirstTwoSlotsBecomeTabsAndFillWhenBothHalvesHaveEnded) {
  start();
  // Taken after start(), so that anything logged during the start of the game stays out of the
  // expectations.
  const std::size_t from = mark();
  auto d = open("ui_top_ratings");
  ASSERT_TRUE(d);
  EXPECT_THAT(since(from, "print top_ratings_logic: get_from_server"),
              ElementsAre("print top_ratings_logic: get_from_server for weekly,season,cup"));
  // The weekly top has the reward action "weekly" and gets the tab layout with a reward panel; the
  // season top's action is empty, so it gets the plain one. The tabs exist as soon as the dialog
  // opens, before any list does.
  EXPECT_THAT(
      since(from, "create_from_resource ui_top_ratings_tab"),
      ElementsAre("create_from_resource ui_top_ratings_tab_with_rewards under tab_panel_place",
                  "create_from_resource ui_top_ratings_tab under tab_panel_place"));
  sim().tick();
  // The download alone fills nothing yet.
  EXPECT_THAT(since(from, "create_from_resource ui_top_ratings_table "), IsEmpty());
  // With the places in, both halves have ended and the lists are built. The trailing space in the
  // searched text keeps out resources whose names merely start with the same letters.
  exchange(kPlaces);
  // Two lists: the third slot's top has no tab.
  EXPECT_THAT(since(from, "create_from_resource ui_top_ratings_table "), SizeIs(2));
  // One panel for two tabs, since of the two tops just the weekly one has a reward action.
  EXPECT_THAT(since(from, "create_from_resource ui_top_ratings_reward_panel"), SizeIs(1));
  EXPECT_FALSE(prop("waiting", "visible").truthy());
  EXPECT_EQ(prop("update_info_lable", "caption").to_text(), "00:01:00");
}

// Runs the dialog with three rating states. A slot without an active top loses its button, while a
// state that is no map at all leaves both buttons as the layout has them.
TEST_F(TopRatingsDialogTest, EmptySlotsHideTheirTabsAndTheRestAreCentred) {
  struct Case {
    const char* name;
    const char* ratings_info;
    bool usual_shown;
    bool season_shown;
    // Expected left edge of the season button, left unset where the button is hidden and its
    // position does not matter.
    std::optional<double> season_x;
    bool fetches;
  };
  // The 150 is the centred position of a single button: the bar is 400 wide and the button 100, so
  // (400 - 100) / 2. The 100 in the last case is the button's own x from the layout, as nothing is
  // moved there.
  const Case cases[] = {
      {"slot 1 empty", R"({"season": {"reset_at": 1767830400}})", false, true, 150, true},
      {"no active top", R"({"nowhere": {}})", false, false, std::nullopt, false},
      {"no rating map", "false", true, true, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // make() and sim().start() are called separately here, because the rating state has to be
    // replaced after the host exists but before the game starts.
    make();
    host().sim_ratings().ratings_info = json(c.ratings_info);
    sim().start();
    const std::size_t from = mark();
    open_filled();
    // A button whose visibility was not written has no boolean to read, and value_or(true) counts
    // it as shown.
    EXPECT_EQ(prop("usual_top_button", "visible").as_bool().value_or(true), c.usual_shown);
    EXPECT_EQ(prop("season_top_button", "visible").as_bool().value_or(true), c.season_shown);
    if (c.season_x) {
      EXPECT_EQ(host::rect_of(prop("season_top_button", "rect"))->x, *c.season_x);
    }
    EXPECT_THAT(since(from, "print top_ratings_logic: get_from_server"),
                SizeIs(c.fetches ? 1u : 0u));
    // Tab 1 stays the pressed tab, shown or not.
    EXPECT_TRUE(prop("tab_bg", "visible").truthy());
  }
}

TEST_F(TopRatingsDialogTest, RowsCarryCupsTagsBackgroundsAndVisits) {
  start();
  const std::size_t from = mark();
  open_filled();
  // Places 1 to 3 have their names wrapped in a tag of their own, and place 4 stays bare. The
  // order of the writes is checked further down through the cups, so here it is enough that each
  // caption occurs.
  const std::vector<std::string> names = since(from, "set player_name_label.caption");
  EXPECT_THAT(names, Contains("set player_name_label.caption = <first>Tom</first>"));
  EXPECT_THAT(names, Contains("set player_name_label.caption = <second>Ann</second>"));
  EXPECT_THAT(names, Contains("set player_name_label.caption = <third>Me</third>"));
  EXPECT_THAT(names, Contains("set player_name_label.caption = Ole"));
  // The own panel: the name as the farm has it, the place and the cup,
  // without tags.
  EXPECT_THAT(names, Contains("set player_name_label.caption = Sunny Acres"));
  // In order of writing: the season tab's own panel without a cup, the rows at places 1, 2 and 3,
  // and last the weekly own panel, bronze for place 3. The row at place 4 writes no cup at all,
  // which is why there are five lines and not six.
  EXPECT_THAT(
      since(from, "set cup_icon.image_name"),
      ElementsAre("set cup_icon.image_name = nil", "set cup_icon.image_name = icon_cup_golden",
                  "set cup_icon.image_name = icon_cup_silver",
                  "set cup_icon.image_name = icon_cup_bronze",
                  "set cup_icon.image_name = icon_cup_bronze"));
  EXPECT_THAT(since(from, "set cell_bg.visible"), SizeIs(2));
  // Rows of others visit; the player's own row and panel do not.
  EXPECT_THAT(since(from, "set cell_press.action"),
              ElementsAre("set cell_press.action = nil", "set cell_press.action = function",
                          "set cell_press.action = function", "set cell_press.action = nil",
                          "set cell_press.action = function", "set cell_press.action = nil"));
  // The first row belongs to user 2001, so that is the id the visit must carry.
  ASSERT_TRUE(host().ui().press("cell_press"));
  EXPECT_THAT(lines("end_dialog ui_top_ratings"), SizeIs(1));
  EXPECT_THAT(lines("game.visit_friend"), ElementsAre("game.visit_friend 2001"));
}

// The own panel shows the name of the farm on screen but the place of the player. Changing the
// farm's owner to friend 2002 must therefore change the name and leave place 3 alone.
TEST_F(TopRatingsDialogTest, TheOwnPanelShowsThePlayersFigures) {
  struct Case {
    const char* name;
    const char* owner;
    const char* ratings_info;
    std::string place;
    std::string farm;
  };
  const Case cases[] = {
      {"own farm, the own row of the file", "1001",
       R"({"weekly": {"rating": 120, "reset_at": 1767830400, "rewards_action": "weekly"}})", "3",
       "Sunny Acres"},
      {"on a friend's farm", "2002",
       R"({"weekly": {"rating": 120, "reset_at": 1767830400, "rewards_action": "weekly"}})", "3",
       "Glacier park"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.host.player.owner_id = c.owner;
    start();
    host().sim_ratings().ratings_info = json(c.ratings_info);
    open_filled();
    std::vector<std::string> names = lines("set player_name_label.caption");
    // With just the weekly top in the rating state there is one tab, and its own panel is written
    // after the rows, so the last name logged is the panel's.
    EXPECT_EQ(names.back(), "set player_name_label.caption = " + c.farm);
    EXPECT_THAT(lines("set number_label.caption"),
                Contains("set number_label.caption = " + c.place));
  }
}

TEST_F(TopRatingsDialogTest, ARefilledOwnPanelWritesItsKeptWidgets) {
  start();
  open_filled();
  // A second delivery: the season tab's own panel (no place, no rating), the
  // four new rows, then the weekly tab's own panel, each written again.
  const std::size_t refill = mark();
  exchange(kPlaces);
  EXPECT_THAT(since(refill, "set number_label.caption"),
              ElementsAre("set number_label.caption = ", "set number_label.caption = 1",
                          "set number_label.caption = 2", "set number_label.caption = 3",
                          "set number_label.caption = 4", "set number_label.caption = 3"));
  // The last figure, 700, comes from the player's row in the top file and not from the rating of
  // 120 in the rating state.
  EXPECT_THAT(
      since(refill, "set tickets_sum_label.caption"),
      ElementsAre("set tickets_sum_label.caption = 0", "set tickets_sum_label.caption = 900",
                  "set tickets_sum_label.caption = 800", "set tickets_sum_label.caption = 700",
                  "set tickets_sum_label.caption = 600", "set tickets_sum_label.caption = 700"));
}

TEST_F(TopRatingsDialogTest, APlaceBeyondTheLastRangeShowsItsEndWithAPlus) {
  // The player is not in the file; the server places them at 250.
  config.host.ratings.top_file.body = json(R"({"top": {"weekly": {"top": []}}})");
  start();
  const std::size_t from = mark();
  // open_filled() would not do here, since its answer places the player at 3 in the weekly top.
  open("ui_top_ratings");
  sim().tick();
  exchange(
      R"([{"name": "ratings_info", "data": {"weekly": {"user": 250, "reset_at": 1767830400}}}])");
  // The weekly ranges end at 100 and the player is at 250, so the panel shows "100+" instead of
  // the exact place. The season top got no place in this answer, and its panel writes no number.
  EXPECT_THAT(since(from, "set number_label.caption"),
              ElementsAre("set number_label.caption = 100+"));
  // From the state's last place: 9 - 250.
  EXPECT_THAT(since(from, "set position_down_lbl.caption"),
              ElementsAre("set position_down_lbl.caption = 241"));
}

TEST_F(TopRatingsDialogTest, TheFriendsOnlyFilterSwitchesEveryTab) {
  start();
  open_filled();
  const std::size_t from = mark();
  // The checkbox is pressed in one tab, yet both tables and both check marks must follow, because
  // the tabs share a single filter. The season table has no rows, hence its 0 cells.
  ASSERT_TRUE(host().ui().press("friends_only_checkbox", "press_action"));
  // Only the friend's row: the player is no friend of their own.
  EXPECT_THAT(since(from, "update_content top_table"),
              ElementsAre("update_content top_table cells=1", "update_content top_table cells=0"));
  EXPECT_THAT(since(from, "set friends_only_checkbox_check.visible"),
              ElementsAre("set friends_only_checkbox_check.visible = true",
                          "set friends_only_checkbox_check.visible = true"));
  ASSERT_TRUE(host().ui().press("friends_only_checkbox", "press_action"));
  EXPECT_THAT(since(from, "update_content top_table"),
              Contains("update_content top_table cells=4"));
  // A new delivery turns the filter off again.
  ASSERT_TRUE(host().ui().press("friends_only_checkbox", "press_action"));
  // The filter is on again at this point, after three presses. Marking now leaves out the writes
  // of the last press, so the two "false" lines can come from the delivery alone.
  const std::size_t refill = mark();
  exchange(kPlaces);
  EXPECT_THAT(since(refill, "set friends_only_checkbox_check.visible"),
              ElementsAre("set friends_only_checkbox_check.visible = false",
                          "set friends_only_checkbox_check.visible = false"));
}

TEST_F(TopRatingsDialogTest, AReopenedDialogFillsAtOnceFromTheCache) {
  start();
  open_filled();
  host().ui().close("ui_top_ratings");
  sim().tick();
  const std::size_t from = mark();
  // Neither a tick nor an exchange follows the opening, so whatever fills the tables has to be at
  // hand already.
  open("ui_top_ratings");
  const std::vector<std::string> all = since(from);
  const auto table = std::find(all.begin(), all.end(),
                               "create_from_resource ui_top_ratings_table under top_table_place");
  const auto post =
      std::find(all.begin(), all.end(), "callback ui_top_ratings.on_post_init_dialog");
  // The table must exist before the post-init callback runs. If it was not created, the search
  // gives end(), which is not less than any position, and the check fails as well.
  EXPECT_LT(table, post);
  EXPECT_THAT(since(from, "print top_ratings_logic: get_from_server"), IsEmpty());
}

TEST_F(TopRatingsDialogTest, ADeliveryAfterTheDialogEndedChangesNothing) {
  start();
  open("ui_top_ratings");
  host().ui().close("ui_top_ratings");
  // Finishes the closing and the download before the mark, so the places are the one thing still
  // to arrive.
  sim().tick();
  const std::size_t from = mark();
  exchange(kPlaces);
  EXPECT_THAT(since(from, "create_from_resource"), IsEmpty());
  // Matches a write to any widget property, not just those of the tables.
  EXPECT_THAT(since(from, "set "), IsEmpty());
}

TEST_F(TopRatingsDialogTest, AFailedDownloadLeavesTheListsEmpty) {
  config.host.ratings.top_file.fail = true;
  start();
  const std::size_t from = mark();
  // The places still arrive, so a failed download must count as an ended half: the tables are
  // created with no cells and the waiting sign goes away.
  open_filled();
  EXPECT_THAT(since(from, "on_create top_table"),
              ElementsAre("on_create top_table cells=0", "on_create top_table cells=0"));
  EXPECT_FALSE(prop("waiting", "visible").truthy());
}

TEST_F(TopRatingsDialogTest, HelpSwapsTheDialogForTheRulesPage) {
  start();
  open_filled();
  ASSERT_TRUE(dialog("ui_top_ratings"));
  // The action runs inside a UI dispatch, as a real button press would, and the swap is checked
  // after the next tick.
  host().ui().dispatch(
      [&] { dialog("ui_top_ratings")->scripting_object().call("on_help_button_action"); });
  sim().tick();
  EXPECT_TRUE(dialog("ui_top_ratings_info"));
  EXPECT_FALSE(dialog("ui_top_ratings"));
}

}  // namespace
}  // namespace moravale::social::testing
