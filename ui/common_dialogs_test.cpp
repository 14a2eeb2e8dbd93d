// The yes/no question and the missing-resources offer on the simulated host:
// what they show, their strips and item places, and that exactly one of
// their buttons acts.
#include "ui/common_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "sim/services.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using script::Value;

// Builds one widget declaration for a layout. Children come before the rectangle in the parameter
// order, so a childless widget with a rectangle passes {} first. Without a rectangle the
// declaration holds nullopt, as for the text and button widgets here.
sim::WidgetDecl widget(std::string tag, std::vector<sim::WidgetDecl> children = {},
                       std::optional<std::vector<double>> rect = std::nullopt) {
  return sim::WidgetDecl{std::move(tag), std::move(rect), {}, std::move(children)};
}

// Entries are pushed in brace order, so the first becomes entry 1, which is where the dialogs
// start reading. An empty brace list gives an empty table rather than nil, and the dialogs tell
// these apart: an empty table passes the null check and is then rejected by its length.
Value list(std::initializer_list<Value> items) {
  auto t = script::Table::make();
  for (const Value& v : items) t->push(v);
  return Value(t);
}

// The order is part of the contract: item_image reads the picture from entry 1 and item_info reads
// the type name from entry 2.
Value item_pair(std::string_view image, std::string_view type_name) {
  return list({Value(image), Value(type_name)});
}

// Builds a table with named fields, used here for the host's object infos. The dialogs read
// product_name for the pop-up text and shed_department for the hint about orders.
Value record(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return Value(t);
}

// The yes/no layout: the strip is one cell (50) wide inside a content area
// nine cells wide.
sim::LayoutDecl yes_no_layout(bool with_no_button = true) {
  // The strip's layout width doubles as the cell width, because set_up_strip reads the rectangle
  // before it resizes the strip. With 50 and 450 the strip may grow to 450 - 50 = 400.
  sim::LayoutDecl layout{{
      widget("text"),
      widget("text_without_spinboard"),
      widget("btn_yes", {widget("btn_yes_text")}),
      widget("content_widget", {widget("spinboard", {}, std::vector<double>{0, 0, 50, 50})},
             std::vector<double>{0, 0, 450, 100}),
  }};
  // The no button can be left out because the dialog wires its buttons only when it finds both of
  // them.
  if (with_no_button) layout.widgets.push_back(widget("btn_no", {widget("btn_no_text")}));
  return layout;
}

// Places for one to five missing items.
sim::LayoutDecl not_enough_layout() {
  sim::LayoutDecl layout{{
      widget("text_top_1"),
      widget("text_top_2"),
      widget("text_bottom"),
      widget("btn", {widget("count_lbl"), widget("buy_lbl")}),
  }};
  // Place n gets n slots, and the slot tags start again at resource_1 in each place. A slot
  // therefore has to be searched for inside its place and not from the dialog. There is no
  // resources_6, which the test with six items relies on.
  for (int n = 1; n <= 5; ++n) {
    sim::WidgetDecl place = widget("resources_" + std::to_string(n));
    for (int i = 1; i <= n; ++i) place.children.push_back(widget("resource_" + std::to_string(i)));
    layout.widgets.push_back(place);
  }
  return layout;
}

// Opens the dialogs through the same host calls as an opener and watches them in two ways:
// `events` holds what the opener's callbacks noted, and the journal holds what the simulated host
// was asked to do. Most checks compare journal lines by their prefix.
class CommonDialogsTest : public testing::SimLayerTest {
 protected:
  // The host has to be started before its configuration is filled in. Clearing the journal comes
  // last, so that start-up lines don't count in the tests' expectations. A test may still replace
  // a layout or string afterwards, as long as it does so before it opens the dialog.
  void SetUp() override {
    start();
    auto& cfg = host().host_config();
    cfg.layouts["ui_yes_no_dlg"] = yes_no_layout();
    cfg.layouts["ui_yes_no_dlg_cell"] =
        sim::LayoutDecl{{widget("cell_image"), widget("cell_image_touch")}};
    cfg.layouts["ui_not_enough_resources"] = not_enough_layout();
    cfg.layouts["ui_not_enough_resources_cell"] = sim::LayoutDecl{
        {widget("cell_image"), widget("counter_label"), widget("cell_image_touch")}};
    cfg.object_infos["wheat"] =
        record({{"product_name", Value("Wheat")}, {"shed_department", Value("barn")}});
    cfg.object_infos["corn"] =
        record({{"product_name", Value("Corn")}, {"shed_department", Value("barn")}});
    // The one type whose shed_department is "horseshoes", the value that replaces the caption of
    // text_top_1. No info is registered for "ghost", which the tests use as the unknown item.
    cfg.object_infos["crystal"] =
        record({{"product_name", Value("Crystal")}, {"shed_department", Value("horseshoes")}});
    journal().clear();
  }

