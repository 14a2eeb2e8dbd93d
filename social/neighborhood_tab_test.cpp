// The neighbourhood tab of the friends panel and its member list.
#include "social/neighborhood_tab.h"

#include <gtest/gtest.h>

#include "core/game.h"
#include "core/game_controller.h"
#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

// An empty optional leaves its key unset, so a test can build a record that lacks an id or a
// level, not just one with an empty value.
script::TableRef user(std::optional<const char*> id, std::optional<double> level) {
  auto t = script::Table::make();
  if (id) t->set("id", Value(*id));
  if (level) t->set("level", Value(*level));
  return t;
}

script::TableRef users(std::initializer_list<script::TableRef> list) {
  auto t = script::Table::make();
  for (const auto& u : list) t->push(Value(u));
  return t;
}

// "1001" is dropped as the player, and the record with level 50 is dropped because it has no id,
// although it would sort first. That leaves 30, 12 and 7 in descending order, then "c", which has
// no level.
TEST(MembersTest, OthersByLevelHighestFirstWithoutALevelLast) {
  const auto members =
      prepare_members(users({user("1001", 9), user("a", 12), user(std::nullopt, 50), user("b", 30),
                             user("c", std::nullopt), user("d", 7)}),
                      "1001");
  std::vector<std::string> ids;
  for (const auto& m : members) ids.push_back(m.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "d", "c"}));
}

class NeighborhoodTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    // The bubble starts with visible false, so a test that finds it true knows that a tap opened
    // it.
    declare("ui_friends_panel",
            {widget("friends_button", {0, 0, 100, 40}), widget("tab_placeholder", {10, 0, 90, 40}),
             widget("content", {0, 40, 600, 140}, {},
                    {widget("friens_content_placeholder", {0, 0, 600, 140})}),
             widget("friend_bubble", {0, 0, 200, 120}, {{"visible", Value(false)}})});
    declare("mora_neigborhoods_tab",
            {widget("tab_button", {0, 0, 90, 40}), widget("spacer", {0, 0, 6, 40}),
             widget("tab_background_activ"), widget("tab_background_unactiv")});
    declare("ui_friends_panel_cell",
            {widget("exclamation_mark_icon"), widget("friend_level"), widget("avatar"),
             widget("buddies_marker"), widget("touch_rect", {0, 0, 60, 60}),
             widget("socnet_icon", {}, {},
                    {widget("icon_facebook"), widget("icon_gc"), widget("icon_google")})});
    config.host.profile.neighborhood_manager = true;
    // The list includes the player, 1001, and is not sorted by level, so the three expected cells
    // (30, 12, 7) show both the filtering and the ordering.
    config.host.profile.neighborhood_users =
        Value(users({user("1001", 9), user("2001", 12), user("2002", 30), user("2003", 7)}));
    // The index places the tab in the button row: the rectangle expected after "created" is worked
    // out from this 2.
    config.host.profile.tab_indexes = {{"ui_neigborhoods_tab", 2}};
    // Delays the answers, which gives tests a moment to look at a cell before its info is there.
    // Running three ticks afterwards is enough for the answers to arrive.
    config.host.market.player_info_ticks = 2;
    // Each record covers another case: 2002 needs help and has an avatar, 2001 is subscribed and
    // has an empty avatar, and 2003 has an avatar but neither flag.
    add_info("2002", "Bo Stone", "http://a/2002.png", true, false);
    add_info("2001", "Cy Ames", "", false, true);
    add_info("2003", "Di Fox", "http://a/2003.png", false, false);
  }
  void add_info(const char* id, const char* name, const char* avatar, bool help, bool subscribed) {
    auto t = script::Table::make();
    t->set("user_id", Value(id));
    t->set("full_name", Value(name));
    t->set("avatar_url", Value(avatar));
    t->set("need_help", Value(help));
    t->set("is_subscribed", Value(subscribed));
    config.host.market.player_infos[id] = Value(t);
  }
  // A null `prefix` leaves "network_prefix" out of the record. Tests add users before begin(),
  // together with the rest of the configuration.
  void add_user(const char* id, bool neighbor, bool social, const char* prefix) {
    auto t = script::Table::make();
    t->set("is_neighbor", Value(neighbor));
    t->set("is_social_friend", Value(social));
    if (prefix) t->set("network_prefix", Value(prefix));
    config.host.social.users[id] = Value(t);
  }
  // Puts the panel on the desktop but builds no tab; the tab appears only after a "created"
  // notification follows.
  void build_panel() {
    host().ui().dispatch([&] {
      host().framework().json_ui_manager().build_from_resource(
          "ui_friends_panel", host().ui().desktop()->create_child({0, 0, 1024, 768}));
    });
  }
  void notify(const char* event, double value, const char* provider = "mora_ui_friends_panel") {
    host().ui().dispatch([&] {
      layer().game().on_notification_received(Value(provider), Value(event), Value(value));
    });
  }
  std::shared_ptr<sim::SimWidget> spinboard() {
    return host().ui().find_on_screen("mora_neigborhoods_spinboard");
  }
  // Gives an empty vector both when no member list is on screen and when the list has no cells;
  // spinboard() tells the two apart.
  std::vector<std::shared_ptr<host::Widget>> cells() {
    auto s = spinboard();
    return s ? s->cells() : std::vector<std::shared_ptr<host::Widget>>{};
  }
  // Cells are counted from 0 in descending level order. An index past the last cell throws from
  // at(), while a missing tag gives a default Value.
  Value cell_prop(std::size_t i, const char* tag, const char* property) {
    auto w = cells().at(i)->find_child(tag);
    return w ? w->get(property) : Value();
  }
  // Calls the action stored on the touch rectangle directly, inside a dispatch like the other UI
  // steps here, so no touch coordinates are needed.
  void tap_cell(std::size_t i) {
    auto touch = cells().at(i)->find_child("touch_rect");
    host().ui().dispatch([&] { touch->get("release_action").as_function()(); });
  }
};

