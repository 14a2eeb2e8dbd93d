// The invitation list's selection and search, and the two invitation dialogs.
#include "social/invitation_dialogs.h"

#include <gtest/gtest.h>

#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

// A list of `n` candidates with ids "1".."n".
InvitationList make_list(int n, host::ProfileServices& services) {
  InvitationList list;
  // Ids count from 1 and indexes from 0, so id "50" sits at index 49. The lower-case name is
  // filled in here because add() does not derive it.
  for (int i = 1; i <= n; ++i) {
    InvitationCandidate c;
    c.id = std::to_string(i);
    c.name = "Friend " + std::to_string(i);
    c.lower_name = services.tolower(c.name);
    list.add(std::move(c));
  }
  return list;
}

// Tests the model without any dialog. The host is started only for its ProfileServices, which
// supply the tolower and utf8_find that the search relies on.
class InvitationListTest : public testing::ProfileTest {
 protected:
  void SetUp() override { begin(); }
  host::ProfileServices& services() { return host().profile_services(); }
};

TEST_F(InvitationListTest, TheFirstFiftyAreSelectedAndTheLimitHolds) {
  InvitationList list = make_list(70, services());
  EXPECT_EQ(list.selected_count(), 50);
  // Index 49 holds id "50", the last one selected by add(); index 50 holds "51", the first one
  // left out.
  EXPECT_TRUE(list.candidates()[49].check);
  EXPECT_FALSE(list.candidates()[50].check);
  // The reference stays valid through the test because nothing is added to the list after this
  // point.
  auto& c51 = *list.find("51");
  EXPECT_FALSE(list.toggle(c51)) << "a 51st is refused";
  EXPECT_FALSE(c51.check);
  // Unselecting "1" brings the count from 50 to 49, which makes room for the candidate refused
  // above.
  EXPECT_TRUE(list.toggle(*list.find("1")));
  EXPECT_EQ(list.selected_count(), 49);
  EXPECT_TRUE(list.toggle(c51));
  EXPECT_EQ(list.selected_count(), 50);
}

TEST_F(InvitationListTest, SelectAllWalksTheFirstOfTheListUpToTheLimit) {
  struct Row {
    const char* name;
    // Applied with toggle(), so each id must be among the first 50, which start selected; toggling
    // a later one would be refused.
    std::vector<int> unselect;  // ids unselected before
    bool on;
    int selected_after;
    std::vector<int> selected;  // ids that must be selected after
  };
  std::vector<int> first50(50);
  for (int i = 0; i < 50; ++i) first50[static_cast<std::size_t>(i)] = i + 1;
  std::vector<int> six_to_fifty;
  for (int i = 6; i <= 50; ++i) six_to_fifty.push_back(i);
  // In the first row no room is left, so select_all() returns at once. In the last row 45 are
  // selected and n is 5; the walk spends it on ids 1 to 5, which are already selected, so 46 to 50
  // stay off and the count stays 45.
  for (const Row& r : {
           Row{"on with 50 selected changes nothing", {}, true, 50, first50},
           Row{"off unselects all", {}, false, 0, {}},
           Row{"45 selected, the first 5 among them",
               {46, 47, 48, 49, 50},
               true,
               45,
               {1, 2, 3, 4, 5}},
       }) {
    SCOPED_TRACE(r.name);
    // A fresh list for each row, so no selection carries over.
    InvitationList list = make_list(70, services());
    for (int id : r.unselect) list.toggle(*list.find(std::to_string(id)));
    list.select_all(r.on);
    EXPECT_EQ(list.selected_count(), r.selected_after);
    for (int id : r.selected) EXPECT_TRUE(list.find(std::to_string(id))->check) << id;
  }
  InvitationList list = make_list(70, services());
  // After switching off, the count is 0 and n is 50, so the walk ends with id "50" and does not
  // reach "51".
  list.select_all(false);
  list.select_all(true);
  EXPECT_EQ(list.selected_count(), 50);
  EXPECT_TRUE(list.find("50")->check);
  EXPECT_FALSE(list.find("51")->check);
}

