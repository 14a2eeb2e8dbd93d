// The shed's table cell delegates and the shared price-widget records on the
// simulated host: cells built by a table, their content, pop-ups and the
// purchase of missing materials; the speed-up button's fitting and the
// old-price label; one shared object per module.
#include "ui/cell_delegates.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using script::Value;

// A shed controller that holds its records in memory, as the host hands them.
class MemoryShedController final : public host::ShedController {
 public:
  std::string_view class_name() const override { return "shed_controller"; }
  std::vector<script::TableRef> get_shed_content() override { return content; }
  // Kept apart from the list's length, so a test can ask for more cells than there are records,
  // such as 5 cells for 3 items.
  int shed_items_size() override { return items_size; }
  std::vector<script::TableRef> get_upgrade_need_objects() override { return materials; }
  int need_material_upgrade_size() override { return materials_size; }
  // From here on the overrides return fixed values just to complete the interface; the tests steer
  // a delegate through the two lists and their sizes.
  std::string department() override { return "barn"; }
  std::string description() override { return ""; }
  bool is_max_level() override { return false; }
  bool ready_to_upgrade() override { return false; }
  double next_shed_capacity() override { return 0; }
  void fill_upgrade_need_object() override {}
  void on_update() override {}

  std::vector<script::TableRef> content;
  // Not derived from `content`: a test sets both, and with the size left at 0 the delegate reports
  // no cells however many records there are.
  int items_size = 0;
  std::vector<script::TableRef> materials;
  int materials_size = 0;
};

script::TableRef record(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return t;
}

script::TableRef stored(std::string_view type, double quantity, std::string_view image) {
  return record(
      {{"object_type", Value(type)}, {"quantity", Value(quantity)}, {"image_name", Value(image)}});
}

// The image name is made from the type, "iron" giving "iron_icon", and the material cell test
// rebuilds it the same way to compare. Records with absent or wrongly typed fields are made with
// `record` directly.
script::TableRef material(std::string_view type, double quantity, double need) {
  return record({{"obj_type", Value(type)},
                 {"quantity", Value(quantity)},
                 {"need_quantity", Value(need)},
                 {"name_image", Value(std::string(type) + "_icon")}});
}

// A widget without a rect, for tests that look at properties and not at geometry.
sim::WidgetDecl decl(std::string tag, std::vector<sim::WidgetDecl> children = {}) {
  return sim::WidgetDecl{std::move(tag), std::nullopt, {}, std::move(children)};
}

// The fixed x of 5 and height of 30 differ from what a fitted part gets (x 0 and the button's
// height), so the fitting test can tell a widened part from one that covers the button.
sim::WidgetDecl decl_w(std::string tag, double width) {
  return sim::WidgetDecl{std::move(tag), std::vector<double>{5, 5, width, 30}, {}, {}};
}

// Each name is both the key of a layout and the start of the cells' tags: cell 0 of a stock table
// is tagged "ui_shed_item_cell_0".
constexpr const char* kItemCell = "ui_shed_item_cell";
constexpr const char* kUpgradeCell = "ui_shed_upgrade_cell";

class CellDelegatesTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // Layouts and object infos go into `config` before `start()`. Tests that change them later do
    // so through `host().host_config()`.
    config.host.layouts[kItemCell] = sim::LayoutDecl{
        {decl("item_cell_touch"), decl("item_cell_quantity_label"), decl("item_cell_image")}};
    // "buy_text" sits inside the button here, yet it is looked up from the cell by its tag, so the
    // nesting makes no difference to the tests that read it.
    config.host.layouts[kUpgradeCell] = sim::LayoutDecl{
        {decl("item_cell_touch"), decl("upgrade_cell_quantity_label"),
         decl("upgrade_cell_need_quantity_label"), decl("upgrade_cell_check"),
         decl("buy_missing_material_button", {decl("buy_text"), decl("confirm_widget")}),
         decl("upgrade_cell_image")}};
    // The infos differ on purpose: "wheat" has a name and a price, "iron" and "gem" a price alone,
    // "gem" a fractional one, and "stone" a name without a price. The types "unknown" and
    // "mystery" have no entry, which covers the path without object info.
    config.host.object_infos["wheat"] =
        Value(record({{"product_name", Value("Wheat")}, {"price_in_megabucks", Value(2)}}));
    config.host.object_infos["iron"] = Value(record({{"price_in_megabucks", Value(5)}}));
    config.host.object_infos["gem"] = Value(record({{"price_in_megabucks", Value(2.5)}}));
    config.host.object_infos["stone"] = Value(record({{"product_name", Value("Stone")}}));
    start();
    // Drops what starting the host wrote, since the tests compare and count journal lines exactly.
    journal().clear();
  }

  WidgetRef desktop() { return layer().host().framework().windows().desktop(); }

  // A table on the desktop that builds its cells through `delegate`, as the
  // shed dialog does with its tables.
  WidgetRef table_with(std::shared_ptr<host::CellDelegate> delegate) {
    WidgetRef table = desktop()->create_child(host::Rect{0, 0, 300, 400});
    // Tag and delegate are both set before `on_create`, because that call builds the cells through
    // the delegate and its journal line names the table by its tag.
    table->set("tag", Value("items_table"));
    table->set_delegate(std::move(delegate));
    host().ui().dispatch([&] { table->on_create(); });
    return table;
  }
  // `table` must be a simulated widget, as the result of the cast is used unchecked. The reference
  // points into the table's own list, so it is good only while the table lives and that list is
  // left alone.
  static const std::vector<WidgetRef>& cells(const WidgetRef& table) {
    return std::dynamic_pointer_cast<sim::SimWidget>(table)->cells();
  }
  static Value prop(const WidgetRef& cell, std::string_view tag, std::string_view property) {
    WidgetRef w = cell->find_child(tag, true, false);
    // A missing widget gives a text and not nil. A check with `is_nil()` therefore passes only
    // when the widget exists and the property was not written.
    return w ? w->get(property) : Value("<no widget>");
  }
  static std::string caption(const WidgetRef& cell, std::string_view tag) {
    return prop(cell, tag, "caption").to_text();
  }
  // Runs a widget's action as the host does on a press.
  void run_action(const WidgetRef& cell, std::string_view tag, std::string_view action) {
    // Takes the function straight from the property, so it runs even where a real press would be
    // refused, for example on a hidden button. `host().ui().press` is the call that respects
    // visibility.
    script::Function f = prop(cell, tag, action).as_function();
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(f) << tag << " has no " << action;
    host().ui().dispatch([&] { f(); });
  }

  std::shared_ptr<ItemsTableDelegate> stock_delegate() {
    // The records are read during this call, so a test must fill `shed` first; later changes reach
    // only delegates made afterwards.
    return ItemsTableDelegate::create(layer(), shed, kItemCell);
  }
  std::shared_ptr<UpgradeItemsTableDelegate> upgrade_delegate() {
    return UpgradeItemsTableDelegate::create(layer(), shed, kUpgradeCell,
                                             script::Function([this](script::Args) {
                                               // Counts in the fixture, so the purchases of every
                                               // delegate a test makes this way add up in one
                                               // number.
                                               ++purchases_done;
                                               return Value();
                                             }));
  }

  MemoryShedController shed;
  int purchases_done = 0;
};

// Script lists count from 1, so index 1 is red and 4 is alpha. The comparison has no tolerance:
// the components have to arrive exactly as they were given.
void expect_color(const Value& v, const Rgba& want) {
  script::TableRef t = v.as_table();
  ASSERT_TRUE(t) << "no colour list";
  EXPECT_EQ(t->length(), 4);
  EXPECT_EQ(t->get(1).as_number(), want.r);
  EXPECT_EQ(t->get(2).as_number(), want.g);
  EXPECT_EQ(t->get(3).as_number(), want.b);
  EXPECT_EQ(t->get(4).as_number(), want.a);
}

TEST_F(CellDelegatesTest, ContentSizeGivesTheCellCountAndCellsBeyondTheListStayEmpty) {
  // Three records against a size of 5: cells 0 to 2 are filled, while cells 3 and 4 are built from
  // the layout and left as they are.
  shed.content = {stored("wheat", 4, "wheat_icon"), stored("iron", 7, "iron_icon"),
                  stored("gem", 1, "gem_icon")};
  shed.items_size = 5;
  auto delegate = stock_delegate();
  EXPECT_EQ(delegate->get_cell_count(), 5);
  WidgetRef table = table_with(delegate);

  EXPECT_EQ(lines("on_create"), std::vector<std::string>{"on_create items_table cells=5"});
  ASSERT_EQ(cells(table).size(), 5u);
  const char* quantities[] = {"4", "7", "1"};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    const WidgetRef& cell = cells(table)[i];
    EXPECT_EQ(cell->get("tag").to_text(), std::string(kItemCell) + "_" + std::to_string(i));
    EXPECT_EQ(cell->parent(), table);
    const host::Rect r = cell->rect().value_or(host::Rect{});
    // The simulated table stacks its rows 60 high, so cell 3 starts at 180. Building the layout
    // into the cell must not move or resize it.
    EXPECT_EQ(r.y, 60.0 * static_cast<double>(i)) << "the cell keeps the table's rect";
    EXPECT_EQ(r.w, 300);
    EXPECT_EQ(r.h, 60);
    if (i < 3) {
      EXPECT_EQ(caption(cell, "item_cell_quantity_label"), quantities[i]);
      EXPECT_TRUE(prop(cell, "item_cell_touch", "press_action").as_function());
    } else {
      // Nil, and not the "<no widget>" text, shows that the layout was built in this cell too and
      // that nothing was written to it.
      EXPECT_TRUE(prop(cell, "item_cell_quantity_label", "caption").is_nil());
      EXPECT_TRUE(prop(cell, "item_cell_touch", "press_action").is_nil());
      EXPECT_TRUE(prop(cell, "item_cell_image", "image_name").is_nil());
    }
  }
  // One line per filled cell: the two cells without an item never got as far as `fill_cell`.
  EXPECT_EQ(lines("devlog [items_table_delegate] fill_cell").size(), 3u);
}

