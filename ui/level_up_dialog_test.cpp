// The level-up dialog on the simulated host: its texts and reward rows, the
// reward cells and their pop-ups, the frame, the opened notice, the close
// paths (server answer, server error, automatic mode, a missing command
// class), sharing, analytics and the share dialog. The layouts are declared
// with the widgets the real ones carry; a row is 360 wide with cells of 100
// and a spacing of 20, so three cells fit in it.
#include "ui/level_up_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "core/services/character.h"
#include "core/services/story_quests.h"
#include "host/script/error.h"
#include "testing/sim_layer_test.h"
#include "ui/dialog_module.h"

namespace moravale::ui {
namespace {

using script::Value;

// An empty `rect` leaves the declaration's rectangle unset instead of storing a list without
// numbers, so a test layout gives places only to the widgets whose position matters to it.
sim::WidgetDecl widget(std::string tag, std::vector<double> rect = {},
                       std::map<std::string, Value> props = {},
                       std::vector<sim::WidgetDecl> children = {}) {
  sim::WidgetDecl d{std::move(tag), std::nullopt, std::move(props), std::move(children)};
  if (!rect.empty()) d.rect = std::move(rect);
  return d;
}

// For widgets that start invisible: a later check that one of them is visible then proves that the
// dialog showed it.
std::map<std::string, Value> hidden() { return {{"visible", Value(false)}}; }

// Three cells need 3 * 100 + 2 * 20 = 340 of the 360 and fit; four need 460 and overflow. The row
// starts at x 0 and hidden, so both its place and its visibility in a test come from the dialog.
sim::WidgetDecl row(std::string tag, double y) {
  return widget(
      std::move(tag), {0, y, 360, 120},
      {{"cell_width", Value(100)}, {"item_spacing", Value(20)}, {"visible", Value(false)}});
}

// The dialog is 800 x 600 on the simulated host.
sim::LayoutDecl level_up_layout() {
  // The nesting and the order matter here. `title` and `close_button` start inside `frame_top`,
  // and the frame widgets stand last, so the test of the rearranged frame can see them move out
  // and to the back. The two rows start at y 200 and 340, which the row test compares with.
  return sim::LayoutDecl{{
      widget("theme_frame_left_top"),
      widget("theme_frame_top"),
      widget("theme_frame_right_top"),
      widget("new_level_label"),
      widget("level"),
      row("level_up_items_spinboard", 200),
      row("level_up_items_spinboard2", 340),
      widget("spinboard_left_button"),
      widget("spinboard_right_button"),
      widget("button_done", {300, 500, 200, 60}, {}, {widget("done_label")}),
      widget("frame_left_top"),
      widget("frame_top", {0, 0, 800, 60}, {},
             {widget("title", {100, 10, 600, 40}), widget("close_button", {740, 5, 50, 50})}),
      widget("frame_right_top"),
      widget("frame"),
  }};
}

// Both backgrounds and both icons start hidden, so a cell shows a gift or a new item only through
// what the dialog switches on. `item_amount` lies one level deeper than the rest, inside its
// background.
sim::LayoutDecl cell_layout() {
  return sim::LayoutDecl{{
      widget("bg", {}, hidden()),
      widget("bg2", {}, hidden()),
      widget("item_image"),
      widget("description"),
      widget("unlocked_cell_touch_widget"),
      widget("bg_item_amount", {}, {}, {widget("item_amount")}),
      widget("new_icon", {}, hidden()),
      widget("gift_icon", {}, hidden()),
  }};
}

// An object info record with just the two fields that the cell tests look at, the image path and
// the description.
Value info(std::string image, std::string description) {
  auto t = script::Table::make();
  t->set("shop_image_path", Value(std::move(image)));
  t->set("description", Value(std::move(description)));
  return Value(t);
}

// An absent `amount` and an amount of 0 are different inputs: the first leaves the field out of
// the script record, the second writes a zero.
struct Item {
  std::string type_name;
  std::optional<double> amount;
  bool is_new = false;
};

// Builds the script list in the order given. Optional fields are written only when they are set,
// so a missing amount reaches the dialog as nil and not as 0.
script::TableRef items(const std::vector<Item>& list) {
  auto t = script::Table::make();
  for (const Item& item : list) {
    auto r = script::Table::make();
    r->set("type_name", Value(item.type_name));
    if (item.amount) r->set("amount", Value(*item.amount));
    if (item.is_new) r->set("is_new", Value(true));
    t->push(Value(r));
  }
  return t;
}

// Gifts of `n` different known types, one each.
std::vector<Item> gifts(int n) {
  // The names run from crop1 upwards and match the object infos that SetUp registers, so `n` may
  // go up to 8 before a cell would lack its description.
  std::vector<Item> out;
  for (int i = 1; i <= n; ++i) out.push_back({"crop" + std::to_string(i), 2});
  return out;
}

// The story quests, counting the recomputations the dialog asks for.
class CountingQuests final : public core::Listener, public services::StoryQuests {
 public:
  std::string_view class_name() const override { return "mora_npc_order_quests"; }
  core::Callbacks callbacks() const override { return {}; }
  // Counts instead of recomputing, so a test can tell one update from none or from two.
  void update_needing_quests() override { ++updates; }
  void reset_need_show_map() override {}
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(std::string_view) override {
    return nullptr;
  }
  int updates = 0;
};

// The share dialog as a stand-in that only keeps its parameters.
class ShareDialogStandIn final : public DialogModule {
 public:
  using DialogModule::DialogModule;
  // Left empty so that the parameters written to its scripting object can be read back unchanged
  // after it has been opened.
  void install() override {}
};

// Tests configure the host, call open(), drive the dialog through widget actions or script calls,
// and then read the journal. What happens in reply to a command needs ticks of the simulated
// clock, so a test that expects it must advance the clock first.
class LevelUpDialogTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // The layouts, object infos and player are put into `config` before make() is called. Tests
    // that change something later go through host().host_config() instead, and do so before the
    // step that reads it.
    config.host.layouts["ui_level_up"] = level_up_layout();
    config.host.layouts["ui_level_up_item_cell"] = cell_layout();
    config.host.object_infos["wheat"] = info("wheat_shop.png", "Golden wheat");
    config.host.object_infos["corn"] = info("corn_shop.png", "Sweet corn");
    // Eight types cover the longest list used by the row test, which has seven rewards.
    for (int i = 1; i <= 8; ++i) {
      config.host.object_infos["crop" + std::to_string(i)] =
          info("crop" + std::to_string(i) + ".png", "Crop " + std::to_string(i));
    }
    // This room number is the 1 at the end of the expected line "schedule kel_level_up_command 1".
    config.host.player.room_id = 1;
    make();
    register_dialog_module<ShareDialogStandIn>(layer().modules(), layer(), "ui_shed_upgrade_share");
    host().bundle().add("ui_shed_upgrade_share.lua", "ui_shed_upgrade_share");
    sim().start();
    // The fixture and the game share ownership of the counter, so a test can read `updates` even
    // after the dialog is gone.
    quests_ = std::make_shared<CountingQuests>();
    layer().game().npc_order_quests = quests_;
    // Drops what start-up wrote, because many tests compare complete lists of journal lines.
    journal().clear();
  }

