/*
 * Drives the restoration, purchase and construction routines and the field-blocking preset against
 * a simulated host. A routine test declares the host's world in `config`, opens a stage run,
 * starts one routine with run(), then alternates ticks with fired events and host changes, because
 * the routine's waits are in simulated time. What the player may do at each point is read back
 * from the allowed_tags and allowed_actions tables, the fader's hole and the arrow. done() tells
 * that the routine has ended, and drop() abandons it midway to check what it leaves behind.
 */
#include "tutorial/guided_routines.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tutorial/guide_test_support.h"
#include "tutorial/kit.h"
#include "ui/fader.h"

namespace moravale::tutorial {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr double kQuest = 10001;
// One tick is 0.05 s, so `kTicksPerSecond + 2` waits 1.1 s and `kTicksPerSecond / 2 + 3` waits 13
// ticks, 0.65 s.
constexpr int kTicksPerSecond = 20;

class GuidedRoutinesTest : public testing::GuideTest {
 protected:
  // A key that is absent and a key set to false both read as not allowed; tests that need an
  // explicit refusal also check has().
  bool allowed(const script::TableRef& table, std::string_view key) {
    return table->get(key).truthy();
  }
  std::string hole() {
    const auto& r = tutorial().fader().hole_rect();
    return r ? testing::text(*r) : "none";
  }
  // Uses the lookup that does not build the widget, so asking cannot create the arrow it asks
  // about. A missing and a hidden arrow both give false; has_arrow() tells them apart.
  bool arrow_shown() {
    Arrow* arrow = tutorial().utils().get_arrow_nocreate();
    return arrow && arrow->widget()->get("visible").truthy();
  }
};

// --- Restoration.

class RestoreTest : public GuidedRoutinesTest {
 protected:
  void SetUp() override {
    object(2, "silo_buildsite", 0);
    screen_rect(2, {300, 200, 100, 80});
  }
  RestoreConfig restore() {
    RestoreConfig c;
    c.buildsite = "silo_buildsite";
    c.object_type = "silo";
    c.text_first = "Tap the site";
    c.text_second = "Finish it";
    return c;
  }
  // Adds the finished silo as a new object 3 and leaves site 2 where it is, so the routine has to
  // notice an object of type silo rather than the site going away.
  void silo_stands() {
    sim::FieldObjectDecl silo;
    silo.id = 3;
    silo.type_name = "silo";
    host().guide().add_object(silo, std::nullopt);
  }
};

TEST_F(RestoreTest, GuidesFromThePutThroughTheCompletionToTheBuilding) {
  begin_stage_run(kQuest);
  run(services().do_restore_building(restore()));
  sim().tick();
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "silo_buildsite"));
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "progress_bar#silo_buildsite"));
  // has() together with the refusal below shows that the accelerate button is listed with a false
  // value, not merely left out.
  EXPECT_TRUE(tutorial().allowed_tags()->has("accelerate_button#silo_buildsite"));
  EXPECT_FALSE(allowed(tutorial().allowed_tags(), "accelerate_button#silo_buildsite"));
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_put"));
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_show_craft_menu"));
  EXPECT_TRUE(arrow_shown()) << "the arrow points at the site";

  fire("silo_buildsite:put");
  sim().ticks(2);
  EXPECT_FALSE(arrow_shown());
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  // The put alone opens no completion step; the site must also reach state 2.
  host().guide().set_state(2, 2);
  sim().ticks(3);
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  EXPECT_TRUE(arrow_shown()) << "the arrow points at the site to complete";

  silo_stands();
  sim().ticks(2);
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_put"));
  EXPECT_FALSE(tutorial().utils().has_arrow()) << "the routine's arrow is destroyed";
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_show_craft_menu"))
      << "the craft menu stays open";
  EXPECT_FALSE(done());
  // The capture is set before the closing wait runs out. After 22 ticks the routine is still
  // waiting, and it ends within two ticks of the release.
  host().guide().set_capture(true);
  sim().ticks(kTicksPerSecond + 2);
  EXPECT_FALSE(done()) << "the touch is held";
  host().guide().set_capture(false);
  sim().ticks(2);
  EXPECT_TRUE(done());
}

TEST_F(RestoreTest, ASiteThatCompletesItselfOnlyWaitsForTheBuilding) {
  auto info = script::Table::make();
  info->set("auto_complete_build", script::Value(true));
  config.host.object_infos["silo_buildsite"] = script::Value(info);
  begin_stage_run(kQuest);
  run(services().do_restore_building(restore()));
  sim().tick();
  fire("silo_buildsite:put");
  sim().ticks(3);
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  silo_stands();
  sim().ticks(kTicksPerSecond + 4);
  EXPECT_TRUE(done());
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_complete_building"));
}

