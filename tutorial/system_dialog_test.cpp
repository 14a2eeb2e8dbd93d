/*
 * Opens the system dialog through the layer's tutorial service on a simulated host and checks what
 * ends up on the overlay. The two pure placement functions are tested first, without a host; the
 * fixture's tests then start the host, open a dialog inside a UI dispatch and read rects,
 * attributes and journal lines back from the widgets. Tests that loop over cases reset the
 * configuration and start again for each one, since layouts and the device kind must be set before
 * the start. The waiting test also runs a script thread and advances it tick by tick.
 */
#include "tutorial/system_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/tutorial.h"
#include "host/script/task.h"
#include "testing/sim_layer_test.h"
#include "tutorial/ctx.h"

namespace moravale::tutorial {
namespace {

using script::Value;
using ::testing::ElementsAre;
using WidgetRef = std::shared_ptr<host::Widget>;

// The width is the screen less the portrait and a margin on both sides: 1024 - 140 - 2 * 20 = 844.
// Left starts at 140 + 20 = 160, and centred at (1024 - 844) / 2 = 90. The portrait width is
// subtracted even without a portrait, so the bubble keeps its size and only its x changes.
TEST(BubbleSpanTest, ThePortraitAndTheOrientationPlaceTheBubble) {
  struct Row {
    const char* name;
    BubblePlacement placement;
    bool has_portrait;
    double x;
  };
  // Screen 1024, portrait 140, margin 20: the bubble is 844 wide.
  const Row rows[] = {
      {"left: after the portrait and the margin", BubblePlacement::left, true, 160},
      {"center", BubblePlacement::center, true, 90},
      {"right: at the margin", BubblePlacement::right, true, 20},
      {"no portrait centres it whatever the orientation", BubblePlacement::right, false, 90},
      {"no portrait, left", BubblePlacement::left, false, 90},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BubbleSpan span = bubble_span(1024, 140, 20, row.placement, row.has_portrait);
    EXPECT_EQ(span.w, 844);
    EXPECT_EQ(span.x, row.x);
  }
}

// The mapping has no error result: an empty or unknown word must still give a usable placement.
TEST(BubbleSpanTest, UnknownOrientationsAreTheLeftPlacement) {
  EXPECT_EQ(bubble_placement_of("center"), BubblePlacement::center);
  EXPECT_EQ(bubble_placement_of("right"), BubblePlacement::right);
  EXPECT_EQ(bubble_placement_of(""), BubblePlacement::left);
  EXPECT_EQ(bubble_placement_of("up"), BubblePlacement::left);
}

// A quest module that opens the dialog for itself.
class Subject final : public services::SystemDialogSubject {
 public:
  explicit Subject(std::string orientation) : orientation_(std::move(orientation)) {}
  std::string_view bubble_orintation() const override { return orientation_; }
  // Keeps a strong reference, so a test can compare it with the dialog's own widget, or see that
  // it was never set.
  void set_npc_bubble(std::shared_ptr<host::Widget> widget) override { bubble = widget; }
  WidgetRef bubble;