TEST_F(NeighborhoodTest, TheTabAndTheMemberListAreTheFirstTwoListeners) {
  begin();
  const auto& listeners = layer().game_controller().listeners();
  // Stops the test before the two subscripts below could read past the end of a shorter list.
  ASSERT_GE(listeners.size(), 2u);
  EXPECT_EQ(listeners[0]->class_name(), "mora_neigborhoods_spinboard_delegate");
  EXPECT_EQ(listeners[1]->class_name(), "mora_neigborhoods_tab");
  EXPECT_TRUE(listeners[0]->callbacks().empty());
}

TEST_F(NeighborhoodTest, CreatedBuildsTheTabWithCellsByLevel) {
  begin();
  build_panel();
  notify("created", 0);
  ASSERT_TRUE(spinboard());
  ASSERT_EQ(cells().size(), 3u);
  EXPECT_EQ(cell_prop(0, "friend_level", "caption"), Value("30"));
  EXPECT_EQ(cell_prop(1, "friend_level", "caption"), Value("12"));
  EXPECT_EQ(cell_prop(2, "friend_level", "caption"), Value("7"));
  // "created" only builds: the list stays hidden and the button inactive until the tab's own
  // notification arrives with value 1.
  EXPECT_FALSE(visible("mora_neigborhoods_spinboard"));
  EXPECT_EQ(prop("tab_button", "active"), Value(false));
  // Tab button 90 wide, gap 6, index 2: 10 + 96 * 2.
  EXPECT_EQ(testing::describe_rect(host().ui().find_on_screen("mora_neigborhoods_tab")->rect()),
            "202,0,90,40");
  EXPECT_TRUE(journal().contains("friends_panel.add_tab ui_friends_panel mora_neigborhoods_tab"));
}

