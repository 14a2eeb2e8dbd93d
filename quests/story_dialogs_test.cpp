/*
 * Checks the arithmetic of the orders-in-process dialog directly, and the story log dialog by
 * opening it in a simulated host. A log test first fills `config.host` with quests, a player level
 * and the mechanic switch, then calls start() and opens the dialog. It then reads widget
 * properties by tag and the simulation's recorded lines, or runs a widget's stored action as a tap
 * would.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "quests/story_orders_in_process.h"
#include "quests/story_quests.h"
#include "testing/sim_layer_test.h"

namespace moravale::quests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(OrdersInProcessFigures, CoinsShowAtHalfRoundedUpAndTheBarRunsFrom3To103) {
  // Half of 25 is 12.5 and half of 1 is 0.5, so both go up to the next whole coin, while 24 halves
  // exactly to 12.
  const std::pair<double, double> coins[] = {{25, 13}, {24, 12}, {1, 1}, {0, 0}, {99, 50}};
  for (const auto& [in, out] : coins) {
    SCOPED_TRACE(in);
    EXPECT_EQ(shown_coins(in), out);
  }
  // The last two pairs hold the upper clamp: at -5 the bare formula would give about 119.7, and
  // the bar must stay at 103.
  const std::pair<double, double> bar[] = {{30, 3}, {15, 53}, {0, 103}, {-0.4, 103}, {-5, 103}};
  for (const auto& [t, pos] : bar) {
    SCOPED_TRACE(t);
    EXPECT_DOUBLE_EQ(progress_position(t), pos);
  }
}

class StoryLogDialogTest : public testing::SimLayerTest {
 protected:
  // Returns the dialog that the UI finds by name, not the created handle, so a test asserts on it
  // before reading from it.
  std::shared_ptr<sim::SimDialog> open_log() {
    auto& fw = host().framework();
    auto d = host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                        "ui_npc_order_quests_log.lua");
    host().ui().dispatch([&] { d->do_modal(); });
    return host().ui().find_dialog("ui_npc_order_quests_log");
  }
  // create_cell appends `_` and the index to the cell's tag, so cell(2) looks for the tag ending
  // in `_cell_2`.
  std::shared_ptr<sim::SimWidget> cell(int i) {
    return host().ui().desktop()->find_existing("ui_npc_order_quests_log_item_cell_" +
                                                std::to_string(i));
  }
  std::string prop(const std::shared_ptr<sim::SimWidget>& root, std::string_view tag,
                   std::string_view property) {
    auto w = root ? root->find_existing(tag) : nullptr;
    return w ? w->get(property).to_text() : "<none>";
  }
  // Each quest gets one requirement, a user level, so its level against the player's decides
  // between an open and a locked entry when it is neither active nor completed. A second call with
  // the same id replaces the first.
  void add(double id, double level, bool active, bool completed, const char* npc) {
    host::StoryQuestRecord q;
    q.id = id;
    q.active = active;
    q.completed = completed;
    q.board_npc = npc;
    q.description = std::string("Story of ") + npc;
    host::StoryQuestRequire r;
    r.type = "user";
    r.klass = "level";
    r.level = level;
    q.requirements = {r};
    config.host.story.quests[id] = q;
  }
};

// The mechanic is left as the configuration has it, and the list stays empty although quest 501 is
// active and asks for level 1 only.
TEST_F(StoryLogDialogTest, WithTheShippedSwitchTheLogShowsOnlyItsTitle) {
  add(501, 1, true, false, "pemble");
  start();
  auto d = open_log();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->get("caption").to_text(), "Unravel a mystery");
  EXPECT_THAT(lines("on_create items_table"), ElementsAre("on_create items_table cells=0"));
  EXPECT_FALSE(cell(0));
  EXPECT_TRUE(host().ui().close("ui_npc_order_quests_log"));
}

TEST_F(StoryLogDialogTest, EachStateShowsItsTextMarksButtonAndLook) {
  config.host.story.mechanic = true;
  // Level 5 meets the 4 of quest 503, which is open, but not the 9 of quest 504, which is locked
  // by level.
  config.host.player.level = 5;
  add(501, 2, false, true, "garrow");
  add(502, 3, true, false, "pemble");
  add(503, 4, false, false, "zimba");
  add(504, 9, false, false, "torvy");
  start();
  auto d = open_log();
  ASSERT_TRUE(d);
  struct Row {
    int index;
    const char* npc;
    const char* text;
    // `locked` is the look of the bubble and not the state: an open quest wears it too, and the
    // star alone tells the two apart.
    bool star, check, button, locked;
  } rows[] = {
      {0, "garrow", "Story of garrow", false, true, false, false},
      {1, "pemble", "Story of pemble", false, false, true, false},
      {2, "zimba", "Develop parking on and find out the mystery!", false, false, false, true},
      {3, "torvy", "Develop parking on and find out the mystery!", true, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    auto c = cell(r.index);
    ASSERT_TRUE(c);
    EXPECT_EQ(prop(c, "item_cell_image", "texture_name"),
              std::string(r.npc) + "_order_quests_icon");
    EXPECT_EQ(prop(c, "item_cell_text", "caption"), r.text);
    EXPECT_EQ(prop(c, "bubble_star_image", "visible") == "true", r.star);
    EXPECT_EQ(prop(c, "bubble_check_image", "visible") == "true", r.check);
    EXPECT_EQ(prop(c, "item_button", "visible") == "true", r.button);
    EXPECT_EQ(prop(c, "bubble_image", "image_name") == "ui_npc_order_quests_log_bubble_locked",
              r.locked);
  }
  // Only the open quest's bubble answers a tap, with the tooltip.
  auto open_bubble = cell(2)->find_existing("touch_bubble");
  ASSERT_TRUE(open_bubble);
  host().ui().dispatch([&] { open_bubble->get("action").as_function()(); });
  EXPECT_THAT(lines("show_tooltip First perform other tasks at "),
              ElementsAre(::testing::EndsWith(" 0 true")));
  // Passes when the bubble is absent as well as when it has no action, since create_cell sets that
  // action for the open state alone.
  auto locked_bubble = cell(3)->find_existing("touch_bubble");
  EXPECT_FALSE(locked_bubble && locked_bubble->get("action").as_function());

  // The active quest's button leads to it with its position from 0 and
  // ends the log.
  auto button = cell(1)->find_existing("item_button");
  host().ui().dispatch([&] { button->get("action").as_function()(); });
  EXPECT_THAT(lines("story show_orders_dialog_with_focus"),
              ElementsAre("story show_orders_dialog_with_focus -1 quest_quick_access_icon"));
  EXPECT_TRUE(d->closing());
}

TEST_F(StoryLogDialogTest, TheOpeningScrollBringsTheFirstActiveEntryToTheTop) {
  config.host.story.mechanic = true;
  config.host.player.level = 5;
  add(501, 1, false, true, "garrow");
  add(502, 2, false, true, "hulgar");
  add(503, 3, true, false, "pemble");
  // scroll_to_item reads both properties from the table. With no cell height it would count 0 and
  // the scroll would stay at the top.
  sim::WidgetDecl table;
  table.tag = "items_table";
  table.props["cell_height"] = script::Value(40);
  table.props["scroll_pos"] = host::to_value(host::Point{0, 0});
  config.host.layouts["ui_npc_order_quests_log"].widgets = {table};
  start();
  ASSERT_TRUE(open_log());
  auto t = host().ui().find("items_table");
  ASSERT_TRUE(t);
  const std::optional<host::Point> pos = host::point_of(t->get("scroll_pos"));
  ASSERT_TRUE(pos);
  // The active quest is third, so two cells of 40 lie above it: 0 - (3 - 1) * 40 = -80.
  EXPECT_EQ(pos->y, -80);
}

}  // namespace
}  // namespace moravale::quests
