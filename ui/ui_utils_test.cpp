/*
 * Runs the widget and dialog helpers against a simulated host and checks them by widget
 * properties, dialog environments and the journal of host calls and log lines. The fixture
 * registers a small dialog module, starts the simulation and clears the journal, so a test begins
 * without the start-up lines. Several tests clear the journal again after their own preparation,
 * because exact line lists and counts depend on it. Host settings such as `offline` are switched
 * in mid-test to steer the helper's next call.
 */
#include "ui/ui_utils.h"

#include <gtest/gtest.h>

#include "core/layer.h"
#include "testing/sim_layer_test.h"
#include "ui/dialog_module.h"

namespace moravale::ui {
namespace {

// A dialog module that only records the parameters it was given.
class ParamsDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;
  // The parameter is read in the `on_init_dialog` handler, so the printed line shows whether
  // `open_dialog` wrote it into the environment early enough. Without parameters it prints
  // "price=nil".
  void install() override { bind("on_init_dialog", &ParamsDialog::on_init_dialog); }

 private:
  void on_init_dialog() { layer().print("[ui_market_sale] price=" + param("price").to_text()); }
};

class UiUtilsTest : public testing::SimLayerTest {
 protected:
  // The module and its bundle entry are put in place before `start`, and the journal is cleared
  // last so that start-up lines don't reach the tests.
  void SetUp() override {
    make();
    register_dialog_module<ParamsDialog>(layer().modules(), layer(), "ui_market_sale");
    host().bundle().add("ui_market_sale.lua", "ui_market_sale");
    sim().start();
    journal().clear();
  }
  UiUtils& ui() { return *layer().ui_utils(); }
  WidgetRef desktop() { return layer().host().framework().windows().desktop(); }
  WidgetRef top_desktop() { return layer().host().framework().windows().top_desktop(); }
  // A widget with children, built from a declared layout.
  WidgetRef panel() {
    // `label` has a known rectangle of 50 by 20 for the geometry checks, and `deep` sits inside
    // `box`, so finding it needs a search below the direct children.
    host().host_config().layouts["panel"] = sim::LayoutDecl{
        {sim::WidgetDecl{"label", std::vector<double>{0, 0, 50, 20}, {}, {}},
         sim::WidgetDecl{
             "box", std::nullopt, {}, {sim::WidgetDecl{"deep", std::nullopt, {}, {}}}}}};
    WidgetRef w = desktop()->create_child(host::Rect{0, 0, 300, 300});
    ui().load_content("panel", w);
    return w;
  }
};

TEST_F(UiUtilsTest, PropertiesOfDescendantsAtAnyDepth) {
  WidgetRef p = panel();
  ui().set_caption("deep", "hello", p);
  EXPECT_EQ(ui().get_prop("deep", "caption", p).to_text(), "hello");
  ui().show("label", false, p);
  EXPECT_EQ(ui().get_prop("label", "visible", p).as_bool(), false);
  // Nothing given for `on` must disable the widget, just as false does.
  ui().enable("label", std::nullopt, p);
  EXPECT_EQ(ui().get_prop("label", "disabled", p).as_bool(), true) << "nothing counts as false";
  ui().enable("label", true, p);
  EXPECT_EQ(ui().get_prop("label", "disabled", p).as_bool(), false);
}

TEST_F(UiUtilsTest, MissingWidgetsAndParentsAreLoggedAndSkipped) {
  WidgetRef p = panel();
  const script::Value missing = ui().get_prop("nothing", "caption", p);
  // Both checks are needed to tell an empty text from nil: it reads as a text, but not as a
  // number.
  EXPECT_EQ(missing.as_string(), "") << "the empty text, not nothing";
  EXPECT_FALSE(missing.as_number().has_value());
  journal().clear();
  // A null parent gives two lines, the first from `find_el` and the second from `set_prop`. The
  // tab in the second comes from printing the text and the tag as separate parts.
  ui().set_caption("title", "x", nullptr);
  EXPECT_EQ(lines("print"), (std::vector<std::string>{"print no parent for titlefound",
                                                      "print not found \ttitle"}));
}

TEST_F(UiUtilsTest, FindElWithAPrefixLogsAMissingWidgetInTheDialogsForm) {
  WidgetRef p = panel();
  journal().clear();
  ASSERT_NE(ui().find_el("deep", p, "[ui_some_dialog] "), nullptr);
  EXPECT_TRUE(lines("print").empty()) << "a found widget logs nothing";
  EXPECT_EQ(ui().find_el("nothing", p, "[ui_some_dialog] "), nullptr);
  // The missing parent adds its own line but no prefixed one, so the two failed look-ups leave two
  // lines in all.
  EXPECT_EQ(ui().find_el("nothing", nullptr, "[ui_some_dialog] "), nullptr);
  EXPECT_EQ(lines("print"), (std::vector<std::string>{"print [ui_some_dialog] not found nothing",
                                                      "print no parent for nothingfound"}));
}

TEST_F(UiUtilsTest, SetupPropertiesWritesOnlyWhatDiffers) {
  WidgetRef p = panel();
  ui().set_caption("label", "same", p);
  journal().clear();
  const host::Rect r{1, 2, 3, 4};
  // Each entry covers one rule: an equal caption is skipped while a rectangle is written, an
  // unknown tag is logged without stopping the rest, and a nil `visible` is left out.
  const WidgetProperties props[] = {
      {"label", {{"caption", script::Value("same")}, {"rect", host::to_value(r)}}},
      {"nowhere", {{"caption", script::Value("x")}}},
      {"deep", {{"caption", script::Value("new")}, {"visible", script::Value()}}},
  };
  ui().setup_properties(p, props);
  EXPECT_EQ(lines("set "), (std::vector<std::string>{"set label.rect = {1=1,2=2,3=3,4=4}",
                                                     "set deep.caption = new"}));
  EXPECT_TRUE(journal().contains("print not found nowhere"));
  // A list is always written again: two lists never count as equal.
  journal().clear();
  // The first entry alone, with nothing changed since the last call. The caption is equal and
  // skipped, so the single write is the rectangle, although its four numbers are the same.
  ui().setup_properties(p, std::span(props, 1));
  EXPECT_EQ(lines("set ").size(), 1u);
}

TEST_F(UiUtilsTest, OpenDialogOpensOnceAndCopiesParameters) {
  auto params = script::Table::make();
  params->set("price", script::Value(12));
  ui().open_dialog("ui_market_sale.lua", params.get());
  // The first line comes from the copying loop and the second from the dialog's own handler, which
  // proves the value arrived before the handler ran.
  EXPECT_TRUE(journal().contains("print key = price value = 12"));
  EXPECT_TRUE(journal().contains("print [ui_market_sale] price=12"));
  journal().clear();
  // The first dialog is still on the desktop under its module name, so this call must return
  // before it creates a dialog or copies parameters.
  ui().open_dialog("ui_market_sale.lua", params.get());
  EXPECT_TRUE(lines("create").empty()) << "already open: nothing is made";
  EXPECT_TRUE(lines("print key").empty());
}

TEST_F(UiUtilsTest, OpenDialogIsNotBlockedByTheTopDesktopAndTakesNoParameters) {
  // A widget with the dialog's tag on the overlay. The look-up in `open_dialog` covers the desktop
  // alone, so one dialog is still created.
  WidgetRef overlay = top_desktop()->create_child(host::Rect{});
  overlay->set("tag", script::Value("ui_market_sale"));
  journal().clear();
  ui().open_dialog("ui_market_sale.lua");
  EXPECT_EQ(lines("create ui_market_sale").size(), 1u);
  EXPECT_TRUE(journal().contains("print [ui_market_sale] price=nil"));
}

TEST_F(UiUtilsTest, BackButtonFlag) {
  ui().open_dialog("ui_market_sale.lua");
  ui().set_dont_close_dialog_by_back_button("ui_market_sale");
  auto d = host().ui().find_dialog("ui_market_sale");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->scripting_object().get("dont_close_by_back_button").truthy());
  // The dialog must survive the back button, which shows that the host acts on the flag set above.
  host().ui().back("ui_market_sale");
  EXPECT_NE(host().ui().find_dialog("ui_market_sale"), nullptr);
  ui().set_dont_close_dialog_by_back_button("ui_other");
  EXPECT_TRUE(journal().contains(
      "print [ui_utils.set_dont_close_dialog_by_back_button] dialog \tui_other\t was not found"));
}

