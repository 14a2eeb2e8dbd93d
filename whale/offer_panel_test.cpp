/*
 * Checks the offer side of the whale dialog through the lines it leaves in the journal: how many
 * help requests are left, where the last one goes, and which rewards and hints show. The tests
 * fill `config` first and only then call `start()` and `open_dialog()`, because the offer, the
 * help data and the player's rights have to be in place before the dialog draws. Results are read
 * back as lines of the form `set widget.property = value`.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// Four wheat boxes, each paying `rewards`.
std::string four_boxes(std::string_view slot_states, std::string_view rewards = R"([])") {
  // Both arguments are pasted into the text as they are, so each must be a complete JSON array.
  // The number of boxes comes from `slot_states` alone: a list of two slots gives two boxes.
  return R"({"state": "active", "process_end": 1767229200, "orders": {"1": {"item_id": 57, "quantity": 1,
      "slots": )" +
         std::string(slot_states) + R"(, "rewards": {"fill_locomotive_slot": [{"items": )" +
         std::string(rewards) + R"(}]}}},
      "rewards": {"fill_locomotive_slot": []}})";
}

// Every slot is in state 0 and has no helper. The view covers a whole string literal, which ends
// in a zero byte, so `kOpen.data()` can fill the `const char*` fields of the rows below.
constexpr std::string_view kOpen =
    R"([{"id": "57_1", "state": 0}, {"id": "57_2", "state": 0}, {"id": "57_3", "state": 0}, {"id": "57_4", "state": 0}])";

class OfferPanelTest : public WhaleTest {
 protected:
  // A widget property can be set several times, so the newest line is the one that tells its
  // present value. With no match the result is an empty text, and the comparison fails with a
  // readable message instead of `back()` being called on an empty list.
  std::string last(std::string_view prefix) {
    auto all = lines(prefix);
    return all.empty() ? "" : all.back();
  }
};

TEST_F(OfferPanelTest, HelpRequestsLeft) {
  struct Row {
    const char* name;
    const char* slots;
    const char* help;
    bool own_neighborhood;
    const char* counter;
  };
  // The expected counter is 3, plus 1 with an own neighbourhood, minus the boxes already asked for
  // or helped. Three open requests give 3 - 3 = 0. The row with a `helper_id` has empty help data,
  // yet its helped slot still counts: 3 - 1 = 2.
  const Row rows[] = {
      {"three per whale", kOpen.data(), "{}", false, "3"},
      {"one more with an own neighbourhood", kOpen.data(), "{}", true, "4"},
      {"asked ones count", kOpen.data(), R"({"locomotive_slot:57_3": {"status": 0}})", false, "2"},
      {"a helped box counts even after its help was given",
       R"([{"id": "57_1", "state": 0}, {"id": "57_2", "state": 2, "helper_id": 4}])", "{}", false,
       "2"},
      {"none left", kOpen.data(),
       R"({"locomotive_slot:57_2": {"status": 0}, "locomotive_slot:57_3": {"status": 0},
           "locomotive_slot:57_4": {"status": 0}})",
       false, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // All rows run in one fixture object, so the config is emptied and `SetUp()` is run again.
    // Without this the neighbourhood set by the second row would still raise the counters of the
    // rows after it.
    config = {};
    SetUp();
    config.host.whale.locomotive = json(four_boxes(row.slots));
    config.host.whale.help_data = json(row.help);
    if (row.own_neighborhood) {
      config.host.whale.neighborhood_manager = true;
      config.host.whale.own_neighborhood = sim::NeighborhoodDecl{"n7"};
    }
    start();
    open_dialog();
    EXPECT_EQ(last("set help_count_label.caption"),
              std::string("set help_count_label.caption = ") + row.counter);
    // At 0 the counter's background must be hidden and the button inactive; at the other counts
    // the background shows and the button works.
    const bool none = std::string(row.counter) == "0";
    EXPECT_EQ(last("set help_button_counter_bg.visible"),
              std::string("set help_button_counter_bg.visible = ") + (none ? "false" : "true"));
    EXPECT_EQ(last("set help_button.active"),
              std::string("set help_button.active = ") + (none ? "false" : "true"));
  }
}

// With an own neighbourhood there are 3 + 1 = 4 requests, and three are already out. The one left
// must carry `neighborhood="true"`, and the label must say so before the press.
TEST_F(OfferPanelTest, TheLastRequestGoesToTheOwnNeighbourhood) {
  config.host.whale.neighborhood_manager = true;
  config.host.whale.own_neighborhood = sim::NeighborhoodDecl{"n7"};
  config.host.whale.locomotive = json(four_boxes(kOpen));
  config.host.whale.help_data = json(
      R"({"locomotive_slot:57_2": {"status": 0}, "locomotive_slot:57_3": {"status": 0}, "locomotive_slot:57_4": {"status": 0}})");
  start();
  open_dialog();
  EXPECT_EQ(last("set help_label.caption"), "set help_label.caption = Tribe help");
  ASSERT_TRUE(host().ui().press("help_button"));
  EXPECT_THAT(lines("requests_processor.create_request"),
              ElementsAre(HasSubstr("neighborhood=\"true\"")));
  // The mark is read after a tick, so that the request sent by the press has had its turn in the
  // simulation.
  sim().tick();
  // The box is now a neighbourhood help box.
  EXPECT_EQ(last("set box_neighborhodd_help_mark.visible"),
            "set box_neighborhodd_help_mark.visible = true");
}

// No own neighbourhood is set here, so the three requests in the help data use up the limit: 3 - 3
// = 0.
TEST_F(OfferPanelTest, AllRequestsSentShowsATooltip) {
  config.host.whale.locomotive = json(four_boxes(kOpen));
  config.host.whale.help_data = json(
      R"({"locomotive_slot:57_2": {"status": 0}, "locomotive_slot:57_3": {"status": 0}, "locomotive_slot:57_4": {"status": 0}})");
  start();
  open_dialog();
  // The button is inactive in this state, so the test calls its `unactive_action` directly instead
  // of pressing it.
  host().ui().find("help_button")->get("unactive_action").as_function()();
  EXPECT_THAT(
      lines("show_tooltip"),
      ElementsAre(AllOf(HasSubstr("show_tooltip All requests are sent at "), EndsWith(" 0 true"))));
}

// The checks look for lines that would show the button, switch it on or give it an action. Lines
// that hide it or switch it off are allowed.
TEST_F(OfferPanelTest, WithoutSocialRightsThereIsNoHelpButton) {
  config.host.player.can_use_social_mechanics = std::nullopt;
  start();
  open_dialog();
  EXPECT_THAT(lines("set help_button.visible = true"), IsEmpty());
  EXPECT_THAT(lines("set help_button.active = true"), IsEmpty());
  EXPECT_THAT(lines("set help_button.action"), IsEmpty());
}

// Order 1 pays one kind of reward and order 2 pays two, so a change of selection has to refill the
// first place and bring the second one back.
TEST_F(OfferPanelTest, RewardPlacesFollowTheSelectedBox) {
  config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200, "orders": {
      "1": {"item_id": 57, "quantity": 1, "slots": [{"id": "57_1", "state": 0}],
            "rewards": {"fill_locomotive_slot": [{"items": [{"coins_by_level": {"min_quantity": 2}}]}]}},
      "2": {"item_id": 58, "quantity": 1, "slots": [{"id": "58_1", "state": 0}],
            "rewards": {"fill_locomotive_slot": [{"items": [{"exp": {"min_quantity": 3}}, {"coins": {"min_quantity": 1500}}]}]}}},
      "rewards": {"fill_locomotive_slot": []}})");
  // A bundle's options list replaces the default rows.
  config.bundle.files["locomotive_dlg_options.lua"] = "locomotive_dlg_options";
  start();
  // The module has to be registered before `open_dialog()`, since opening the dialog is what loads
  // it.
  host().scripting().bundle_modules().register_module(
      "locomotive_dlg_options", [](script::ModuleLoad& load) {
        // The list goes into the module's environment under exactly this spelling.
        load.env.set("locomitive_options",
                     json(R"([{"name": "coins_by_level", "icon": "coins_icon", "hint": "*Coins",
                                                "default_hint": "Coins"},
                                               {"name": "exp", "icon": "exp_icon", "hint": "*Exp", "default_hint": "Exp"},
                                               {"name": "coins", "icon": "coins_icon", "hint": "*C", "default_hint": "C"}])"));
        return script::Value();
      });
  open_dialog();
  EXPECT_THAT(lines("load_stream locomotive_dlg_options"),
              ElementsAre("load_stream locomotive_dlg_options.lua"));
  // Two units at 10 coins each; one reward type hides the second place.
  EXPECT_EQ(last("set offer_panel_reward_1.caption"), "set offer_panel_reward_1.caption = 20");
  EXPECT_EQ(last("set offer_panel_reward_2.visible"), "set offer_panel_reward_2.visible = false");
  // Column 2 is order 2. Its first reward, exp 3, takes the first place, and its 1500 coins take
  // the second, written with a thousands separator.
  ASSERT_TRUE(press_box(2, 1));
  EXPECT_EQ(last("set offer_panel_reward_1.caption"), "set offer_panel_reward_1.caption = 3");
  EXPECT_EQ(last("set offer_panel_reward_2.caption"), "set offer_panel_reward_2.caption = 1,500");
  EXPECT_EQ(last("set offer_panel_reward_2.visible"), "set offer_panel_reward_2.visible = true");
}

TEST_F(OfferPanelTest, RewardHintsShowOnTheOwnFarmOnly) {
  config.host.whale.help_data = json(R"({"locomotive_slot:57_1": {"status": 0}})");
  // The second round expects no popup although the first has just made one, so the check relies on
  // `start()` beginning with a fresh journal.
  for (bool own : {true, false}) {
    SCOPED_TRACE(own);
    config.host.player.owner_id = own ? "1001" : "2002";
    config.host.whale.platform->help_is_needed = true;
    start();
    open_dialog();
    host().ui().find("1")->get("press_action").as_function()();
    EXPECT_EQ(lines("dialogs.show_popup").size(), own ? 1u : 0u);
  }
}

}  // namespace
}  // namespace moravale::whale::testing