TEST_F(CellDelegatesTest, StoredItemCellShowsQuantityImageAndItsPopup) {
  // The three types cover an info with name and price, an info with a name alone, and no info at
  // all.
  shed.content = {stored("wheat", 12, "wheat_icon"), stored("stone", 3, "stone_icon"),
                  stored("unknown", 1, "unknown_icon")};
  shed.items_size = 3;
  WidgetRef table = table_with(stock_delegate());
  const WidgetRef& cell = cells(table)[0];

  EXPECT_EQ(caption(cell, "item_cell_quantity_label"), "12");
  EXPECT_EQ(prop(cell, "item_cell_image", "image_name").to_text(), "wheat_icon");
  // One line for each of the three cells: the image is shown with its spinner even for "unknown",
  // since a missing object info matters to the pop-up and not to the picture.
  EXPECT_EQ(lines("set_ready_progress_as_indicator item_cell_image").size(), 3u);

  journal().clear();
  run_action(cell, "item_cell_touch", "press_action");
  // The text "Wheat" is the `product_name` of the object info, whereas `type_name` is the item's
  // own type.
  EXPECT_EQ(lines("dialogs.show_popup"),
            std::vector<std::string>{"dialogs.show_popup item_cell_touch "
                                     "{alert_level=1,alert_text=\"Wheat\",posture=0,"
                                     "type_name=\"wheat\"}"});
  EXPECT_TRUE(host().dialogs().popup_shown());
  run_action(cell, "item_cell_touch", "release_action");
  EXPECT_FALSE(host().dialogs().popup_shown());

  // Each cell shows the pop-up of its own item; a type without object info
  // shows none.
  journal().clear();
  run_action(cells(table)[1], "item_cell_touch", "press_action");
  run_action(cells(table)[2], "item_cell_touch", "press_action");
  ASSERT_EQ(lines("dialogs.show_popup").size(), 1u);
  EXPECT_NE(lines("dialogs.show_popup")[0].find("type_name=\"stone\""), std::string::npos);
}

