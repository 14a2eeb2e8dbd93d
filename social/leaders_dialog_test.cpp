/*
 * Opens the leaderboard on a simulated host and checks the trace the host writes as well as the
 * state of the widgets. The tests adjust the configuration, call start, take a mark in the trace,
 * act, and then read what was written since the mark. Player 1001 is the user, and simulated ticks
 * bring the list of all players, so a test that needs the list has to tick before it looks at
 * rows.
 */
#include "social/leaders_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "social/social_test_support.h"
#include "testing/hostile_days.h"

namespace moravale::social::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Friends 2001 to 2004 who play; 2004 has no game record.
constexpr std::string_view kHost = R"({"host": {
  "tick_ms": 1000,
  "social": {
    "friend_ids": ["2001", "2002", "2003", "2004"],
    "friends": {
      "2001": {"farm_name": "Tom & Jerry", "level": 15, "is_in_game": true},
      "2002": {"farm_name": "Meadow", "level": 9, "is_in_game": true},
      "2003": {"farm_name": "<third>Pine", "level": 21, "is_in_game": true},
      "2004": {"farm_name": "Oak", "level": 3, "is_in_game": true}},
    "users": {"3001": {"farm_name": "Far"}},
    "user_profile": {"full_name": "Me", "avatar_url": ""}},
  "ratings": {
    "locomotive_rating": 20,
    "day_no": 5,
    "game_friends": {"2001": {"locomotive_rating": 30}, "2002": {"locomotive_rating": 0},
                     "2003": {"locomotive_rating": 12}},
    "rating_list_ticks": 2,
    "rating_list": [{"player_id": "3001", "rating": 900, "level": 40},
                    {"player_id": "1001", "rating": 20, "level": 1},
                    {"rating": 5}],
    "rating_diffs": {"3001": "soon", "1001": -3}}}})";

class LeadersTest : public SocialTest {
 protected:
  void SetUp() override { configure(kHost); }
  std::shared_ptr<sim::SimDialog> open_leaders() { return open("ui_leaders"); }
  // The rows built since `from`: "name rating change" with "+N", "-N" or
  // "0" for no up or down mark, and "(own)" for a row without a visit.
  std::vector<std::string> rows(std::size_t from) {
    std::vector<std::string> out;
    std::string name;
    std::string rating;
    std::string change;
    bool own = false;
    bool in_row = false;
    // A row has no closing line of its own. It ends at the next cell's build line, at the scroll
    // line or at the end of the trace, and flush runs at each of these.
    auto flush = [&] {
      if (in_row) out.push_back(name + " " + rating + " " + change + (own ? " (own)" : ""));
    };
    // Takes the text after the first equals sign with its spaces, which are the 3 characters
    // skipped.
    auto value = [](const std::string& line) { return line.substr(line.find(" = ") + 3); };
    for (const std::string& line : since(from)) {
      if (line == "build_from_resource ui_leaders_beige_cell into <untagged>") {
        flush();
        in_row = true;
        // A row without a change writes no up or down caption, so the change has to start at 0 for
        // each cell or the previous row's value would carry over.
        change = "0";
        own = false;
      } else if (!in_row) {
        continue;
      } else if (line.starts_with("set player_name_label.caption")) {
        name = value(line);
      } else if (line.starts_with("set tickets_sum_label.caption")) {
        rating = value(line);
      } else if (line.starts_with("set position_up_lbl.caption")) {
        change = "+" + value(line);
      } else if (line.starts_with("set position_down_lbl.caption")) {
        change = "-" + value(line);
      } else if (line == "set visit_button.visible = false") {
        own = true;
      } else if (line.starts_with("set top_table.scroll_pos")) {
        // show_rows sets the scroll position after the cells are built and before the own panel is
        // filled. Ending the row here keeps the panel's player_name_label and tickets_sum_label,
        // which have the same tags, from overwriting the last row.
        flush();
        in_row = false;
      }
    }
    flush();
    return out;
  }
  // The default of -1 tells a value that was never stored from a stored 0.
  int stored(std::string_view section, std::string_view key) {
    return host().framework().preferences().get_int(std::string(section) + "1001", key, -1);
  }
  // Gives an empty Value if the dialog, the panel or the widget is missing, so a comparison fails
  // instead of the test crashing.
  script::Value panel(std::string_view tag) {
    auto d = dialog("ui_leaders");
    auto p = d ? d->find_child("platform_top_gold") : nullptr;
    auto w = p ? p->find_child(tag) : nullptr;
    return w ? w->get("caption") : script::Value();
  }
};

