// The shed dialog and the storage-full dialog on the simulated host: the
// controller of each tab, the size and place for the storage's level, the
// upgrade panel and button, the tooltip, a missing controller; the
// storage-full dialog's buttons.
#include "market/shed_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "market/shed_test_support.h"

namespace moravale::market {
namespace {

using script::Value;

// The rectangle comes last because only the two frames need one; the other widgets are declared by
// tag and children.
sim::WidgetDecl decl(std::string tag, std::vector<sim::WidgetDecl> children = {},
                     std::optional<std::vector<double>> rect = std::nullopt) {
  return sim::WidgetDecl{std::move(tag), std::move(rect), {}, std::move(children)};
}

// Sets up a barn at its highest level and a silo that can still grow, so that switching tabs
// crosses between the two states of the dialog.
class ShedDialogTest : public testing::ShedTest {
 protected:
  void SetUp() override {
    ShedTest::SetUp();
    auto& h = config.host;
    // Both tabs contain a widget tagged "tab_background_active", so tests must look it up inside
    // its tab. The frames differ in width, 420 and 760, which shows which one was used.
    h.layouts["ui_shed"] = sim::LayoutDecl{{
        decl("tab_barn_widget", {decl("tab_background_active"), decl("tab_barn_icon")}),
        decl("tab_silo_widget", {decl("tab_background_active"), decl("tab_silo_icon")}),
        decl("barn_silo_progress_bar"),
        decl("progress_label"),
        decl("items_table"),
        decl("bg_update_shed",
             {decl("upgrade_items_table"), decl("increase_label"),
              decl("upgrade_button", {decl("upgrade_button_grayscaled"), decl("button_label")})}),
        decl("frame_max_level_widget", {}, std::vector<double>{0, 0, 420, 500}),
        decl("frame_full_widget", {}, std::vector<double>{0, 0, 760, 500}),
    }};
    // Set against the silo's materials below, the 5 nails cover the 4 needed, while 1 plank of 3
    // leaves 2 to buy.
    h.market.barn = {{"wheat", Value(40)}, {"nails", Value(5)}, {"planks", Value(1)}};
    h.market.silo = {{"corn", Value(30)}};
    // At 3 a plank, the two missing ones cost 6, the sum the purchase test expects.
    h.object_infos["planks"] =
        Value(testing::params({{"type_name", Value("planks")}, {"price_in_megabucks", Value(3)}}));
    sim::ShedControllerDecl barn;
    barn.department = "barn";
    barn.description = "Barn";
    barn.is_max_level = true;
    sim::ShedControllerDecl silo;
    silo.department = "silo";
    silo.description = "Silo";
    silo.next_shed_capacity = 120;
    silo.materials = {{"nails", 4}, {"planks", 3}};
    h.shed.barn_controller = barn;
    h.shed.silo_controller = silo;
  }

