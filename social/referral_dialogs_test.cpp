// The referral card and the referral reward on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social/profile_test_support.h"
#include "testing/hostile_days.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

// Builds an entry in the shape both dialogs read: reward("gold", 5) is {min_quantity=5,
// type_name="gold"}.
script::TableRef reward(const char* type, double quantity) {
  auto t = script::Table::make();
  t->set("type_name", Value(type));
  t->set("min_quantity", Value(quantity));
  return t;
}

// Keeps the order of the items, so the first lands at script index 1. The tests of the first gold
// entry and the first visible reward depend on that.
script::TableRef list(std::initializer_list<script::TableRef> items) {
  auto t = script::Table::make();
  for (const auto& i : items) t->push(Value(i));
  return t;
}

script::TableRef info(std::initializer_list<std::pair<const char*, Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return t;
}

class ReferralTest : public testing::ProfileTest {
 protected:
  // The layout has no "tail_shadow", so opening the card also takes the path for a missing panel.
  // The three buttons name their handlers through "action", which lets press reach the functions
  // bound in install.
  void SetUp() override {
    declare("ui_referral_npc_dlg",
            {widget("bg", {300, 0, 400, 200}), widget("tail", {280, 40, 20, 20}), widget("avatar"),
             widget("friend_name"), widget("btn1_text"), widget("buck_count_text"),
             widget("window_button", {}, {{"action", Value("on_window_button_action")}}),
             widget("btn1", {}, {{"action", Value("on_btn1_action")}}),
             widget("btn2", {}, {{"action", Value("on_btn2_action")}})});
    auto user = script::Table::make();
    user->set("full_name", Value("Ann Lee"));
    user->set("gender", Value(2));
    config.host.social.users = {{"201", Value(user)}};
    // The referral starts as "201". The tests compare against this value to see whether an answer
    // kept or replaced it.
    config.host.npc.new_referral_id = "201";
  }
  // Opens the card for friend 201 with a delegate that journals each call and whether its argument
  // was the delegate table itself.
  void open_card(bool gc) {
    auto delegate = script::Table::make();
    sim::Journal* j = &journal();
    for (const char* name : {"on_btn1_action", "on_btn2_action"}) {
      // The table is captured as a raw pointer that is compared and not dereferenced. Capturing
      // the reference would make the table hold itself through its own functions.
      delegate->set(
          name, Value(script::Function([j, name, delegate_ptr = delegate.get()](script::Args a) {
            const bool self = script::arg(a, 0).as_table().get() == delegate_ptr;
            j->add(std::string("delegate ") + name + (self ? " (itself)" : " (no argument)"));
            return Value();
          })));
    }
    open("ui_referral_npc_dlg", {{"friend_id", Value("201")},
                                 {"is_GC_friend", Value(gc)},
                                 {"person_model", Value("valka_1")},
                                 {"delegate", Value(delegate)}});
  }
};

// Covers the amount and both of its fallbacks: a list without gold, and no reward type at all.
// Each row starts the layer again with its own object info.
TEST_F(ReferralTest, TheCardShowsTheFriendAndTheGoldAmount) {
  struct Row {
    const char* name;
    bool has_type;
    script::TableRef rewards;
    const char* amount;
  };
  for (const Row& r :
       {Row{"coins then gold", true, list({reward("coins", 500), reward("gold", 15)}), "15"},
        Row{"no gold entry", true, list({reward("coins", 500)}), "1"},
        Row{"no reward type", false, nullptr, "1"}}) {
    SCOPED_TRACE(r.name);
    // The configuration outlives a row, so the type set by an earlier row has to go first.
    // Otherwise the last row would still find it and its fallback would not be reached.
    config.host.object_infos.erase("gold_referrer_reward");
    if (r.has_type) {
      auto rewards = script::Table::make();
      // reward_amount asks for the "extract" rewards, so the list is nested as rewards.extract
      // inside the object info.
      rewards->set("extract", Value(r.rewards));
      config.host.object_infos["gold_referrer_reward"] = Value(info({{"rewards", Value(rewards)}}));
    }
    begin();
    open_card(false);
    EXPECT_EQ(caption("buck_count_text"), r.amount);
    EXPECT_EQ(caption("friend_name"), "Ann Lee");
    // The 2 is the gender from the user record declared in SetUp, which shows that the default of
    // 1 was not used.
    EXPECT_TRUE(journal().contains("get_gender_str 2 *MoraRefferalNpcInvite -> Invite friend"));
    EXPECT_EQ(prop("avatar", "item_id"), Value("201"));
    host().ui().close("ui_referral_npc_dlg");
    sim().tick();
  }
}