TEST_F(LeadersTest, TheFriendsPageRanksPlayingFriendsWithTheirChangeSinceTheLastDay) {
  // Stored day 4 against the host's day 5 makes the first opening a refresh. Player 2003 goes from
  // place 5 to 3, which is +2, and 1001 from place 1 to 2, which is -1.
  config.preferences["friend_locomotive_top_position_last_refresh_1001"]["date"] = script::Value(4);
  config.preferences["friend_last_known_loco_top_position_1001"]["2003"] = script::Value(5);
  config.preferences["friend_last_known_loco_top_position_1001"]["1001"] = script::Value(1);
  start();
  std::size_t from = mark();
  open_leaders();
  // The friend of rating 0 and the one without a game record are left out;
  // 2001 is seen for the first time; a name holding a place tag is not
  // wrapped again.
  EXPECT_THAT(rows(from),
              ElementsAre("<first>Tom &amp; Jerry</first> 30 0",
                          "<second>Sunny Acres</second> 20 -1 (own)", "&lt;third&gt;Pine 12 +2"));
  EXPECT_EQ(panel("number_label").to_text(), "2");
  EXPECT_EQ(stored("friend_locomotive_top_position_last_refresh_", "date"), 5);
  EXPECT_EQ(stored("friend_last_known_loco_top_position_", "2003"), 3);
  EXPECT_EQ(stored("friend_last_known_loco_top_diff_", "2003"), 2);
  EXPECT_EQ(stored("friend_last_known_loco_top_diff_", "1001"), -1);
  host().ui().close("ui_leaders");
  sim().tick();
  // The same day, 2003 has moved up to place 2: (3 - 2) + 2; nothing stored.
  host().sim_ratings().game_friends["2003"] = json(R"({"locomotive_rating": 25})");
  from = mark();
  open_leaders();
  // The player moves the other way: place 2 and change -1 were stored, the place is now 3, so the
  // result is (2 - 3) - 1 = -2.
  EXPECT_THAT(rows(from), ElementsAre("<first>Tom &amp; Jerry</first> 30 0",
                                      "<second>&lt;third&gt;Pine</second> 25 +3",
                                      "<third>Sunny Acres</third> 20 -2 (own)"));
  EXPECT_THAT(since(from, "preferences.set_int"), IsEmpty());
  // A new day refreshes from the places stored before.
  host().ui().close("ui_leaders");
  sim().tick();
  host().sim_ratings().current_day = 6;
  from = mark();
  open_leaders();
  // On a refresh the stored changes no longer count, only the stored places, which are still those
  // of the first opening: 3 - 2 = +1 for 2003 and 2 - 3 = -1 for the player.
  EXPECT_THAT(rows(from), ElementsAre("<first>Tom &amp; Jerry</first> 30 0",
                                      "<second>&lt;third&gt;Pine</second> 25 +1",
                                      "<third>Sunny Acres</third> 20 -1 (own)"));
}

TEST_F(LeadersTest, ADayThatIsNoDayNumberKeepsTheStoredChanges) {
  for (const moravale::testing::HostileDay& r :
       moravale::testing::hostile_days("print ui_leaders: ")) {
    SCOPED_TRACE(r.name);
    // Each case starts again from kHost, so what one day value left in the configuration does not
    // reach the next.
    configure(kHost);
    config.host.ratings.day_no = r.day;
    config.preferences["friend_locomotive_top_position_last_refresh_1001"]["date"] =
        script::Value(4);
    config.preferences["friend_last_known_loco_top_position_1001"]["2003"] = script::Value(5);
    config.preferences["friend_last_known_loco_top_diff_1001"]["2003"] = script::Value(7);
    start();
    const std::size_t from = mark();
    open_leaders();
    // Exactly one line is expected, which also shows that the day is checked once for an opening
    // and not once for each row.
    EXPECT_THAT(since(from, "print ui_leaders: day_no"), ElementsAre(r.line));
    // No refresh: nothing is stored and the change is the stored one added
    // to the move since: (5 - 3) + 7.
    EXPECT_THAT(since(from, "preferences.set_int"), IsEmpty());
    EXPECT_EQ(stored("friend_locomotive_top_position_last_refresh_", "date"), 4);
    // The player has no stored place or change here, so the present place is the default and the
    // row shows 0.
    EXPECT_THAT(rows(from),
                ElementsAre("<first>Tom &amp; Jerry</first> 30 0",
                            "<second>Sunny Acres</second> 20 0 (own)", "&lt;third&gt;Pine 12 +9"));
  }
}

TEST_F(LeadersTest, APlayerWithoutDeliveriesIsLastAndHasNoPlace) {
  config.host.ratings.locomotive_rating = 0;
  start();
  const std::size_t from = mark();
  open_leaders();
  const std::vector<std::string> r = rows(from);
  ASSERT_THAT(r, SizeIs(3));
  // The row still gets the tag of place 3, because tags follow the index. The panel has no number,
  // since fill_own_panel returns at rating 0 before it looks for the place.
  EXPECT_EQ(r.back(), "<third>Sunny Acres</third> 0 0 (own)");
  EXPECT_EQ(panel("number_label").to_text(), "");
  EXPECT_EQ(panel("tickets_sum_label").to_text(), "0");
}