  // Opens a dialog as the layer's openers do: create on the desktop, write
  // the parameters, set the tag, show.
  void open(std::string_view module_file, const std::function<void(script::Env&)>& params,
            std::string_view tag = "") {
    auto d = layer().host().cclasses().create_scriptable_dialog(
        layer().host().framework().windows().desktop(), module_file);
    // A fatal assertion in a helper leaves just this helper, not the test that called it; here it
    // keeps the lines below from using a null dialog.
    ASSERT_NE(d, nullptr);
    // The parameters must be in the environment before do_modal, since on_init_dialog reads them
    // while it builds the dialog. A value written later would miss the captions, the strip and the
    // item slots.
    params(d->scripting_object());
    if (!tag.empty()) d->set("tag", Value(tag));
    d->do_modal();
  }

  std::shared_ptr<sim::SimDialog> find(std::string_view tag) {
    return host().ui().find_dialog(tag);
  }

  // A callback that notes its name and whether the dialog `tag` was still
  // open when it ran.
  Value noting(std::string name, std::string tag) {
    // The lookup by tag happens when the callback runs, not when it is made, so the note tells the
    // order of callback and destruction: "yes after destruction" for an answer, "close while open"
    // for the frame's button. The function captures the fixture and must not outlive it.
    return Value(script::Function([this, name, tag](script::Args) {
      events.push_back(name + (find(tag) ? " while open" : " after destruction"));
      return Value();
    }));
  }

  // Returns null both when the dialog is gone and when it has no such widget, so callers that need
  // the widget must check.
  std::shared_ptr<host::Widget> child(std::string_view dialog_tag, std::string_view tag) {
    auto d = find(dialog_tag);
    return d ? d->find_child(tag, true) : nullptr;
  }
  // A missing widget yields a text instead of nil. An is_nil() check on the result therefore fails
  // for a mistyped tag, rather than passing as if the property were merely unset.
  Value prop(std::string_view dialog_tag, std::string_view tag, std::string_view property) {
    auto w = child(dialog_tag, tag);
    return w ? w->get(property) : Value("<missing widget>");
  }
  // Runs a widget's action function as the host does, inside one host call.
  static void run(const std::shared_ptr<host::Widget>& w, std::string_view action = "action") {
    // These assertions end the helper, not the calling test. They also catch an action that was
    // never wired, since an unset property gives an empty function.
    ASSERT_NE(w, nullptr);
    script::Function f = w->get(action).as_function();
    ASSERT_TRUE(f) << action;
    f();
  }

  // Filled by the callbacks from noting(), in the order they ran. Tests that loop over rows and
  // compare it clear it at the start of each row, because the fixture lives for the whole test.
  std::vector<std::string> events;
};

// ------------------------------------------------------------------ yes/no

void yes_no_params(script::Env& env) {
  // Sets texts but no callbacks, so a test that passes this function unchanged also covers a
  // dialog with nothing to call back.
  env.set("dlg_text", Value("Use the last wheat?"));
  env.set("btn1_text", Value("Yes"));
  env.set("btn2_text", Value("No"));
  // Written by openers, read by nobody.
  env.set("dlg_title", Value("ATTENTION!"));
  env.set("btn1_ok_type", Value(true));
  env.set("with_close", Value(true));
}