TEST_F(RestoreTest, ASitePastItsStartGoesStraightToTheCompletion) {
  // back() is the site that SetUp declared; state 2 is the one the first test reaches through
  // set_state after the put.
  sim::edit_field_objects(config.host.npc.field_objects).back().state = 2;
  begin_stage_run(kQuest);
  run(services().do_restore_building(restore()));
  sim().ticks(2);
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_put")) << "no put lesson";
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  // The event has no record at all, so the routine did not register a wait for the put.
  EXPECT_EQ(tutorial().events().find("silo_buildsite:put"), nullptr);
}

TEST_F(RestoreTest, ASiteWithoutAScreenRectIsNotPointedAtAndTheLessonGoesOn) {
  config.host.tutorial_kit.screen_rects.clear();
  begin_stage_run(kQuest);
  run(services().do_restore_building(restore()));
  sim().tick();
  EXPECT_FALSE(arrow_shown());
  EXPECT_THAT(lines("print [mora_tutorial_utils]"),
              ElementsAre("print [mora_tutorial_utils] no screen rect for 2"));
  fire("silo_buildsite:put");
  host().guide().set_state(2, 2);
  sim().ticks(4);
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_complete_building"));
}

TEST_F(RestoreTest, ADroppedRestorationLeavesNoArrowPointing) {
  begin_stage_run(kQuest);
  run(services().do_restore_building(restore()));
  sim().tick();
  // Without an arrow on screen before drop(), the last check would pass without proving anything.
  ASSERT_TRUE(arrow_shown());
  drop();
  EXPECT_FALSE(arrow_shown());
}

// --- Purchase.

class PurchaseTest : public GuidedRoutinesTest {
 protected:
  // The shop opens on category 0 while begin_purchase asks for category 1, so a visit includes the
  // tab step. Tests that set shop_category to 1 go straight to the item.
  void SetUp() override {
    config.host.tutorial.quests[kQuest].total_progress = 0;
    config.host.tutorial_guide.shop_items["farm_plot"] = {100, 200, 80, 80};
    config.host.tutorial_guide.shop_category = 0;
    config.host.tutorial_guide.shop_keeps_last_category = false;
  }
  // Builds the tagged shop button before starting the routine, because the first tick already
  // opens the hole on it. `until` is both the progress goal and need_objects_count. The bar's
  // corner is at the origin, so the button's local rectangle equals its screen rectangle {900, 10,
  // 80, 60}.
  void begin_purchase(double until, std::optional<std::string> container = std::nullopt) {
    begin_stage_run(kQuest);
    auto main = host().ui().desktop()->create_child({0, 0, 1024, 100});
    main->set("tag", script::Value("ui_main"));
    auto button = main->create_child({900, 10, 80, 60});
    button->set("tag", script::Value("button_shop"));
    main_ = main;
    BuyConfig c;
    // Strictly less: with `until` 2, progress 1 asks for another visit and progress 2 ends the
    // routine.
    c.is_not_complete_func = [this, until] {
      return tutorial().get_tutorial_quest_progress() < until;
    };
    c.need_objects_count = until;
    c.shop_category = 1;
    c.object_type = "farm_plot";
    c.container_object = std::move(container);
    // Records the hint instead of animating it. The suffix depends on whether `first` holds a
    // value, not on which value it holds.
    c.tap_and_put_animation = [this](const CursorRef&, const host::Point& p,
                                     std::optional<bool> first) {
      hints.push_back("tap_and_put " + testing::text(p) + (first ? " first" : " again"));
    };
    run(services().do_buy_objects(std::move(c)));
    sim().tick();
  }
  bool blinking() { return main_->get("shop_button_blinking").truthy(); }
  // The dialog has to exist before the click is fired, since the routine looks it up 2 ticks
  // later; 5 ticks leave room for that lookup and the first hint.
  std::shared_ptr<sim::SimShopDialog> open_shop() {
    auto shop = host().guide().open_shop();
    fire("button_shop:click");
    // The routine looks for the shop 0.1 s after the click.
    sim().ticks(5);
    return shop;
  }
  void progress(double p) { host().tutorial().change_quest(kQuest).total_progress = p; }
  // ASSERT_TRUE returns only from this helper: with no shop open the failure is recorded, but the
  // calling test carries on.
  void shop(std::function<void(sim::SimShopDialog&)> input) {
    auto s = host().guide().shop();
    ASSERT_TRUE(s);
    host().ui().dispatch([&] { input(*s); });
  }