TEST_F(LeadersTest, ThePageOfAllPlayersWaitsForTheListAndCachesPlainNames) {
  start();
  auto d = open_leaders();
  ASSERT_TRUE(d);
  std::size_t from = mark();
  ASSERT_TRUE(host().sim_ratings().activate_tab("ui_leaders", 1));
  EXPECT_TRUE(d->find_child("waiting")->get("visible").truthy());
  // One request only: while the list is empty no delegate is set on the table, so no count of
  // cells asks a second time.
  EXPECT_THAT(since(from, "top_players.get_locomotive_rating_list"),
              ElementsAre("top_players.get_locomotive_rating_list with callback"));
  // The player's rating is 20, but with no entries yet there is no place to show.
  EXPECT_EQ(panel("number_label").to_text(), "");
  sim().ticks(3);
  EXPECT_FALSE(d->find_child("waiting")->get("visible").truthy());
  // A change that is no number shows no mark; the entry without an id is
  // left out.
  EXPECT_THAT(rows(from),
              ElementsAre("<first>Far</first> 900 0", "<second>Sunny Acres</second> 20 -3 (own)"));
  EXPECT_THAT(since(from, "framework.add_user_to_cache"),
              ElementsAre("framework.add_user_to_cache 3001 \"Far\" 40",
                          "framework.add_user_to_cache 1001 \"Sunny Acres\" 1"));
  // The place comes from the list, where 1001 is the second entry.
  EXPECT_EQ(panel("number_label").to_text(), "2");
  ASSERT_TRUE(host().ui().press("visit_button"));
  // The press reaches the row of 3001; the player's own row hides its button. The dialog ends once
  // as part of the same action.
  EXPECT_THAT(lines("game.visit_friend"), ElementsAre("game.visit_friend 3001"));
  EXPECT_THAT(lines("end_dialog ui_leaders"), SizeIs(1));
}

TEST_F(LeadersTest, AListArrivingWhileTheFriendsPageShowsFillsOnlyWhenThePageReturns) {
  start();
  open_leaders();
  host().sim_ratings().activate_tab("ui_leaders", 1);
  // Going back runs create_page again, which drops the remembered table. The arrival then stores
  // the list but has nothing to fill.
  host().sim_ratings().activate_tab("ui_leaders", 0);
  std::size_t from = mark();
  sim().ticks(3);
  EXPECT_THAT(since(from, "top_players list arrived"), SizeIs(1));
  EXPECT_THAT(since(from, "on_create top_table"), IsEmpty());
  from = mark();
  host().sim_ratings().activate_tab("ui_leaders", 1);
  // From the cached list, without asking again.
  EXPECT_THAT(since(from, "on_create top_table"), ElementsAre("on_create top_table cells=2"));
  EXPECT_THAT(since(from, "top_players.get_locomotive_rating_list"), IsEmpty());
}

TEST_F(LeadersTest, AListArrivingAfterTheDialogEndedDoesNothing) {
  start();
  open_leaders();
  host().sim_ratings().activate_tab("ui_leaders", 1);
  host().ui().close("ui_leaders");
  const std::size_t from = mark();
  sim().ticks(3);
  EXPECT_THAT(since(from, "top_players list arrived"), SizeIs(1));
  // No widget is written, and the list is not read either, because on_list_arrived checks for the
  // dialog before it calls read_global_list.
  EXPECT_THAT(since(from, "set "), IsEmpty());
  EXPECT_THAT(since(from, "top_players.get_locomotive_rating_list"), IsEmpty());
}

TEST_F(LeadersTest, TheTabsShowWhichPageIsActive) {
  config.device.is_tablet = true;
  start();
  auto d = open_leaders();
  ASSERT_TRUE(d);
  auto first = d->find_child("tab_container0");
  auto second = d->find_child("tab_container1");
  ASSERT_TRUE(first && second);
  // The container was moved below another parent, yet its children are still found by the calls
  // that follow.
  EXPECT_EQ(first->parent(), d->find_child("background_tab"));
  EXPECT_EQ(first->find_child("background")->get("image_name").to_text(),
            "ui_leaders_friends_pressed_ipad");
  EXPECT_EQ(second->find_child("shadow")->get("image_name").to_text(),
            "ui_leaders_all_friends_ipad");
  // Nothing has been activated by the test so far; this state comes from on_post_init_dialog,
  // which opens tab 0.
  EXPECT_TRUE(first->find_child("background")->get("visible").truthy());
  EXPECT_FALSE(second->find_child("background")->get("visible").truthy());
  host().sim_ratings().activate_tab("ui_leaders", 1);
  // A switch changes only visibility: the active tab shows "background" and "button_bg", the other
  // one "shadow".
  EXPECT_FALSE(first->find_child("background")->get("visible").truthy());
  EXPECT_TRUE(first->find_child("shadow")->get("visible").truthy());
  EXPECT_TRUE(second->find_child("button_bg")->get("visible").truthy());
}

}  // namespace
}  // namespace moravale::social::testing