 private:
  std::string orientation_;
};

class SystemDialogTest : public moravale::testing::SimLayerTest {
 protected:
  // Opens the dialog inside a UI dispatch and hands back what the service answered, null included.
  // The closure captures locals by reference and `dialog` is read straight after, so the dispatch
  // has to have run it by then.
  std::shared_ptr<services::SystemDialog> open(Subject* subject, std::string_view text,
                                               std::optional<std::string_view> npc_name,
                                               bool gray = true, bool tap = false) {
    std::shared_ptr<services::SystemDialog> dialog;
    host().ui().dispatch([&] {
      dialog = layer().game().tutorial->show_system_dialog(subject, text, npc_name, gray, tap);
    });
    return dialog;
  }
  // A missing parent, child or rect gives -1 in every field, so a lookup that fails shows up as a
  // failed comparison instead of a null dereference.
  static host::Rect rect(const WidgetRef& parent, std::string_view tag) {
    const WidgetRef w = parent ? parent->find_child(tag, true, false) : nullptr;
    return w && w->rect() ? *w->rect() : host::Rect{-1, -1, -1, -1};
  }
  host::Rect screen() { return *host().ui().top_desktop()->rect(); }
  // Runs `task` in a thread of the host's scripting server.
  script::ThreadHandle run(script::Task<> task) {
    return layer().host().scripting_server().start_thread(std::move(task));
  }
};

// One device and orientation with the expected layout. `npc_name` keeps apart nothing (a portrait
// without a model) and an empty name (no portrait), and `bubble_x` is a function because the
// screen's width is known only after the start.
struct LayoutRow {
  const char* name;
  bool tablet;
  std::string orientation;
  std::optional<std::string> npc_name;
  // The bubble's x on a screen with the default portrait width.
  double (*bubble_x)(double screen_w, double portrait_w);
  bool portrait;
};

// The centred x reduces to (p + 40) / 2 whatever the screen's width: 90 with the phone's 140 and
// 175 with the tablet's 310.
TEST_F(SystemDialogTest, TheBubbleThePortraitAndTheLabelAreLaidOutForTheDevice) {
  // The host's layout: bubble at y 20, label at y 12 with a vertical margin
  // of 10; one line of text is 20 high in the simulated host.
  const LayoutRow rows[] = {
      {"phone, left", false, "left", "garrow_1", [](double, double p) { return p + 20; }, true},
      {"tablet, left", true, "", "garrow_1", [](double, double p) { return p + 20; }, true},
      {"center", false, "center", "garrow_1",
       [](double s, double p) { return (s - (s - p - 40)) / 2; }, true},
      {"right", false, "right", std::nullopt, [](double, double) { return 20.0; }, true},
      {"no portrait", true, "right", "", [](double s, double p) { return (s - (s - p - 40)) / 2; },
       false},
  };
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    config.device.is_tablet = row.tablet;
    start();
    Subject subject(row.orientation);
    // The name goes in as a view of the row's string, which outlives the call; nothing stays
    // nothing rather than turning into an empty name.
    const auto dialog =
        open(&subject, "Hello",
             row.npc_name ? std::optional<std::string_view>(*row.npc_name) : std::nullopt);
    ASSERT_TRUE(dialog);
    const WidgetRef w = dialog->widget();
    EXPECT_EQ(subject.bubble, w);
    // Used for the row without a portrait as well, because the bubble's width still leaves the
    // portrait's share free.
    const double p = row.tablet ? 310 : 140;
    const host::Rect s = screen();
    const host::Rect bg = rect(w, "bg");
    EXPECT_EQ(bg.x, row.bubble_x(s.w, p));
    EXPECT_EQ(bg.w, s.w - p - 40);
    EXPECT_EQ(bg.h, 40) << "the label's height";
    EXPECT_EQ(rect(w, "description_text_label").y, 12);
    EXPECT_EQ(rect(w, "gradient").h, s.h / 2);
    const WidgetRef portrait = w->find_child("person_image", true, false);
    EXPECT_EQ(portrait != nullptr, row.portrait);
    if (portrait) {
      const host::Rect r = *portrait->rect();
      EXPECT_EQ(r.x, 0);
      // Half the excess over the device's limit: a portrait 400 high on a phone would sit at -(400
      // - 320) / 2 = -40.
      EXPECT_EQ(r.y, -(r.h - (row.tablet ? 768 : 320)) / 2);
      EXPECT_EQ(w->get("transparent").as_bool(), true);
    } else {
      EXPECT_EQ(w->rect()->x, 0);
    }
  }
}

// No subject is passed here, so opening must also work with nobody to receive the bubble.
TEST_F(SystemDialogTest, ThePortraitWithoutANameHasNoModel) {
  start();
  const auto dialog = open(nullptr, "Hi", std::nullopt);
  ASSERT_TRUE(dialog);
  const WidgetRef portrait = dialog->widget()->find_child("person_image", true, false);
  ASSERT_TRUE(portrait);
  EXPECT_EQ(portrait->get("model").to_text(), "");
}

// The second dialog opens while the first delegate is still held, so each check searches from its
// own dialog's widget and not from the desktop.
TEST_F(SystemDialogTest, GreyBackgroundAndTapHintFollowTheFlags) {
  start();
  const auto plain = open(nullptr, "One", "garrow_1", false, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->widget()->find_child("gradient")->get("visible").as_bool(), false);
  EXPECT_EQ(plain->widget()->find_child("continue_label")->get("visible").as_bool(), false);
  const auto hinted = open(nullptr, "Two", "garrow_1", true, true);
  ASSERT_TRUE(hinted);
  const WidgetRef w = hinted->widget();
  EXPECT_EQ(w->find_child("gradient")->get("visible").as_bool(), true);
  EXPECT_EQ(w->find_child("continue_label")->get("visible").as_bool(), true);
  // The hint is right-aligned: its x plus its width equals the bubble's width.
  EXPECT_EQ(rect(w, "continue_label").x, rect(w, "bg").w - rect(w, "continue_label").w);
}

// This overload takes no subject; the placement comes from the orientation set on the `Ctx`. Right
// placement puts the bubble at the margin, x 20. The reference cast throws if the service is not a
// `Ctx`, which ends the test at once.
TEST_F(SystemDialogTest, TheProcessorsOwnDialogUsesItsOrientationAndKeepsTheWidget) {
  start();
  auto& tutorial = dynamic_cast<Ctx&>(*layer().game().tutorial);
  tutorial.set_bubble_orientation(BubbleOrientation::right);
  std::shared_ptr<services::SystemDialog> dialog;
  host().ui().dispatch(
      [&] { dialog = tutorial.show_system_dialog("Hi", "garrow_1", true, false); });
  ASSERT_TRUE(dialog);
  EXPECT_EQ(rect(dialog->widget(), "bg").x, 20);
}

// Both failures must look alike to the opener: a null dialog, a subject whose bubble was never
// set, and no dialog widget on the desktop. Only the log line tells them apart.
TEST_F(SystemDialogTest, ALayoutThatCannotBeMadeOrLacksItsLabelAnswersNothingAndLeavesNothing) {
  struct Row {
    const char* name;
    void (*setup)(sim::SimConfig&);
    const char* log;
  };
  const Row rows[] = {
      {"no layout",
       [](sim::SimConfig& c) {
         c.host.tutorial_kit.unbuildable_layouts.insert("ui_tutorial_system_dialog");
       },
       "print not found ui_tutorial_npc_bubble json, can't create bubble"},
      {"no label",
       [](sim::SimConfig& c) {
         // The replacement layout has the bubble background but no text label, so creation gets
         // past the layout and stops at the label lookup.
         c.host.layouts["ui_tutorial_system_dialog"] =
             sim::LayoutDecl{{sim::WidgetDecl{"bg", std::vector<double>{0, 20, 600, 140}, {}, {}}}};
       },
       "print [mora_tutorial:show_system_dialog] no description_text_label"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    row.setup(config);
    start();
    Subject subject("left");
    EXPECT_FALSE(open(&subject, "Hi", "garrow_1"));
    EXPECT_FALSE(subject.bubble);
    EXPECT_TRUE(journal().contains(row.log));
    EXPECT_FALSE(host().ui().top_desktop()->find_child("ui_tutorial_system_dialog", true, false));
  }
}

// The second destroy must be harmless, as several owners may end the same dialog; the journal
// therefore holds a single destroy line.
TEST_F(SystemDialogTest, DestroyActsOnceAndHideShowSetTheVisibility) {
  start();
  const auto dialog = open(nullptr, "Hi", "garrow_1");
  ASSERT_TRUE(dialog);
  const WidgetRef w = dialog->widget();
  dialog->hide();
  EXPECT_EQ(w->get("visible").as_bool(), false);
  dialog->show();
  EXPECT_EQ(w->get("visible").as_bool(), true);
  dialog->set_text("Bye");
  EXPECT_EQ(w->find_child("description_text_label")->get("caption").to_text(), "Bye");
  dialog->destroy();
  dialog->destroy();
  EXPECT_THAT(lines("destroy ui_tutorial_system_dialog"),
              ElementsAre("destroy ui_tutorial_system_dialog"));
  // `w` still owns the widget here, so a weak pointer alone would not have expired; the delegate
  // has to answer null because it was destroyed.
  EXPECT_FALSE(dialog->widget());
}

// Sets `done` only once the wait has returned. Both parameters are references kept in the
// coroutine's frame, so the dialog and the flag must outlive the thread that runs it.
script::Task<> wait_then(services::SystemDialog& dialog, bool& done) {
  co_await dialog.wait_for_click();
  done = true;
}

TEST_F(SystemDialogTest, WaitForClickEndsOnATapOfTheScreenButtonOrWhenTheDialogGoes) {
  for (const bool by_tap : {true, false}) {
    SCOPED_TRACE(by_tap ? "tap" : "dialog destroyed");
    config = {};
    start();
    const auto dialog = open(nullptr, "Hi", "garrow_1");
    ASSERT_TRUE(dialog);
    bool done = false;
    script::ThreadHandle thread = run(wait_then(*dialog, done));
    sim().ticks(3);
    EXPECT_FALSE(done);
    // The button is looked up only after some ticks, because the wait itself creates it once the
    // thread runs.
    const WidgetRef button = dialog->widget()->find_child("scrn_btn", true, false);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->rect()->w, screen().w);
    EXPECT_EQ(button->rect()->h, screen().h);
    if (by_tap) {
      EXPECT_TRUE(host().ui().press("scrn_btn"));
    } else {
      dialog->destroy();
    }
    // One tick is enough for either ending, since the wait looks at the press and at the dialog on
    // each tick.
    sim().tick();
    EXPECT_TRUE(done);
  }
}

}  // namespace
}  // namespace moravale::tutorial