TEST_F(CellDelegatesTest, MaterialCellShowsCountsColourCheckAndPrice) {
  struct Row {
    const char* name;
    const char* type;
    double quantity;
    double need;
    const char* count;
    Rgba color;
    const char* need_text;
    bool check_shown;
    bool buy_shown;
    const char* buy_text;
  };
  // The button's text is the missing count times the unit price: 1 of 4 "iron" at 5 gives (4 - 1)
  // * 5 = 15, and 1 of 4 "gem" at 2.5 gives 7.5. It is written even where the button is hidden,
  // hence 0 for 4 of 4 and (4 - 6) * 5 = -10 for 6 of 4. Without an info or a premium price the
  // unit price is 0.
  const Row rows[] = {
      {"as many as needed", "iron", 4, 4, "4", kEnoughColor, "/4", true, false, "0{mb_icon} "},
      {"short at 5 each", "iron", 1, 4, "1", kShortColor, "/4", false, true, "15{mb_icon} "},
      {"more than needed", "iron", 6, 4, "6", kEnoughColor, "/4", true, false, "-10{mb_icon} "},
      {"short, fractional price", "gem", 1, 4, "1", kShortColor, "/4", false, true,
       "7.5{mb_icon} "},
      {"short, no object info", "mystery", 0, 3, "0", kShortColor, "/3", false, true,
       "0{mb_icon} "},
      {"short, no premium price", "stone", 2, 5, "2", kShortColor, "/5", false, true,
       "0{mb_icon} "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before the delegate of this row is made, because a delegate does not look at the
    // controller again.
    shed.materials = {material(row.type, row.quantity, row.need)};
    shed.materials_size = 1;
    WidgetRef table = table_with(upgrade_delegate());
    ASSERT_EQ(cells(table).size(), 1u);
    const WidgetRef& cell = cells(table)[0];
    EXPECT_EQ(cell->get("tag").to_text(), std::string(kUpgradeCell) + "_0");
    EXPECT_EQ(caption(cell, "upgrade_cell_quantity_label"), row.count);
    // Equal counts take the "enough" colour: `is_short` is a strict comparison, and 4 < 4 is
    // false.
    expect_color(prop(cell, "upgrade_cell_quantity_label", "color"), row.color);
    EXPECT_EQ(caption(cell, "upgrade_cell_need_quantity_label"), row.need_text);
    // The check mark and the buy button exclude each other; each row expects exactly one of them
    // to be visible.
    EXPECT_EQ(prop(cell, "upgrade_cell_check", "visible").as_bool(), row.check_shown);
    EXPECT_EQ(prop(cell, "buy_missing_material_button", "visible").as_bool(), row.buy_shown);
    EXPECT_EQ(caption(cell, "buy_text"), row.buy_text);
    EXPECT_EQ(prop(cell, "upgrade_cell_image", "image_name").to_text(),
              std::string(row.type) + "_icon");
    // The pop-up is bound whether or not the material is short, and also for a type without object
    // info, where pressing then shows nothing.
    EXPECT_TRUE(prop(cell, "item_cell_touch", "press_action").as_function());
  }
}

TEST_F(CellDelegatesTest, BuyingTheShortfallRunsTheCallbackAfterThePurchase) {
  struct Row {
    const char* name;
    double gold;
    int purchases_done;
    double gold_after;
  };
  const Row rows[] = {
      {"enough gold: bought, the callback runs once", 100, 1, 85},
      {"too little gold: the host deals with it, no callback", 10, 0, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The fixture's counter outlives a pass of the loop, so each row starts it anew.
    purchases_done = 0;
    host().host_config().rewards["gold"] = row.gold;
    // The "wheat" record, which is not short, takes cell 0. The action run from cell 1 must then
    // buy {iron=3}, which shows that each button is tied to the item of its own cell.
    shed.materials = {material("wheat", 3, 3), material("iron", 1, 4)};
    shed.materials_size = 2;
    WidgetRef table = table_with(upgrade_delegate());
    journal().clear();
    run_action(cells(table)[1], "buy_missing_material_button", "action");
    // The request goes to the host in both rows with the price (4 - 1) * 5 = 15; the host compares
    // it with the gold. With 100 it buys and 85 remain, with 10 it takes nothing and the callback
    // does not run.
    EXPECT_EQ(lines("dialogs.check_gold_and_buy_resources 15"),
              std::vector<std::string>{"dialogs.check_gold_and_buy_resources 15 {iron=3} \"\""});
    EXPECT_EQ(purchases_done, row.purchases_done);
    EXPECT_EQ(host().host_config().rewards["gold"], row.gold_after);
  }
}

TEST_F(CellDelegatesTest, BuyButtonIsPressableOnlyWhenShort) {
  shed.materials = {material("iron", 1, 4), material("wheat", 3, 3)};
  shed.materials_size = 2;
  WidgetRef table = table_with(upgrade_delegate());
  // Only the short material's button can be pressed; the host finds it.
  journal().clear();
  // The press names a tag alone, and both cells hold a button with that tag. It must land on the
  // visible one in cell 0.
  ASSERT_TRUE(host().ui().press("buy_missing_material_button"));
  EXPECT_EQ(lines("dialogs.check_gold_and_buy_resources").size(), 1u);
  // No gold is set here, so this relies on the simulated host starting with at least the 15 that
  // the purchase costs.
  EXPECT_EQ(purchases_done, 1);
  auto enough = std::dynamic_pointer_cast<sim::SimWidget>(
      cells(table)[1]->find_child("buy_missing_material_button", true, false));
  ASSERT_NE(enough, nullptr);
  EXPECT_FALSE(enough->pressable());
}

TEST_F(CellDelegatesTest, MissingCellWidgetsAreSkipped) {
  // Replacing the layout after the start works because it is read when a cell is built. This one
  // has no touch widget, check mark, button or image, and "buy_text" stands directly in the cell.
  host().host_config().layouts[kUpgradeCell] =
      sim::LayoutDecl{{decl("upgrade_cell_quantity_label"),
                       decl("upgrade_cell_need_quantity_label"), decl("buy_text")}};
  host().host_config().layouts[kItemCell] = sim::LayoutDecl{{decl("item_cell_image")}};
  shed.materials = {material("iron", 1, 4)};
  shed.materials_size = 1;
  shed.content = {stored("wheat", 2, "wheat_icon")};
  shed.items_size = 1;

  WidgetRef upgrades = table_with(upgrade_delegate());
  const WidgetRef& cell = cells(upgrades)[0];
  EXPECT_EQ(caption(cell, "upgrade_cell_quantity_label"), "1");
  // The price text is written even though the button is absent, as the label is looked up on its
  // own.
  EXPECT_EQ(caption(cell, "buy_text"), "15{mb_icon} ");
  EXPECT_TRUE(journal().contains("print not found upgrade_cell_check"));
  EXPECT_TRUE(lines("dialogs.check_gold_and_buy_resources").empty());

  journal().clear();
  WidgetRef stock = table_with(stock_delegate());
  EXPECT_EQ(prop(cells(stock)[0], "item_cell_image", "image_name").to_text(), "wheat_icon");
  // The absent quantity label is reported, while the absent "item_cell_touch" is passed over
  // without a line.
  EXPECT_EQ(lines("print"), std::vector<std::string>{"print not found item_cell_quantity_label"});
}

TEST_F(CellDelegatesTest, UnusableRecordsLeaveTheirCellsUnfilled) {
  // One good record followed by three unusable ones: no table, no `need_quantity`, and a
  // `quantity` that is text and not a number.
  shed.materials = {
      material("iron", 1, 4), nullptr, record({{"obj_type", Value("gem")}, {"quantity", Value(1)}}),
      record(
          {{"obj_type", Value("gem")}, {"quantity", Value("many")}, {"need_quantity", Value(2)}})};
  shed.materials_size = 4;
  shed.content = {nullptr, record({{"object_type", Value("wheat")}})};
  shed.items_size = 2;

  WidgetRef upgrades = table_with(upgrade_delegate());
  // The numbers are positions in the controller's list. A bad record keeps its place, so the
  // records after it do not slide into another cell.
  EXPECT_EQ(lines("print [upgrade_items_table_delegate]"),
            (std::vector<std::string>{
                "print [upgrade_items_table_delegate] bad material record for cell 1",
                "print [upgrade_items_table_delegate] bad material record for cell 2",
                "print [upgrade_items_table_delegate] bad material record for cell 3"}));
  ASSERT_EQ(cells(upgrades).size(), 4u);
  EXPECT_EQ(caption(cells(upgrades)[0], "upgrade_cell_quantity_label"), "1");
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(prop(cells(upgrades)[i], "upgrade_cell_quantity_label", "caption").is_nil());
  }

  // A stored item needs only to be a record; absent fields are not written.
  journal().clear();
  WidgetRef stock = table_with(stock_delegate());
  EXPECT_EQ(lines("print [items_table_delegate]"),
            std::vector<std::string>{"print [items_table_delegate] bad item record for cell 0"});
  EXPECT_TRUE(prop(cells(stock)[0], "item_cell_touch", "press_action").is_nil());
  // The type alone is enough to bind the pop-up. The cell before it had no record, so it got no
  // press action.
  EXPECT_TRUE(prop(cells(stock)[1], "item_cell_touch", "press_action").as_function());
  EXPECT_TRUE(prop(cells(stock)[1], "item_cell_quantity_label", "caption").is_nil());
  EXPECT_TRUE(prop(cells(stock)[1], "item_cell_image", "image_name").is_nil());
}

TEST_F(CellDelegatesTest, CellsNeedALiveTable) {
  shed.content = {stored("wheat", 1, "wheat_icon")};
  shed.items_size = 1;
  auto delegate = stock_delegate();
  // Called before any table has taken the delegate, so there is no parent for the cell.
  EXPECT_EQ(delegate->create_cell(0, host::Rect{}), nullptr);
  EXPECT_TRUE(journal().contains("print [items_table_base_delegate] no table for cell 0"));

  WidgetRef table = desktop()->create_child(host::Rect{0, 0, 300, 400});
  delegate->set_owner(table);
  table->destroy();
  // The local reference has to go as well: it would keep the widget object alive, and the
  // delegate's weak pointer to it valid.
  table.reset();
  // Without this the line logged by the first call would satisfy the next check by itself.
  journal().clear();
  EXPECT_EQ(delegate->create_cell(0, host::Rect{}), nullptr);
  EXPECT_TRUE(journal().contains("print [items_table_base_delegate] no table for cell 0"));
}

TEST_F(CellDelegatesTest, BuiltCellsKeepWorkingAfterTheTableTakesANewDelegate) {
  shed.materials = {material("iron", 1, 4)};
  shed.materials_size = 1;
  WidgetRef table = table_with(upgrade_delegate());
  // A copy, where other tests take a reference: `cells()` refers into the table's list, and the
  // table is about to get another delegate.
  WidgetRef cell = cells(table)[0];
  shed.materials = {material("iron", 4, 4)};
  // The test holds no reference to the first delegate, so the old cell's actions must work without
  // one. They also keep the old record, 1 of 4, although the controller now says 4 of 4.
  table->set_delegate(upgrade_delegate());  // the shed's refresh after a purchase

  run_action(cell, "buy_missing_material_button", "action");
  run_action(cell, "item_cell_touch", "press_action");
  EXPECT_EQ(purchases_done, 1);
  EXPECT_EQ(lines("dialogs.show_popup").size(), 1u);
}

TEST_F(CellDelegatesTest, ProposeBuyForGoldBuysTheMissingCount) {
  shed.materials_size = 0;
  auto delegate = upgrade_delegate();
  // The price comes from the argument and not from the object info, where "gem" costs 2.5: (7 - 2)
  // * 3 = 15 for 5 pieces. The item need not be in any cell.
  delegate->propose_buy_for_gold(UpgradeMaterial{"gem", 2, 7, std::nullopt}, 3);
  EXPECT_EQ(lines("dialogs.check_gold_and_buy_resources"),
            std::vector<std::string>{"dialogs.check_gold_and_buy_resources 15 {gem=5} \"\""});
  EXPECT_EQ(purchases_done, 1);

  // Without a callback the purchase still goes through.
  journal().clear();
  auto silent = UpgradeItemsTableDelegate::create(layer(), shed, kUpgradeCell, {});
  silent->propose_buy_for_gold(UpgradeMaterial{"gem", 2, 3, std::nullopt}, 3);
  EXPECT_EQ(lines("dialogs.check_gold_and_buy_resources").size(), 1u);
  // Still 1 from the purchase above, as the second delegate was given an empty function.
  EXPECT_EQ(purchases_done, 1);
}

TEST_F(CellDelegatesTest, EachDelegateModuleGivesItsClassOncePerLayer) {
  for (std::string_view name :
       {"items_table_base_delegate", "items_table_delegate", "upgrade_items_table_delegate"}) {
    SCOPED_TRACE(name);
    const Value first = layer().request_module(name);
    ASSERT_TRUE(first.as_object().has_value());
    // The value holds the object weakly, so it is locked before use, and a null result would mean
    // that nobody keeps the object alive.
    std::shared_ptr<script::Object> object = first.as_object()->lock();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->class_name(), name);
    EXPECT_EQ(layer().request_module(name), first);
    // Two requests leave one line, so the second was answered without loading. As the journal was
    // cleared in `SetUp`, this also shows that the start had not loaded the module.
    EXPECT_EQ(lines("request_module " + std::string(name)).size(), 1u);
  }
  EXPECT_EQ(items_table_delegate_class(layer()),
            layer().request_module("items_table_delegate").as_object()->lock());
}

