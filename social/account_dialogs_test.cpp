// The account choice and the age gate on the simulated host.
#include "social/account_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

class AccountChoiceTest : public testing::ProfileTest {
 protected:
  // The layout leaves out most of the labels, such as accept_lbl_top, so that opening the dialog
  // also exercises captions without a widget.
  void SetUp() override {
    declare("ui_chose_account_dlg",
            {widget("chose_ac_desc"), widget("accept_btn"), widget("discard_btn"),
             widget("net_lvl_lbl"), widget("cur_lvl_lbl")});
  }
};

// Checks that the network name is filled into a default text and that each level keeps its type:
// 31 goes in and comes out as a number, "4" as text.
TEST_F(AccountChoiceTest, FillsTheNetworkNameAndLevels) {
  begin();
  open("ui_chose_account_dlg",
       {{"net_name", Value("Game Center")}, {"new_level", Value(31)}, {"cur_level", Value("4")}});
  EXPECT_EQ(caption("chose_ac_desc"),
            "Account Game Center associated with a different playing field . What progress would "
            "you like to continue?");
  EXPECT_EQ(prop("net_lvl_lbl", "caption"), Value(31));
  EXPECT_EQ(caption("cur_lvl_lbl"), "4");
  EXPECT_FALSE(journal().contains("set accept_lbl_top.caption")) << "a label the layout lacks";
}

// Each row opens a fresh dialog with a recorder for both callbacks, so a run of the wrong one
// shows up as well as a missing or repeated one.
TEST_F(AccountChoiceTest, ExactlyOneCallbackRunsWhateverIsPressed) {
  struct Row {
    const char* name;
    std::vector<std::string> inputs;  // "close" is the frame's close button
    const char* ran;
  };
  for (const Row& row :
       {Row{"accept", {"accept_btn"}, "accept"}, Row{"discard", {"discard_btn"}, "discard"},
        Row{"close button", {"close"}, "discard"},
        Row{"accept, then discard and close", {"accept_btn", "discard_btn", "close"}, "accept"}}) {
    SCOPED_TRACE(row.name);
    begin();
    open("ui_chose_account_dlg",
         {{"accept_action", recorder("accept")}, {"discard_action", recorder("discard")}});
    // All inputs go into one dispatch with no tick between them, so in the last row discard and
    // close arrive after accept has chosen but before the tick below.
    host().ui().dispatch([&] {
      for (const auto& input : row.inputs) {
        if (input == "close") {
          host().ui().close("ui_chose_account_dlg");
        } else {
          host().ui().press(input);
        }
      }
    });
    sim().tick();
    // The sum over both callbacks must be one; the next check tells which of them ran.
    EXPECT_EQ(lines("callback accept").size() + lines("callback discard").size(), 1u);
    EXPECT_EQ(lines(std::string("callback ") + row.ran).size(), 1u);
    EXPECT_EQ(host().ui().find_dialog("ui_chose_account_dlg"), nullptr);
  }
}

// Pins the indexes around each change in the list: the empty ends, the dash at 22 and the first
// age after it. The selection rows use the same indexes, for instance offset 4950 is 99 steps of
// 50, and 99 + 2 = 101 is the cell of "99".
TEST(AgeWheelTest, CellsAndSelection) {
  const auto& cells = age_wheel_cells();
  ASSERT_EQ(cells.size(), 104u);
  EXPECT_EQ(cells[0], "");
  EXPECT_EQ(cells[1], "");
  EXPECT_EQ(cells[2], "1");
  EXPECT_EQ(cells[21], "20");
  EXPECT_EQ(cells[22], "-");
  EXPECT_EQ(cells[23], "21");
  EXPECT_EQ(cells[101], "99");
  EXPECT_EQ(cells[102], "");
  EXPECT_EQ(cells[103], "");
  struct Row {
    double scroll;
    int cell;
  };
  // Step 50: the offset 20 steps in centres the dash; half a step rounds up.
  // An offset that is no number of cells selects the first cell.
  for (const Row& row : {Row{1000, 22}, Row{0, 2}, Row{24.9, 2}, Row{25, 3}, Row{4950, 101},
                         Row{1e300, 2}, Row{-1e300, 2}, Row{std::nan(""), 2}}) {
    SCOPED_TRACE(row.scroll);
    EXPECT_EQ(age_wheel_selected_cell(row.scroll, 50), row.cell);
  }
}

