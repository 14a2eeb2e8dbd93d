// The message box on the simulated host: its two forms and their sizes, the
// buttons and their callbacks, the item strip, the body, the sale countdown
// and the close-once rule. The layout "ui_message_box" is declared with the
// widgets the real one carries, buttons and sale parts hidden as there.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using script::Value;
using Param = std::pair<std::string, Value>;

// Drives the message box through a simulated host and checks its widgets, the journal of host
// calls and the callback counts. `SetUp` declares the layouts and starts the layer; `open` then
// creates the dialog, writes the parameters into its environment and shows it, in the order the
// module relies on. Tests act through presses, the host's Back or close, raw widget actions and
// timer ticks, and look up results by widget tag. Because the tags repeat from box to box,
// table-driven tests close one row's box before the next row opens another.
sim::WidgetDecl widget(std::string tag, std::vector<double> rect = {},
                       std::map<std::string, Value> props = {},
                       std::vector<sim::WidgetDecl> children = {}) {
  sim::WidgetDecl d{std::move(tag), std::nullopt, std::move(props), std::move(children)};
  if (!rect.empty()) d.rect = std::move(rect);
  return d;
}

// The module turns `visible` on for the buttons and sale parts it uses and leaves the others
// alone, so a layout has to declare them hidden for the visibility checks to mean something.
std::map<std::string, Value> hidden() { return {{"visible", Value(false)}}; }

sim::WidgetDecl button(const std::string& tag, std::vector<sim::WidgetDecl> extra = {}) {
  // The label takes the button's tag plus "_text", which is how `kButtonLabelTags` names it:
  // "btn0_red" gets "btn0_red_text". The buttons share one rect, as no test here looks at where
  // they stand.
  extra.insert(extra.begin(), widget(tag + "_text"));
  return widget(tag, {0, 500, 200, 60}, hidden(), std::move(extra));
}

// The box's layout: the dialog is 800 x 600 on the simulated host.
sim::LayoutDecl message_box_layout() {
  // The size tests count on these numbers: templates of 640 x 400 with a title and 600 x 300
  // without, a text area at y 100, and a strip 80 wide, which the module takes as the width of one
  // cell.
  return sim::LayoutDecl{{
      widget("message_box_without_spinboard_rect_widget", {0, 0, 640, 400}, hidden()),
      widget("message_box_without_spinboard_and_title_rect_widget", {0, 0, 600, 300}, hidden()),
      widget("text_area_without_spinboard_and_title_rect_widget", {20, 50, 560, 180}, hidden()),
      widget(
          "message_box_common_content", {0, 0, 800, 600}, {},
          {
              widget("title_template", {0, 10, 300, 40}),
              widget("message_box_spinboard", {0, 60, 80, 80}, hidden()),
              widget("text_area", {40, 100, 500, 200}, {}, {widget("text", {0, 0, 100, 20})}),
              widget("sale_time_left_label", {0, 460, 200, 30}, hidden()),
              button("btn0_green", {widget("btn0_sale_container", {}, hidden(),
                                           {widget("old_price_lbl"), widget("sale_price_lbl")})}),
              button("btn0_red"),
              button("btn1_green"),
              button("btn1_red"),
              button("btn2_green"),
              button("btn2_red"),
              widget("box_close_button", {760, 0, 40, 40},
                     {{"action", Value("on_message_box_close_button_action")}}),
          }),
  }};
}

sim::LayoutDecl cell_layout() {
  return sim::LayoutDecl{
      {widget("cell_image"), widget("cell_image_touch"), widget("counter_label")}};
}

script::TableRef list(std::vector<Value> values) {
  auto t = script::Table::make();
  for (auto& v : values) t->push(std::move(v));
  return t;
}

// Names count from 1, like the script list they go into: `images(3)` holds "img1", "img2" and
// "img3".
script::TableRef images(int n) {
  std::vector<Value> v;
  for (int i = 1; i <= n; ++i) v.emplace_back("img" + std::to_string(i));
  return list(std::move(v));
}

class MessageBoxTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // The layouts go into the configuration before `start`; tests that need another layout later
    // change it through `host_config()` instead. The journal is cleared last, so that line counts
    // leave out what the start itself logged.
    config.host.layouts["ui_message_box"] = message_box_layout();
    config.host.layouts["ui_message_box_cell"] = cell_layout();
    start();
    journal().clear();
  }

  // Creates the box on the desktop, writes `params`, lets `before` adjust
  // the dialog, then shows it.
  std::shared_ptr<host::Dialog> open(const std::vector<Param>& params,
                                     const std::function<void(host::Dialog&)>& before = {}) {
    auto d = layer().host().cclasses().create_scriptable_dialog(
        layer().host().framework().windows().desktop(), "ui_message_box.lua");
    if (!d) return nullptr;
    // Written between creation and `do_modal`: the module has already set its own actions by then,
    // so a parameter of the same name replaces one, and `on_init_dialog` has not yet read
    // anything.
    for (const auto& [name, value] : params) d->scripting_object().set(name, value);
    if (before) before(*d);
    d->do_modal();
    return d;
  }

  // A callback that counts its runs and notes whether the box was still open.
  Value counting(int& runs, bool* box_open = nullptr) {
    // Captures `runs` by reference and `box_open` as a pointer, so both variables must live until
    // the box can no longer call back, which includes its destruction.
    return Value(script::Function([this, &runs, box_open](script::Args) {
      ++runs;
      if (box_open) *box_open = host().ui().find_dialog("ui_message_box") != nullptr;
      return Value();
    }));
  }

  std::shared_ptr<sim::SimWidget> w(std::string_view tag) { return host().ui().find(tag); }
  bool visible(std::string_view tag) {
    auto x = w(tag);
    // An unset `visible` property and a missing widget both read as not visible, because the
    // comparison needs an explicit true.
    return x && x->get("visible").as_bool() == true;
  }
  std::string caption(std::string_view tag) {
    auto x = w(tag);
    return x ? x->get("caption").to_text() : "<missing>";
  }
  host::Rect rect(std::string_view tag) {
    auto x = w(tag);
    // A missing widget gives -1 on all sides and one without a rect gives zeros, so a failed
    // comparison tells the two cases apart.
    return x ? x->rect().value_or(host::Rect{}) : host::Rect{-1, -1, -1, -1};
  }
  bool open_now() { return host().ui().find_dialog("ui_message_box") != nullptr; }
  std::vector<std::string> visible_buttons() {
    std::vector<std::string> out;
    // Results come in this fixed order, not in the order in which the module showed the buttons,
    // so expected lists must follow it.
    for (const char* tag :
         {"btn0_green", "btn0_red", "btn1_green", "btn1_red", "btn2_green", "btn2_red"}) {
      if (visible(tag)) out.emplace_back(tag);
    }
    return out;
  }
  // Runs a widget's action as the host does on a tap, without the
  // visibility check of a press (a stale tap).
  void run_action(const std::shared_ptr<sim::SimWidget>& widget,
                  std::string_view action = "action") {
    // The function is copied out first, so it stays alive even if the action clears itself from
    // the widget while it runs. The helper also accepts a widget whose dialog is gone, as long as
    // the test still holds it.
    script::Function f = widget->get(action).as_function();
    ASSERT_TRUE(f) << "no " << action;
    host().ui().dispatch([&] { f(); });
  }
};

void expect_rect(const host::Rect& got, const host::Rect& want) {
  // Exact equality works here because the rects in these tests come out as whole numbers.
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.h, want.h);
}

// --- The short forms of the toolkit -----------------------------------------