  std::shared_ptr<sim::SimDialog> open_shed(std::string_view tab) {
    auto p = testing::params({{"default_active_tab", Value(tab)}});
    // The controllers are built from the running host's configuration, so a test changes `config`
    // before begin(). One that is absent there is not passed to the dialog at all.
    const auto& shed = host().host_config().shed;
    if (shed.barn_controller) {
      p->set("barn_controller",
             Value(script::ObjectRef(host().shed().make_controller(*shed.barn_controller))));
    }
    if (shed.silo_controller) {
      p->set("silo_controller",
             Value(script::ObjectRef(host().shed().make_controller(*shed.silo_controller))));
    }
    return open("ui_shed.lua", p);
  }
  bool silo_tab_shown() {
    return in("tab_silo_widget", "tab_background_active")->get("visible").truthy();
  }
  // The dialog takes its caption from the active controller's description, so this text tells
  // which controller is in use.
  std::string caption() { return dialog("ui_shed")->get("caption").to_text(); }
};

TEST_F(ShedDialogTest, TheDefaultTabAndTheSiloControllersDepartmentChooseTabAndController) {
  struct Case {
    const char* default_tab;
    const char* silo_department;
    bool silo_tab;
    const char* caption;
  };
  // The tab and the caption are checked apart, since the tab follows the opening text alone and
  // the controller also depends on the silo's department.
  const Case cases[] = {
      {"silo", "silo", true, "Silo"},
      {"barn", "silo", false, "Barn"},
      // Any other value opens the barn tab, with the silo controller when
      // its department is that value.
      {"store", "store", false, "Silo"},
      {"store", "silo", false, "Barn"},
      // The silo tab with a silo controller of another department: the barn's.
      {"silo", "barn", true, "Barn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.default_tab) + "/" + c.silo_department);
    // Changed before begin(), so that each case starts its host with its own department.
    config.host.shed.silo_controller->department = c.silo_department;
    begin();
    ASSERT_NE(open_shed(c.default_tab), nullptr);
    EXPECT_EQ(silo_tab_shown(), c.silo_tab);
    EXPECT_EQ(caption(), c.caption);
  }
}

TEST_F(ShedDialogTest, TheHighestLevelTakesItsFrameWidthWithoutPanelAndEachTabIsCentredAgain) {
  begin();
  open_shed("barn");
  auto d = dialog("ui_shed");
  EXPECT_EQ(d->rect()->w, 420);
  // The barn's frame puts the dialog at x = 302; the silo's wider one moves it to 132 after the
  // tab press.
  EXPECT_EQ(d->rect()->x, (1024 - 420) / 2);
  EXPECT_FALSE(w("bg_update_shed")->get("visible").truthy());
  // The same open dialog now has a controller below its highest level, so the panel appears and
  // the width changes without reopening.
  ASSERT_TRUE(press("tab_silo_widget"));
  EXPECT_EQ(d->rect()->w, 760);
  EXPECT_EQ(d->rect()->x, (1024 - 760) / 2);
  EXPECT_EQ(d->rect()->y, (768 - d->rect()->h) / 2);
  EXPECT_TRUE(w("bg_update_shed")->get("visible").truthy());
  EXPECT_EQ(w("increase_label")->get("caption").to_text(), "Increase to 120");
}

TEST_F(ShedDialogTest, BuyingTheLastMaterialActivatesTheUpgradeWhichClosesBeforeUpgrading) {
  begin();
  open_shed("silo");
  EXPECT_FALSE(w("upgrade_button")->get("active").truthy());
  EXPECT_FALSE(press("upgrade_button")) << "inactive";
  // The planks are the one material still short; buying them runs the refill callback that the
  // delegate was given.
  ASSERT_TRUE(tap("ui_shed_upgrade_cell_1", "buy_missing_material_button", "action"));
  EXPECT_TRUE(journal().contains("dialogs.check_gold_and_buy_resources 6 {planks=2} \"\""));
  EXPECT_TRUE(w("upgrade_button")->get("active").truthy()) << "without reopening";
  EXPECT_TRUE(w("upgrade_button_grayscaled")->get("enabled").truthy());
  // Cleared so that the positions found below belong to the upgrade tap.
  journal().clear();
  ASSERT_TRUE(press("upgrade_button"));
  const long closed = first("end_dialog ui_shed");
  const long upgraded = first("shed_controller.silo.on_update");
  // A position of 0 or more proves that the closing line exists; without this check the comparison
  // after it would mean little.
  ASSERT_GE(closed, 0);
  EXPECT_GT(upgraded, closed);
}

TEST_F(ShedDialogTest, AnUpgradeNoLongerReadyClosesAndUpgradesNothing) {
  // With 3 planks and 5 nails in the barn nothing is missing, so the button is active as soon as
  // the dialog opens.
  config.host.market.barn["planks"] = Value(3);
  begin();
  auto d = open_shed("silo");
  ASSERT_TRUE(w("upgrade_button")->get("active").truthy());
  // The materials go elsewhere before the tap.
  host().host_config().market.barn["planks"] = Value(0);
  // Nothing has refilled the panel since the stock changed, so the button still looks active; the
  // action itself has to find that the upgrade is no longer ready.
  host().ui().dispatch([&] { d->scripting_object().call("on_upgrade_button_action"); });
  EXPECT_TRUE(journal().contains("end_dialog ui_shed"));
  EXPECT_TRUE(lines("shed_controller.").empty());
}

TEST_F(ShedDialogTest, AMissingControllerLeavesItsTabEmpty) {
  // A tab whose type is not the silo controller's department takes the
  // barn controller; without one it stays empty.
  config.host.shed.barn_controller.reset();
  begin();
  open_shed("barn");
  EXPECT_TRUE(journal().contains("print [ui_shed] no shed controller for barn"));
  EXPECT_TRUE(w("items_table")->children().empty());
  // Without a controller the dialog acts as if at the highest level, which hides the panel.
  EXPECT_FALSE(w("bg_update_shed")->get("visible").truthy());
  ASSERT_TRUE(press("tab_silo_widget"));
  // The silo holds corn alone, hence one cell; the empty barn tab does not stop the other tab from
  // working.
  EXPECT_EQ(w("items_table")->children().size(), 1u) << "the silo's stock";
}

TEST_F(ShedDialogTest, TheInactiveUpgradeShowsTheTooltipWithTheBoatmansLevel) {
  struct Case {
    std::optional<double> level;
    const char* text;
  };
  // With no level the text is shown as loaded, its "%d" still in place.
  const Case cases[] = {{7, "Bring 3 materials (level 7)"},
                        {std::nullopt, "Bring 3 materials (level %d)"}};
  for (const Case& c : cases) {
    config.host.shed.boatman_level = c.level;
    config.host.strings["*MoraNotEnoughResourses"] = "Bring 3 materials (level %d)";
    begin();
    auto d = open_shed("silo");
    // Drops the lines written while opening, so the count below covers the tooltip call alone.
    journal().clear();
    host().ui().dispatch([&] { d->scripting_object().call("on_upgrade_button_unactive_action"); });
    EXPECT_EQ(lines("show_tooltip ").size(), 1u);
    // rfind with position 0 tests the start of the line; whatever the journal writes after the
    // text is not compared.
    EXPECT_EQ(lines("show_tooltip ").at(0).rfind(std::string("show_tooltip ") + c.text, 0), 0u)
        << lines("show_tooltip ").at(0);
  }
}

TEST_F(ShedDialogTest, AMaterialBoughtAfterTheDialogClosedRefillsNothing) {
  begin();
  open_shed("silo");
  // Taken while the cell still exists, to stand for a purchase that finishes after the dialog has
  // gone.
  auto buy =
      in("ui_shed_upgrade_cell_1", "buy_missing_material_button")->get("action").as_function();
  ASSERT_TRUE(buy);
  ASSERT_TRUE(host().ui().close("ui_shed"));
  sim().tick();
  journal().clear();
  host().ui().dispatch([&] { buy(); });
  // The refill must stop at its check for the dialog: no table is updated and no error is raised.
  EXPECT_TRUE(lines("update_content").empty());
  EXPECT_TRUE(lines("error").empty());
}

// Builds on the shared fixture directly, since these tests need none of the shed dialog's layout
// or controllers.
class StorageFullDialogTest : public testing::ShedTest {};

TEST_F(StorageFullDialogTest, TheUpgradeRunsTheHostsActionThenCloses) {
  struct Case {
    bool with_callback;
    const char* input;
    bool upgrades;
  };
  // Every input closes the dialog, but the host's action runs for the upgrade button alone, and
  // only if the host passed one; a missing callback must not prevent closing.
  const Case cases[] = {
      {true, "upgrade_button", true},
      {false, "upgrade_button", false},
      {true, "background_button", false},
      {true, "shed_overfill_touch_widget", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    begin();
    auto p = testing::params(
        {{"dlg_description", Value("The barn is full")}, {"dlg_model", Value("barn.png")}});
    if (c.with_callback) p->set("upgrade_button_callback", callback("upgrade"));
    ASSERT_NE(open("ui_shed_overfill.lua", p), nullptr);
    EXPECT_EQ(w("dscription_label")->get("caption").to_text(), "The barn is full");
    EXPECT_EQ(w("barn_image")->get("texture_name").to_text(), "barn.png");
    // The touch widget reacts to the press itself, the two buttons to their ordinary action.
    const std::string action =
        std::string_view(c.input) == "shed_overfill_touch_widget" ? "press_action" : "action";
    ASSERT_TRUE(press(c.input, action));
    EXPECT_EQ(count("called upgrade"), c.upgrades ? 1u : 0u);
    EXPECT_TRUE(journal().contains("end_dialog ui_shed_overfill"));
  }
}

}  // namespace
}  // namespace moravale::market

namespace moravale::market {
namespace {

TEST_F(StorageFullDialogTest, TheHostOpensItForTheDepartmentAnEditDialogAsksFor) {
  sim::MarketSlotDecl wheat = testing::offer(57, 7, 30);
  // The slot names the department that the edit dialog passes on in its request.
  wheat.shed_department = "barn";
  config.host.market.slots = {wheat};
  config.host.market.barn = {{"wheat", Value(98)}};
  config.host.shed.overfill = sim::OverfillDecl{};
  begin();
  open("ui_market_sale_edit.lua", testing::params({{"slot_idx", Value(0)}}));
  ASSERT_TRUE(press("donate_for_cancel_btn"));
  EXPECT_TRUE(journal().contains("dialogs.show_shed_overfill_dialog barn"));
  // The request is recorded at once, but the dialog does not exist until the host's next tick, so
  // looking for it straight after the press finds nothing.
  EXPECT_EQ(dialog("ui_shed_overfill"), nullptr);
  sim().tick();
  ASSERT_NE(dialog("ui_shed_overfill"), nullptr);
  ASSERT_TRUE(press("upgrade_button"));
  // This time the upgrade action is the host's own, and the line shows that it kept the department
  // asked for.
  EXPECT_TRUE(journal().contains("dialogs: the storage-full upgrade of barn"));
}

}  // namespace
}  // namespace moravale::market