TEST_F(CellDelegatesTest, TheClassesMakeTheirDelegates) {
  shed.content = {stored("wheat", 4, "wheat_icon")};
  shed.items_size = 2;
  shed.materials = {material("iron", 1, 3)};
  shed.materials_size = 1;

  auto base = items_table_base_delegate_class(layer());
  ASSERT_NE(base, nullptr);
  auto plain = base->create(kItemCell);
  EXPECT_EQ(plain->get_cell_count(), 0) << "the base class has no content";
  // The table is a temporary; it lives to the end of this statement, which is as long as the
  // reference from `cells` is needed.
  EXPECT_TRUE(cells(table_with(plain)).empty());

  auto stock_class = items_table_delegate_class(layer());
  ASSERT_NE(stock_class, nullptr);
  WidgetRef stock = table_with(stock_class->create(shed, kItemCell));
  ASSERT_EQ(cells(stock).size(), 2u);
  EXPECT_EQ(caption(cells(stock)[0], "item_cell_quantity_label"), "4");

  auto upgrade_class = upgrade_items_table_delegate_class(layer());
  ASSERT_NE(upgrade_class, nullptr);
  WidgetRef upgrade =
      table_with(upgrade_class->create(shed, kUpgradeCell, script::Function([this](script::Args) {
                                         ++purchases_done;
                                         return Value();
                                       })));
  ASSERT_EQ(cells(upgrade).size(), 1u);
  // Two missing at 5 each: (3 - 1) * 5 = 10.
  EXPECT_EQ(caption(cells(upgrade)[0], "buy_text"), "10{mb_icon} ");
  run_action(cells(upgrade)[0], "buy_missing_material_button", "action");
  EXPECT_EQ(purchases_done, 1);
}

