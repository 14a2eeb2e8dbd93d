/*
 * Drives the search dialog through a simulated host and checks what the player would see and what
 * the host is asked to do. The fixture stocks the barn, brings the boatman to a hired state and
 * opens the dialog; the tests then run the script functions stored on its widgets and read
 * captions, visibility and the host's logged lines. Stock is set in the config before the dialog
 * is opened. A search is answered only as the simulation ticks, so a test decides what happens
 * while one is pending.
 */
#include "boatman/search_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boatman/boatman_test_support.h"
#include "core/layer.h"

namespace moravale::boatman::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class SearchDialogTest : public BoatmanTest {
 protected:
  // The base runs first, so that nothing it puts into the config can replace the stock set here.
  void SetUp() override {
    BoatmanTest::SetUp();
    config.host.boatman.barn_items = {{"nails", "bread", "milk", "plank", "statue", "secret"}};
    // Its inventory type is neither a material nor a craft, so the hidden flag is what is left to
    // keep it off the list.
    config.host.object_infos["secret"] = json(
        R"({"type_name": "secret", "type_id": 75, "hidden": true, "inventory_types": ["common_product"]})");
  }
  // The hire record is processed before the dialog is asked for. The result may be null, so tests
  // that go on to use it assert it first.
  std::shared_ptr<sim::SimDialog> open_search() {
    start_standing();
    set_record(R"({"is_hire": true})");
    process();
    host().ui().dispatch([&] { boatman().show_search_dialog(false); });
    return dialog("ui_boatman_search_dialog");
  }
  // Looks the dialog up afresh on each call and gives null once it has gone, so a widget needed
  // after that must be fetched beforehand.
  std::shared_ptr<sim::SimWidget> widget(std::string_view tag) {
    auto d = dialog("ui_boatman_search_dialog");
    return d ? d->find_existing(tag) : nullptr;
  }
  // The type names of the cells, in order.
  std::vector<std::string> cells() {
    // Probes cell_0, cell_1 and so on, and stops at the first index without a widget. What it
    // collects is each icon's texture name, such as "milk_icon".
    std::vector<std::string> out;
    for (int i = 0;; ++i) {
      auto cell = widget("cell_" + std::to_string(i));
      if (!cell) return out;
      out.push_back(cell->find_existing("item_icon")->get("texture_name").to_text());
    }
  }
  // Taps a widget by running the function stored under `action`; cells keep theirs as
  // "release_action" on their popup widget. A failed assertion here ends only this helper, and the
  // test goes on.
  void run(const std::shared_ptr<sim::SimWidget>& w, std::string_view action = "action") {
    ASSERT_TRUE(w);
    const script::Function fn = w->get(action).as_function();
    ASSERT_TRUE(fn);
    host().ui().dispatch([&] { fn(); });
  }
};

TEST_F(SearchDialogTest, TheBarnTabListsTheSearchableItemsLeastHeldFirstAndSelectsTheFirst) {
  auto d = open_search();
  ASSERT_TRUE(d);
  // Milk (none held) first; the tool that is also a material is kept; the
  // material plank, the craft statue and the hidden item are not listed.
  EXPECT_THAT(cells(), ElementsAre("milk_icon", "bread_icon", "nails_icon"));
  EXPECT_EQ(widget("selected_item_label")->get("caption").to_text(), "Milk");
  EXPECT_TRUE(widget("cell_0")->find_existing("selection")->get("visible").truthy());
  EXPECT_THAT(lines("sound.play_sample"), ElementsAre("sound.play_sample Dog"));
  EXPECT_EQ(widget("timer_label")->get("caption").to_text(), "72:00:00");
  // The search button is armed before any tap.
  run(widget("search_button"));
  // 71 is the type id sent for milk, the item in cell 0.
  EXPECT_THAT(lines("tolv_boatman.search_product"), ElementsAre("tolv_boatman.search_product 71"));
}

TEST_F(SearchDialogTest, ATappedCellMovesTheSelection) {
  open_search();
  // Cell 2 holds the nails, after milk and bread, so the search below must send 70 instead of 71.
  run(widget("cell_2")->find_existing("popup_widget"), "release_action");
  EXPECT_FALSE(widget("cell_0")->find_existing("selection")->get("visible").truthy());
  EXPECT_TRUE(widget("cell_2")->find_existing("selection")->get("visible").truthy());
  EXPECT_EQ(widget("selected_item_label")->get("caption").to_text(), "Nails");
  run(widget("search_button"));
  EXPECT_THAT(lines("tolv_boatman.search_product"), ElementsAre("tolv_boatman.search_product 70"));
}

