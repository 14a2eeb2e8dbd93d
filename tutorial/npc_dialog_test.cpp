/*
 * Drives the dialog through a simulated host: a declared layout with round numbers, an opener that
 * writes `config` and runs the dialog, and presses or script calls in place of the player.
 * Callbacks made by the fixture append their names to one shared list, so tests can check which
 * ran and in what order. Expected rects are worked out from the layout's numbers, so changing a
 * rect there changes the sums in many tests.
 */
#include "tutorial/npc_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/ui.h"
#include "testing/sim_layer_test.h"

namespace moravale::tutorial {
namespace {

using script::Table;
using script::TableRef;
using script::Value;
using ::testing::ElementsAre;

// The rect is x, y, width and height, relative to the parent: the text at y 20 lies inside the
// content area at y 120.
sim::WidgetDecl widget(std::string tag, std::vector<double> rect,
                       std::vector<sim::WidgetDecl> children = {}) {
  sim::WidgetDecl d;
  d.tag = std::move(tag);
  d.rect = std::move(rect);
  d.children = std::move(children);
  return d;
}

sim::WidgetDecl hidden(sim::WidgetDecl d) {
  d.props["visible"] = Value(false);
  return d;
}

// The dialog's layout; `without` leaves widgets out. The title shows only
// once a record gives one.
sim::LayoutDecl layout(std::vector<std::string> without = {}) {
  // Background, content area and tail do not share a height, but background and area share the
  // middle, y 200, which the fill keeps. The text and title leave a gap of 10, and the reward
  // image's 55 divides by 1.1 to 50.
  std::vector<sim::WidgetDecl> all = {
      widget("bg", {100, 100, 600, 200}),
      widget("content_area", {120, 120, 560, 160},
             {widget("text", {0, 20, 500, 100}), hidden(widget("title", {0, 130, 500, 20}))}),
      widget("tail", {80, 150, 20, 30}),
      widget("next_button", {600, 80, 80, 40}, {widget("next_button_label", {0, 0, 80, 40})}),
      widget("window_button", {0, 0, 10, 10}),
      widget("reward_image", {0, 0, 50, 55}),
      widget("close_button", {-10, -10, 20, 20}),
      widget("skip_button_widget", {10, 10, 100, 40}),
  };
  const auto keep = [&](const sim::WidgetDecl& d) {
    return std::find(without.begin(), without.end(), d.tag) == without.end();
  };
  sim::LayoutDecl decl;
  for (auto& w : all) {
    if (!keep(w)) continue;
    // Filters one level of children, which is as deep as this layout goes. Leaving out a parent
    // drops its children too.
    std::erase_if(w.children, [&](const sim::WidgetDecl& c) { return !keep(c); });
    decl.widgets.push_back(w);
  }
  return decl;
}

class NpcDialogTest : public testing::SimLayerTest {
 protected:
  // The layouts have to be in the configuration before start() brings up the simulated host; a
  // test that wants another one later changes the host's own configuration.
  void SetUp() override {
    config.host.layouts["ui_tutorial_npc_dialog"] = layout();
    config.host.layouts["reward_layout"] = sim::LayoutDecl{{widget("reward_row", {0, 0, 10, 10})}};
    start();
  }
  // Opens the dialog with `record` as an opener does; `height` stands for
  // the layout's height.
  std::shared_ptr<host::Dialog> open(const TableRef& record, double height = 768) {
    auto d = host().kit().create_script_dialog(kNpcDialogModule, false);
    if (!d) return nullptr;
    // Set before do_modal, because initialisation compares this height with the screen's to find
    // the vertical shift.
    d->set_rect({0, 0, 1024, height});
    d->scripting_object().set("config", Value(record));
    d->scripting_object().set("dont_close_by_back_button", Value(true));
    d->set_parent(host().ui().top_desktop());
    host().ui().dispatch([&] { d->do_modal(); });
    // The helpers below look widgets up in the dialog opened last, so after a second open they no
    // longer see the first.
    dialog_ = d;
    return d;
  }
  std::shared_ptr<host::Widget> w(std::string_view tag) {
    return dialog_->find_child(tag, true, false);
  }
  host::Rect rect(std::string_view tag) { return w(tag)->rect().value(); }
  bool visible(std::string_view tag) {
    const Value v = w(tag)->get("visible");
    // A widget that never had "visible" set counts as shown, the same reading the dialog uses for
    // its next button and title.
    return v.is_nil() || v.truthy();
  }
  // A record whose callbacks append their names to `calls`.
  TableRef record(std::initializer_list<const char*> callbacks) {
    auto r = Table::make();
    for (const char* name : callbacks) {
      // Copied into a string that the callback owns, since it runs long after this loop. The
      // callback also captures the fixture, whose list it appends to.
      std::string n = name;
      r->set(name, Value(script::Function([this, n](script::Args) {
               calls.push_back(n);
               return Value();
             })));
    }
    return r;
  }
  // Goes through the script environment as an opener would, so the binding of `set_content` is
  // tested along with the fill.
  void refill(const TableRef& r) {
    host().ui().dispatch([&] { dialog_->scripting_object().call_with("set_content", r); });
  }