// ---------------------------------------------------------------- price widgets

class PriceWidgetsTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    start();
    journal().clear();
  }
  // A widget at `rect` on the desktop with the layout `layout` built into it.
  WidgetRef widget(std::string_view layout, const host::Rect& rect,
                   std::vector<sim::WidgetDecl> parts) {
    // Registers the layout under the given name, replacing an earlier one, and then builds it. The
    // name is just a key, so the fitting test can pass its row descriptions.
    host().host_config().layouts[std::string(layout)] = sim::LayoutDecl{std::move(parts)};
    WidgetRef w = layer().host().framework().windows().desktop()->create_child(rect);
    layer().host().framework().json_ui_manager().build_from_resource(layout, w);
    return w;
  }
  static std::optional<host::Rect> rect_of(const WidgetRef& parent, std::string_view tag) {
    WidgetRef w = parent->find_child(tag, true, false);
    // Empty both for a missing widget and for one without a rect, so an empty expectation in a row
    // covers a part that its layout leaves out.
    return w ? w->rect() : std::nullopt;
  }
};

TEST_F(PriceWidgetsTest, SpeedupButtonFitsItsPartsToTheButton) {
  struct Row {
    const char* name;
    std::vector<sim::WidgetDecl> parts;
    std::optional<double> price_width;
    std::optional<double> bg_width;
    std::optional<double> confirm_width;
  };
  // The new price width is the old one plus the button's width less the background's: 100 + 200 -
  // 150 = 150, and 60 + 200 - 180 = 80 in the nested row. The background's width must be read
  // before it is stretched to the button; afterwards the difference would be 0 and the price would
  // stay at 100.
  const Row rows[] = {
      {"all parts: price widens by the button less the old background",
       {decl_w("price_bg", 150), decl_w("price", 100), decl_w("confirm_widget", 40)},
       150,
       200,
       200},
      {"no price: nothing widens",
       {decl_w("price_bg", 150), decl_w("confirm_widget", 40)},
       std::nullopt,
       200,
       200},
      {"no background: price keeps its width",
       {decl_w("price", 100), decl_w("confirm_widget", 40)},
       100,
       std::nullopt,
       200},
      {"nested parts are found",
       {sim::WidgetDecl{"frame", std::nullopt, {}, {decl_w("price_bg", 180), decl_w("price", 60)}}},
       80,
       200,
       std::nullopt},
  };
  // The same object serves every row, so each `set_button_widget` also has to replace the button
  // of the row before.
  std::shared_ptr<SpeedupButton> speedup = speedup_button(layer());
  ASSERT_NE(speedup, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WidgetRef button = widget(row.name, host::Rect{10, 20, 200, 80}, row.parts);
    speedup->set_button_widget(button);
    const auto price = rect_of(button, "price");
    const auto bg = rect_of(button, "price_bg");
    const auto confirm = rect_of(button, "confirm_widget");
    EXPECT_EQ(price ? std::optional(price->w) : std::nullopt, row.price_width);
    EXPECT_EQ(bg ? std::optional(bg->w) : std::nullopt, row.bg_width);
    EXPECT_EQ(confirm ? std::optional(confirm->w) : std::nullopt, row.confirm_width);
    if (price) {
      // The x of 5 and height of 30 are those given by `decl_w`.
      EXPECT_EQ(price->x, 5);
      EXPECT_EQ(price->h, 30) << "only the width changes";
    }
    for (const auto& whole : {bg, confirm}) {
      if (!whole) continue;
      // Covering the button means starting at its own corner, 0 and 0, and not at its place on the
      // desktop, 10 and 20.
      EXPECT_EQ(whole->x, 0);
      EXPECT_EQ(whole->y, 0);
      EXPECT_EQ(whole->h, 80);
    }
  }
}