TEST_F(UiUtilsTest, MessageBoxShortFormsOpenAnotherBoxEachTime) {
  ui().show_message_box("Hi");
  ui().show_message_box("Hi");
  // Two identical calls give two boxes; short forms don't look for one that is open.
  EXPECT_EQ(lines("create ui_message_box.lua on desktop").size(), 2u);
  config.host.uncreatable_dialogs = {"ui_message_box"};
  host().host_config().uncreatable_dialogs = {"ui_message_box"};
  // The host now refuses to create the box, so the call must log the failure and return without
  // touching a dialog.
  ui().show_message_box("Hi");
  EXPECT_TRUE(journal().contains("print error in message_box dialog"));
}

TEST_F(UiUtilsTest, MessageBoxFromARecordCopiesOnlyPresentValues) {
  auto record = script::Table::make();
  record->set("dlg_text", script::Value("Sure?"));
  // An empty text and false look alike as "no value", but only false is dropped. `with_close` is a
  // true value under a name that is not copied.
  record->set("btn2_text", script::Value(""));
  record->set("btn1_ok_type", script::Value(false));
  record->set("with_close", script::Value(true));
  record->set("tag", script::Value("platform_error"));
  ui().show_message_box_ext(*record);
  // The box is looked up by the tag from the record, so this fails if the tag stays a mere
  // variable in the environment.
  auto d = host().ui().find_dialog("platform_error");
  ASSERT_NE(d, nullptr) << "the copied tag is the dialog's tag";
  script::Env& env = d->scripting_object();
  EXPECT_EQ(env.vars().get("btn2_text").as_string(), "") << "an empty text is copied";
  EXPECT_FALSE(env.vars().has("btn1_ok_type")) << "false is not copied";
  EXPECT_FALSE(env.vars().has("with_close")) << "not one of the ten names";
}