TEST_F(InvitationListTest, SearchIsACaseInsensitiveSubstringAndKeepsTheSelection) {
  InvitationList list;
  for (const char* name : {"Anna Berg", "JOANNA Lee", "Bob", "Ännchen", "Zoë ÄNN"}) {
    InvitationCandidate c;
    // The name doubles as the id, so the expected ids below read as names.
    c.id = name;
    c.name = name;
    c.lower_name = services().tolower(c.name);
    list.add(std::move(c));
  }
  struct Row {
    const char* filter;
    std::vector<std::string> shown;
  };
  // "ann" is found inside "joanna lee" but not in "ännchen", since ä and a are different letters.
  // "ANN" must give the same result as "ann", and "änn" must find "ÄNN", so lower-casing has to
  // cover more than ASCII. The empty filter shows everybody.
  for (const Row& r :
       {Row{"ann", {"Anna Berg", "JOANNA Lee"}}, Row{"ANN", {"Anna Berg", "JOANNA Lee"}},
        Row{"änn", {"Ännchen", "Zoë ÄNN"}},
        Row{"", {"Anna Berg", "JOANNA Lee", "Bob", "Ännchen", "Zoë ÄNN"}}, Row{"xyz", {}}}) {
    SCOPED_TRACE(r.filter);
    // The rows share one list, so each search must start again from all candidates and not narrow
    // the previous result.
    list.search(r.filter, services());
    EXPECT_EQ(list.friends_for_show(), r.shown);
    // All five stay selected, even after "xyz" has hidden every one of them.
    EXPECT_EQ(list.selected_count(), 5);
  }
}

TEST_F(InvitationListTest, InvitationsJoinShownSelectedIdsByKind) {
  InvitationList list;
  for (const auto& [id, social] : std::vector<std::pair<std::string, bool>>{
           {"11", true}, {"22", true}, {"33", true}, {"44", false}, {"55", true}}) {
    InvitationCandidate c;
    c.id = id;
    c.name = "n" + id;
    // The name is already in lower case, so it can be used as it stands.
    c.lower_name = c.name;
    c.is_social_friend = social;
    list.add(std::move(c));
  }
  // All five start selected; this takes "55" out, which leaves three social ids and one secondary
  // id.
  list.toggle(*list.find("55"));
  EXPECT_EQ(list.invitations().social, "11,22,33");
  EXPECT_EQ(list.invitations().secondary, "44");
  // "n1" occurs only in "n11". The others remain selected but hidden, so the secondary string
  // becomes empty.
  list.search("n1", services());
  EXPECT_EQ(list.invitations().social, "11") << "a hidden candidate is not invited";
  EXPECT_EQ(list.invitations().secondary, "");
}

// Runs the real dialogs against small declared layouts. These need only the tags the dialogs look
// up and the starting values the tests depend on.
class InvitationDialogsTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    declare("ui_invite_soc_friends",
            {widget("friends_table", {0, 0, 400, 600}),
             widget("check_all", {}, {{"visible", Value(true)}}), widget("check_all_touch"),
             widget("no_friends_for_invite_message", {}, {{"visible", Value(false)}}),
             widget("friends_not_found", {}, {{"visible", Value(false)}}), widget("edit_field"),
             widget("invite_button", {}, {{"action", Value("on_invite_button_action")}})});
    declare("ui_invite_soc_friends_cell",
            {widget("friend_cell", {}, {},
                    {widget("check_touch"), widget("check"), widget("name"), widget("avatar")})});
    declare("ui_add_friends_dlg", {widget("invite_neighbors"), widget("invite_facebook"),
                                   widget("invite_gc"), widget("title_label"), widget("image_gc"),
                                   widget("google_plus_icon"), widget("label_gc")});
  }
  // Adds the id to the friend list and its record to the lookup table. The tests here call it
  // before begin().
  void add_friend(const std::string& id, const std::string& name, bool gc, bool in_game = false) {
    auto f = script::Table::make();
    f->set("full_name", Value(name));
    f->set("is_in_game", Value(in_game));
    if (gc) f->set("is_from_gc", Value(true));
    config.host.social.friend_ids.push_back(id);
    config.host.social.friends[id] = Value(f);
  }
  // A full press and release, for buttons whose route is attached through press_feedback() and not
  // through a plain action.
  void release(const std::string& tag) {
    ASSERT_TRUE(host().ui().press(tag, "press_action"));
    ASSERT_TRUE(host().ui().press(tag, "release_action"));
  }
};