  std::shared_ptr<host::Widget> main_;
  std::vector<std::string> hints;
};

TEST_F(PurchaseTest, WithoutACompletionCheckItLogsAndLeavesNothingHeld) {
  begin_stage_run(kQuest);
  run(services().do_buy_objects(BuyConfig{}));
  sim().tick();
  EXPECT_TRUE(done());
  EXPECT_FALSE(services().need_hold());
  EXPECT_THAT(lines("print tutorial [utils.do_buy_objects]"),
              ElementsAre("print tutorial [utils.do_buy_objects] no is_not_complete_func "));
}

TEST_F(PurchaseTest, AVisitPointsAtTheButtonThenTheTabThenTheItem) {
  begin_purchase(1);
  EXPECT_TRUE(services().need_hold());
  EXPECT_TRUE(blinking());
  EXPECT_THAT(lines("base_farm_ui_shop_base"),
              ElementsAre("base_farm_ui_shop_base.setup_last_open_category 1"));
  EXPECT_EQ(hole(), "{900, 10, 80, 60}") << "the hole is on the shop button";
  EXPECT_TRUE(arrow_shown());

  auto shop = open_shop();
  EXPECT_FALSE(blinking());
  EXPECT_NE(shop->delegate(), nullptr);
  EXPECT_FALSE(arrow_shown());
  EXPECT_EQ(hole(), "{90, 560, 80, 40}") << "the hole is on the wanted tab";
  EXPECT_TRUE(hints.empty());

  // `this->` is needed because the local `shop` hides the helper. Tab 2 is refused, so the
  // category stays 0 until the wanted tab 1 is chosen.
  this->shop([](sim::SimShopDialog& s) { s.choose_tab(2); });
  EXPECT_EQ(shop->get_current_category(), 0) << "no other tab opens";
  this->shop([](sim::SimShopDialog& s) { s.choose_tab(1); });
  sim().tick();
  // The icon is the item's {100, 200, 80, 80} inset by 10 on each side. The hint starts at its top
  // middle: x is 110 + 30 = 140 and y is 210 + 60 = 270, with y growing upwards.
  EXPECT_EQ(hole(), "{110, 210, 60, 60}") << "the hole is on the item's icon";
  EXPECT_THAT(hints, ElementsAre("tap_and_put (140, 270) first"));
}

TEST_F(PurchaseTest, PuttingTheItemBackBeforeTheDelayRestartsTheHintAndTheGrabDoesNothing) {
  config.host.tutorial_guide.shop_category = 1;
  begin_purchase(1);
  open_shop();
  // Five ticks are 0.25 s, less than the grab delay, so the item goes back while the opening of
  // the field is still pending.
  shop([](sim::SimShopDialog& s) { s.pick_up("farm_plot"); });
  sim().ticks(5);
  shop([](sim::SimShopDialog& s) { s.put_back("farm_plot"); });
  EXPECT_EQ(hole(), "{100, 200, 80, 80}") << "back on the item";
  // The repeated hint starts at the item's centre, 100 + 40 and 200 + 40, not at the icon's top
  // edge.
  EXPECT_THAT(hints, ElementsAre("tap_and_put (140, 270) first", "tap_and_put (140, 240) again"));
  sim().ticks(kTicksPerSecond);
  EXPECT_EQ(hole(), "{100, 200, 80, 80}") << "the late grab left the hole alone";

  // Held past the delay, the field opens.
  shop([](sim::SimShopDialog& s) { s.pick_up("farm_plot"); });
  sim().ticks(kTicksPerSecond);
  EXPECT_EQ(hole(), "{0, 0, 1024, 768}");
}