TEST_F(UiUtilsTest, PopupConfirmAndOffline) {
  WidgetRef p = panel();
  ui().show_popup(p, nullptr);
  EXPECT_TRUE(lines("dialogs.show_popup").empty());
  auto info = script::Table::make();
  info->set("type_name", script::Value("wheat"));
  info->set("product_name", script::Value("Wheat"));
  ui().show_popup(p, info);
  EXPECT_EQ(
      lines("dialogs.show_popup"),
      (std::vector<std::string>{"dialogs.show_popup panel {alert_level=1,alert_text=\"Wheat\","
                                "posture=0,type_name=\"wheat\"}"}));
  ui().show_confirm(p, "label");
  // The label lies at 0, 0 with size 50 by 20 in a panel at the origin, so its centre is 25, 10.
  EXPECT_TRUE(journal().contains("show_tooltip SpeedUpConfirm at 25,10"));
  host().host_config().tutorial_mode = true;
  ui().show_confirm(p, "label");
  // The journal was not cleared, so the one line is the tooltip from before tutorial mode; the
  // second call added none.
  EXPECT_EQ(lines("show_tooltip").size(), 1u);
  // Must be accepted without effect; the next call checks that a real widget has its pulse turned
  // off.
  ui().off_confirm(nullptr);
  ui().off_confirm(p);
  EXPECT_EQ(p->get("is_pulse").as_bool(), false);
  EXPECT_FALSE(ui().is_offline());
  host().host_config().offline = true;
  EXPECT_TRUE(ui().is_offline());
}