  // Creates the dialog as the host does, writes the parameters, shows it.
  std::shared_ptr<host::Dialog> open(const std::vector<Item>& gift_list,
                                     const std::vector<Item>& unlocked = {},
                                     std::vector<std::pair<std::string, Value>> extra = {}) {
    // Creating and showing are separate steps, with the parameters written in between, so they are
    // in place when do_modal() runs. The test of the early timer tick relies on the same split and
    // stops after the creation.
    auto d = layer().host().cclasses().create_scriptable_dialog(
        layer().host().framework().windows().desktop(), "ui_level_up.lua");
    // The null result is for the caller's ASSERT_TRUE to report, since a helper that returns a
    // value can't use the fatal assertions itself.
    if (!d) return nullptr;
    script::Env& env = d->scripting_object();
    env.set("level", Value(12));
    env.set("level_up_gifts", Value(items(gift_list)));
    env.set("level_up_unlocked_items_list", Value(items(unlocked)));
    // Written last so that `extra` can override the defaults above: {"level", Value()} replaces
    // the 12 with nil.
    for (auto& [name, value] : extra) env.set(name, std::move(value));
    host().ui().dispatch([&] { d->do_modal(); });
    return d;
  }

  // Searches by tag and not through a kept pointer, so a dialog that the test still holds but the
  // host has dropped counts as closed.
  bool open_now() { return host().ui().find_dialog("ui_level_up") != nullptr; }
  std::shared_ptr<sim::SimWidget> w(std::string_view tag) { return host().ui().find(tag); }
  // The descendant `tag` of the reward cell at `place` (from 1).
  std::shared_ptr<sim::SimWidget> in_cell(int place, std::string_view tag) {
    // The numbering runs on from the first row into the second: with five rewards split 2 and 3,
    // place 3 is the first cell of the second row.
    auto cell = w("ui_level_up_item_cell_" + std::to_string(place));
    if (!cell) return nullptr;
    // The search has to go below the direct children, because `item_amount` sits inside
    // `bg_item_amount`.
    return std::dynamic_pointer_cast<sim::SimWidget>(cell->find_child(tag, true));
  }
  std::string caption(const std::shared_ptr<sim::SimWidget>& x) {
    // The marker keeps a widget that isn't there apart from one whose caption is empty.
    return x ? x->get("caption").to_text() : "<missing>";
  }
  bool visible(const std::shared_ptr<sim::SimWidget>& x) {
    // A missing widget counts as not visible, so a false result alone doesn't prove that the
    // widget exists.
    return x && x->get("visible").as_bool() == true;
  }
  // Wraps a C++ callback as a script function that ignores its arguments and returns nil. The
  // tests capture locals by reference, so those locals must live until the last possible call.
  Value function_value(std::function<void()> fn) {
    return Value(script::Function([fn = std::move(fn)](script::Args) {
      fn();
      return Value();
    }));
  }
  // Runs a widget's action as the host does on a tap.
  void run(const std::shared_ptr<sim::SimWidget>& x, std::string_view action) {
    // A fatal assertion leaves only this helper; the test that called it runs on with the failure
    // recorded.
    ASSERT_TRUE(x);
    // The action is fetched before the dispatch, so an action that was never set fails with its
    // name and its widget's tag instead of calling an empty function.
    script::Function f = x->get(action).as_function();
    ASSERT_TRUE(f) << "no " << action << " on " << x->tag_text();
    host().ui().dispatch([&] { f(); });
  }
  // The server answers on the next tick; a dialog its answer ended is
  // destroyed at the start of the tick after.
  void answer_and_destroy() { sim().ticks(2); }
  void close_request(host::Dialog& d, bool with_wall_share) {
    // Calls `close_action` directly because the wall share is its argument. Closing with the done
    // button or the frame doesn't share, so those paths can't cover it.
    host().ui().dispatch([&] { d.scripting_object().call_with("close_action", with_wall_share); });
  }