TEST_F(PurchaseTest, BuyPlaceAndComeBackUntilEnoughIsBought) {
  config.host.tutorial_guide.shop_category = 1;
  begin_purchase(2);
  open_shop();
  shop([this](sim::SimShopDialog& s) {
    s.buy("farm_plot");
    host().guide().set_buy_tool(true);
  });
  sim().ticks(3);
  EXPECT_THAT(lines("print buy item"), ElementsAre("print buy item farm_plot"));
  EXPECT_EQ(hole(), "{0, 0, 1024, 768}") << "the field is open for the placement";
  sim::FieldObjectDecl plot;
  plot.id = 20;
  plot.type_name = "farm_plot";
  host().guide().place(plot, std::nullopt);
  // Progress is raised before the ticks: when the routine checks again it finds 1 < 2 and starts
  // another visit.
  progress(1);
  sim().ticks(kTicksPerSecond / 2 + 3);
  EXPECT_TRUE(blinking()) << "a second visit";

  // A visit closed without buying ends; the next one asks again.
  open_shop();
  shop([](sim::SimShopDialog& s) { s.close(); });
  sim().ticks(3);
  EXPECT_TRUE(blinking());
  EXPECT_FALSE(done());

  open_shop();
  shop([this](sim::SimShopDialog& s) {
    s.buy("farm_plot");
    host().guide().set_buy_tool(true);
  });
  sim().ticks(2);
  plot.id = 21;
  host().guide().place(plot, std::nullopt);
  progress(2);
  sim().ticks(kTicksPerSecond / 2 + 3);
  EXPECT_TRUE(done());
  EXPECT_FALSE(services().need_hold());
}

TEST_F(PurchaseTest, AShopTheHostDestroysEndsTheVisit) {
  config.host.tutorial_guide.shop_category = 1;
  begin_purchase(1);
  auto shop = open_shop();
  host().ui().dispatch([&] { shop->destroy(); });
  // Gives up the test's own reference, which would otherwise keep the destroyed dialog alive while
  // the routine runs on.
  shop.reset();
  sim().ticks(3);
  EXPECT_TRUE(blinking()) << "the next visit asks to open the shop";
}

TEST_F(PurchaseTest, ADroppedRoutineTakesItsDelegateAwayAndLaterCallsDoNothing) {
  config.host.tutorial_guide.shop_category = 1;
  begin_purchase(1);
  auto shop = open_shop();
  // Held strongly so that the delegate outlives the routine and the late calls below reach a
  // living object.
  const std::shared_ptr<host::ShopDelegate> delegate = shop->delegate();
  ASSERT_TRUE(delegate);
  // Starts the delayed grab, which is still pending when drop() runs.
  host().ui().dispatch([&] { shop->pick_up("farm_plot"); });
  drop();
  EXPECT_EQ(shop->delegate(), nullptr);
  EXPECT_FALSE(services().need_hold());
  const std::string before = hole();
  sim::SimShopItem item("farm_plot");
  host().ui().dispatch([&] {
    delegate->on_item_activated(item);
    delegate->on_buy_item(item);
  });
  sim().ticks(kTicksPerSecond);
  EXPECT_EQ(hole(), before) << "neither the grab thread nor the late calls opened the field";
  EXPECT_THAT(lines("print buy item"), IsEmpty());
  // One line in all, although the item was picked up before the drop and on_item_activated was
  // called after it.
  EXPECT_THAT(lines("print activate item"), ElementsAre("print activate item farm_plot"));
}

// --- Construction.

class BuildTest : public GuidedRoutinesTest {
 protected:
  // The site starts in state 1, unlike the silo site's 0. Bubble items are placed relative to the
  // bubble: the clock at {40, 10} in a bubble at {420, 440} lies at (460, 450) on screen.
  void SetUp() override {
    object(9, "mill_buildsite", 1);
    screen_rect(9, {400, 300, 160, 120});
    config.host.tutorial_guide.bubble_rect = {420, 440, 120, 60};
    config.host.tutorial_guide.bubble_items["clock"] = {40, 10, 40, 40};
    config.host.tutorial_guide.bubble_layout = "ui_progress_bubble";
    auto info = script::Table::make();
    // Kit::create_npc answers null for a type without object info or with an empty model_path, so
    // the character needs this entry.
    info->set("model_path", script::Value("garrow_model"));
    config.host.object_infos["garrow"] = script::Value(info);
  }
  BuildConfig build() {
    BuildConfig c;
    c.npc_config = script::Table::make();
    c.npc_config->set("type", script::Value("garrow"));
    // Each action becomes a list of one step; `show` holds a single table whose animation has the
    // name "show".
    for (const char* action : {"show", "idle"}) {
      auto step = script::Table::make();
      auto animation = script::Table::make();
      animation->set("name", script::Value(action));
      step->set("animation", script::Value(animation));
      auto steps = script::Table::make();
      steps->push(script::Value(step));
      c.npc_config->set(action, script::Value(steps));
    }
    c.buildsite = "mill_buildsite";
    c.object_type = "mill";
    c.text_first = "It is being built";
    c.text_second = "Finish it";
    c.on_show_speed_up_cb = [this] { ++speed_up_hints; };
    return c;
  }
  bool blocked() {
    auto w = tutorial().fader().widget();
    return w && w->get("block_all").truthy();
  }
  // Gives "hidden" for a missing widget, an invisible arrow and an arrow without a source
  // position, so one comparison covers both place and visibility.
  std::string arrow_at() {
    Arrow* arrow = tutorial().utils().get_arrow_nocreate();
    return arrow && arrow->widget()->get("visible").truthy() && arrow->source_position()
               ? testing::text(*arrow->source_position())
               : "hidden";
  }
  int speed_up_hints = 0;
};