// A friends manager is present here, so the empty journal shows that the missing id alone stopped
// the call. The dialog closes all the same.
TEST_F(ReferralTest, AReferralWithoutAFriendIdInvitesNobody) {
  begin();
  open("ui_referral_npc_dlg", {{"friend_id", Value("")}, {"is_GC_friend", Value(false)}});
  ASSERT_TRUE(host().ui().press("btn1"));
  sim().tick();
  EXPECT_TRUE(lines("friends_manager.").empty());
  EXPECT_TRUE(journal().contains("print [ui_referral_npc_dlg] no friend id to invite"));
  EXPECT_EQ(host().ui().find_dialog("ui_referral_npc_dlg"), nullptr);
}

// The offsets are (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84, so the tail moves from 280,40
// to 392,124 and keeps its size of 20 x 20.
TEST_F(ReferralTest, PanelsMoveByHalfTheDesktopsSurplusRoundedUp) {
  config.host.layouts["ui_referral_npc_dlg"].widgets.push_back(
      widget("person_image", {0, 0, 10, 10}));
  begin();
  // The desktop is 1024 x 768, the dialog 800 x 600 (101 taller would be 51).
  open_card(false);
  EXPECT_TRUE(journal().contains("set tail.rect = {1=392,2=124,3=20,4=20}"));
  // "tail_shadow" comes before "tail" in the loop, so the moved tail above also shows that a
  // missing panel does not stop the others.
  EXPECT_TRUE(journal().contains("print can not find widget \ttail_shadow"));
  EXPECT_EQ(testing::describe_rect(host().ui().find_dialog("ui_referral_npc_dlg")->rect()),
            "0,0,1024,768");
  EXPECT_EQ(testing::describe_rect(host().ui().find_on_screen("window_button")->rect()),
            "0,0,1024,768");
}