TEST_F(SearchDialogTest, ATabWithoutAListLeavesThePreviousSelection) {
  // The list is absent here, not merely empty. Switching to the tab reports the error once and
  // clears the cells, yet the caption and the armed search button still belong to milk.
  config.host.boatman.silo_items.reset();
  open_search();
  run(widget("tab_silo_widget"));
  EXPECT_THAT(lines("print [ui_boatman_search_dialog] !!error: empty content!!"), SizeIs(1));
  EXPECT_THAT(cells(), IsEmpty());
  EXPECT_EQ(widget("selected_item_label")->get("caption").to_text(), "Milk");
  run(widget("search_button"));
  EXPECT_THAT(lines("tolv_boatman.search_product"), ElementsAre("tolv_boatman.search_product 71"));
}

TEST_F(SearchDialogTest, ASuccessfulSearchClosesTheDialogAndWalksTheBoatmanAway) {
  open_search();
  // Taken after the dialog has opened, so that only lines caused by the two taps are counted.
  const std::size_t from = mark();
  run(widget("search_button"));
  // No tick lies between the taps, so the first search is still pending at the second.
  run(widget("search_button"));
  // The second tap starts no second search, but fires its event.
  EXPECT_THAT(since(from, "tolv_boatman.search_product"), SizeIs(1));
  EXPECT_THAT(since(from, "fire_quest_event"),
              ElementsAre("fire_quest_event npc_boatman:search_product 1",
                          "fire_quest_event npc_boatman:search_product 1"));
  // The answer has not arrived yet; two ticks bring it, and only then does the dialog close.
  EXPECT_TRUE(dialog("ui_boatman_search_dialog"));
  sim().ticks(2);
  EXPECT_FALSE(dialog("ui_boatman_search_dialog"));
  EXPECT_TRUE(boatman().is_moving_out());
  EXPECT_FALSE(boatman().can_show_search_bubble());
}

TEST_F(SearchDialogTest, ASearchAnsweredAfterTheDialogHasGoneStillWalksHimAway) {
  open_search();
  run(widget("search_button"));
  // Ends the dialog while the search is pending. The single end_dialog line below shows that the
  // late answer does not end it a second time.
  host().ui().dispatch([&] { dialog("ui_boatman_search_dialog")->end_dialog(); });
  sim().ticks(2);
  EXPECT_THAT(lines("end_dialog ui_boatman_search_dialog"), SizeIs(1));
  EXPECT_TRUE(boatman().is_moving_out());
}

TEST_F(SearchDialogTest, TheCloseButtonFiresTheSearchEventAndEndsTheDialog) {
  auto d = open_search();
  ASSERT_TRUE(host().ui().close("ui_boatman_search_dialog"));
  EXPECT_THAT(lines("fire_quest_event npc_boatman:search_product"), SizeIs(1));
  EXPECT_FALSE(dialog("ui_boatman_search_dialog"));
}

TEST_F(SearchDialogTest, ATapBesideThePanelClosesItUnlessTheTutorialHoldsIt) {
  struct Row {
    const char* name;
    bool tutorial;
    bool stays;
  };
  // The row that fires no event comes first, so the one event counted in the second row can come
  // only from that row's tap.
  const Row rows[] = {{"outside the tutorial", false, false}, {"in tutorial mode", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.tutorial_mode = row.tutorial;
    start_standing();
    set_record(R"({"is_hire": true})");
    process();
    host().ui().dispatch([&] { boatman().show_search_dialog(true); });
    ASSERT_TRUE(widget("bg_btn_blocker"));
    run(widget("bg_btn"));
    EXPECT_EQ(static_cast<bool>(dialog("ui_boatman_search_dialog")), row.stays);
    EXPECT_THAT(lines("fire_quest_event boatman:tap_search_dialog"), SizeIs(row.stays ? 1 : 0));
  }
}

TEST_F(SearchDialogTest, TheDialogGoesOnceTheHireHasRunOut) {
  open_search();
  // Held from here on, because widget() can no longer find the label once the dialog has gone.
  const auto label = widget("timer_label");
  ASSERT_TRUE(label);
  set_record(R"({"hire_time": 0})");
  // The label keeps its old text for 20 ticks although the hire time is already 0; the 21st tick
  // refreshes it and sends the dialog away.
  sim().ticks(20);
  EXPECT_EQ(label->get("caption").to_text(), "72:00:00");
  sim().tick();
  EXPECT_EQ(label->get("caption").to_text(), "00:00:00");
  EXPECT_THAT(lines("delay_destroy_dialog ui_boatman_search_dialog"), SizeIs(1));
}

TEST_F(SearchDialogTest, TheSiloTabListsTheSellableGoods) {
  // Hay is a material, so it must be left out although it lies in the silo beside the wheat.
  config.host.object_infos["hay"] = json(
      R"({"type_name": "hay", "type_id": 58, "shop_image_path": "hay_icon", "inventory_types": ["material"]})");
  config.host.boatman.silo_items = {{"wheat", "hay"}};
  open_search();
  run(widget("tab_silo_widget"));
  EXPECT_THAT(cells(), ElementsAre("wheat_icon"));
  EXPECT_EQ(widget("selected_item_label")->get("caption").to_text(), "Wheat");
}

}  // namespace
}  // namespace moravale::boatman::testing