TEST_F(UiUtilsTest, ConnectionBoxRetriesWhileOffline) {
  host().host_config().offline = true;
  int retries = 0;
  auto callbacks = script::Table::make();
  callbacks->set("on_retry", script::Value(script::Function([&](script::Args) {
                   ++retries;
                   return script::Value();
                 })));
  ui().show_need_internet_message_box("newspaper", false, callbacks);
  ASSERT_EQ(host().dialogs().message_boxes().size(), 1u);
  // Answered while offline: the retry reports "pressed_retry", opens a second box and then runs
  // `on_retry`. One box is open afterwards, the new one.
  host().dialogs().answer_message_box(true);
  EXPECT_EQ(retries, 1) << "the first box's retry runs even while offline";
  ASSERT_EQ(host().dialogs().message_boxes().size(), 1u) << "a second box is open";
  EXPECT_TRUE(journal().contains(
      "statistics.send_statistics_tutorial_connection_off newspaper pressed_retry"));
  host().host_config().offline = false;
  // Answers with false this time, and the same retry still runs. The host is online now, so it
  // reports "connection_appeared" and opens no further box, and the count stays at 1 because the
  // second box was given no callbacks.
  host().dialogs().answer_message_box(false);
  EXPECT_EQ(retries, 1) << "the second box has no retry callback";
  EXPECT_TRUE(journal().contains(
      "statistics.send_statistics_tutorial_connection_off newspaper connection_appeared"));
  EXPECT_TRUE(host().dialogs().message_boxes().empty());
}

TEST_F(UiUtilsTest, GreyWrapperRoundTrip) {
  WidgetRef p = panel();
  WidgetRef label = p->find_child("label");
  ui().add_grayscaled_widget(label, true);
  ASSERT_TRUE(ui().is_grayscaled_widget(label));
  EXPECT_EQ(label->parent()->get("cached").as_bool(), true);
  // Inside the wrapper the label starts at 0 and keeps its width of 50.
  EXPECT_EQ(label->rect()->x, 0);
  EXPECT_EQ(label->rect()->w, 50);
  // The label's parent already carries the grey tag, so this must not put a second wrapper around
  // it.
  ui().add_grayscaled_widget(label);
  EXPECT_EQ(lines("create_widget vexa_grayscaled").size(), 1u) << "wrapped once";
  ui().remove_grayscaled_widget(label);
  EXPECT_FALSE(ui().is_grayscaled_widget(label));
  // Unwrapping must give back the original parent, not just drop the grey tag.
  EXPECT_EQ(label->parent(), p);
  EXPECT_FALSE(ui().is_grayscaled_widget(nullptr));
}

TEST_F(UiUtilsTest, ImageNameByDeviceClass) {
  struct Row {
    const char* name;
    bool tablet, hdpi, phone6, phone6plus;
    const char* image;
  };
  const Row rows[] = {
      {"hd tablet", true, true, false, false, "bg_ipad@2x"},
      {"tablet", true, false, false, false, "bg_ipad"},
      {"phone 6", false, true, true, false, "bg_iphone6@2x"},
      {"phone 6 plus", false, false, false, true, "bg_iphone6@2x"},
      {"hd phone", false, true, false, false, "bg@2x"},
      {"other", false, false, false, false, "bg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The settings are reset and the layer started again for each row, so a flag from the row
    // before can't leak into this one.
    config = {};
    config.device.is_tablet = row.tablet;
    config.device.is_hdpi = row.hdpi;
    config.device.is_phone_6 = row.phone6;
    config.device.is_phone_6plus = row.phone6plus;
    start();
    EXPECT_EQ(ui().get_image_for_dimension("bg"), row.image);
    // An empty name gets no suffix and a missing one stays missing, whatever the device class.
    EXPECT_EQ(ui().get_image_for_dimension(""), "");
    EXPECT_EQ(ui().get_image_for_dimension(std::nullopt), std::nullopt);
  }
}

TEST_F(UiUtilsTest, ShuffledArrayIsAPermutationOfTheSameList) {
  script::Table list;
  for (int i = 1; i <= 6; ++i) list.push(script::Value(i));
  script::Table& same = ui().get_random_shuffled_array(list);
  // Compares addresses: the list must be shuffled in place, not returned as a copy.
  EXPECT_EQ(&same, &list);
  std::vector<int> seen;
  for (int i = 1; i <= 6; ++i) seen.push_back(static_cast<int>(*list.get(i).as_number()));
  // The order depends on the draws, so the values are sorted first; the comparison then shows that
  // none of the six was lost or doubled.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lines("random 1..6").size(), 6u) << "one draw over the whole list per position";
}

}  // namespace
}  // namespace moravale::ui