  std::vector<std::string> calls;
  std::shared_ptr<host::Dialog> dialog_;
};

// The screen is 768 high, so the differences are 0, 101 and 200; 101 is the row that shows the
// rounding, 50.5 to 51. The empty record matters: with a text, the fill would move the bubble as
// well.
TEST_F(NpcDialogTest, HeightDifferenceMovesTheBubbleByItsHalfRoundedUp) {
  struct Row {
    double height;
    double dy;
  };
  for (const Row& row : {Row{768, 0}, Row{667, 51}, Row{568, 100}}) {
    SCOPED_TRACE(row.height);
    open(Table::make(), row.height);
    EXPECT_EQ(rect("bg").y, 100 + row.dy);
    EXPECT_EQ(rect("content_area").y, 120 + row.dy);
    EXPECT_EQ(dialog_->rect()->h, 768) << "the dialog takes the top desktop's rect";
    dialog_->end_dialog();
  }
}

// Checks the pure function without opening a dialog. "Fills exactly" pins the strict comparison,
// 1600 against 1600. "Two lines" is the one row where the area decides: 20000 / 500 = 40, above
// the minimum of 20. In the last row the minimum of 20 is cut to the label's own 10.
TEST_F(NpcDialogTest, LabelShrinksToItsTextButNotBelowTheDeviceMinimum) {
  struct Row {
    const char* name;
    host::Size text;
    host::Rect label;
    double min;
    std::optional<double> height;
  };
  const std::vector<Row> rows = {
      {"fills exactly", {80, 20}, {0, 0, 80, 20}, 20, std::nullopt},
      {"larger", {500, 200}, {0, 0, 500, 100}, 20, std::nullopt},
      {"short, phone", {96, 20}, {0, 0, 500, 100}, 20, 20},
      {"short, tablet", {96, 20}, {0, 0, 500, 100}, 40, 40},
      {"two lines", {500, 40}, {0, 0, 500, 100}, 20, 40},
      {"minimum above the label", {10, 10}, {0, 0, 500, 10}, 20, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fitted_label_height(row.text, row.label, row.min), row.height);
  }
}

// The area goes from 120..280 to 180..220 and the background from 100..300 to 160..240: both stay
// centred on 200. The tail, 30 high, ends at 185.
TEST_F(NpcDialogTest, TextFillsAndShrinksTheBubbleAboutItsMiddle) {
  auto r = record({});
  r->set("text", Value("Hello farmer"));
  open(r);
  EXPECT_EQ(w("text")->get("caption").as_string(), "Hello farmer");
  // 12 characters in a 500 wide label: 96 by 20, so the label is 20 high.
  const host::Rect text = rect("text");
  EXPECT_EQ(text.h, 20);
  const host::Rect area = rect("content_area");
  EXPECT_EQ(area.h, 40) << "the label's height and its y";
  EXPECT_EQ(area.y, 120 + (160 - 20 - 20) / 2.0);
  const host::Rect bg = rect("bg");
  EXPECT_EQ(bg.h, 200 - 160 + 40);
  EXPECT_EQ(bg.y, 100 + (200 - 80) / 2.0);
  EXPECT_EQ(rect("tail").y, bg.y + (bg.h - 30) / 2) << "the tail is centred on the bubble";
}

// The title's text is also small enough to fall to the minimum, which equals its 20 in the layout.
// The area's 70 start at 165, still centred on 200.
TEST_F(NpcDialogTest, TitleGoesAboveTheTextAndTheAreaGrowsByItAndTheGap) {
  auto r = record({});
  r->set("text", Value("Hello farmer"));
  r->set("title", Value("Garrow"));
  open(r);
  EXPECT_EQ(w("title")->get("caption").as_string(), "Garrow");
  EXPECT_TRUE(visible("title"));
  // The gap between title and text in the layout: 130 - 20 - 100.
  EXPECT_EQ(rect("title").y, 20 + 20 + 10);
  EXPECT_EQ(rect("title").h, 20);
  const host::Rect area = rect("content_area");
  EXPECT_EQ(area.h, 40 + 20 + 10);
  EXPECT_EQ(area.y, 120 + (160 - 20 - 20) / 2.0 - 15);
}

// The first record has callbacks but neither text nor content, so the press reaches on_next and
// stops at ready_. The refill brings new callbacks and a text; a list with each name once shows
// that the earlier press was not kept for later.
TEST_F(NpcDialogTest, NextRunsTheCallbacksOnlyOnceReadyAndKeepsTheDialog) {
  auto r = record({"on_close", "additional_button_callback"});
  open(r);
  host().ui().press("next_button");
  EXPECT_TRUE(calls.empty()) << "nothing shown yet: not ready";
  r = record({"on_close", "additional_button_callback"});
  r->set("text", Value("Go on"));
  refill(r);
  host().ui().press("next_button");
  EXPECT_THAT(calls, ElementsAre("on_close", "additional_button_callback"));
  EXPECT_TRUE(dialog_->is_attached()) << "the opener closes it";
}

TEST_F(NpcDialogTest, WindowButtonActsAsNextOnlyWithoutANextButton) {
  struct Row {
    const char* name;
    std::optional<bool> next_button;
    bool acts;
  };
  // The absent entry and an explicit false are the two cases the dialog tells apart; the layout
  // itself shows the next button.
  for (const Row& row : {Row{"next shown", std::nullopt, false}, Row{"next hidden", false, true}}) {
    SCOPED_TRACE(row.name);
    calls.clear();
    auto r = record({"on_close"});
    r->set("text", Value("Tap anywhere"));
    if (row.next_button) r->set("next_button", Value(*row.next_button));
    open(r);
    EXPECT_EQ(visible("next_button"), !row.next_button.has_value());
    const host::Rect window = rect("window_button");
    // The layout declares this button 10 wide, so 1024 can only come from the resize during
    // initialisation.
    EXPECT_EQ(window.w, 1024) << "the window button covers the screen";
    host().ui().press("window_button");
    EXPECT_EQ(calls.size(), row.acts ? 1u : 0u);
    dialog_->end_dialog();
    // Gives the ended dialog a tick to go away before the next row opens another under the same
    // module name.
    sim().tick();
  }
}

// The first half runs the default sequence, the second the replacement. The second record has no
// text, so it also shows that closing does not depend on the dialog being ready.
TEST_F(NpcDialogTest, CloseRunsItsCallbacksAndEndsUnlessAnActionTakesOver) {
  auto r = record({"on_close", "close_button_callback"});
  r->set("add_close_btn", Value(true));
  r->set("text", Value("Bye"));
  open(r);
  EXPECT_TRUE(visible("close_button"));
  const host::Rect bg = rect("bg");
  EXPECT_EQ(rect("close_button").x, -10 + bg.x + bg.w) << "placed by the bubble's far corner";
  // Called by name because the test layout gives the close button no action of its own, and this
  // record has no close_btn_action to put there.
  host().ui().dispatch([&] { dialog_->scripting_object().call("on_close_button_action"); });
  EXPECT_THAT(calls, ElementsAre("on_close", "close_button_callback"));
  sim().tick();
  EXPECT_FALSE(dialog_->is_attached());

  calls.clear();
  r = record({"on_close", "close_button_callback", "close_btn_action"});
  r->set("add_close_btn", Value(true));
  open(r);
  // The press works here because initialisation put close_btn_action on the widget. The script
  // call below reaches the same callback through the handler, hence two entries and neither of the
  // other callbacks.
  host().ui().press("close_button");
  host().ui().dispatch([&] { dialog_->scripting_object().call("on_close_button_action"); });
  EXPECT_THAT(calls, ElementsAre("close_btn_action", "close_btn_action"));
  sim().tick();
  EXPECT_TRUE(dialog_->is_attached()) << "the action decides; the dialog does not end itself";
}

// Content is handled before text and returns early, so the old caption and size survive. The
// second record's button_text is ignored, since the label is written during initialisation only,
// while `config` in the environment does become the new table.
TEST_F(NpcDialogTest, RefillToAContentLayoutKeepsTheTextAndWhatTheFirstRecordSet) {
  auto r = record({});
  r->set("text", Value("First"));
  r->set("next_button", Value(false));
  r->set("button_text", Value("OK"));
  open(r);
  const host::Rect text = rect("text");
  auto second = record({});
  second->set("content", Value("reward_layout"));
  second->set("button_text", Value("Other"));
  refill(second);
  EXPECT_TRUE(w("reward_row")) << "the layout is built into the content area";
  EXPECT_EQ(w("text")->get("caption").as_string(), "First");
  EXPECT_EQ(rect("text").h, text.h);
  EXPECT_FALSE(visible("next_button"));
  EXPECT_EQ(w("next_button_label")->get("caption").as_string(), "OK");
  EXPECT_EQ(dialog_->scripting_object().get("config").as_table(), second);
}

TEST_F(NpcDialogTest, RewardImageShowsAndTheTextMakesRoom) {
  auto r = record({});
  r->set("text", Value("Reward"));
  r->set("reward_image", Value("coins.png"));
  open(r);
  EXPECT_TRUE(visible("reward_image"));
  EXPECT_EQ(w("reward_image")->get("texture_name").as_string(), "coins.png");
  // Written as the same division the dialog does, so the doubles match exactly; the text moves
  // from 20 to about 70.
  EXPECT_EQ(rect("text").y, 20 + 55 / 1.1);
}

// The first layout keeps little more than the area and its text. Of the widgets left out, only the
// title is reported as not found; the rest are passed over without that message.
TEST_F(NpcDialogTest, LayoutLackingWidgetsSkipsThem) {
  host().host_config().layouts["ui_tutorial_npc_dialog"] =
      layout({"bg", "tail", "title", "next_button", "window_button", "close_button",
              "skip_button_widget", "reward_image"});
  auto r = record({"on_close"});
  r->set("text", Value("Sparse"));
  r->set("title", Value("Heading"));
  r->set("add_close_btn", Value(true));
  r->set("reward_image", Value("x.png"));
  ASSERT_TRUE(open(r));
  EXPECT_THAT(lines("print not found"), ElementsAre("print not found title"));
  EXPECT_EQ(w("text")->get("caption").as_string(), "Sparse");

  // Dropping the area removes the text and title inside it as well. set_content stops before
  // filling, so ready_ stays false and the press runs nothing.
  host().host_config().layouts["ui_tutorial_npc_dialog"] = layout({"content_area"});
  calls.clear();
  auto empty = record({"on_close"});
  empty->set("text", Value("Nowhere"));
  open(empty);
  host().ui().press("next_button");
  EXPECT_TRUE(calls.empty()) << "without a content area the dialog never becomes ready";
}

TEST_F(NpcDialogTest, SkipSlotFollowsTheBubbleAndCallsTheSkipButtonWhenThereIsOne) {
  // As without the skip button's module: the global builder is gone.
  layer().globals().set("cerate_skip_tutorial_button", Value());
  auto r = record({});
  r->set("text", Value("Hello farmer"));
  open(r, 667);
  // With a height of 667 this is 51 from the shift plus 60 from the shrinking, 111 in all, which
  // puts the slot at 121. Checking against the measured movement covers both causes.
  const double bg_moved = rect("bg").y - 100;
  EXPECT_EQ(rect("skip_button_widget").y, 10 + bg_moved);
  // The exact list also shows that a record without a title logs no complaint about its size: the
  // hidden title is skipped before it is measured.
  EXPECT_THAT(lines("print [ui_tutorial_npc_dialog]"),
              ElementsAre("print [ui_tutorial_npc_dialog] no cerate_skip_tutorial_button"));

  std::shared_ptr<host::Widget> slot;
  // The lambda writes to the local slot, which is set while open() below runs the initialisation,
  // so it can be checked straight afterwards.
  layer().globals().set("cerate_skip_tutorial_button", Value(script::Function([&](script::Args a) {
                          slot = script::object_as<host::Widget>(script::arg(a, 0));
                          return Value();
                        })));
  open(r);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->tag(), "skip_button_widget");
}

// The record has no text, so the callback does not depend on the dialog having become ready, and
// its single entry shows it runs once.
TEST_F(NpcDialogTest, DestroyCallbackRunsWhenTheDialogGoes) {
  auto r = record({"destroy_callback"});
  open(r);
  dialog_->end_dialog();
  sim().tick();
  EXPECT_THAT(calls, ElementsAre("destroy_callback"));
}

}  // namespace
}  // namespace moravale::tutorial
