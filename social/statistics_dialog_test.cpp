// The farm statistics at home and on a visited farm.
#include <gtest/gtest.h>

#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

// Opens the dialog over a host whose player, friends and bots are set in `config`, so a test
// varies the farm on screen by changing the owner id.
class StatisticsTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    declare("ui_statistics",
            {widget("farm_name"), widget("day_run_wagon_count"), widget("friends_count"),
             widget("day_visit_count"), widget("shop_profit_value"), widget("likes_count"),
             widget("star_count"),
             widget("rename_btn", {}, {{"action", Value("on_rename_button_action")}})});
    config.host.profile.daily_friends = 5;
    config.host.profile.daily_subscriptions = 2;
    config.host.profile.daily_board_orders = 3;
    config.host.player.level = 17;
    // The bot record has neither a name nor a level. Its shown name has to come from `bot_names`,
    // and its level falls to 1.
    auto bot = script::Table::make();
    bot->set("is_bot", Value(true));
    bot->set("is_in_game", Value(true));
    auto friend_record = script::Table::make();
    friend_record->set("is_in_game", Value(true));
    friend_record->set("full_name", Value("Bo Stone"));
    friend_record->set("level", Value(22));
    config.host.social.friend_ids = {"-42", "2002"};
    config.host.social.friends = {{"-42", Value(bot)}, {"2002", Value(friend_record)}};
    config.host.player.bot_names = {{"-42", "Granny"}};
  }
};

TEST_F(StatisticsTest, FillsTheLabelsOfTheFarmOnScreen) {
  struct Row {
    const char* name;
    std::string owner;
    std::string farm_name;
    std::string key_text;  // the translation of "*TolvStatisticsFarmIs"
    std::string shown_name;
    std::string friends;
    std::string level;
  };
  // Gives a level but no name, so the stranger 3003 shows level 40 beside the name "unknown_user".
  auto network_user = script::Table::make();
  network_user->set("level", Value(40));
  // Player 1001 is at home; the other owners are visits. A farm name that is set is shown alone,
  // while an empty one gives the translated text followed by the owner's name.
  for (const Row& r : {
           Row{"home, named", "1001", "Oak Hill", "", "Oak Hill", "2", "17"},
           Row{"home, unnamed, no translation", "1001", "", "", "*TolvStatisticsFarmIsAda Park",
               "2", "17"},
           Row{"visited friend, unnamed", "2002", "", "Farm of ", "Farm of Bo Stone", "8", "22"},
           Row{"visited bot, no level anywhere", "-42", "", "Farm of ", "Farm of Granny", "8", "1"},
           Row{"visited stranger the network knows", "3003", "", "",
               "*TolvStatisticsFarmIsunknown_user", "8", "40"},
           Row{"visited stranger nobody knows", "4004", "Far", "", "Far", "8", "1"},
       }) {
    SCOPED_TRACE(r.name);
    config.host.player.owner_id = r.owner;
    config.host.player.farm_name = r.farm_name;
    // `config` lasts across the rows, so a translation left by an earlier row would hide the
    // untranslated case, where the key itself is shown in front of the name.
    config.host.strings.erase("*TolvStatisticsFarmIs");
    if (!r.key_text.empty()) config.host.strings["*TolvStatisticsFarmIs"] = r.key_text;
    auto profile = script::Table::make();
    profile->set("full_name", Value("Ada Park"));
    config.host.social.user_profile = Value(profile);
    config.host.profile.network_users = {{"3003", Value(network_user)}};
    begin();
    open("ui_statistics");
    EXPECT_EQ(caption("farm_name"), r.shown_name);
    EXPECT_EQ(caption("friends_count"), r.friends);
    EXPECT_EQ(caption("day_run_wagon_count"), "3");
    EXPECT_EQ(caption("star_count"), r.level);
    // Drops what opening the dialog wrote, so the check below sees the press alone.
    journal().clear();
    ASSERT_TRUE(host().ui().press("rename_btn"));
    // The press succeeds on a visited farm too; what differs is that the name dialog is created at
    // home and nowhere else.
    EXPECT_EQ(journal().contains("create ui_name_your_farm.lua on desktop"), r.owner == "1001");
    // Both dialogs are closed and a tick is run before the next row opens the statistics again.
    host().ui().close("ui_name_your_farm");
    host().ui().close("ui_statistics");
    sim().tick();
  }
}

}  // namespace
}  // namespace moravale::social