TEST_F(PriceWidgetsTest, SpeedupButtonBackgroundImageNeedsAButton) {
  std::shared_ptr<SpeedupButton> speedup = speedup_button(layer());
  ASSERT_NE(speedup, nullptr);
  speedup->set_background_image("speedup_green");
  EXPECT_TRUE(lines("set ").empty());

  WidgetRef button = widget("speedup", host::Rect{0, 0, 120, 50}, {decl_w("price_bg", 100)});
  speedup->set_button_widget(button);
  speedup->set_background_image("speedup_green");
  EXPECT_EQ(button->find_child("price_bg")->get("image_name").to_text(), "speedup_green");

  WidgetRef bare = widget("bare", host::Rect{0, 0, 120, 50}, {});
  speedup->set_button_widget(bare);
  // Fitting the button comes before this point, so only what the image call writes is judged.
  journal().clear();
  speedup->set_background_image("speedup_red");
  EXPECT_TRUE(lines("set ").empty()) << "a button without a background";

  // Puts back the button that has a background. With `bare` still in use, the missing part alone
  // would explain why nothing is written.
  speedup->set_button_widget(button);
  button->destroy();
  button.reset();
  journal().clear();
  speedup->set_background_image("speedup_red");
  EXPECT_TRUE(lines("set ").empty());
  EXPECT_TRUE(lines("error").empty()) << "a destroyed button is not touched";
}