// Every row starts afresh with begin() and build_panel(), then replays its events in order from
// one provider. `built` means that the member list is on screen, and `shown` is compared only when
// it is, since there are no tab widgets to look at otherwise.
TEST_F(NeighborhoodTest, NotificationsActOnlyForThePanelsValidNeighbourhood) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, double>> events;
    const char* provider;
    bool valid;
    bool built;
    bool shown;
  };
  for (const Row& r : {
           Row{"activated",
               {{"created", 0}, {"ui_neigborhoods_tab", 1}},
               "mora_ui_friends_panel",
               true,
               true,
               true},
           Row{"value 0 changes nothing",
               {{"created", 0}, {"ui_neigborhoods_tab", 1}, {"ui_neigborhoods_tab", 0}},
               "mora_ui_friends_panel",
               true,
               true,
               true},
           Row{"another tab deactivates",
               {{"created", 0}, {"ui_neigborhoods_tab", 1}, {"friends", 1}},
               "mora_ui_friends_panel",
               true,
               true,
               false},
           Row{"on_end_hide changes nothing",
               {{"created", 0}, {"ui_neigborhoods_tab", 1}, {"on_end_hide", 1}},
               "mora_ui_friends_panel",
               true,
               true,
               true},
           Row{"another provider", {{"created", 0}}, "another", true, false, false},
           Row{"not a valid neighbourhood",
               {{"created", 0}},
               "mora_ui_friends_panel",
               false,
               false,
               false},
           Row{"activated before it is built",
               {{"ui_neigborhoods_tab", 1}},
               "mora_ui_friends_panel",
               true,
               false,
               false},
       }) {
    SCOPED_TRACE(r.name);
    // Set before begin(), so that the row's session starts with its own validity.
    config.host.profile.neighborhood_valid = r.valid;
    begin();
    build_panel();
    for (const auto& [event, value] : r.events) notify(event, value, r.provider);
    EXPECT_EQ(spinboard() != nullptr, r.built);
    if (r.built) {
      EXPECT_EQ(visible("mora_neigborhoods_spinboard"), r.shown);
      EXPECT_EQ(visible("tab_background_activ"), r.shown);
      // The two backgrounds are alternatives: exactly one of them is visible in either state.
      EXPECT_EQ(visible("tab_background_unactiv"), !r.shown);
    }
  }
}

// With 1001 filtered out no cells remain, so the label takes the list's place. It follows the
// tab's state: hidden after "created", visible on activation and hidden again when another tab is
// chosen.
TEST_F(NeighborhoodTest, ThePlayerAloneSeesTheLabelWhileTheTabIsActive) {
  config.host.profile.neighborhood_users = Value(users({user("1001", 9)}));
  begin();
  build_panel();
  notify("created", 0);
  EXPECT_TRUE(cells().empty());
  EXPECT_FALSE(visible("mora_neigborhoods_no_users_label"));
  notify("ui_neigborhoods_tab", 1);
  EXPECT_TRUE(visible("mora_neigborhoods_no_users_label"));
  notify("friends", 1);
  EXPECT_FALSE(visible("mora_neigborhoods_no_users_label"));
}

TEST_F(NeighborhoodTest, TheTabButtonAsksThePanelAndTheAnswerActivates) {
  begin();
  build_panel();
  notify("created", 0);
  auto button = host().ui().find_on_screen("tab_button");
  // The tap only queues a notification for the panel. The test takes it from the queue and then
  // plays the panel's part with notify(), which is what switches the look.
  host().ui().dispatch([&] { button->get("unactive_action").as_function()(); });
  EXPECT_FALSE(visible("mora_neigborhoods_spinboard")) << "the look changes when the panel answers";
  const auto pending = host().profile().take_panel_notifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].event_id, "ui_neigborhoods_tab");
  notify("ui_neigborhoods_tab", 1);
  EXPECT_TRUE(visible("mora_neigborhoods_spinboard"));
  EXPECT_EQ(prop("ui_friends_panel", "active_tab_name"), Value("ui_neigborhoods_tab"));
}