class AgeGateTest : public testing::ProfileTest {
 protected:
  // Cell width 40 and spacing 10 make a step of 50, on which the offsets in these tests are based.
  // The label is nested in the button, so finding it needs a search below the top level.
  void SetUp() override {
    declare("ui_ask_age",
            {widget("age_spinboard", {0, 0, 250, 60},
                    {{"cell_width", Value(40)}, {"item_spacing", Value(10)}}),
             widget("play_button", {}, {{"action", Value("")}}, {widget("play_button_label")}),
             widget("selector_green"), widget("selector_red"), widget("frame")});
  }
  // Puts the wheel at an offset, marks it as resting or moving, and lets one tick pass so that
  // on_timer sees it.
  void rest_at(double scroll, bool rest = true) {
    auto wheel = host().ui().find_on_screen("age_spinboard");
    wheel->set("scroll_pos", host::to_value(host::Point{scroll, 0}));
    wheel->set("scroll_complete", Value(rest));
    sim().tick();
  }
  // An unset property counts as active, so a check for an inactive button passes only if the
  // dialog has really set it to false.
  bool play_active() { return prop("play_button", "active").as_bool().value_or(true); }
};

// No tick is run here, so this is the state that initialisation alone leaves. Offset 1000 is 20
// steps of 50, the dash.
TEST_F(AgeGateTest, OpensOnTheDashWithPlayInactive) {
  begin();
  open("ui_ask_age");
  auto wheel = host().ui().find_on_screen("age_spinboard");
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->cells().size(), 104u);
  EXPECT_EQ(host::point_of(wheel->get("scroll_pos"))->x, 1000);
  EXPECT_FALSE(play_active());
  EXPECT_TRUE(visible("selector_red"));
  EXPECT_FALSE(visible("selector_green"));
  EXPECT_FALSE(visible("frame"));
  EXPECT_EQ(caption("play_button_label"), "Play!");
}

// The rows lie on both sides of the dash and at both ends of the ages. "20" rests at 19 * 50 = 950
// in cell 21 and "21" at 1050 in cell 23, while offset 5000 reaches the empty cell 102. The last
// row is over a number, but the wheel has not come to rest.
TEST_F(AgeGateTest, PlayFollowsTheRestingCell) {
  struct Row {
    const char* name;
    double scroll;
    bool rest;
    bool active;
  };
  // Step 50: cell n sits at (n - 2) * 50.
  for (const Row& row :
       {Row{"20", 19 * 50, true, true}, Row{"21", 21 * 50, true, true},
        Row{"the dash", 20 * 50, true, false}, Row{"age 1", 0, true, true},
        Row{"age 99", 99 * 50, true, true}, Row{"an empty end cell", 100 * 50, true, false},
        Row{"still moving over 35", 35 * 50, false, false}}) {
    SCOPED_TRACE(row.name);
    begin();
    open("ui_ask_age");
    rest_at(row.scroll, row.rest);
    // The second tick makes on_timer apply the lock that the first one settled, so the result is
    // the steady state and not the tick of the change.
    rest_at(row.scroll, row.rest);
    EXPECT_EQ(play_active(), row.active);
  }
}

// Follows the gate from refused exits to the one that works. The journal positions show that the
// age is written before the opener's callback runs, so that callback can read it.
TEST_F(AgeGateTest, PlayWritesTheAgeThenFinishesAndNothingElseCloses) {
  config.host.player.can_use_social_mechanics = true;
  begin();
  open("ui_ask_age", {{"finish_action", recorder("finish")}});
  EXPECT_TRUE(host().ui().back("ui_ask_age"));
  EXPECT_TRUE(host().ui().close("ui_ask_age"));
  // Gives a pending close the chance to take effect before the dialog is looked up.
  sim().tick();
  ASSERT_TRUE(host().ui().find_dialog("ui_ask_age")) << "back and close leave it open";
  rest_at(35 * 50);  // cell 37: "35"
  rest_at(35 * 50);
  ASSERT_TRUE(play_active());
  ASSERT_TRUE(host().ui().press("play_button"));
  sim().tick();
  EXPECT_EQ(host().profile().age(), 35);
  const auto& all = journal().lines();
  const auto age = std::find(all.begin(), all.end(), "rights_manager.age = 35");
  const auto finish = std::find(all.begin(), all.end(), "callback finish");
  ASSERT_NE(age, all.end());
  EXPECT_LT(age, finish);
  EXPECT_EQ(host().ui().find_dialog("ui_ask_age"), nullptr);
}

TEST_F(AgeGateTest, WithoutARightsManagerPlayDoesNothing) {
  // An absent value stands for a host without the rights manager, unlike false, which would still
  // be a value.
  config.host.player.can_use_social_mechanics = std::nullopt;
  begin();
  open("ui_ask_age");
  // Offset 1800 selects cell 38, "36", so Play is unlocked and the missing rights are what stops
  // play(). The dialog must stay open with no age written.
  rest_at(36 * 50);
  rest_at(36 * 50);
  ASSERT_TRUE(host().ui().press("play_button"));
  sim().tick();
  EXPECT_FALSE(host().profile().age());
  EXPECT_TRUE(host().ui().find_dialog("ui_ask_age"));
}

}  // namespace
}  // namespace moravale::social