TEST_F(PriceWidgetsTest, DiscountLabelWritesItsPriceLabel) {
  std::shared_ptr<DiscountLabel> label = discount_widget(layer());
  ASSERT_NE(label, nullptr);
  const Rgba grey{0.5, 0.5, 0.5, 1};
  label->set_capture("120");
  label->set_label_color(grey);
  EXPECT_TRUE(lines("set ").empty()) << "no widget given yet";

  WidgetRef old_price =
      widget("old_price", host::Rect{0, 0, 80, 30}, {decl("strike", {decl("price_label")})});
  label->set_label_widget(old_price);
  label->set_capture("120");
  label->set_label_color(grey);
  // Kept so that the check further down can show that a later label's caption does not reach this
  // one.
  WidgetRef price_label = old_price->find_child("price_label");
  EXPECT_EQ(price_label->get("caption").to_text(), "120");
  expect_color(price_label->get("color"), grey);

  // The next offer's label replaces it; one without "price_label" is skipped.
  label->set_label_widget(widget("plain", host::Rect{}, {}));
  journal().clear();
  label->set_capture("90");
  EXPECT_TRUE(lines("set ").empty());
  EXPECT_EQ(price_label->get("caption").to_text(), "120");

  // Given again for the same reason: the label in use must be one that could be written to until
  // it is destroyed.
  label->set_label_widget(old_price);
  old_price->destroy();
  old_price.reset();
  journal().clear();
  label->set_capture("90");
  EXPECT_TRUE(lines("set ").empty());
  EXPECT_TRUE(lines("error").empty());
}

TEST_F(PriceWidgetsTest, EachModuleGivesOneSharedObject) {
  const Value first = layer().request_module("ui_discount_widget");
  const Value again = layer().request_module("ui_discount_widget");
  ASSERT_TRUE(first.as_object().has_value());
  EXPECT_EQ(first, again);
  EXPECT_EQ(lines("request_module ui_discount_widget").size(), 1u);
  EXPECT_EQ(discount_widget(layer()), first.as_object()->lock());
  EXPECT_EQ(discount_widget(layer()), discount_widget(layer()));

  EXPECT_EQ(speedup_button(layer()), speedup_button(layer()));
  // The two calls above made a single request line, so the typed accessor shares the object the
  // module gave first.
  EXPECT_EQ(lines("request_module ui_speedup_button").size(), 1u);

  // What one caller hands the shared record, another caller's calls use.
  WidgetRef button = widget("speedup", host::Rect{0, 0, 120, 50}, {decl_w("price_bg", 100)});
  // Each call fetches the object anew, so the image can reach the button only if the state stays
  // in the shared object between them.
  speedup_button(layer())->set_button_widget(button);
  speedup_button(layer())->set_background_image("speedup_green");
  EXPECT_EQ(button->find_child("price_bg")->get("image_name").to_text(), "speedup_green");
}

TEST_F(PriceWidgetsTest, SharedObjectsAreOnePerLayer) {
  sim::SimLayer other;
  other.start();
  // Checked first because a null from the other layer would also differ from this layer's object
  // and let the next line pass.
  EXPECT_NE(discount_widget(other.layer()), nullptr);
  EXPECT_NE(discount_widget(other.layer()), discount_widget(layer()));
  EXPECT_NE(speedup_button(other.layer()), speedup_button(layer()));
}

}  // namespace
}  // namespace moravale::ui
