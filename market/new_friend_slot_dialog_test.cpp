// The new-friend-slot notice and the storage helper on the simulated host.
#include <gtest/gtest.h>

#include <string>

#include "core/layer.h"
#include "core/services/market.h"
#include "market/market_test_support.h"
#include "sim/sim_host.h"

namespace moravale::market {
namespace {

using script::Value;

// Opens the notice for a player with two in-game friends.
class NewFriendSlotTest : public testing::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // The friends must be in the configuration before start(). The journal is cleared afterwards,
    // so that later checks see only what the notice itself causes.
    for (const char* id : {"2001", "2002"}) testing::add_friend(config.host, id, "F");
    start();
    journal().clear();
  }
  // The count is written between creation and do_modal(), so that the dialog finds it when it
  // starts. With std::nullopt the field is never set.
  void open(std::optional<Value> friends_count) {
    host().ui().dispatch([&] {
      auto d = host().ui().create_dialog(host().ui().desktop(), "ui_market_new_friend_slot.lua");
      if (friends_count) d->scripting_object().set("friends_count", *friends_count);
      d->do_modal();
    });
  }
};

TEST_F(NewFriendSlotTest, TellsTheFriendsCountAndOneNewSlot) {
  // Twelve differs from the two friends in the directory, which shows that the texts use the
  // passed number and do not count the directory.
  open(Value(12));
  EXPECT_EQ(prop("description_label", "caption").as_string(),
            "You now have more friends - there are 12 of them now!\nAn additional trading slot is "
            "available to you at the market!");
  EXPECT_EQ(prop("info_label", "caption").as_string(),
            "Now you have 12 friends.\n1 additional slots are open in market! Wow!");
  EXPECT_TRUE(journal().contains("friends.get_friends -> 2")) << "the directory is rebuilt first";
  EXPECT_EQ(prop("market_image", "texture_name").as_string(), "market_icon");
  EXPECT_EQ(prop("button_label", "caption").as_string(), "Ok");
  EXPECT_EQ(prop("title", "caption").as_string(), "Hooray!");
}

TEST_F(NewFriendSlotTest, ATranslationWithStrayPlaceholdersIsFilledSafely) {
  // Only %d is filled; the other placeholders must come out unchanged and must not consume an
  // argument.
  host().host_config().strings["*MoraMarketNewFriendSlotDesc"] =
      "%d friends, %s and %n left as written";
  open(Value(3));
  EXPECT_EQ(prop("description_label", "caption").as_string(),
            "3 friends, %s and %n left as written");
  // Ends the first notice and empties the journal, so the checks below concern the second one.
  host().ui().close("ui_market_new_friend_slot");
  sim().tick();
  journal().clear();
  open(std::nullopt);
  EXPECT_TRUE(
      journal().contains("print [ui_market_new_friend_slot] friends_count is not a number"));
  EXPECT_EQ(prop("info_label", "caption").as_string(),
            "Now you have 0 friends.\n1 additional slots are open in market! Wow!");
}

TEST_F(NewFriendSlotTest, OkAndCloseBothOnlyClose) {
  // Each pass opens its own notice, because the one before it has been closed.
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "ok" : "close");
    open(Value(2));
    journal().clear();
    if (ok) {
      ASSERT_TRUE(host().ui().press("ok_button"));
    } else {
      ASSERT_TRUE(host().ui().close("ui_market_new_friend_slot"));
    }
    sim().tick();
    EXPECT_EQ(host().ui().find_dialog("ui_market_new_friend_slot"), nullptr);
    // Closing must schedule no command and fire no quest event.
    EXPECT_TRUE(lines("schedule").empty());
    EXPECT_TRUE(lines("fire_quest_event").empty());
  }
}

// A department "crops" that takes 50, with 20 wheat held at the start.
class BarnHelperTest : public testing::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    config.host.market.department_capacity = {{"crops", 50}};
    config.host.rewards["wheat"] = 20;
    start();
  }
};

TEST_F(BarnHelperTest, FreePlaceIsTheDepartmentsCapacityLessWhatIsHeld) {
  auto env = script::Env::make(layer().globals_ref());
  layer().load_script("barn_helper.lua", *env);
  auto helper = services::barn_helper_of(*env);
  ASSERT_NE(helper, nullptr);
  auto wheat = config.host.object_infos["wheat"].as_table();
  // Capacity is kept by department, so the info must name one before the helper can find the 50.
  wheat->set("shed_department", Value("crops"));
  // 50 that fit less 20 held leaves 30.
  EXPECT_EQ(helper->get_barn_free_place_for_item(wheat), 30);
  EXPECT_EQ(helper->get_barn_free_place_for_item(nullptr), 0);
  host().host_config().rewards["wheat"] = 70;
  // Goes through the script function this time, not the C++ helper. 50 less 70 gives -20: the
  // result is not cut off at zero.
  EXPECT_EQ(env->call_with("get_barn_free_place_for_item", Value(wheat))->as_number(), -20)
      << "more held than the department takes";
}

}  // namespace
}  // namespace moravale::market