// Of the five ids, "11" and "33" are social and "22" is secondary. "44" is already in the game and
// "55" has no record, so neither list shows them. That gives two cells without need_GC_friends and
// one with it.
TEST_F(InvitationDialogsTest, TheListTakesFriendsOfTheRequestedKindAndInvitesThem) {
  add_friend("11", "Ann", false);
  add_friend("22", "Bea", true);
  add_friend("33", "Cy", false);
  add_friend("44", "Di", false, true);
  config.host.social.friend_ids.push_back("55");  // no record
  for (bool gc : {false, true}) {
    SCOPED_TRACE(gc ? "secondary" : "social");
    begin();
    if (gc) {
      open("ui_invite_soc_friends",
           {{"need_GC_friends", Value(true)}, {"whence_opened", Value("menu")}});
    } else {
      open("ui_invite_soc_friends", {{"whence_opened", Value("menu")}});
    }
    EXPECT_EQ(host().ui().find_on_screen("friends_table")->cells().size(), gc ? 1u : 2u);
    // Two presses in one dispatch must produce one request. The exact comparison below would fail
    // on a second line, and also on a request for the other kind.
    host().ui().dispatch([&] {
      host().ui().press("invite_button");
      host().ui().press("invite_button");
    });
    sim().tick();
    EXPECT_EQ(lines("friends_manager."),
              (std::vector<std::string>{
                  gc ? "friends_manager.secondary_invite_friend_with_whence_param 22 menu"
                     : "friends_manager.social_invite_friend_with_whence_param 11,33 menu"}));
  }
}

// The only friend is already in the game, so the list has no candidates. Pressing invite must send
// nothing and still close the dialog.
TEST_F(InvitationDialogsTest, NoCandidatesShowTheMessageAndInviteNobody) {
  add_friend("44", "Di", false, true);
  begin();
  open("ui_invite_soc_friends");
  EXPECT_TRUE(visible("no_friends_for_invite_message"));
  EXPECT_FALSE(visible("check_all"));
  ASSERT_TRUE(host().ui().press("invite_button"));
  sim().tick();
  EXPECT_TRUE(lines("friends_manager.").empty());
  EXPECT_EQ(host().ui().find_dialog("ui_invite_soc_friends"), nullptr);
}