TEST_F(MessageBoxTest, ShortFormShowsOneRedButtonThatOnlyClosesTheBox) {
  // The one-argument form uses its text as both title and body, so "Hi" is expected in two
  // widgets. No type flag makes the button green, hence the red one.
  layer().ui_utils()->show_message_box("Hi");
  ASSERT_TRUE(open_now());
  EXPECT_EQ(visible_buttons(), std::vector<std::string>{"btn0_red"});
  EXPECT_EQ(caption("btn0_red_text"), "Ok");
  EXPECT_EQ(caption("text"), "Hi");
  EXPECT_EQ(caption("title_template"), "Hi");
  EXPECT_FALSE(visible("close_button")) << "the alert form hides the frame's close button";
  // Drops the opening's lines, so the sound and destroy counts below belong to the press alone.
  journal().clear();
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_FALSE(open_now());
  EXPECT_EQ(lines("play_sound"), std::vector<std::string>{"play_sound button_click"});
  // The press registers a destroy callback even though no button callback was given; it runs once
  // and finds nothing to call.
  EXPECT_EQ(lines("run destroy_callback of ui_message_box").size(), 1u);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(MessageBoxTest, RecordFormRunsThePressedButtonsCallbackAfterTheBoxHasGone) {
  struct Row {
    const char* name;
    const char* press;
    int btn1_runs, btn2_runs;
  };
  // The rows press one button each of the same pair. The first is green because `btn1_ok_type` is
  // set; the second has no flag and is red.
  const Row rows[] = {
      {"first button", "btn1_green", 1, 0},
      {"second button", "btn2_red", 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int btn1 = 0, btn2 = 0, closed = 0;
    bool open_at_callback = true;
    auto record = script::Table::make();
    record->set("dlg_title", Value("Sell?"));
    record->set("dlg_text", Value("Sell the cow?"));
    record->set("btn1_text", Value("Yes"));
    record->set("btn2_text", Value("No"));
    record->set("btn1_ok_type", Value(true));
    record->set("btn1_callback", counting(btn1, &open_at_callback));
    record->set("btn2_callback", counting(btn2, &open_at_callback));
    record->set("close_button_callback", counting(closed));
    // The record's tag becomes the dialog's name, so this box has to be looked up as "sell_cow".
    record->set("tag", Value("sell_cow"));
    layer().ui_utils()->show_message_box_ext(*record);
    ASSERT_NE(host().ui().find_dialog("sell_cow"), nullptr);
    EXPECT_EQ(visible_buttons(), (std::vector<std::string>{"btn1_green", "btn2_red"}));
    ASSERT_TRUE(host().ui().press(row.press));
    EXPECT_EQ(host().ui().find_dialog("sell_cow"), nullptr);
    EXPECT_EQ(btn1, row.btn1_runs);
    EXPECT_EQ(btn2, row.btn2_runs);
    EXPECT_EQ(closed, 0) << "a button runs no close callback";
    EXPECT_FALSE(open_at_callback) << "the callback runs once the box is destroyed";
  }
}

// --- Buttons ------------------------------------------------------------------

TEST_F(MessageBoxTest, ButtonsFollowTheirTextsAndTypes) {
  // `shown` lists the expected visible buttons in the order of `visible_buttons`; `captions` maps
  // label tags to their texts and may leave some out.
  struct Row {
    const char* name;
    std::vector<Param> params;
    std::vector<std::string> shown;
    std::map<std::string, std::string> captions;
  };
  const std::vector<Row> rows = {
      {"one text and an empty one: one red button",
       {{"btn1_text", Value("Ok")}, {"btn2_text", Value("")}},
       {"btn0_red"},
       {{"btn0_red_text", "Ok"}}},
      {"one green button",
       {{"btn1_text", Value("Ok")}, {"btn1_ok_type", Value(true)}},
       {"btn0_green"},
       {{"btn0_green_text", "Ok"}}},
      {"only the second text: the single button shows the first text",
       {{"btn2_text", Value("Later")}, {"btn2_ok_type", Value(true)}},
       {"btn0_red"},
       {{"btn0_red_text", ""}}},
      {"two texts, green and red",
       {{"btn1_text", Value("Yes")}, {"btn2_text", Value("No")}, {"btn1_ok_type", Value(true)}},
       {"btn1_green", "btn2_red"},
       {{"btn1_green_text", "Yes"}, {"btn2_red_text", "No"}}},
      {"two texts, red and green",
       {{"btn1_text", Value("Yes")}, {"btn2_text", Value("No")}, {"btn2_ok_type", Value(true)}},
       {"btn1_red", "btn2_green"},
       {{"btn1_red_text", "Yes"}, {"btn2_green_text", "No"}}},
      {"no texts: no button", {{"btn1_text", Value("")}}, {}, {}},
      {"no parameters at all: no button", {}, {}, {}},
      {"count filled from a text",
       {{"btn1_text", Value("Buy for {count}")}, {"btn1_big_text", Value("25")}},
       {"btn0_red"},
       {{"btn0_red_text", "Buy for 25"}}},
      {"count filled from a number",
       {{"btn1_text", Value("Buy for {count}")}, {"btn1_big_text", Value(25)}},
       {"btn0_red"},
       {{"btn0_red_text", "Buy for 25"}}},
      {"count stays without a big text",
       {{"btn1_text", Value("Buy for {count}")}},
       {"btn0_red"},
       {{"btn0_red_text", "Buy for {count}"}}},
      {"each of two buttons takes its own big text",
       {{"btn1_text", Value("{count} gold")},
        {"btn2_text", Value("{count} coins")},
        {"btn1_big_text", Value("5")},
        {"btn2_big_text", Value("700")}},
       {"btn1_red", "btn2_red"},
       {{"btn1_red_text", "5 gold"}, {"btn2_red_text", "700 coins"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = open(row.params);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(visible_buttons(), row.shown);
    for (const auto& [tag, text] : row.captions) EXPECT_EQ(caption(tag), text) << tag;
    // Being visible is not enough: a shown button must also hold a callable function, which
    // `show_button` looks up by name.
    for (const auto& tag : row.shown) {
      EXPECT_TRUE(w(tag)->get("action").as_function()) << tag << " has an action";
    }
    EXPECT_FALSE(visible("btn0_sale_container"));
    // The alert form hides its close button: Back closes it.
    host().ui().back("ui_message_box");
    // Stops the test if the box is still there, since the next row would otherwise find this row's
    // widgets under the same tags.
    ASSERT_FALSE(open_now());
  }
}

TEST_F(MessageBoxTest, TheSingleButtonRunsTheFirstButtonsCallback) {
  int btn1 = 0, btn2 = 0;
  // Just the second text is given, yet the lone button is bound to the first action, so `btn1`
  // counts the run and `btn2` stays 0.
  open({{"btn2_text", Value("Later")},
        {"btn1_callback", counting(btn1)},
        {"btn2_callback", counting(btn2)}});
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(btn1, 1);
  EXPECT_EQ(btn2, 0);
}

TEST_F(MessageBoxTest, SaleContainerOnlyOnASingleGreenButtonWithAnOldPrice) {
  struct Row {
    const char* name;
    std::vector<Param> params;
    bool container;
  };
  // The first row meets the conditions for the sale display; the others each break one of them: an
  // old price that is not empty, a green button, a single button.
  const std::vector<Row> rows = {
      {"single green with old price",
       {{"btn1_text", Value("Buy")},
        {"btn1_ok_type", Value(true)},
        {"btn1_big_text", Value("25")},
        {"old_price_text", Value("40")}},
       true},
      {"empty old price",
       {{"btn1_text", Value("Buy")}, {"btn1_ok_type", Value(true)}, {"old_price_text", Value("")}},
       false},
      {"single red", {{"btn1_text", Value("Buy")}, {"old_price_text", Value("40")}}, false},
      {"two buttons",
       {{"btn1_text", Value("Buy")},
        {"btn2_text", Value("No")},
        {"btn1_ok_type", Value(true)},
        {"old_price_text", Value("40")}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open(row.params);
    EXPECT_EQ(visible("btn0_sale_container"), row.container);
    if (row.container) {
      // The old price comes from `old_price_text` and the sale price from `btn1_big_text`. The
      // text "Buy" appears nowhere, since the button's own label is hidden.
      EXPECT_EQ(caption("old_price_lbl"), "40");
      EXPECT_EQ(caption("sale_price_lbl"), "25");
      EXPECT_FALSE(visible("btn0_green_text")) << "the sale display stands instead of the label";
      EXPECT_TRUE(visible("btn0_green"));
    }
    host().ui().back("ui_message_box");
  }
}

// --- Forms and sizes ---------------------------------------------------------

TEST_F(MessageBoxTest, AlertFormTakesTheSizeOfItsTitleForm) {
  // Expected values follow from the templates. With a title the area takes x 20 and width 560 but
  // keeps y 100 and height 200; without one it takes the whole template rect. The content moves by
  // half the change in width: (640 - 800) / 2 = -80 or (600 - 800) / 2 = -100.
  struct Row {
    const char* name;
    std::vector<Param> params;
    host::Rect dialog, text_area;
    double content_x;
    std::string title;
  };
  // The dialog starts 800 wide; the text area at {40, 100, 500, 200}.
  const std::vector<Row> rows = {
      {"with a title",
       {{"dlg_title", Value("News")}},
       {0, 0, 640, 400},
       {20, 100, 560, 200},
       -80,
       "News"},
      {"an absent title counts as a title", {}, {0, 0, 640, 400}, {20, 100, 560, 200}, -80, ""},
      {"an empty title",
       {{"dlg_title", Value("")}},
       {0, 0, 600, 300},
       {20, 50, 560, 180},
       -100,
       ""},
      {"error type drops the title",
       {{"dlg_title", Value("Oops")}, {"message_type", Value("error")}},
       {0, 0, 600, 300},
       {20, 50, 560, 180},
       -100,
       ""},
      {"an empty image list keeps the alert form",
       {{"dlg_title", Value("News")}, {"items_list_image", Value(script::Table::make())}},
       {0, 0, 640, 400},
       {20, 100, 560, 200},
       -80,
       "News"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = open(row.params);
    // The property holds the enum's number, so 2 stands for the alert type here and 1 for the
    // window type in the framed test.
    EXPECT_EQ(d->get("dialog_type").as_number(), 2) << "alert";
    expect_rect(d->rect().value_or(host::Rect{}), row.dialog);
    expect_rect(rect("text_area"), row.text_area);
    EXPECT_EQ(rect("message_box_common_content").x, row.content_x);
    // The title template takes the frame title's x and width (the simulated
    // frame's title runs along the resized dialog's top) and keeps its own y
    // and height.
    expect_rect(rect("title_template"), {0, 10, row.dialog.w, 40});
    EXPECT_EQ(caption("title_template"), row.title);
    EXPECT_FALSE(visible("close_button"));
    EXPECT_EQ(d->get("right_button").as_number(), 1) << "the frame's close button in the corner";
    // The close button is hidden: Back closes the box.
    host().ui().back("ui_message_box");
  }
}

TEST_F(MessageBoxTest, FramedFormSizesAndCentresTheItemStrip) {
  // Only the strip's x and width vary with the item count; its y of 60 and height of 80 come from
  // the layout.
  struct Row {
    const char* name;
    int images;
    double strip_x, strip_w;
  };
  // The dialog is nine cells of 80 wide.
  const Row rows[] = {
      {"ten images: eight cells, centred", 10, 40, 640},
      {"three images: three cells, centred", 3, 240, 240},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The dialog is resized before `do_modal`, because the strip's width is computed from the
    // dialog's rect during initialisation. 720 - 80 leaves at most 640: ten images (800) are cut
    // to that, at x 40, while three need 240 and start at x 240.
    auto d = open({{"dlg_title", Value("Offer of the day!")},
                   {"items_list_image", Value(images(row.images))}},
                  [](host::Dialog& dlg) {
                    dlg.set_rect(host::Rect{0, 0, 720, 500});
                  });
    EXPECT_EQ(d->get("dialog_type").as_number(), 1) << "window";
    EXPECT_EQ(d->get("caption").to_text(), "Offer of the day!");
    expect_rect(d->rect().value_or(host::Rect{}), {0, 0, 720, 500});
    EXPECT_TRUE(visible("message_box_spinboard"));
    expect_rect(rect("message_box_spinboard"), {row.strip_x, 60, row.strip_w, 80});
    // The area starts at y 100 in the layout and moves down by the strip's height of 80; the other
    // sides stay.
    expect_rect(rect("text_area"), {40, 180, 500, 200});
    EXPECT_EQ(rect("message_box_common_content").x, 0) << "not resized";
    EXPECT_TRUE(visible("close_button")) << "the frame keeps its close button";
    EXPECT_EQ(caption("title"), "Offer of the day!");
    auto strip = w("message_box_spinboard");
    // The cap applies to the strip's width, not to its cells: ten images still give ten cells in a
    // strip that is eight cells wide.
    EXPECT_EQ(strip->cells().size(), static_cast<std::size_t>(row.images));
    // The framed form leaves the frame's close button visible, so the host can close the box with
    // it; the alert tests have to use Back.
    host().ui().close("ui_message_box");
  }
}

TEST_F(MessageBoxTest, ItemCellsShowImageCountAndPopup) {
  // `product_name` is what the pop-up is expected to show as its alert text, and `type_name` is
  // passed on under its own name.
  auto wheat = script::Table::make();
  wheat->set("type_name", Value("wheat"));
  wheat->set("product_name", Value("Wheat"));
  // The lists are uneven on purpose: counts come as a number and as a text, and there is a
  // description for the first of two items only.
  open({{"items_list_image", Value(list({Value("wheat.png"), Value("corn.png")}))},
        {"items_list_text", Value(list({Value(3), Value("x5")}))},
        {"items_description", Value(list({Value(wheat)}))}});
  auto strip = w("message_box_spinboard");
  ASSERT_EQ(strip->cells().size(), 2u);
  EXPECT_TRUE(journal().contains("build_from_resource ui_message_box_cell into <untagged>"));
  // Searches inside one cell, because the cells are built from the same layout and a search by tag
  // over the whole host could not tell them apart.
  auto part = [&](std::size_t cell, std::string_view tag) {
    return std::dynamic_pointer_cast<sim::SimWidget>(strip->cells()[cell]->find_child(tag));
  };
  EXPECT_EQ(part(0, "cell_image")->get("texture_name").to_text(), "wheat.png");
  EXPECT_EQ(part(1, "cell_image")->get("texture_name").to_text(), "corn.png");
  EXPECT_EQ(part(0, "counter_label")->get("caption").to_text(), "3");
  EXPECT_EQ(part(1, "counter_label")->get("caption").to_text(), "x5");
  EXPECT_EQ(lines("set_ready_progress_as_indicator cell_image").size(), 2u);
  // The second cell begins where the first one ends, 60 down. It is 80 wide, the strip's width
  // when the cells were created.
  expect_rect(strip->cells()[1]->rect().value_or(host::Rect{}), {0, 60, 80, 60});

  journal().clear();
  run_action(part(0, "cell_image_touch"), "press_action");
  EXPECT_EQ(lines("dialogs.show_popup"),
            (std::vector<std::string>{"dialogs.show_popup cell_image_touch {alert_level=1,"
                                      "alert_text=\"Wheat\",posture=0,type_name=\"wheat\"}"}));
  // Releasing and moving off share one hide action, so the two runs leave two hide lines.
  run_action(part(0, "cell_image_touch"), "release_action");
  run_action(part(0, "cell_image_touch"), "move_action");
  EXPECT_EQ(lines("dialogs.hide_popup").size(), 2u);
  // The second item has no object info: pressing shows nothing.
  run_action(part(1, "cell_image_touch"), "press_action");
  // The second touch area does have a press action, as the box was given a description list, but
  // its null description adds no line to the one from the first cell.
  EXPECT_EQ(lines("dialogs.show_popup").size(), 1u);
}

TEST_F(MessageBoxTest, ItemCellsWithoutDescriptionsOrCountsBindNoPopup) {
  open({{"items_list_image", Value(images(2))}});
  auto strip = w("message_box_spinboard");
  ASSERT_EQ(strip->cells().size(), 2u);
  auto touch = strip->cells()[0]->find_child("cell_image_touch");
  // Without a description list the module binds no touch action at all, and without counts it
  // leaves the caption unset instead of writing an empty one.
  EXPECT_TRUE(touch->get("press_action").is_nil());
  EXPECT_TRUE(strip->cells()[0]->find_child("counter_label")->get("caption").is_nil());
}

// --- Body ----------------------------------------------------------------------

TEST_F(MessageBoxTest, ABodyLowerThanItsAreaIsCentredAndDoesNotScroll) {
  // `text_h` is the number of wrapped lines times 20, and `centred` tells whether that is strictly
  // less than the area's 180.
  struct Row {
    const char* name;
    std::string text;
    double text_h;
    bool centred;
  };
  // Without a title the area is 560 x 180: 70 characters and 9 lines of 20.
  const Row rows[] = {
      {"two lines in a high area", "first line\nsecond line", 40, true},
      {"empty body", "", 0, true},
      {"exactly the area's height scrolls", "1\n2\n3\n4\n5\n6\n7\n8\n9", 180, false},
      {"a long text scrolls", std::string(70 * 12, 'a'), 240, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The empty title selects the smaller template, which gives the area its size of 560 x 180.
    // The long row of 70 * 12 characters wraps to 12 lines there, which makes 240.
    open({{"dlg_title", Value("")}, {"dlg_text", Value(row.text)}});
    auto area = w("text_area");
    EXPECT_EQ(caption("text"), row.text);
    EXPECT_EQ(area->get("cell_height").as_number(), row.text_h);
    // The scroll position is set to the text's full height in both cases, even when the body does
    // not scroll.
    EXPECT_EQ(host::point_of(area->get("scroll_pos"))->y, row.text_h);
    expect_rect(rect("text"), {0, 0, 560, row.text_h});
    EXPECT_EQ(area->cells().size(), 1u);
    EXPECT_EQ(area->cells()[0], std::dynamic_pointer_cast<host::Widget>(w("text")))
        << "the cell is the body label itself";
    if (row.centred) {
      auto margins = host::point_of(area->get("margins"));
      ASSERT_TRUE(margins.has_value());
      EXPECT_EQ(margins->x, 0);
      // Half of the free height: two lines leave 180 - 40 = 140 and get a margin of 70, and an
      // empty body gets 90.
      EXPECT_EQ(margins->y, (180 - row.text_h) / 2);
      EXPECT_EQ(area->get("enable_vertical_scroll").as_bool(), false);
    } else {
      // For a body that fills the area, the module writes neither property, so the layout's own
      // settings stay in force. At exactly 180 the strict comparison puts the text on this side.
      EXPECT_TRUE(area->get("margins").is_nil());
      EXPECT_TRUE(area->get("enable_vertical_scroll").is_nil());
    }
    host().ui().back("ui_message_box");
  }
}

// --- Pressing and closing ------------------------------------------------------

TEST_F(MessageBoxTest, TwoFastPressesRunTheCallbackOnce) {
  int runs = 0;
  open({{"btn1_text", Value("Ok")}, {"btn1_callback", counting(runs)}});
  auto btn = w("btn0_red");
  // Both presses happen inside one dispatch, before the box is destroyed. The lone button's action
  // is not among those a closing box clears, so the second lookup still finds a function and the
  // module's closing flag has to stop it.
  host().ui().dispatch([&] {
    btn->get("action").as_function()();
    btn->get("action").as_function()();
  });
  EXPECT_EQ(runs, 1);
  // The ignored press leaves no trace: one request for destruction and one sound, not two.
  EXPECT_EQ(lines("delay_destroy_dialog").size(), 1u);
  EXPECT_EQ(lines("play_sound").size(), 1u);
  EXPECT_FALSE(open_now());
}

TEST_F(MessageBoxTest, APressClearsTheTwoButtonActionsAndLaterPressesDoNothing) {
  int btn1 = 0, btn2 = 0;
  open({{"btn1_text", Value("Yes")},
        {"btn2_text", Value("No")},
        {"btn1_callback", counting(btn1)},
        {"btn2_callback", counting(btn2)}});
  auto yes = w("btn1_red");
  auto no = w("btn2_red");
  // Taken before the first press, since that press clears the action from the widget; this copy
  // can still be called afterwards.
  script::Function no_action = no->get("action").as_function();
  host().ui().dispatch([&] {
    yes->get("action").as_function()();
    EXPECT_TRUE(no->get("action").is_nil());
    // The hidden buttons of the pair are cleared too, not just the two on show.
    EXPECT_TRUE(w("btn1_green")->get("action").is_nil());
    no_action();  // a tap already queued before the actions were cleared
  });
  EXPECT_EQ(btn1, 1);
  EXPECT_EQ(btn2, 0);
}

TEST_F(MessageBoxTest, CloseActionRunsTheCloseCallbackAtOnceAndNoButtonCallback) {
  int btn1 = 0, closed = 0;
  // Starts as false, the opposite of what is expected, so a callback that did not run would fail
  // the check below.
  bool open_at_close = false;
  open({{"btn1_text", Value("Ok")},
        {"btn1_callback", counting(btn1)},
        {"close_button_callback", counting(closed, &open_at_close)}});
  auto ok = w("btn0_red");
  // A second close and a button press follow the first close within the same dispatch, while the
  // widgets still exist. `closing_` is already set, so both return early.
  host().ui().dispatch([&] {
    host().ui().press("box_close_button");
    host().ui().press("box_close_button");
    ok->get("action").as_function()();
  });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(open_at_close) << "the close callback runs before the box is destroyed";
  EXPECT_EQ(btn1, 0);
  EXPECT_FALSE(open_now());
  // The close action plays no sound, and the button press returns before it reaches its own.
  EXPECT_EQ(lines("play_sound").size(), 0u);
}

TEST_F(MessageBoxTest, TheFramesCloseRunsNoCallback) {
  int btn1 = 0, closed = 0;
  open({{"items_list_image", Value(images(1))},
        {"btn1_text", Value("Ok")},
        {"btn1_callback", counting(btn1)},
        {"close_button_callback", counting(closed)}});
  // Closing through the host's frame does not go through the module's close action, so neither
  // callback is due. An image is given to select the framed form, whose frame button stays
  // visible.
  ASSERT_TRUE(host().ui().close("ui_message_box"));
  EXPECT_FALSE(open_now());
  EXPECT_EQ(btn1, 0);
  EXPECT_EQ(closed, 0);
}

TEST_F(MessageBoxTest, BlockingBoxRunsTheCallbackAtEachPressOnlyAndStaysOpen) {
  int runs = 0;
  open({{"btn1_text", Value("Retry")},
        {"blocking", Value(true)},
        {"btn1_callback", counting(runs)}});
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(open_now());
  // A second press has to work in full: the blocking path returns before `close`, so neither the
  // closing flag nor the button's action has changed.
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(lines("play_sound").size(), 2u);
  // Back closes it (the alert form hides its close button): the callback
  // does not run again.
  auto stale = w("btn0_red");
  ASSERT_TRUE(host().ui().back("ui_message_box"));
  EXPECT_FALSE(open_now());
  EXPECT_EQ(runs, 2);
  // Confirms how that is kept: a blocking press registers nothing with the dialog, so its
  // destruction has no callback to run.
  EXPECT_TRUE(lines("destroy_callback ui_message_box").empty());
  // A tap the host still delivers to the destroyed box finds nothing to do.
  run_action(stale);
  // The stale widget still holds its action, but the action refers to the module weakly and finds
  // it gone, so there is neither a run nor an error.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(MessageBoxTest, ButtonsRunTheActionTheirNameHeldAtInitialisation) {
  int replaced = 0, btn1 = 0;
  // The replacement is written under the action's own name, before `do_modal`, and the button
  // picks it up when it is bound.
  open({{"btn1_text", Value("Ok")},
        {"btn1_callback", counting(btn1)},
        {"on_btn1_action", counting(replaced)}});
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(btn1, 0) << "the replacement runs instead of the module's action";
  // Closing is part of the module's own action, so a replacement that does not close the box
  // leaves it open.
  EXPECT_TRUE(open_now());
  host().ui().back("ui_message_box");

  int late = 0;
  auto d = open({{"btn1_text", Value("Ok")}, {"btn1_callback", counting(btn1)}});
  // Comes after `do_modal`, when the button already holds the function it looked up; changing the
  // name in the environment does not change the widget.
  d->scripting_object().set("on_btn1_action", counting(late));
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(late, 0) << "written after initialisation: not what the button runs";
  EXPECT_EQ(btn1, 1);
}

// --- Sale countdown ------------------------------------------------------------

TEST_F(MessageBoxTest, SaleCountsDownAndClosesTheBoxAtItsEnd) {
  // Set before the box opens, because the module asks whether the sale is active once, during
  // initialisation.
  host().host_config().tools_sale_active = true;
  const double now = layer().host().native().get_server_time_sec();
  int btn1 = 0, closed = 0;
  // The sale end is given as a text on purpose, so that the number parsing is covered as well; the
  // next test passes a number.
  open({{"btn1_text", Value("Buy")},
        {"btn1_callback", counting(btn1)},
        {"close_button_callback", counting(closed)},
        {"sale_end", Value(script::number_to_text(now + 2))}});
  EXPECT_TRUE(visible("sale_time_left_label"));
  sim().tick();
  // With 2 seconds left and nothing shown yet, the difference from the starting value of 0 is
  // large enough for a write at the first tick.
  EXPECT_EQ(caption("sale_time_left_label"), "Time left: 00:00:02");
  sim().ticks(18);  // 0.95 s
  // The opening does not write the caption, so the single line is the one from the first tick;
  // these 18 ticks stay below a whole second of change.
  EXPECT_EQ(lines("set sale_time_left_label.caption").size(), 1u) << "written when it changes";
  sim().tick();  // 1 s
  // The remaining time has gone from 2 to 1, a difference of exactly 1, which is enough for the
  // next write.
  EXPECT_EQ(caption("sale_time_left_label"), "Time left: 00:00:01");
  sim().ticks(19);  // 1.95 s
  EXPECT_TRUE(open_now());
  EXPECT_EQ(closed, 0);
  sim().tick();  // 2 s: the sale has ended
  EXPECT_FALSE(open_now());
  // The end of the sale takes the path of the close action, so the close callback runs and the
  // button's does not.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(btn1, 0);
  EXPECT_EQ(lines("print [ui_message_box] sale ended").size(), 1u);
  sim().ticks(3);
  // Further ticks find the box gone, so the callback count stays at one.
  EXPECT_EQ(closed, 1);
}

TEST_F(MessageBoxTest, ASaleThatHasAlreadyEndedClosesTheBoxAtTheFirstTick) {
  host().host_config().tools_sale_active = true;
  const double now = layer().host().native().get_server_time_sec();
  int closed = 0;
  // The end lies 10 seconds back but is greater than 0, so the countdown counts as active at
  // opening and the first tick closes the box.
  open({{"btn1_text", Value("Buy")},
        {"close_button_callback", counting(closed)},
        {"sale_end", Value(now - 10)}});
  EXPECT_TRUE(open_now());
  sim().tick();
  EXPECT_FALSE(open_now());
  EXPECT_EQ(closed, 1);
  // The journal joins the printed values with tabs. The current time still equals `now`, as the
  // server clock has not moved on by the first tick.
  EXPECT_EQ(lines("print [ui_message_box] sale ended\t" + script::number_to_text(now - 10) +
                  "\tcurrent time\t" + script::number_to_text(now))
                .size(),
            1u);
}

TEST_F(MessageBoxTest, NoCountdownWithoutAnActiveSale) {
  struct Row {
    const char* name;
    bool framework_game, sale_active;
    Value sale_end;
  };
  // Each row takes away one condition of the countdown. Where a sale end of 1 is given it lies in
  // the past, so a countdown started by mistake would close the box at the first tick.
  const Row rows[] = {
      {"no framework game", false, true, Value(1.0)},
      {"tools sale not active", true, false, Value(1.0)},
      {"no sale end", true, true, Value()},
      {"a sale end of 0", true, true, Value(0)},
      {"a text that holds no number", true, true, Value("soon")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both switches are written for each row, so nothing carries over from the row before.
    host().host_config().framework_game = row.framework_game;
    host().host_config().tools_sale_active = row.sale_active;
    int closed = 0;
    open({{"btn1_text", Value("Buy")},
          {"close_button_callback", counting(closed)},
          {"sale_end", row.sale_end}});
    sim().ticks(3);
    EXPECT_TRUE(open_now()) << "a past sale end would have closed it";
    EXPECT_FALSE(visible("sale_time_left_label"));
    EXPECT_EQ(closed, 0);
    host().ui().back("ui_message_box");
  }
}

// --- Missing widgets ---------------------------------------------------------

TEST_F(MessageBoxTest, MissingWidgetsAreLoggedAndSkipped) {
  // The layer has already started, so the layout is replaced in the running host's configuration.
  // It keeps one button with its label, the least a press needs.
  host().host_config().layouts["ui_message_box"] =
      sim::LayoutDecl{{widget("btn0_red", {}, hidden(), {widget("btn0_red_text")})}};
  int runs = 0;
  auto d = open({{"dlg_text", Value("Body")},
                 {"btn1_text", Value("Ok")},
                 {"btn1_callback", counting(runs)},
                 {"items_list_image", Value(images(2))}});
  ASSERT_NE(d, nullptr);
  for (const char* tag :
       {"text_area", "text", "btn1_green", "sale_time_left_label", "message_box_spinboard"}) {
    EXPECT_TRUE(journal().contains(std::string("print [ui_message_box] not found ") + tag)) << tag;
  }
  EXPECT_EQ(visible_buttons(), std::vector<std::string>{"btn0_red"});
  // The button still works, as its setup does not depend on the widgets that are missing.
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(MessageBoxTest, AlertFormWithoutItsTemplatesKeepsItsSize) {
  sim::LayoutDecl layout = message_box_layout();
  // The erased template is the first entry of `message_box_layout`; moving entries there would
  // remove another widget.
  layout.widgets.erase(layout.widgets.begin());  // the with-title template
  host().host_config().layouts["ui_message_box"] = layout;
  auto d = open({{"dlg_title", Value("News")}});
  // The other templates are still present, yet nothing moves: the resize gives up before its first
  // change, so the area keeps its layout rect as well.
  expect_rect(d->rect().value_or(host::Rect{}), {0, 0, 800, 600});
  expect_rect(rect("text_area"), {40, 100, 500, 200});
  EXPECT_EQ(d->get("dialog_type").as_number(), 2);
  EXPECT_TRUE(journal().contains(
      "print [ui_message_box] not found message_box_without_spinboard_rect_widget"));
}

TEST_F(MessageBoxTest, OnTheTopDesktop) {
  // Creates the dialog by hand because `open` is tied to the ordinary desktop. The order is the
  // same: create, write the parameters, then `do_modal`.
  auto d = layer().host().cclasses().create_scriptable_dialog(
      layer().host().framework().windows().top_desktop(), "ui_message_box.lua");
  ASSERT_NE(d, nullptr);
  int runs = 0;
  d->scripting_object().set("btn1_text", Value("Ok"));
  d->scripting_object().set("btn1_callback", counting(runs));
  d->do_modal();
  ASSERT_TRUE(host().ui().press("btn0_red"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(host().ui().find_dialog("ui_message_box"), nullptr);
}

}  // namespace
}  // namespace moravale::ui