TEST_F(CommonDialogsTest, YesNoWithoutPicturesAsksWithoutTheStrip) {
  struct Row {
    const char* name;
    // nullopt leaves the parameter unset, while the other row sets a table of length 0. Both must
    // end in the branch without the strip.
    std::optional<Value> images;
  };
  const Row rows[] = {
      {"no picture list", std::nullopt},
      {"an empty picture list", list({})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    open("ui_yes_no_dlg.lua", [&](script::Env& env) {
      yes_no_params(env);
      if (row.images) env.set("items_list_image", *row.images);
    });
    EXPECT_EQ(prop("ui_yes_no_dlg", "text", "visible").as_bool(), false);
    EXPECT_EQ(prop("ui_yes_no_dlg", "text_without_spinboard", "visible").as_bool(), true);
    EXPECT_EQ(prop("ui_yes_no_dlg", "text_without_spinboard", "caption").as_string(),
              "Use the last wheat?");
    EXPECT_EQ(prop("ui_yes_no_dlg", "btn_yes_text", "caption").as_string(), "Yes");
    EXPECT_EQ(prop("ui_yes_no_dlg", "btn_no_text", "caption").as_string(), "No");
    // No on_create and no write to the spinboard show that set_up_strip was not entered. The
    // question goes to one text widget alone, so the hidden one must get no caption either.
    EXPECT_TRUE(lines("on_create").empty());
    EXPECT_TRUE(lines("set spinboard").empty());
    EXPECT_TRUE(lines("set text.caption").empty());
    EXPECT_TRUE(lines("print").empty());
    // Closed before the next row opens another dialog under the same tag; otherwise the lookups by
    // tag could meet the old one.
    ASSERT_TRUE(host().ui().close("ui_yes_no_dlg"));
  }
}

TEST_F(CommonDialogsTest, YesNoStripGrowsWithThePicturesAndStandsCentred) {
  struct Row {
    const char* name;
    int pictures;
    // Expected x, y, width and height. The width is min(50 * pictures, 400) and x is (450 - width)
    // / 2: ten pictures want 500, get 400 and start at 25; three get 150 and start at 150; one
    // gets 50 and starts at 200. y and height stay as the layout gives them.
    std::vector<double> rect;
  };
  // Cells are 50 wide and the content area 450: the strip leaves one cell free.
  const Row rows[] = {
      {"ten pictures in an area nine cells wide", 10, {25, 0, 400, 50}},
      {"eight pictures fill the most it may", 8, {25, 0, 400, 50}},
      {"three pictures", 3, {150, 0, 150, 50}},
      {"one picture", 1, {200, 0, 50, 50}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    auto images = script::Table::make();
    for (int i = 0; i < row.pictures; ++i) images->push(Value("pic" + std::to_string(i) + ".png"));
    open("ui_yes_no_dlg.lua", [&](script::Env& env) {
      yes_no_params(env);
      env.set("items_list_image", Value(images));
    });
    EXPECT_EQ(prop("ui_yes_no_dlg", "text", "visible").as_bool(), true);
    EXPECT_EQ(prop("ui_yes_no_dlg", "text", "caption").as_string(), "Use the last wheat?");
    EXPECT_EQ(prop("ui_yes_no_dlg", "text_without_spinboard", "visible").as_bool(), false);
    EXPECT_TRUE(lines("set text_without_spinboard.caption").empty());
    // Comparing the whole list proves that on_create ran once and that the delegate was already
    // attached, as the cell count comes from it. The count isn't capped by the width: ten pictures
    // make ten cells in a strip eight cells wide.
    EXPECT_EQ(lines("on_create"), std::vector<std::string>{"on_create spinboard cells=" +
                                                           std::to_string(row.pictures)});
    auto rect = host::rect_of(prop("ui_yes_no_dlg", "spinboard", "rect"));
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ((std::vector<double>{rect->x, rect->y, rect->w, rect->h}), row.rect);
    // Made visible last, after the cells and the size.
    const auto sets = lines("set spinboard.");
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back(), "set spinboard.visible = true");
    ASSERT_TRUE(host().ui().close("ui_yes_no_dlg"));
  }
}

TEST_F(CommonDialogsTest, YesNoStripWithoutContentAreaKeepsItsSize) {
  // A reference into the host's configuration, so the assignment below changes the layout that the
  // next open loads. The spinboard now stands directly in the dialog and there is no
  // content_widget.
  auto& layout = host().host_config().layouts["ui_yes_no_dlg"];
  layout = sim::LayoutDecl{{widget("text"), widget("text_without_spinboard"),
                            widget("spinboard", {}, std::vector<double>{0, 0, 50, 50}),
                            widget("btn_yes", {widget("btn_yes_text")}),
                            widget("btn_no", {widget("btn_no_text")})}};
  open("ui_yes_no_dlg.lua", [&](script::Env& env) {
    yes_no_params(env);
    env.set("items_list_image", list({Value("a.png"), Value("b.png")}));
  });
  // With no content area to measure, the resize is skipped as a whole. The exact list shows it: a
  // write of the rectangle would add a second line. The strip is still filled and made visible.
  EXPECT_EQ(lines("set spinboard."), std::vector<std::string>{"set spinboard.visible = true"});
  EXPECT_EQ(lines("on_create"), std::vector<std::string>{"on_create spinboard cells=2"});
}

TEST_F(CommonDialogsTest, YesNoCellsShowTheirPictureAndItemPopUp) {
  open("ui_yes_no_dlg.lua", [&](script::Env& env) {
    yes_no_params(env);
    env.set("items_list_image", list({Value("wheat.png"), Value("ghost.png")}));
    env.set("list_images_and_name",
            list({item_pair("wheat.png", "wheat"), item_pair("ghost.png", "ghost")}));
  });
  // The list of created cells belongs to the simulated widget, not to the host interface, hence
  // the cast.
  auto strip = std::dynamic_pointer_cast<sim::SimWidget>(child("ui_yes_no_dlg", "spinboard"));
  ASSERT_NE(strip, nullptr);
  const auto& cells = strip->cells();
  ASSERT_EQ(cells.size(), 2u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i]->parent(), strip) << "a child of the strip";
    EXPECT_EQ(cells[i]->tag(), "ui_yes_no_dlg_cell");
  }
  EXPECT_EQ(cells[0]->find_child("cell_image")->get("texture_name").as_string(), "wheat.png");
  EXPECT_EQ(cells[1]->find_child("cell_image")->get("texture_name").as_string(), "ghost.png");
  EXPECT_EQ(lines("set_ready_progress_as_indicator cell_image").size(), 2u);
  // One line in total: the known item logs nothing, and the unknown one is looked up once, when
  // its cell is made. Its picture is shown all the same.
  EXPECT_EQ(lines("print"), std::vector<std::string>{"print not found object info ghost"});

  auto touch = cells[0]->find_child("cell_image_touch");
  journal().clear();
  // Each step is a host call of its own, as separate touch events would be. Releasing and moving
  // off share one hide action, so the journal must show one show_popup followed by two hide_popup
  // lines. The expected text has the record's fields sorted by key, not in the order
  // bind_item_popup sets them.
  host().ui().dispatch([&] { run(touch, "press_action"); });
  host().ui().dispatch([&] { run(touch, "release_action"); });
  host().ui().dispatch([&] { run(touch, "move_action"); });
  EXPECT_EQ(
      lines("dialogs."),
      (std::vector<std::string>{
          "dialogs.show_popup cell_image_touch "
          "{alert_level=1,alert_text=\"Wheat\",is_top_desktop=true,posture=0,type_name=\"wheat\"}",
          "dialogs.hide_popup", "dialogs.hide_popup"}));
  // The unknown item gets no pop-up.
  EXPECT_TRUE(cells[1]->find_child("cell_image_touch")->get("press_action").is_nil());
}