  std::shared_ptr<CountingQuests> quests_;
};

TEST_F(LevelUpDialogTest, OpensWithTheSoundCaptionAndLevelTexts) {
  // A single known gift is enough here; the level of 12 comes from open().
  ASSERT_TRUE(open({{"wheat", 3}}));
  EXPECT_EQ(lines("sound.play_sample"), std::vector<std::string>{"sound.play_sample Level_Up"});
  auto d = host().ui().find_dialog("ui_level_up");
  EXPECT_EQ(d->get("caption").to_text(), "Congratulatons!");
  EXPECT_EQ(caption(w("new_level_label")), "You have reached level 12!");
  EXPECT_EQ(caption(w("level")), "12");
  EXPECT_EQ(caption(w("done_label")), "Play");
  // Both ways for the player to close, the button and the frame, must be wired once the dialog is
  // open.
  EXPECT_TRUE(w("button_done")->get("action").as_function());
  EXPECT_TRUE(d->get("close_button_action").as_function());
  EXPECT_TRUE(lines("print").empty()) << "a full layout logs nothing";
}

TEST_F(LevelUpDialogTest, LocalisedTextsReplaceTheDefaults) {
  // The placeholder stands in the text twice to prove that each occurrence is replaced, not just
  // the first. The strings are set before open(), since the dialog fills in its texts while
  // opening.
  host().host_config().strings["*TolvLevelUpNew"] = "Level {new_level} reached, level {new_level}!";
  host().host_config().strings["*MoraLevelUpTitle"] = "Bravo!";
  // An empty gift list is valid: the dialog still opens and sets its texts.
  ASSERT_TRUE(open({}));
  EXPECT_EQ(caption(w("new_level_label")), "Level 12 reached, level 12!");
  EXPECT_EQ(host().ui().find_dialog("ui_level_up")->get("caption").to_text(), "Bravo!");
}

TEST_F(LevelUpDialogTest, WithoutALevelThePlaceholderStays) {
  // The nil replaces the default level. The sentence then keeps its raw placeholder, while the
  // label with the bare number becomes empty.
  ASSERT_TRUE(open({{"wheat", 3}}, {}, {{"level", Value()}}));
  EXPECT_EQ(caption(w("new_level_label")), "You have reached level {new_level}!");
  EXPECT_EQ(caption(w("level")), "");
}