// Cells 0, 1 and 2 are 2002, 2001 and 2003, by level 30, 12 and 7. Their user records lead to
// different icons: a social friend with prefix "gc" gets icon_gc, a neighbour who is no social
// friend does not, and a social friend with the prefix "xx" gets icon_facebook.
TEST_F(NeighborhoodTest, PlayerInfoFillsTheCellAndTheBubble) {
  add_user("2002", true, true, "gc");
  add_user("2001", true, false, "gc");
  add_user("2003", true, true, "xx");
  begin();
  build_panel();
  notify("created", 0);
  notify("ui_neigborhoods_tab", 1);
  // Tapped before any tick has run, so the bubble opens with the substitute name; the second tap,
  // after the ticks, shows the real one.
  tap_cell(0);
  EXPECT_EQ(caption("friend_name"), "Player") << "before the info arrives";
  EXPECT_EQ(prop("friend_bubble", "visible"), Value(true));
  sim().ticks(3);
  EXPECT_EQ(cell_prop(0, "exclamation_mark_icon", "visible"), Value(true));
  EXPECT_EQ(cell_prop(0, "avatar", "reset_avatar_widget"), Value("http://a/2002.png"));
  EXPECT_EQ(cell_prop(0, "icon_gc", "visible"), Value(true)) << "a Game Center friend";
  EXPECT_EQ(cell_prop(1, "buddies_marker", "visible"), Value(true));
  EXPECT_EQ(cell_prop(1, "avatar", "reset_avatar_widget"), Value(""))
      << "an empty avatar keeps the default";
  EXPECT_EQ(cell_prop(1, "icon_gc", "visible"), Value(false)) << "a pure neighbour";
  EXPECT_EQ(cell_prop(2, "icon_facebook", "visible"), Value(true)) << "the player is on Facebook";
  tap_cell(0);
  EXPECT_EQ(caption("friend_name"), "Bo Stone");
  EXPECT_EQ(caption("friend_level"), "30");
  // Drops the requests logged by the first activation, so the check below sees only what switching
  // away and back causes.
  journal().clear();
  notify("friends", 1);
  notify("ui_neigborhoods_tab", 1);
  EXPECT_TRUE(lines("player_info_manager.get_player_info").empty()) << "every info has arrived";
}

// The first panel is destroyed while its three requests are still open, and the second panel makes
// three more, hence six answers. Only 2002 needs help, so its mark is set once for the new cell; a
// second such line would mean that the old cell was written too.
TEST_F(NeighborhoodTest, AnAnswerAfterARebuildTouchesNoGoneCell) {
  begin();
  build_panel();
  notify("created", 0);
  // Holding the pointer keeps the widget object alive after the panel is destroyed, so
  // is_attached() can still be asked at the end.
  auto old_cell = cells().at(0);
  host().ui().dispatch([&] { host().ui().find_on_screen("ui_friends_panel")->destroy(); });
  build_panel();
  notify("created", 0);
  journal().clear();
  sim().ticks(3);
  EXPECT_EQ(lines("player_info_manager answers").size(), 6u);
  EXPECT_FALSE(old_cell->is_attached());
  EXPECT_EQ(lines("set exclamation_mark_icon.visible = true").size(), 1u) << "only the new cell";
}

// The same tap that opens the bubble in normal play must leave it hidden here and log one tooltip
// instead.
TEST_F(NeighborhoodTest, ATapDuringTheTutorialShowsTheTooltip) {
  config.host.tutorial_mode = true;
  begin();
  build_panel();
  notify("created", 0);
  notify("ui_neigborhoods_tab", 1);
  tap_cell(0);
  EXPECT_EQ(lines("show_unavailable_tooltip").size(), 1u);
  EXPECT_EQ(prop("friend_bubble", "visible"), Value(false));
}

// 2002 has the same record that yields icon_gc when the service is present, so the missing service
// alone accounts for the hidden icon. The other infos still arrive; the icon step logs a line and
// gives up.
TEST_F(NeighborhoodTest, WithoutTheSocialServiceNoIconIsShown) {
  config.host.profile.social_api = false;
  add_user("2002", true, true, "gc");
  begin();
  build_panel();
  notify("created", 0);
  sim().ticks(3);
  EXPECT_TRUE(journal().contains("print setup_socnet_icon. get_social_network_code wasn't found"));
  EXPECT_EQ(cell_prop(0, "icon_gc", "visible"), Value(false));
}

}  // namespace
}  // namespace moravale::social