TEST_F(InvitationDialogsTest, ACellTogglesItsFriendAndTheLimitShowsTheMessageBox) {
  // Ids run from "101" to "151", one more friend than the limit, so only the last starts
  // unselected.
  for (int i = 1; i <= 51; ++i) add_friend(std::to_string(100 + i), "F" + std::to_string(i), false);
  begin();
  open("ui_invite_soc_friends");
  auto table = host().ui().find_on_screen("friends_table");
  ASSERT_EQ(table->cells().size(), 51u);
  // Row 50 is the 51st friend. Its touch is refused while 50 others are selected.
  auto last = std::dynamic_pointer_cast<sim::SimWidget>(table->cells()[50]);
  auto touch = last->find_child("check_touch");
  host().ui().dispatch([&] { touch->get("action").as_function()(); });
  const auto boxes = lines("dialogs.show_message_box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("You can not select more then 50 friends at once"), std::string::npos);
  // The refused touch must leave the mark as it was.
  EXPECT_EQ(last->find_child("check")->get("visible"), Value(false));
  // Unselecting the first friend lowers the count to 49, after which the same touch on the last
  // cell succeeds.
  auto first_touch = table->cells()[0]->find_child("check_touch");
  host().ui().dispatch([&] { first_touch->get("action").as_function()(); });
  EXPECT_EQ(table->cells()[0]->find_child("check")->get("visible"), Value(false));
  host().ui().dispatch([&] { touch->get("action").as_function()(); });
  EXPECT_EQ(last->find_child("check")->get("visible"), Value(true));
}

// Each row sets up the host's network state, presses one button and expects a journal line and a
// closed or open menu.
TEST_F(InvitationDialogsTest, TheMenuRoutesBySecondaryNetworkState) {
  struct Row {
    const char* name;
    std::vector<int> networks;
    std::set<int> disabled, logged, disconnect;
    const char* button;
    const char* line;
    bool closes;
  };
  // {5, 2, 13} takes the Game Center route and {13, 2} the Google Play one, so the first supported
  // entry wins. The "disabled" row is also logged in, which shows that the disabled check comes
  // first. With only {5} no route exists and the menu stays open.
  for (const Row& r : {
           Row{"Game Center, not logged",
               {5, 2, 13},
               {},
               {},
               {},
               "invite_gc",
               "dialogs.connect_to_gamecenter",
               true},
           Row{"Google Play, disconnect allowed",
               {13},
               {},
               {},
               {13},
               "invite_gc",
               "dialogs.show_disconnect_from_nested_network_dialog 13",
               true},
           Row{"Game Center logged in",
               {2},
               {},
               {2},
               {},
               "invite_gc",
               "create ui_invite_soc_friends.lua on desktop",
               true},
           Row{"Google Play logged in",
               {13, 2},
               {},
               {13},
               {},
               "invite_gc",
               "friends_manager.google_play_show_invite_friends_with_whence_param shop",
               true},
           Row{"disabled",
               {2},
               {2},
               {2},
               {},
               "invite_gc",
               "dialogs.show_connect_to_guest_dialog",
               true},
           Row{"no secondary network", {5}, {}, {}, {}, "invite_gc", nullptr, false},
           Row{"social network not logged in",
               {},
               {},
               {},
               {},
               "invite_facebook",
               "dialogs.connect_to_facebook",
               true},
       }) {
    SCOPED_TRACE(r.name);
    config.host.profile.secondary_networks = r.networks;
    config.host.profile.disabled_networks = r.disabled;
    config.host.profile.logged_networks = r.logged;
    config.host.profile.disconnect_allowed = r.disconnect;
    begin();
    // The "guest" value differs from "facebook", so the social button must connect instead of
    // opening the list.
    open("ui_add_friends", {{"whence_opened", Value("shop")}, {"current_network", Value("guest")}});
    // Cleared after opening, so that only lines caused by the button can match.
    journal().clear();
    release(r.button);
    sim().tick();
    if (r.line) {
      EXPECT_TRUE(journal().contains(r.line));
    }
    EXPECT_EQ(host().ui().find_dialog("ui_add_friends") == nullptr, r.closes);
    // Ends whatever the row left open, such as the menu in the row without a route, before the
    // next row begins.
    for (const auto& d : host().ui().open_dialogs()) host().ui().dispatch([&] { d->end_dialog(); });
    sim().tick();
  }
}

TEST_F(InvitationDialogsTest, GooglePlayChangesTheButtonsLook) {
  config.host.profile.secondary_networks = {13};
  begin();
  open("ui_add_friends");
  EXPECT_FALSE(visible("image_gc"));
  EXPECT_TRUE(visible("google_plus_icon"));
  // Both captions equal the fallback texts that the menu passes to text().
  EXPECT_EQ(caption("label_gc"), "Google+");
  EXPECT_EQ(caption("title_label"), "Neighboars");
}

}  // namespace
}  // namespace moravale::social