// Each row presses its button twice and then decline, all in one dispatch. A handler that ignored
// the answered flag would leave extra journal lines or a replaced referral.
TEST_F(ReferralTest, InviteAndDeclineActOnceEach) {
  struct Row {
    const char* name;
    const char* button;
    bool gc;
    std::set<int> logged;
    bool manager;
    std::vector<std::string> sent;
    // The exact friends_manager lines expected, in order; an empty list means that no invitation
    // went out.
    bool referral_kept;
    bool day_stored;
    // Null when the delegate must not be called at all, as with no friends manager or a tap
    // outside.
    const char* delegate_line;
  };
  for (const Row& r : {
           Row{"social friend",
               "btn1",
               false,
               {},
               true,
               {"friends_manager.social_invite_friend_with_whence_param 201 invite_friend_npc"},
               true,
               true,
               "delegate on_btn1_action (itself)"},
           Row{"secondary friend, Google Play logged in",
               "btn1",
               true,
               {13},
               true,
               {"friends_manager.google_play_show_invite_friends_with_whence_param "
                "invite_friend_npc"},
               true,
               true,
               "delegate on_btn1_action (itself)"},
           Row{"secondary friend, not logged in",
               "btn1",
               true,
               {},
               true,
               {"friends_manager.secondary_invite_friend_with_whence_param 201 invite_friend_npc"},
               true,
               true,
               "delegate on_btn1_action (itself)"},
           Row{"no friends manager", "btn1", false, {}, false, {}, true, false, nullptr},
           Row{"declined",
               "btn2",
               false,
               {},
               true,
               {},
               false,
               true,
               "delegate on_btn2_action (itself)"},
           Row{"tap outside", "window_button", false, {}, true, {}, true, false, nullptr},
       }) {
    SCOPED_TRACE(r.name);
    // The rows set these before begin(), which starts the layer from the configuration.
    config.host.profile.logged_networks = r.logged;
    config.host.social.friends_manager = r.manager;
    begin();
    open_card(r.gc);
    // The three presses come before the tick, so the later ones arrive while the first answer is
    // still being carried out.
    host().ui().dispatch([&] {
      host().ui().press(r.button);
      host().ui().press(r.button);
      host().ui().press("btn2");
    });
    sim().tick();
    EXPECT_EQ(lines("friends_manager."), r.sent);
    // Holds in both directions: a kept referral must still be "201", and a declined one must not
    // be.
    EXPECT_EQ(host().npc_world().orders().new_referral_id() == "201", r.referral_kept);
    // The line carries the simulated user 1001 and day 20454. Counting it, rather than looking for
    // it once, also catches a day stored twice.
    EXPECT_EQ(lines("preferences.set_int last_generate_referral_id_date_1001 day 20454").size(),
              r.day_stored ? 1u : 0u);
    // Counts the calls to either delegate function, so a decline that slipped through after an
    // invite would show up here.
    EXPECT_EQ(lines("delegate ").size(), r.delegate_line ? 1u : 0u);
    if (r.delegate_line) {
      EXPECT_TRUE(journal().contains(r.delegate_line));
    }
    EXPECT_EQ(host().ui().find_dialog("ui_referral_npc_dlg"), nullptr);
  }
}

// store_day is the last step of send_invitation, so a refused day costs only the preference entry:
// the invitation has already gone out and the dialog still closes.
TEST_F(ReferralTest, ADayThatIsNoDayNumberIsNotStoredAndTheInviteGoesOut) {
  for (const moravale::testing::HostileDay& r :
       moravale::testing::hostile_days("print [ui_referral_npc_dlg] ")) {
    SCOPED_TRACE(r.name);
    config.host.profile.day_no = r.day;
    begin();
    open_card(false);
    ASSERT_TRUE(host().ui().press("btn1"));
    sim().tick();
    // Comparing the whole list demands exactly one log line for the refused day, with the expected
    // text.
    EXPECT_EQ(lines("print [ui_referral_npc_dlg] day_no"), std::vector<std::string>{r.line});
    EXPECT_TRUE(lines("preferences.set_int last_generate_referral_id_date_").empty());
    EXPECT_EQ(lines("friends_manager."),
              std::vector<std::string>{
                  "friends_manager.social_invite_friend_with_whence_param 201 invite_friend_npc"});
    EXPECT_EQ(host().ui().find_dialog("ui_referral_npc_dlg"), nullptr);
  }
}

class ReferralRewardTest : public testing::ProfileTest {
 protected:
  // Coins are known but hidden, while gold and exp are known and visible. A type declared nowhere,
  // such as "nothing", stands for the unknown case.
  void SetUp() override {
    // "reward_button" has to stay the last widget, because a test below removes it with pop_back.
    declare("ui_cross_promo_own_reward", {widget("reward_bg_1", {}, {{"visible", Value(false)}},
                                                 {widget("reward_1", {20, 30, 80, 80})}),
                                          widget("text_label"),
                                          widget("reward_button", {100, 500, 200, 60},
                                                 {{"action", Value("on_reward_button_action")}})});
    config.host.object_infos["coins"] =
        Value(info({{"shop_image_path", Value("coins_icon")}, {"hidden", Value(true)}}));
    config.host.object_infos["gold"] = Value(info({{"shop_image_path", Value("gold_icon")}}));
    config.host.object_infos["exp"] = Value(info({{"shop_image_path", Value("exp_icon")}}));
  }
};