TEST_F(LevelUpDialogTest, RewardCountsChooseTheRowsTheirSharesAndPlaces) {
  struct Row {
    const char* name;
    int rewards;
    std::size_t first_cells, second_cells;
    bool second_visible;
    double first_x, first_y, second_x;
    bool arrows_hidden;
  };
  // A row of c cells that fits is centred at (800 - (100c + 20(c - 1))) / 2 - 20.
  const Row rows[] = {
      {"one reward, centred and moved up", 1, 1, 0, false, 330, 140, 0, true},
      {"three fill one row, moved up", 3, 3, 0, false, 210, 140, 0, true},
      {"four overflow the row: moved up, not centred", 4, 4, 0, false, 0, 140, 0, false},
      {"five: two rows of 2 and 3", 5, 2, 3, true, 270, 200, 210, true},
      {"six: two rows of 3 and 3", 6, 3, 3, true, 210, 200, 210, true},
      {"seven: 3 and 4, the second overflows", 7, 3, 4, true, 210, 200, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each case opens a dialog of its own, and the widget lookups below go by tag over the whole
    // host, so the previous dialog must be gone by now.
    auto d = open(gifts(row.rewards));
    ASSERT_TRUE(d);
    auto first = w("level_up_items_spinboard");
    auto second = w("level_up_items_spinboard2");
    EXPECT_TRUE(visible(first));
    EXPECT_EQ(visible(second), row.second_visible);
    EXPECT_EQ(first->cells().size(), row.first_cells);
    EXPECT_EQ(second->cells().size(), row.second_cells);
    EXPECT_EQ(first->rect()->x, row.first_x);
    EXPECT_EQ(first->rect()->y, row.first_y);
    EXPECT_EQ(second->rect()->x, row.second_x);
    EXPECT_EQ(second->rect()->y, 340);
    EXPECT_EQ(visible(w("spinboard_left_button")), !row.arrows_hidden);
    EXPECT_EQ(visible(w("spinboard_right_button")), !row.arrows_hidden);
    // The second row continues the list where the first ends.
    for (std::size_t i = 0; i < row.first_cells; ++i) {
      // Tags count from 1 while the cell index counts from 0.
      EXPECT_EQ(first->cells()[i]->tag(), "ui_level_up_item_cell_" + std::to_string(i + 1));
    }
    for (std::size_t i = 0; i < row.second_cells; ++i) {
      EXPECT_EQ(second->cells()[i]->tag(),
                "ui_level_up_item_cell_" + std::to_string(row.first_cells + i + 1));
      EXPECT_EQ(caption(in_cell(static_cast<int>(row.first_cells + i + 1), "description")),
                "Crop " + std::to_string(row.first_cells + i + 1));
    }
    // The settings and callbacks are expected on both rows, also when the second one is hidden and
    // empty.
    for (auto* r : {first.get(), second.get()}) {
      EXPECT_EQ(r->get("left_fade").as_number(), 0);
      EXPECT_EQ(r->get("right_fade").as_number(), 0);
      EXPECT_EQ(r->get("active_page").as_number(), 0);
      EXPECT_TRUE(r->get("set_cancel_popup_callback").as_function());
      EXPECT_TRUE(r->get("set_touch_up_callback").as_function());
    }
    // Destroys the dialog without a close request, so no command is sent between the cases.
    host().ui().dispatch([&] { d->delay_destroy_dialog(); });
  }
}

TEST_F(LevelUpDialogTest, CellsShowImageDescriptionAmountAndMark) {
  struct Row {
    const char* name;
    Item item;
    std::string amount;  // "" when the amount is hidden
    bool is_new;
  };
  // A gift shows its amount from 1 upwards, a new item only from 2 upwards; zero and a missing
  // amount show nothing. The two looks exclude each other: `new_icon` with `bg2`, or `gift_icon`
  // with `bg`.
  const Row rows[] = {
      {"a gift of three", {"wheat", 3}, "+3", false},
      {"a gift of one", {"wheat", 1}, "+1", false},
      {"a gift of none", {"wheat", 0}, "", false},
      {"a gift without an amount", {"wheat", std::nullopt}, "", false},
      {"a new item of one", {"wheat", 1, true}, "", true},
      {"a new item of two", {"wheat", 2, true}, "+2", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The new items are passed in the gift list as well, so it is the record's own `is_new` that
    // picks the look here.
    auto d = open({row.item});
    ASSERT_TRUE(d);
    EXPECT_EQ(in_cell(1, "item_image")->get("texture_name").to_text(), "wheat_shop.png");
    EXPECT_EQ(caption(in_cell(1, "description")), "Golden wheat");
    EXPECT_EQ(visible(in_cell(1, "bg_item_amount")), !row.amount.empty());
    if (!row.amount.empty()) {
      EXPECT_EQ(caption(in_cell(1, "item_amount")), row.amount);
    }
    EXPECT_EQ(visible(in_cell(1, "new_icon")), row.is_new);
    EXPECT_EQ(visible(in_cell(1, "bg2")), row.is_new);
    EXPECT_EQ(visible(in_cell(1, "gift_icon")), !row.is_new);
    EXPECT_EQ(visible(in_cell(1, "bg")), !row.is_new);
    host().ui().dispatch([&] { d->delay_destroy_dialog(); });
  }
  // The journal isn't cleared between the cases, so it holds one line for the single cell of each
  // case, six in all.
  EXPECT_EQ(lines("set_ready_progress_as_indicator item_image").size(), std::size(rows));
}

TEST_F(LevelUpDialogTest, UnlockedObjectsFollowTheGiftsOnceAndAsNew) {
  // Neither unlocked record carries `is_new`: the corn must be marked as new because of the list
  // it comes from. Three records with one repeated type leave two cells.
  ASSERT_TRUE(open({{"wheat", 3}}, {{"wheat", 1}, {"corn", 1}}));
  EXPECT_EQ(w("level_up_items_spinboard")->cells().size(), 2u);
  // The unlocked wheat is the gift already: listed once, as the gift.
  EXPECT_EQ(caption(in_cell(1, "description")), "Golden wheat");
  // The gift's amount stays as it was; the unlocked 1 is neither added to it nor put in its place.
  EXPECT_EQ(caption(in_cell(1, "item_amount")), "+3");
  EXPECT_TRUE(visible(in_cell(1, "gift_icon")));
  EXPECT_EQ(caption(in_cell(2, "description")), "Sweet corn");
  EXPECT_TRUE(visible(in_cell(2, "new_icon")));
  EXPECT_FALSE(visible(in_cell(2, "bg_item_amount"))) << "a new item of one shows no amount";
  EXPECT_EQ(w("ui_level_up_item_cell_3"), nullptr);
}

TEST_F(LevelUpDialogTest, AnUnknownTypeShowsItsAmountButNoImageDescriptionOrPopup) {
  // No object info exists for "mystery". Image, description and press action depend on that info
  // and stay nil, while amount and gift icon come from the reward record alone and still appear.
  ASSERT_TRUE(open({{"mystery", 4}}));
  EXPECT_TRUE(in_cell(1, "item_image")->get("texture_name").is_nil());
  EXPECT_TRUE(in_cell(1, "description")->get("caption").is_nil());
  EXPECT_TRUE(in_cell(1, "unlocked_cell_touch_widget")->get("press_action").is_nil());
  EXPECT_EQ(caption(in_cell(1, "item_amount")), "+4");
  EXPECT_TRUE(visible(in_cell(1, "gift_icon")));
}

TEST_F(LevelUpDialogTest, BadRewardRecordsAreLoggedAndLeftOut) {
  // open() can build only well-formed records, so this test fills the script tables itself and
  // repeats the steps of create, set and show.
  auto gift_list = items({{"wheat", 3}});
  gift_list->push(Value("not a record"));
  auto no_type = script::Table::make();
  no_type->set("amount", Value(2));
  gift_list->push(Value(no_type));
  auto unlocked = items({});
  unlocked->push(Value(7));
  auto d = layer().host().cclasses().create_scriptable_dialog(
      layer().host().framework().windows().desktop(), "ui_level_up.lua");
  d->scripting_object().set("level", Value(12));
  d->scripting_object().set("level_up_gifts", Value(gift_list));
  d->scripting_object().set("level_up_unlocked_items_list", Value(unlocked));
  host().ui().dispatch([&] { d->do_modal(); });
  EXPECT_EQ(w("level_up_items_spinboard")->cells().size(), 1u);
  // Positions count from 1 in the list as it was passed, valid records included, so the first bad
  // gift is number 2. The unlocked list starts again at 1. A value that isn't a table gets the
  // same message as a table without the field.
  EXPECT_EQ(lines("print [ui_level_up]"),
            (std::vector<std::string>{"print [ui_level_up] gift 2 has no type_name",
                                      "print [ui_level_up] gift 3 has no type_name",
                                      "print [ui_level_up] unlocked item 1 has no type_name"}));
}

TEST_F(LevelUpDialogTest, PressingACellShowsTheLevelUpTextOrTheItemPopup) {
  // The key is the type name followed by "_lvlup_description". Corn has such a text and shows it
  // under its description as caption; wheat has none and falls back to the pop-up built from its
  // type name.
  host().host_config().client_strings["corn_lvlup_description"] = "Corn grows in 30 minutes";
  ASSERT_TRUE(open({{"wheat", 3}, {"corn", 2}}));
  // Press and release go in pairs, so the journal must alternate between showing and hiding.
  run(in_cell(1, "unlocked_cell_touch_widget"), "press_action");
  run(in_cell(1, "unlocked_cell_touch_widget"), "release_action");
  run(in_cell(2, "unlocked_cell_touch_widget"), "press_action");
  run(in_cell(2, "unlocked_cell_touch_widget"), "release_action");
  EXPECT_EQ(lines("dialogs."),
            (std::vector<std::string>{
                "dialogs.show_popup unlocked_cell_touch_widget {alert_level=1,posture=0,"
                "type_name=\"wheat\"}",
                "dialogs.hide_popup",
                "dialogs.show_popup unlocked_cell_touch_widget {alert_text=\"Corn grows in 30 "
                "minutes\",caption=\"Sweet corn\",type=6}",
                "dialogs.hide_popup",
            }));
  // A cancelled touch or a touch-up on a row closes the pop-up as well.
  run(w("level_up_items_spinboard"), "set_cancel_popup_callback");
  run(w("level_up_items_spinboard"), "set_touch_up_callback");
  // Two from the cell releases above and two from the row callbacks.
  EXPECT_EQ(lines("dialogs.hide_popup").size(), 4u);
}

TEST_F(LevelUpDialogTest, AfterInitTheFrameIsRearranged) {
  auto d = open({{"wheat", 3}});
  ASSERT_TRUE(d);
  for (const char* tag : {"theme_frame_left_top", "theme_frame_top", "theme_frame_right_top"}) {
    SCOPED_TRACE(tag);
    EXPECT_FALSE(visible(w(tag)));
  }
  // Each call puts its widget behind all the others, so the last one sent ends up first among the
  // children. The order checked below is therefore the reverse of this one.
  EXPECT_EQ(lines("send_to_back"),
            (std::vector<std::string>{"send_to_back frame_left_top", "send_to_back frame_top",
                                      "send_to_back frame_right_top", "send_to_back frame"}));
  // Behind their siblings: the frames are now drawn first.
  auto sim_dialog = host().ui().find_dialog("ui_level_up");
  const auto& children = sim_dialog->children();
  ASSERT_GE(children.size(), 4u);
  EXPECT_EQ(children[0]->tag_text(), "frame");
  EXPECT_EQ(children[1]->tag_text(), "frame_right_top");
  EXPECT_EQ(children[2]->tag_text(), "frame_top");
  EXPECT_EQ(children[3]->tag_text(), "frame_left_top");
  // The title and the close button are direct children, with their rects.
  for (auto [tag, x] : {std::pair{"title", 100.0}, std::pair{"close_button", 740.0}}) {
    // `frame_top` starts at 0, 0, so a rectangle relative to it holds the same numbers when the
    // dialog becomes the parent.
    SCOPED_TRACE(tag);
    auto x_widget = w(tag);
    // The cast gives both sides the same pointer type for the comparison.
    EXPECT_EQ(x_widget->parent(), std::dynamic_pointer_cast<host::Widget>(sim_dialog));
    EXPECT_EQ(x_widget->rect()->x, x);
  }
}

TEST_F(LevelUpDialogTest, MissingWidgetsAreLoggedAndTheDialogStillCloses) {
  // Replaces the full layout before the dialog is created, leaving just the label with the bare
  // number.
  host().host_config().layouts["ui_level_up"] = sim::LayoutDecl{{widget("level")}};
  auto d = open({{"wheat", 3}});
  ASSERT_TRUE(d);
  // The title and the close button come with the host's frame.
  const auto logged = lines("print [ui_level_up] not found ");
  // A sample and not the full list of what is logged, hence the search for single lines instead of
  // a comparison of the whole list.
  for (const char* tag :
       {"new_level_label", "level_up_items_spinboard", "button_done", "done_label", "frame"}) {
    SCOPED_TRACE(tag);
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        std::string("print [ui_level_up] not found ") + tag),
              logged.end());
  }
  // There is no done button in this layout, so the frame is the way left to ask for the close.
  ASSERT_TRUE(host().ui().close("ui_level_up"));
  answer_and_destroy();
  EXPECT_FALSE(open_now());
  // The close takes its usual path, with one command and the server's answer, although most
  // widgets are absent.
  EXPECT_EQ(lines("schedule kel_level_up_command").size(), 1u);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(LevelUpDialogTest, TheOpenedNoticeGoesOutOnceAfterTheOpeningAnimation) {
  ASSERT_TRUE(open({{"wheat", 3}}));
  // The opening animation takes 300 ms, six ticks of 50 ms.
  sim().ticks(5);
  // At 250 ms the animation is still running; the next tick reaches 300 ms.
  EXPECT_TRUE(lines("notify_center").empty());
  sim().tick();
  EXPECT_EQ(lines("notify_center"),
            std::vector<std::string>{"notify_center.fire_event tolv_dialogs_provider_id "
                                     "tolv_ui_level_up_opened_event 0 12"});
  // Another second of timer ticks must not repeat the notice.
  sim().ticks(20);
  EXPECT_EQ(lines("notify_center").size(), 1u);
}

TEST_F(LevelUpDialogTest, ATimerTickBeforeInitialisationSendsNothing) {
  // The dialog is created but never shown, so its initialisation hasn't run.
  auto d = layer().host().cclasses().create_scriptable_dialog(
      layer().host().framework().windows().desktop(), "ui_level_up.lua");
  ASSERT_TRUE(d);
  d->scripting_object().set("level", Value(12));
  // The clock passes 500 ms, well beyond the animation, and then the timer handler is called by
  // hand. Neither may send the notice, so elapsed time alone isn't enough for it.
  sim().ticks(10);
  host().ui().dispatch([&] { d->scripting_object().call_with("on_timer", 500); });
  EXPECT_TRUE(lines("notify_center").empty());
}

TEST_F(LevelUpDialogTest, CloseRequestsSendTheCommandOnceAndCloseOnTheServersAnswer) {
  struct Row {
    const char* name;
    std::vector<const char*> requests;  // "done" or "close"
  };
  // The two ways of closing are mixed so that the rule of one command holds across them, not for
  // each separately.
  const Row rows[] = {
      {"done pressed twice", {"done", "done"}},
      {"frame closed, then done", {"close", "done"}},
      {"done, then frame closed twice", {"done", "close", "close"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    // The counter belongs to the fixture and would otherwise carry over from the case before.
    quests_->updates = 0;
    // The coins are there to be left out: the statistics below list the wheat alone.
    ASSERT_TRUE(open({{"wheat", 3}, {"coins", 100}}));
    for (const char* request : row.requests) {
      if (std::string(request) == "done") {
        host().ui().press("button_done");
      } else {
        host().ui().close("ui_level_up");
      }
    }
    EXPECT_EQ(lines("schedule"), std::vector<std::string>{"schedule kel_level_up_command 1"})
        << "made for the room on screen, sent at once";
    EXPECT_TRUE(open_now()) << "open until the server answers";
    // Analytics wait for the server's confirmation, so nothing may be counted between the request
    // and the answer.
    EXPECT_TRUE(lines("statistics").empty());
    answer_and_destroy();
    EXPECT_FALSE(open_now());
    EXPECT_EQ(lines("end_dialog"), std::vector<std::string>{"end_dialog ui_level_up"});
    EXPECT_EQ(
        lines("statistics"),
        std::vector<std::string>{"statistics.send_statistics_consumables_gain level_up wheat 3"});
    EXPECT_EQ(quests_->updates, 1);
    EXPECT_TRUE(lines("fire_tolv_social_action").empty()) << "closing does not share";
    EXPECT_TRUE(lines("error:").empty());
  }
}

TEST_F(LevelUpDialogTest, AServerErrorClosesWithoutAnalyticsOrQuestUpdate) {
  // The failing outcome is set before the button is pressed, so the command sent by that press
  // meets it.
  host().host_config().commands["kel_level_up_command"] = {sim::CommandOutcome::Result::fail, 1};
  ASSERT_TRUE(open({{"wheat", 3}}));
  host().ui().press("button_done");
  answer_and_destroy();
  EXPECT_FALSE(open_now());
  EXPECT_EQ(lines("command kel_level_up_command"),
            std::vector<std::string>{"command kel_level_up_command failed"});
  EXPECT_TRUE(lines("statistics").empty());
  EXPECT_EQ(quests_->updates, 0);
  // The journal still holds the first command, so a total of one shows that a press after the
  // close sends nothing.
  host().ui().press("button_done");
  EXPECT_EQ(lines("schedule").size(), 1u);
}

TEST_F(LevelUpDialogTest, AMissingCommandClassRaisesAndLeavesTheDialogAbleToClose) {
  host().host_config().missing_command_classes.insert("kel_level_up_command");
  ASSERT_TRUE(open({{"wheat", 3}}));
  // The script error passes out of the press into the test, which catches it to compare the exact
  // message.
  try {
    host().ui().press("button_done");
    FAIL() << "no error raised";
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "not found command class kel_level_up_command");
  }
  // The failed attempt must not count as a close request already made, or the dialog would ignore
  // the later ones and stay open for good.
  EXPECT_TRUE(open_now());
  EXPECT_TRUE(lines("schedule").empty());
  // Once the host has the class, a later close request goes through.
  host().host_config().missing_command_classes.clear();
  host().ui().press("button_done");
  // The second press checks that the rule of one command is back in force after the successful
  // retry.
  host().ui().press("button_done");
  EXPECT_EQ(lines("schedule").size(), 1u);
  answer_and_destroy();
  EXPECT_FALSE(open_now());
}

TEST_F(LevelUpDialogTest, InAutomaticModeTheDialogClosesAtOnceWithoutACommand) {
  // Automatic mode is a parameter like the level, so it travels through `extra` and is set before
  // the dialog is shown.
  ASSERT_TRUE(open({{"wheat", 3}, {"gold", 5}}, {},
                   {{"use_automatic_levelup_command_generation", Value(true)}}));
  host().ui().press("button_done");
  host().ui().press("button_done");
  // No tick has passed since the press: in this mode there is no answer to wait for.
  EXPECT_FALSE(open_now());
  EXPECT_TRUE(lines("schedule").empty());
  EXPECT_EQ(lines("end_dialog"), std::vector<std::string>{"end_dialog ui_level_up"});
  EXPECT_EQ(
      lines("statistics"),
      std::vector<std::string>{"statistics.send_statistics_consumables_gain level_up wheat 3"});
  // The quest update belongs to the server's answer, so it doesn't happen on this path, whereas
  // the analytics are still sent.
  EXPECT_EQ(quests_->updates, 0);
}

TEST_F(LevelUpDialogTest, ACloseRequestWithWallShareSharesAfterTheDialogEnds) {
  struct Row {
    const char* name;
    bool automatic;
    // The server's answer ends the dialog, then shares; automatic mode
    // shares, then ends the dialog.
    bool ended_before_share;
  };
  for (const Row& row : {Row{"server confirms", false, true}, Row{"automatic mode", true, false}}) {
    SCOPED_TRACE(row.name);
    // The callback looks for "end_dialog" in the journal, so a line left over from the first case
    // would spoil the order seen in the second.
    journal().clear();
    int shared = 0;
    bool ended_before_share = false;
    auto d = open({{"wheat", 3}}, {},
                  {{"use_automatic_levelup_command_generation", Value(row.automatic)},
                   {"share_level_up_callback", function_value([&] {
                      ++shared;
                      // Records the order at the moment of sharing; after the close the journal
                      // would contain the line in both modes.
                      ended_before_share = !lines("end_dialog").empty();
                    })}});
    ASSERT_TRUE(d);
    close_request(*d, true);
    // The repeated request must share no second time, neither through the callback nor through the
    // social action.
    close_request(*d, true);
    // Needed for the server case; in automatic mode the dialog has already ended and the ticks
    // change nothing that is checked.
    answer_and_destroy();
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(ended_before_share, row.ended_before_share);
    EXPECT_EQ(
        lines("fire_tolv_social_action"),
        std::vector<std::string>{"fire_tolv_social_action level:earn og_level_up {level=12}"});
    EXPECT_FALSE(open_now());
  }
}

TEST_F(LevelUpDialogTest, AnalyticsCountGiftsOfZeroOrMoreExceptCoinsAndGold) {
  // Wheat with 3 and corn with 0 are counted. Coins and gold are left out by name, crop1 for its
  // negative amount, crop2 for having none, and crop3 because it was unlocked and not given.
  auto d = open({{"coins", 50},
                 {"gold", 5},
                 {"wheat", 3},
                 {"corn", 0},
                 {"crop1", -1},
                 {"crop2", std::nullopt}},
                {{"crop3", 1}});
  ASSERT_TRUE(d);
  // Calls the function on its own, which keeps the close path out of this test.
  host().ui().dispatch([&] { d->scripting_object().call("send_statistics"); });
  EXPECT_EQ(lines("statistics"), (std::vector<std::string>{
                                     "statistics.send_statistics_consumables_gain level_up wheat 3",
                                     "statistics.send_statistics_consumables_gain level_up corn 0",
                                 }));
}

TEST_F(LevelUpDialogTest, AReplacedSendStatisticsIsWhatTheCloseRuns) {
  int replaced = 0;
  ASSERT_TRUE(open({{"wheat", 3}}, {}, {}));
  auto d = host().ui().find_dialog("ui_level_up");
  // The replacement goes in after the dialog has opened, so the close must look the function up by
  // name when it runs and not keep the one it found at the start.
  d->scripting_object().set("send_statistics", function_value([&] { ++replaced; }));
  host().ui().press("button_done");
  // One tick brings the answer; the second, which destroys the dialog, isn't needed for this
  // check.
  sim().tick();
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(lines("statistics").empty());
}

TEST_F(LevelUpDialogTest, TheShareDialogOpensOnceWithTheLevelUpAction) {
  auto d = open({{"wheat", 3}});
  ASSERT_TRUE(d);
  host().ui().dispatch([&] { d->scripting_object().call("open_social_share_dialog"); });
  host().ui().dispatch([&] { d->scripting_object().call("open_social_share_dialog"); });
  // The focus is cleared on both calls, although only the first creates a dialog.
  EXPECT_EQ(
      lines("windows.set_focused"),
      (std::vector<std::string>{"windows.set_focused nothing", "windows.set_focused nothing"}));
  EXPECT_EQ(lines("create ui_shed_upgrade_share.lua").size(), 1u) << "opened once";
  auto share = host().ui().find_dialog("ui_shed_upgrade_share");
  ASSERT_TRUE(share);
  script::Env& env = share->scripting_object();
  EXPECT_EQ(env.get("action_name").to_text(), "level:earn");
  EXPECT_EQ(env.get("item_id").to_text(), "og_level_up");
  EXPECT_EQ(env.get("banner").to_text(), "img_addr");
  EXPECT_EQ(env.get("title").to_text(), "I have reached level 12!");
  ASSERT_TRUE(env.get("params").as_table());
  // The level travels twice: as text in the title and as a number in the parameters.
  EXPECT_EQ(env.get("params").as_table()->get_number("level"), 12);
}

TEST_F(LevelUpDialogTest, ADialogTheHostDestroyedIsNotTouchedByTheServersAnswer) {
  auto d = open({{"wheat", 3}});
  ASSERT_TRUE(d);
  host().ui().press("button_done");
  // The command is already on its way when the dialog goes, so its answer arrives with no dialog
  // left to end.
  host().ui().dispatch([&] { d->delay_destroy_dialog(); });
  // Gives up the test's own reference, which would otherwise keep the object alive past its
  // destruction by the host.
  d.reset();
  ASSERT_FALSE(open_now());
  // Clears the earlier lines so that what follows comes from the answer alone.
  journal().clear();
  sim().tick();
  EXPECT_EQ(lines("command kel_level_up_command"),
            std::vector<std::string>{"command kel_level_up_command complete"});
  EXPECT_TRUE(lines("end_dialog").empty());
  EXPECT_TRUE(lines("error:").empty());
  EXPECT_EQ(quests_->updates, 1) << "the story quests still learn of the new level";
}

// A plain TEST, because the split is a pure function of the count and needs no host.
TEST(LevelUpRowsTest, SplitsMoreThanFourIntoHalfAndTheRest) {
  struct Row {
    std::size_t count, first, second;
  };
  // Up to four rewards stay in one row. Above that the first row takes half, rounded down, and the
  // second the rest: 5 gives 2 and 3, 9 gives 4 and 5.
  const Row rows[] = {{0, 0, 0}, {1, 1, 0}, {4, 4, 0}, {5, 2, 3}, {6, 3, 3}, {9, 4, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    const LevelUpRows split = split_level_up_rows(row.count);
    EXPECT_EQ(split.first, row.first);
    EXPECT_EQ(split.second, row.second);
  }
}

}  // namespace
}  // namespace moravale::ui