TEST_F(BuildTest, PointsAtTheSiteOrTheSpeedUpItemThenGuidesTheCompletion) {
  begin_stage_run(kQuest);
  run(services().do_factory_building(build()));
  sim().ticks(3);
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "mill_buildsite"));
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_show_craft_menu"));
  EXPECT_EQ(arrow_at(), "(480, 360)") << "the site's centre";
  EXPECT_FALSE(blocked());

  host().guide().show_object_bubble(script::Value(services().get_objects("mill_buildsite")[0]));
  sim().tick();
  EXPECT_TRUE(blocked());
  // The clock is 40 by 40 from (460, 450), so its top middle is 460 + 20 = 480 and 450 + 40 = 490.
  EXPECT_EQ(arrow_at(), "(480, 490)") << "the top middle of the clock";
  EXPECT_EQ(speed_up_hints, 1);
  host().guide().close_bubble();
  sim().tick();
  EXPECT_FALSE(blocked());
  EXPECT_EQ(arrow_at(), "(480, 360)");

  // State 2 ends the speed-up lesson: the arrow is gone after one tick, and the completion step is
  // open 22 ticks later.
  host().guide().set_state(9, 2);
  sim().tick();
  EXPECT_EQ(arrow_at(), "hidden");
  sim().ticks(kTicksPerSecond + 2);
  EXPECT_FALSE(tutorial().is_npc_dialog_opened()) << "no dialog text, no dialog";
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  EXPECT_TRUE(tutorial().allowed_actions()->has("action_accelerate"));
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_accelerate"));
  EXPECT_EQ(arrow_at(), "(480, 360)");

  sim::FieldObjectDecl mill;
  mill.id = 10;
  mill.type_name = "mill";
  host().guide().add_object(mill, std::nullopt);
  sim().tick();
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_complete_building"));
  EXPECT_FALSE(tutorial().utils().has_arrow());
  sim().ticks(kTicksPerSecond + 2);
  EXPECT_TRUE(done());
}

TEST_F(BuildTest, AFactoryWaitingForCompletionSkipsTheSpeedUpLessonAndWaitsForTheDialog) {
  sim::edit_field_objects(config.host.npc.field_objects).back().state = 2;
  begin_stage_run(kQuest);
  BuildConfig c = build();
  c.dialog_text = "Nearly done!";
  run(services().do_factory_building(std::move(c)));
  sim().ticks(3);
  EXPECT_EQ(speed_up_hints, 0);
  EXPECT_TRUE(tutorial().is_npc_dialog_opened());
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_complete_building"))
      << "the completion waits for the dialog";
  // The site has been in state 2 from the start, so it is the open dialog that holds the
  // completion back.
  tutorial().close_npc_dialog(true);
  sim().ticks(3);
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_complete_building"));
}

// --- Blocking preset.

TEST_F(GuidedRoutinesTest, BlockFieldLetsOnlyTheFocusWidgetThrough) {
  begin_stage_run(kQuest);
  auto main = host().ui().desktop()->create_child({0, 0, 1024, 100});
  main->set("tag", script::Value("ui_main"));
  auto button = main->create_child({10, 10, 50, 50});
  button->set("tag", script::Value("button_quests"));
  // A plain call, not a routine: the locks and the hole are in place when it returns, without a
  // tick. The tag list holds the bar and the button, while the hole takes only the button's
  // rectangle.
  block_field(tutorial(), "button_quests", std::vector<std::string>{"ui_main", "button_quests"});
  EXPECT_TRUE(main->get("lock_ui_out").truthy());
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "button_quests"));
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_click"));
  EXPECT_EQ(hole(), "{10, 10, 50, 50}");
  // A tap outside the hole fires nothing.
  host().ui().dispatch([&] { tutorial().fader().on_click(false); });
  EXPECT_THAT(lines("fire_quest_event fader:click"), IsEmpty());
}

}  // namespace
}  // namespace moravale::tutorial