TEST_F(CommonDialogsTest, YesNoCellsWithoutNamesHaveNoPopUps) {
  open("ui_yes_no_dlg.lua", [&](script::Env& env) {
    yes_no_params(env);
    env.set("items_list_image", list({Value("wheat.png")}));
  });
  auto strip = std::dynamic_pointer_cast<sim::SimWidget>(child("ui_yes_no_dlg", "spinboard"));
  ASSERT_EQ(strip->cells().size(), 1u);
  EXPECT_TRUE(strip->cells()[0]->find_child("cell_image_touch")->get("press_action").is_nil());
  // Without list_images_and_name the delegate passes a null info and never calls item_info, so a
  // missing name list isn't reported as an unknown item.
  EXPECT_TRUE(lines("print").empty());
}

enum class Press { yes, no, close };

TEST_F(CommonDialogsTest, YesNoOnlyTheFirstAnswerActs) {
  struct Row {
    const char* name;
    std::vector<Press> presses;
    std::vector<std::string> events;
    // 1 exactly where close is the first press: on_close hides the item pop-up, while the yes and
    // no answers leave it alone.
    int hidden_popups;
  };
  // All presses arrive within one host call, before the dialog is destroyed.
  const Row rows[] = {
      {"yes", {Press::yes}, {"yes after destruction"}, 0},
      {"no", {Press::no}, {"no after destruction"}, 0},
      {"close", {Press::close}, {"close while open"}, 1},
      {"yes twice", {Press::yes, Press::yes}, {"yes after destruction"}, 0},
      {"no then yes", {Press::no, Press::yes}, {"no after destruction"}, 0},
      {"yes then close", {Press::yes, Press::close}, {"yes after destruction"}, 0},
      {"close then yes", {Press::close, Press::yes}, {"close while open"}, 1},
      {"close then no", {Press::close, Press::no}, {"close while open"}, 1},
      {"close twice", {Press::close, Press::close}, {"close while open"}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events.clear();
    open(
        "ui_yes_no_dlg.lua",
        [&](script::Env& env) {
          yes_no_params(env);
          env.set("btn1_callback", noting("yes", "ui_yes_no_dlg"));
          env.set("btn2_callback", noting("no", "ui_yes_no_dlg"));
          env.set("close_button_callback", noting("close", "ui_yes_no_dlg"));
        },
        "ui_yes_no_dlg");
    auto d = find("ui_yes_no_dlg");
    ASSERT_NE(d, nullptr);
    // The widgets are fetched before any press, so that the later presses in a row still reach the
    // same buttons. The close action sits on the dialog itself, not on a child.
    auto yes = d->find_child("btn_yes");
    auto no = d->find_child("btn_no");
    journal().clear();
    host().ui().dispatch([&] {
      for (Press p : row.presses) {
        if (p == Press::yes) run(yes);
        if (p == Press::no) run(no);
        if (p == Press::close) run(d, "close_button_action");
      }
    });
    d.reset();
    EXPECT_EQ(events, row.events);
    // The closing_ flag lets the first press through and turns away the rest. Without it, "yes
    // twice" would ask for the destruction twice.
    EXPECT_EQ(lines("delay_destroy_dialog").size(), 1u);
    EXPECT_EQ(lines("dialogs.hide_popup").size(), static_cast<std::size_t>(row.hidden_popups));
    EXPECT_EQ(find("ui_yes_no_dlg"), nullptr);
    EXPECT_TRUE(lines("error:").empty());
  }
}

TEST_F(CommonDialogsTest, YesNoPressedOnTheHostRunsTheCallbackAfterDestruction) {
  open("ui_yes_no_dlg.lua", [&](script::Env& env) {
    yes_no_params(env);
    env.set("btn1_callback", noting("yes", "ui_yes_no_dlg"));
  });
  ASSERT_TRUE(host().ui().press("btn_yes"));
  EXPECT_EQ(events, std::vector<std::string>{"yes after destruction"});
  EXPECT_TRUE(lines("play_sound").empty()) << "no sound";
  const auto& l = journal().lines();
  // Both iterators point into the same list of lines, so the smaller one is the earlier line. They
  // are found and compared before the next press, because new journal lines could invalidate them.
  auto destroyed = std::find(l.begin(), l.end(), "destroyed ui_yes_no_dlg");
  auto ran = std::find(l.begin(), l.end(), "run destroy_callback of ui_yes_no_dlg");
  ASSERT_NE(destroyed, l.end());
  EXPECT_LT(destroyed, ran);
  // Gone: nothing is left to press or close.
  EXPECT_FALSE(host().ui().press("btn_yes"));
  EXPECT_FALSE(host().ui().close("ui_yes_no_dlg"));
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(CommonDialogsTest, YesNoAnswersWithoutCallbacksOnlyClose) {
  // An answer always installs a destroy callback, which checks for an empty function before
  // calling it. The close button has a check of its own in run_close_button_callback, covered by
  // the third dialog below.
  for (std::string_view button : {"btn_yes", "btn_no"}) {
    SCOPED_TRACE(button);
    open("ui_yes_no_dlg.lua", yes_no_params);
    ASSERT_TRUE(host().ui().press(button));
    EXPECT_EQ(find("ui_yes_no_dlg"), nullptr);
  }
  open("ui_yes_no_dlg.lua", yes_no_params);
  ASSERT_TRUE(host().ui().close("ui_yes_no_dlg"));
  EXPECT_EQ(find("ui_yes_no_dlg"), nullptr);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(CommonDialogsTest, YesNoReplacedActionIsWhatTheButtonRuns) {
  open("ui_yes_no_dlg.lua", [&](script::Env& env) {
    yes_no_params(env);
    env.set("btn1_callback", noting("yes", "ui_yes_no_dlg"));
    // The button was given the name on_btn_yes_action rather than the method, so the environment's
    // entry decides what runs. The replacement takes over the whole answer: btn1_callback isn't
    // called, and the dialog stays open unless the replacement closes it.
    env.set("on_btn_yes_action", noting("replacement", "ui_yes_no_dlg"));
  });
  ASSERT_TRUE(host().ui().press("btn_yes"));
  EXPECT_EQ(events, std::vector<std::string>{"replacement while open"});
  EXPECT_NE(find("ui_yes_no_dlg"), nullptr);
}

TEST_F(CommonDialogsTest, YesNoWithoutBothButtonsWiresNeither) {
  host().host_config().layouts["ui_yes_no_dlg"] = yes_no_layout(/*with_no_button=*/false);
  open("ui_yes_no_dlg.lua", yes_no_params);
  // The yes button does exist here, since prop() would return a text for a missing widget. It is
  // left without action and caption because its partner wasn't found.
  EXPECT_TRUE(prop("ui_yes_no_dlg", "btn_yes", "action").is_nil());
  EXPECT_TRUE(lines("set btn_yes_text").empty());
  // The frame's close button still closes it.
  ASSERT_TRUE(host().ui().close("ui_yes_no_dlg"));
  EXPECT_EQ(find("ui_yes_no_dlg"), nullptr);
}

// ------------------------------------------------------- missing resources

constexpr std::string_view kBuyForGold = "buy_for_gold";

// `n` missing items: the first of type `first`, the rest wheat.
Value items_of(int n, std::string_view first = "wheat") {
  // For example, items_of(3, "crystal") gives crystal, wheat, wheat, each with the picture
  // "<type>.png". The first type can be chosen because the dialog inspects the first item alone
  // for the hint about orders.
  auto t = script::Table::make();
  for (int i = 1; i <= n; ++i) {
    const std::string_view type = i == 1 ? first : "wheat";
    t->push(item_pair(std::string(type) + ".png", type));
  }
  return Value(t);
}

TEST_F(CommonDialogsTest, NotEnoughTextsFollowTheNumberOfItems) {
  struct Row {
    const char* name;
    int items;
    bool top_1_and_bottom;
  };
  // The rows sit on both sides of the limit: four items are not more than kItemsWithBottomText and
  // keep the bottom text, five are and switch to text_top_2.
  const Row rows[] = {
      {"one item", 1, true},
      {"four items", 4, true},
      {"five items", 5, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open(
        "ui_not_enough_resources.lua",
        [&](script::Env& env) { env.set("list_images_and_name", items_of(row.items)); },
        kBuyForGold);
    EXPECT_EQ(prop(kBuyForGold, "text_top_1", "visible").as_bool(), row.top_1_and_bottom);
    EXPECT_EQ(prop(kBuyForGold, "text_bottom", "visible").as_bool(), row.top_1_and_bottom);
    EXPECT_EQ(prop(kBuyForGold, "text_top_2", "visible").as_bool(), !row.top_1_and_bottom);
    EXPECT_EQ(find(kBuyForGold)->get("caption").as_string(), "Something's missing!");
    ASSERT_TRUE(host().ui().close(std::string(kBuyForGold)));
  }
}

TEST_F(CommonDialogsTest, NotEnoughWithoutItemsLeavesTheTextsAlone) {
  open(
      "ui_not_enough_resources.lua", [](script::Env&) {}, kBuyForGold);
  // The prefix covers all three texts. Without the item list the dialog skips both the choice of
  // texts and the slots, but the caption was set before that and must still be there.
  EXPECT_TRUE(lines("set text_").empty());
  EXPECT_TRUE(lines("build_from_resource").empty());
  EXPECT_EQ(find(kBuyForGold)->get("caption").as_string(), "Something's missing!");
}

TEST_F(CommonDialogsTest, NotEnoughHorseshoesFirstSuggestsOrders) {
  struct Row {
    const char* name;
    Value items;
    std::vector<std::string> caption_lines;
    std::vector<std::string> log;
  };
  // A crystal in second place changes nothing, as the shed is read from the first item. With an
  // unknown first item there is no info to read the shed from, so the caption stays as the layout
  // has it.
  const Row rows[] = {
      {"crystal first",
       items_of(2, "crystal"),
       {"set text_top_1.caption = You can try to get crystals fulfilling orders"},
       {}},
      {"crystal second",
       list({item_pair("wheat.png", "wheat"), item_pair("crystal.png", "crystal")}),
       {},
       {}},
      {"unknown first", items_of(2, "ghost"), {}, {"print not found object info ghost"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    open(
        "ui_not_enough_resources.lua",
        [&](script::Env& env) { env.set("list_images_and_name", row.items); }, kBuyForGold);
    EXPECT_EQ(lines("set text_top_1.caption"), row.caption_lines);
    EXPECT_EQ(lines("print"), row.log) << "each unknown item is logged once";
    ASSERT_TRUE(host().ui().close(std::string(kBuyForGold)));
  }
}

TEST_F(CommonDialogsTest, NotEnoughHorseshoesTextIsLocalised) {
  // The strings are loaded while the dialog is being built, so they must be configured before
  // open. Keys without an entry fall back to the English text in the code.
  host().host_config().strings["*MoraNotEnoughCrystalsGetOnOrders"] = "Orders give crystals";
  host().host_config().strings["*TolvCraftLackOfResourcesTitle"] = "Missing!";
  open(
      "ui_not_enough_resources.lua",
      [&](script::Env& env) { env.set("list_images_and_name", items_of(1, "crystal")); },
      kBuyForGold);
  EXPECT_EQ(prop(kBuyForGold, "text_top_1", "caption").as_string(), "Orders give crystals");
  EXPECT_EQ(find(kBuyForGold)->get("caption").as_string(), "Missing!");
}

TEST_F(CommonDialogsTest, NotEnoughItemsFillTheSlotsOfTheirPlace) {
  open(
      "ui_not_enough_resources.lua",
      [&](script::Env& env) {
        env.set("list_images_and_name",
                list({item_pair("wheat.png", "wheat"), item_pair("ghost.png", "ghost"),
                      item_pair("corn.png", "corn")}));
        // The last count is a number on purpose: the dialog hands the value to the label
        // unconverted, which is why the check below compares to_text() and not as_string().
        env.set("items_list_text", list({Value("2"), Value("5"), Value(1)}));
      },
      kBuyForGold);
  auto place = child(kBuyForGold, "resources_3");
  ASSERT_NE(place, nullptr);
  const char* images[] = {"wheat.png", "ghost.png", "corn.png"};
  const char* counts[] = {"2", "5", "1"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    auto slot = place->find_child("resource_" + std::to_string(i + 1));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->find_child("cell_image")->get("texture_name").as_string(), images[i]);
    EXPECT_EQ(slot->find_child("counter_label")->get("caption").to_text(), counts[i]);
  }
  EXPECT_EQ(lines("set_ready_progress_as_indicator cell_image").size(), 3u);
  EXPECT_EQ(lines("build_from_resource").size(), 3u) << "only the place for three is filled";
  // resources_2 has slots with the same tags as resources_3. Finding no picture in it shows that
  // the slot search stayed inside the chosen place.
  EXPECT_EQ(child(kBuyForGold, "resources_2")->find_child("cell_image"), nullptr);
  EXPECT_EQ(lines("print"), std::vector<std::string>{"print not found object info ghost"});

  // Known items have their pop-up on the top desktop; the unknown one none.
  auto corn_touch = place->find_child("resource_3")->find_child("cell_image_touch");
  journal().clear();
  host().ui().dispatch([&] { run(corn_touch, "press_action"); });
  host().ui().dispatch([&] { run(corn_touch, "release_action"); });
  host().ui().dispatch([&] { run(corn_touch, "move_action"); });
  EXPECT_EQ(
      lines("dialogs."),
      (std::vector<std::string>{
          "dialogs.show_popup cell_image_touch "
          "{alert_level=1,alert_text=\"Corn\",is_top_desktop=true,posture=0,type_name=\"corn\"}",
          "dialogs.hide_popup", "dialogs.hide_popup"}));
  EXPECT_TRUE(place->find_child("resource_2")
                  ->find_child("cell_image_touch")
                  ->get("press_action")
                  .is_nil());
}

TEST_F(CommonDialogsTest, NotEnoughCountsAreOptionalAndMissingSlotsSkipped) {
  auto& layout = host().host_config().layouts["ui_not_enough_resources"];
  // The place for two items lacks its second slot.
  for (auto& w : layout.widgets) {
    // Drops resource_2 from the place for two items, so the second item has nowhere to go. The
    // dialog skips it and carries on.
    if (w.tag == "resources_2") w.children.pop_back();
  }
  open(
      "ui_not_enough_resources.lua",
      [&](script::Env& env) { env.set("list_images_and_name", items_of(2)); }, kBuyForGold);
  EXPECT_EQ(
      lines("build_from_resource"),
      std::vector<std::string>{"build_from_resource ui_not_enough_resources_cell into resource_1"});
  // No items_list_text was given, so the count is nil and the label is left untouched instead of
  // being emptied.
  EXPECT_TRUE(lines("set counter_label").empty());
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(CommonDialogsTest, NotEnoughMoreItemsThanPlacesShowsNoItem) {
  open(
      "ui_not_enough_resources.lua",
      [&](script::Env& env) { env.set("list_images_and_name", items_of(6)); }, kBuyForGold);
  // Six items look for resources_6, which the layout lacks, and nothing is loaded. The choice of
  // texts doesn't depend on the place: 6 is above the limit of 4, so text_top_2 is shown.
  EXPECT_TRUE(lines("build_from_resource").empty());
  EXPECT_EQ(prop(kBuyForGold, "text_top_2", "visible").as_bool(), true);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(CommonDialogsTest, NotEnoughBuyButtonChoosesByTheBucksFlag) {
  struct Row {
    const char* name;
    // nullopt leaves the flag unset, which must choose the btn2 parameters just as false does.
    std::optional<bool> with_bucks;
    const char* event;
    const char* count_label;
  };
  const Row rows[] = {
      {"with bucks", true, "btn1 while open", "25 {mb_icon}"},
      {"flag absent", std::nullopt, "btn2 while open", "30 {mb_icon}"},
      {"flag false", false, "btn2 while open", "30 {mb_icon}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events.clear();
    open(
        "ui_not_enough_resources.lua",
        [&](script::Env& env) {
          // Both sets of parameters are given in each row, so a wrong choice shows up as the other
          // callback's name or price. One price is a text and the other a number; both must end up
          // in the label, where {mb_icon} is left in place.
          env.set("list_images_and_name", items_of(1));
          env.set("btn1_callback", noting("btn1", std::string(kBuyForGold)));
          env.set("btn2_callback", noting("btn2", std::string(kBuyForGold)));
          env.set("btn1_big_text", Value("25"));
          env.set("btn2_big_text", Value(30));
          if (row.with_bucks) env.set("btn1_with_bucks", Value(*row.with_bucks));
        },
        kBuyForGold);
    EXPECT_EQ(prop(kBuyForGold, "count_lbl", "caption").as_string(), row.count_label);
    EXPECT_EQ(prop(kBuyForGold, "buy_lbl", "caption").as_string(), "Buy");
    ASSERT_TRUE(host().ui().press("btn"));
    EXPECT_EQ(events, std::vector<std::string>{row.event})
        << "the callback runs before destruction";
    EXPECT_EQ(find(kBuyForGold), nullptr);
  }
}

TEST_F(CommonDialogsTest, NotEnoughPriceLabelIsLocalisedAndKeepsItsPlaceholderWithoutPrice) {
  struct Row {
    const char* name;
    std::optional<std::string> label;
    const char* count_label;
  };
  const Row rows[] = {
      {"default label", std::nullopt, "{count} {mb_icon}"},
      {"localised label", "for {count} {mb_icon}", "for {count} {mb_icon}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Configured strings stay for the following rows, so the row that expects the default label
    // has to come first.
    if (row.label) host().host_config().strings["*MoraSpecialOfferAccorns"] = *row.label;
    host().host_config().strings["*MoraBuy"] = "Get";
    open(
        "ui_not_enough_resources.lua",
        [&](script::Env& env) { env.set("btn1_with_bucks", Value(true)); }, kBuyForGold);
    EXPECT_EQ(prop(kBuyForGold, "count_lbl", "caption").as_string(), row.count_label);
    EXPECT_EQ(prop(kBuyForGold, "buy_lbl", "caption").as_string(), "Get");
    // No callback: the button only closes.
    ASSERT_TRUE(host().ui().press("btn"));
    EXPECT_EQ(find(kBuyForGold), nullptr);
  }
}

TEST_F(CommonDialogsTest, NotEnoughOnlyTheFirstOfBuyAndCloseActs) {
  struct Row {
    const char* name;
    std::vector<Press> presses;  // yes stands for the buy button
    std::vector<std::string> events;
    // As in the yes/no dialog, the pop-up is hidden by the close button and not by buying.
    int hidden_popups;
  };
  const Row rows[] = {
      {"buy", {Press::yes}, {"buy while open"}, 0},
      {"buy twice", {Press::yes, Press::yes}, {"buy while open"}, 0},
      {"buy then close", {Press::yes, Press::close}, {"buy while open"}, 0},
      {"close", {Press::close}, {"close while open"}, 1},
      {"close then buy", {Press::close, Press::yes}, {"close while open"}, 1},
      {"close twice", {Press::close, Press::close}, {"close while open"}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events.clear();
    open(
        "ui_not_enough_resources.lua",
        [&](script::Env& env) {
          env.set("list_images_and_name", items_of(1));
          env.set("btn1_with_bucks", Value(true));
          env.set("btn1_callback", noting("buy", std::string(kBuyForGold)));
          env.set("close_button_callback", noting("close", std::string(kBuyForGold)));
        },
        kBuyForGold);
    auto d = find(kBuyForGold);
    ASSERT_NE(d, nullptr);
    auto buy = d->find_child("btn");
    journal().clear();
    // One host call holds all the presses, so the second arrives while the dialog still exists and
    // closing_ has to stop it. The buy callback notes "while open" because on_buy calls it before
    // it requests the destruction.
    host().ui().dispatch([&] {
      for (Press p : row.presses) {
        if (p == Press::yes) run(buy);
        if (p == Press::close) run(d, "close_button_action");
      }
    });
    d.reset();
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(lines("delay_destroy_dialog").size(), 1u);
    EXPECT_EQ(lines("dialogs.hide_popup").size(), static_cast<std::size_t>(row.hidden_popups));
    EXPECT_EQ(find(kBuyForGold), nullptr);
    EXPECT_TRUE(lines("error:").empty());
  }
}

TEST_F(CommonDialogsTest, NotEnoughWithoutBuyButtonStillCloses) {
  auto& layout = host().host_config().layouts["ui_not_enough_resources"];
  // prepare_buy_button returns early when it finds no button. The close action is set after that
  // call in on_init_dialog, so it must not depend on the button being there.
  std::erase_if(layout.widgets, [](const sim::WidgetDecl& w) { return w.tag == "btn"; });
  open(
      "ui_not_enough_resources.lua",
      [&](script::Env& env) {
        env.set("btn1_with_bucks", Value(true));
        env.set("close_button_callback", noting("close", std::string(kBuyForGold)));
      },
      kBuyForGold);
  EXPECT_TRUE(lines("set count_lbl").empty());
  ASSERT_TRUE(host().ui().close(std::string(kBuyForGold)));
  EXPECT_EQ(events, std::vector<std::string>{"close while open"});
  EXPECT_EQ(find(kBuyForGold), nullptr);
}

}  // namespace
}  // namespace moravale::ui