// Coins come first but are hidden, so gold is the one shown. Exp is visible too and must not
// appear, since the dialog shows a single reward.
TEST_F(ReferralRewardTest, ShowsAndFliesTheFirstVisibleRewardOnce) {
  begin();
  open("ui_referral_reward",
       {{"referral_id", Value("3001")},
        {"rewards", Value(list({reward("coins", 100), reward("gold", 5), reward("exp", 7)}))}});
  EXPECT_EQ(lines("country_view.register_artifacts_list"),
            (std::vector<std::string>{
                "country_view.register_artifacts_list {1={min_quantity=5,type_name=\"gold\"}}"}));
  EXPECT_EQ(caption("reward_label"), "5");
  EXPECT_EQ(prop("reward_image", "texture_name"), Value("gold_icon"));
  // The press starts the flight and the close follows in the same dispatch. One drop and no cancel
  // show that the second step sees the reward as already flown.
  host().ui().dispatch([&] {
    host().ui().press("reward_button");
    host().ui().close("ui_referral_reward");
  });
  sim().tick();
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  EXPECT_TRUE(lines("country_view.cancel_artifacts_list").empty());
  EXPECT_EQ(host().ui().find_dialog("ui_referral_reward"), nullptr);
}

// Two ways to end without a flight: the close handler finds no button to fly from, or the host
// ends the dialog without running a button handler. In both, end_dialog must cancel the
// registration exactly once.
TEST_F(ReferralRewardTest, ARewardThatNeverFliesIsCancelledWhenTheDialogEnds) {
  struct Row {
    const char* name;
    bool has_button;
    bool host_closes;
  };
  for (const Row& r : {Row{"no reward button, closed by its button", false, false},
                       Row{"ended by the host", true, true}}) {
    SCOPED_TRACE(r.name);
    if (!r.has_button) config.host.layouts["ui_cross_promo_own_reward"].widgets.pop_back();
    begin();
    auto d = open("ui_referral_reward",
                  {{"referral_id", Value("3001")}, {"rewards", Value(list({reward("gold", 5)}))}});
    ASSERT_TRUE(d);
    if (r.host_closes) {
      host().ui().dispatch([&] { d->end_dialog(); });
    } else {
      ASSERT_TRUE(host().ui().close("ui_referral_reward"));
    }
    sim().tick();
    EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen").empty());
    EXPECT_EQ(lines("country_view.cancel_artifacts_list").size(), 1u);
  }
}

// Each row fails a different check at the start of on_init_dialog. In the last one the list is not
// empty, but coins are hidden and "nothing" has no object info.
TEST_F(ReferralRewardTest, ClosesAtOnceWithoutSomethingToShow) {
  struct Row {
    const char* name;
    Value referral;
    Value rewards;
  };
  for (const Row& r : {Row{"no referral id", Value(), Value(list({reward("gold", 5)}))},
                       Row{"no rewards", Value("3001"), Value()},
                       Row{"empty rewards", Value("3001"), Value(script::Table::make())},
                       Row{"only hidden and unknown types", Value("3001"),
                           Value(list({reward("coins", 1), reward("nothing", 2)}))}}) {
    SCOPED_TRACE(r.name);
    begin();
    open("ui_referral_reward", {{"referral_id", r.referral}, {"rewards", r.rewards}});
    sim().tick();
    EXPECT_EQ(host().ui().find_dialog("ui_referral_reward"), nullptr);
    // No country_view line means nothing was registered, so there is nothing to cancel either. No
    // load_content line shows that the checks ran before any content was loaded.
    EXPECT_TRUE(lines("country_view.").empty());
    EXPECT_TRUE(lines("load_content").empty());
  }
}

}  // namespace
}  // namespace moravale::social
