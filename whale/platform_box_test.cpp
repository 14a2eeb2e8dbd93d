/*
 * Opens the whale loading dialog on a simulated host and checks how its boxes are drawn, which box
 * is selected and which taps are refused. A test fills `config` with an offer, help data and a
 * farm owner before it calls start() and open_dialog(). Results are read back from the journal:
 * last_values() reduces its "set" lines to final property values, while a position saved in `from`
 * limits a check to the lines written after it. Table tests reset the config and call SetUp()
 * again for each row, so that one row does not inherit another's settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/layer.h"
#include "whale/platform_box.h"
#include "whale/platform_dialog.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class PlatformBoxTest : public WhaleTest {
 protected:
  // The value each "set <tag>.<property>" line left last.
  std::map<std::string, std::string> last_values() {
    std::map<std::string, std::string> out;
    // For "set count_need.visible = true" the separator is at 22, so the key is the 18 characters
    // from 4, "count_need.visible", and the value starts at 25. A later line replaces an earlier
    // one with the same key. The key holds only the widget's tag and property, so when several
    // boxes draw a "main_box", the last one drawn wins.
    for (const std::string& line : lines("set ")) {
      const std::size_t eq = line.find(" = ");
      if (eq != std::string::npos) out[line.substr(4, eq - 4)] = line.substr(eq + 3);
    }
    return out;
  }
  // The box at a wagon and place of the open dialog.
  PlatformBox* box(int wagon, int place) {
    auto d = dialog();
    // The mediator is reached through the script value "dlg", which the dialog module publishes in
    // on_init_dialog; box() therefore works only after open_dialog().
    auto mediator =
        d ? script::object_as<PlatformDialog>(d->scripting_object().get("dlg")) : nullptr;
    EXPECT_NE(mediator, nullptr);
    PlatformBoxList* list = mediator ? mediator->box_list() : nullptr;
    PlatformBox* found = list ? list->box_at(wagon, place) : nullptr;
    // A failure is recorded and null returned. ASSERT_NE cannot be used here, because it leaves
    // the function without a return value.
    EXPECT_NE(found, nullptr);
    return found;
  }
  static std::string one_slot_offer(std::string_view slot) {
    // `slot` is pasted between the brackets of the "slots" array, so a caller can pass several
    // slots separated by commas and get that many boxes in wagon 1. The need of 3 comes from
    // "quantity" and is what the barn amounts are compared with.
    return R"({"state": "active", "process_end": 1767229200, "orders": {
        "1": {"item_id": 57, "quantity": 3, "slots": [)" +
           std::string(slot) + R"(], "rewards": {"fill_locomotive_slot": []}}},
        "rewards": {"fill_locomotive_slot": []}})";
  }
};

TEST_F(PlatformBoxTest, DisplayModes) {
  // `slot` and `help` are JSON texts. `expected` names only the properties that matter for the
  // mode; others may hold anything without failing the row.
  struct Row {
    const char* name;
    const char* slot;
    const char* help;
    bool own_farm;
    std::map<std::string, std::string> expected;
  };
  // On the own farm a box that can still be loaded is selected on opening, so "regular" and "help"
  // expect slot_selected, while help that waits to be applied leaves the box at slot_common. In
  // the second row the help entry names slot 57_2, which the offer does not have, so box 57_1
  // stays a regular one and is drawn grey.
  const Row rows[] = {
      {"regular",
       R"({"id": "57_1", "state": 0})",
       "{}",
       true,
       {{"main_box.image_name", "slot_selected"},
        {"count_need.visible", "true"},
        {"count_exist.visible", "true"},
        {"completed_icon.visible", "false"},
        {"box_icon.visible", "true"},
        {"box_help_mark.visible", "false"}}},
      {"regular on a friend's farm",
       R"({"id": "57_1", "state": 0})",
       R"({"locomotive_slot:57_2": {"status": 0}})",
       false,
       {{"main_box.image_name", "slot_common"},
        {"box_gray_panel.visible", "true"},
        {"count_need.visible", "true"},
        {"box_icon.visible", "true"}}},
      {"closed",
       R"({"id": "57_1", "state": 1})",
       "{}",
       true,
       {{"main_box.image_name", "slot_finished"},
        {"count_need.visible", "false"},
        {"count_exist.visible", "false"},
        {"completed_icon.visible", "true"},
        {"box_icon.visible", "false"}}},
      {"help",
       R"({"id": "57_1", "state": 0})",
       R"({"locomotive_slot:57_1": {"status": 0}})",
       true,
       {{"main_box.image_name", "slot_selected"},
        {"count_need.visible", "true"},
        {"box_help_mark.visible", "true"},
        {"box_neighborhodd_help_mark.visible", "false"}}},
      {"help asked of a neighbourhood by flag, on a friend's farm",
       R"({"id": "57_1", "state": 0})",
       R"({"locomotive_slot:57_1": {"status": 0, "neighborhood": true}})",
       false,
       {{"main_box.image_name", "slot_common"},
        {"box_gray_panel.visible", "true"},
        {"count_need.visible", "false"},
        {"box_icon.visible", "true"},
        {"box_neighborhodd_help_mark.visible", "true"},
        {"box_help_mark.visible", "false"}}},
      {"help given, to apply",
       R"({"id": "57_1", "state": 0})",
       R"({"locomotive_slot:57_1": {"status": 1, "helper_id": "3003"}})",
       true,
       {{"main_box.image_name", "slot_common"},
        {"count_need.visible", "false"},
        {"completed_icon.visible", "false"},
        {"box_icon.visible", "false"},
        {"active_helper_bg.visible", "true"}}},
      {"loaded by a friend",
       R"({"id": "57_1", "state": 2, "helper_id": "3003"})",
       "{}",
       true,
       {{"main_box.image_name", "slot_finished"},
        {"completed_icon.visible", "true"},
        {"helper_avatar.visible", "true"},
        {"active_helper_bg.visible", "false"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The framework has already run SetUp() once for the test; the reset and second call give this
    // row a fresh start. The reset must come first, or the row would begin with the previous row's
    // farm owner and help data.
    config = {};
    SetUp();
    config.host.whale.locomotive = json(one_slot_offer(row.slot));
    config.host.whale.help_data = json(row.help);
    if (!row.own_farm) {
      config.host.player.owner_id = "2002";
      config.host.whale.platform->help_is_needed = true;
    }
    start();
    open_dialog();
    const auto values = last_values();
    for (const auto& [key, value] : row.expected) {
      SCOPED_TRACE(key);
      auto it = values.find(key);
      // Stops the test when the property was never set, since the iterator is dereferenced next.
      ASSERT_NE(it, values.end());
      EXPECT_EQ(it->second, value);
    }
  }
}

// The need is 3. A barn amount of 3 is enough because equality counts, 2 is not, and 9 is.
TEST_F(PlatformBoxTest, AmountsCompareTheBarnWithTheNeed) {
  struct Row {
    double barn;
    bool enough;
  };
  for (const Row& row : {Row{3, true}, Row{2, false}, Row{9, true}}) {
    SCOPED_TRACE(row.barn);
    config = {};
    SetUp();
    config.host.npc.barn_items["57"] = row.barn;
    config.host.whale.locomotive = json(one_slot_offer(R"({"id": "57_1", "state": 0})"));
    start();
    open_dialog();
    const auto values = last_values();
    EXPECT_EQ(values.at("count_exist.visible"), row.enough ? "true" : "false");
    EXPECT_EQ(values.at("count_exist_not_enough.visible"), row.enough ? "false" : "true");
    // The caption shows the barn's amount, not the need: with 9 in the barn it reads 9. Only the
    // widget that is visible has its caption checked.
    EXPECT_EQ(values.at(row.enough ? "count_exist.caption" : "count_exist_not_enough.caption"),
              script::number_to_text(row.barn));
  }
}

// Three taps are made before the timer runs, so three jolts wait for the same widget. Each timer
// call starts one of them, which gives totals of 1, 2, 3 and again 3 over four calls.
TEST_F(PlatformBoxTest, ClosedBoxesRefuseTapsWithOneJoltPerTimerCall) {
  config.host.whale.locomotive =
      json(one_slot_offer(R"({"id": "57_1", "state": 1}, {"id": "57_2", "state": 0})"));
  start();
  open_dialog();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(press_box(1, 1));
  // Marked after the taps: a jolt started by a tap itself would fall before this point and leave
  // the counts below short.
  const std::size_t from = journal().lines().size();
  for (int i = 1; i <= 4; ++i) {
    sim().tick();
    EXPECT_THAT(since(from, "animation.add_animator whole_box_container"), SizeIs(std::min(i, 3)));
  }
}

TEST_F(PlatformBoxTest, TheSelectionWrapsAndEndsWhenNothingIsLeft) {
  config.host.whale.locomotive =
      json(one_slot_offer(R"({"id": "57_1", "state": 0}, {"id": "57_2", "state": 0})"));
  start();
  open_dialog();
  // Starting at the last place forces the wrap: no loadable box follows place 2, so the search has
  // to come back to place 1.
  ASSERT_TRUE(press_box(1, 2));
  ASSERT_TRUE(host().ui().press("send_button"));
  sim().tick();
  // After the second box the search wraps to the first one.
  std::size_t from = journal().lines().size();
  ASSERT_TRUE(host().ui().press("send_button"));
  sim().tick();
  EXPECT_THAT(since(from), Contains("set box_info_panel.visible = false"));
  EXPECT_THAT(since(from), Contains("set send_whale_label.visible = true"));
  // The order shows the wrap, and the exact list also shows that neither slot was sent twice.
  EXPECT_THAT(lines("schedule tolv_locomotive_complete_slot_command"),
              ElementsAre("schedule tolv_locomotive_complete_slot_command \"57_2\" 0",
                          "schedule tolv_locomotive_complete_slot_command \"57_1\" 0"));
  // Nothing left to select: the load button is gone.
  EXPECT_FALSE(host().ui().press("send_button"));
}

TEST_F(PlatformBoxTest, TheActiveBoxStaysWhenAnotherBoxsLoadEnds) {
  // With help asked for, the load is not a direct one, and here it stays unanswered until
  // respond() is called below.
  config.host.whale.help_data = json(R"({"locomotive_slot:57_1": {"status": 0}})");
  start();
  open_dialog();
  ASSERT_TRUE(host().ui().press("send_button"));
  // The player moves on to the corn box while the wheat box's load is still open.
  ASSERT_TRUE(press_box(2, 1));
  const std::size_t from = journal().lines().size();
  // The answer closes box 57_1 and runs update(), whose last step looks for the next available
  // box. That step has to keep the corn box, which can still be loaded, and not bring the wheat
  // order back to the panel.
  respond("complete_locomotive_slot", R"({"slot_id": "57_1"})");
  EXPECT_THAT(since(from, "set goods_image.texture_name"),
              Not(Contains("set goods_image.texture_name = wheat_icon")));
  EXPECT_EQ(last_values().at("goods_image.texture_name"), "corn_icon");
}

TEST_F(PlatformBoxTest, TheLevelLockedModeShowsTheLockOnlyWithARequiredLevel) {
  struct Row {
    const char* name;
    bool friends_farm;  // a help box of corn there needs level 5
    std::map<std::string, std::string> expected;
    std::vector<std::string> untouched;
  };
  const std::map<std::string, std::string> common = {
      {"main_box.image_name", "slot_common"}, {"box_gray_panel.visible", "true"},
      {"count_need.visible", "false"},        {"count_exist.visible", "false"},
      {"completed_icon.visible", "false"},    {"box_icon.visible", "true"},
      {"box_help_mark.visible", "false"},     {"box_neighborhodd_help_mark.visible", "false"}};
  const Row rows[] = {
      {"with a required level",
       true,
       {{"lock_icon.visible", "true"},
        {"needed_level_icon.visible", "true"},
        {"needed_level.caption", "5"},
        {"needed_level.visible", "true"}},
       {}},
      {"without one", false, {}, {"lock_icon", "needed_level_icon", "needed_level"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    // Level 3 is below the 5 that corn needs, so on a friend's farm the record becomes help_unable
    // and carries a required level. On the own farm the same slot is a plain help box without one.
    config.host.player.level = 3;
    config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200,
        "orders": {"2": {"item_id": 58, "quantity": 2, "slots": [{"id": "58_1", "state": 0}]}},
        "rewards": {"fill_locomotive_slot": []}})");
    config.host.whale.help_data = json(R"({"locomotive_slot:58_1": {"status": 0}})");
    if (row.friends_farm) {
      config.host.player.owner_id = "2002";
      config.host.whale.platform->help_is_needed = true;
    }
    start();
    open_dialog();
    PlatformBox* b = box(2, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->get_order_data()->type, row.friends_farm ? BoxType::help_unable : BoxType::help);
    const std::size_t from = journal().lines().size();
    b->show_level_locked();
    const auto values = last_values();
    auto expected = common;
    // insert() does not replace existing keys, so a row can add to the common values but cannot
    // override them.
    expected.insert(row.expected.begin(), row.expected.end());
    for (const auto& [key, value] : expected) {
      SCOPED_TRACE(key);
      auto it = values.find(key);
      ASSERT_NE(it, values.end());
      EXPECT_EQ(it->second, value);
    }
    // Limited to lines after `from`, because opening the dialog may already have set these
    // widgets; the rule is that the mode itself leaves them alone.
    for (const std::string& tag : row.untouched)
      EXPECT_THAT(since(from, "set " + tag + "."), IsEmpty());
    // The mode belongs to no type: the record keeps its own.
    EXPECT_EQ(b->get_order_data()->type, row.friends_farm ? BoxType::help_unable : BoxType::help);
  }
}

TEST_F(PlatformBoxTest, TheLevelLockedPopUpNamesTheRequiredLevel) {
  struct Row {
    const char* name;
    bool friends_farm;
    const char* text;
  };
  // Without a required level the placeholder is replaced by nothing, so the text ends with the
  // space after "level".
  for (const Row& row : {Row{"required level 5", true, "Will be available at level 5"},
                         Row{"no required level", false, "Will be available at level "}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.player.level = 3;
    config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200,
        "orders": {"2": {"item_id": 58, "quantity": 2, "slots": [{"id": "58_1", "state": 0}]}},
        "rewards": {"fill_locomotive_slot": []}})");
    config.host.whale.help_data = json(R"({"locomotive_slot:58_1": {"status": 0}})");
    if (row.friends_farm) {
      config.host.player.owner_id = "2002";
      config.host.whale.platform->help_is_needed = true;
    }
    start();
    open_dialog();
    PlatformBox* b = box(2, 1);
    ASSERT_NE(b, nullptr);
    const std::size_t from = journal().lines().size();
    b->show_level_locked_popup();
    // The tag box_21_1 belongs to wagon 2, place 1; the exact match below also proves that one
    // call shows one pop-up.
    const auto shown = since(from, "dialogs.show_popup box_21_1 ");
    EXPECT_THAT(shown, ElementsAre("dialogs.show_popup box_21_1 {alert_text=\"" +
                                   std::string(row.text) + "\",type=4}"));
  }
}

TEST_F(PlatformBoxTest, TheNeedApplyHelpTypeChangeSelectsTheBoxAndKeepsItsDrawing) {
  config.host.whale.locomotive =
      json(one_slot_offer(R"({"id": "57_1", "state": 0}, {"id": "57_2", "state": 0})"));
  start();
  open_dialog();
  PlatformBox* second = box(1, 2);
  ASSERT_NE(second, nullptr);
  // Opening has already drawn both boxes and selected the first, so only the lines from here on
  // belong to the type change.
  const std::size_t from = journal().lines().size();
  second->set_need_apply_help();
  EXPECT_EQ(second->get_order_data()->type, BoxType::need_apply_help);
  EXPECT_EQ(box_type_name(second->get_order_data()->type), "need_apply_help");
  EXPECT_TRUE(second->is_selected());
  EXPECT_FALSE(box(1, 1)->is_selected());
  // The first box was deselected and redrawn; the second one keeps its look.
  EXPECT_THAT(since(from, "set box_12_2"), IsEmpty());
  // Exactly one image change is expected, the first box going back to its unselected look.
  EXPECT_THAT(since(from, "set main_box.image_name"),
              ElementsAre("set main_box.image_name = slot_common"));
  // Neither loaded, nor to load, nor waiting for its help.
  EXPECT_FALSE(second->is_closed());
  EXPECT_FALSE(second->is_available());
  // is_need_apply_help() asks the record's waits_for_applying_help() and does not compare the
  // type, so it is false here although the type is named need_apply_help.
  EXPECT_FALSE(second->is_need_apply_help());
}

}  // namespace
}  // namespace moravale::whale::testing
