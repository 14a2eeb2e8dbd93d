// The storage dialog base through a small subclass on the simulated host:
// the hooks in their fixed order (with the subclass's own state still
// unset), the tab switch and its look, the capacity bar, the table refresh,
// the cells and their taps, and the stock filters and order.
#include "ui/barn_silo_tabwidget.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/market.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using script::Value;

sim::WidgetDecl widget(std::string tag, std::vector<sim::WidgetDecl> children = {},
                       std::map<std::string, Value> props = {}) {
  return sim::WidgetDecl{std::move(tag), std::nullopt, std::move(props), std::move(children)};
}

// The values land at positions 1, 2, and so on, which is how the host writes its points and
// rectangles: `list({Value(0), Value(30)})` is {1=0, 2=30}, a scroll position with y 30.
Value list(std::initializer_list<Value> values) {
  auto t = script::Table::make();
  for (const Value& v : values) t->push(v);
  return Value(t);
}

// A stock record in the form `StockItem::from` reads. The image path is derived from the type
// name, so "nails" gets "nails.png", and the cell test expects exactly that as the icon's texture.
Value info(std::string type_name, std::initializer_list<Value> inventory_types) {
  auto t = script::Table::make();
  t->set("type_name", Value(type_name));
  t->set("shop_image_path", Value(type_name + ".png"));
  t->set("inventory_types", list(inventory_types));
  return Value(t);
}

// A nameless entry keeps its place as an empty piece, so a list that starts with one gives a text
// that starts with a comma. The sort test relies on this to see where such an entry went.
std::string names(const StockList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : ",") + list[i].type_name;
  return out;
}

// A storage dialog that records its hooks, fills its content with the whole
// stock (largest count first) and sets its own state only after the base opening.
class ProbeStorageDialog final : public BarnSiloTabWidget {
 public:
  using BarnSiloTabWidget::BarnSiloTabWidget;
  void install() override {
    bind("on_init_dialog", &ProbeStorageDialog::init);
    bind("on_post_init_dialog", &ProbeStorageDialog::post_init);
  }
  // `ready` stands for state that a subclass sets up after the base opening. It is still false
  // while `on_init_dialog` runs the hooks, and `select_item` marks every selection made in that
  // time.
  void init() {
    on_init_dialog();
    ready = true;
  }
  void post_init() { on_post_init_dialog(); }

  std::vector<std::string> hooks;
  std::vector<std::string> selections;
  bool ready = false;
  StorageType first_tab = StorageType::barn;

  using BarnSiloTabWidget::default_active_tab_;

 protected:
  // Each override that forwards to the base records its name first. The hooks that the base step
  // itself runs, such as `on_configured_form`, therefore come after it in `hooks`, and the list
  // reads in calling order.
  void configure_form() override {
    hooks.push_back("configure_form");
    BarnSiloTabWidget::configure_form();
  }
  void on_configured_form() override { hooks.push_back("on_configured_form"); }
  void init_table() override {
    hooks.push_back("init_table");
    BarnSiloTabWidget::init_table();
  }
  // The content has to be in place when this returns: `change_tab` rebuilds the table later in the
  // same call, from whatever content is set. A storage for which the host gives no stock becomes
  // an empty list, which is not the same as having no content at all.
  void on_shed_type_changed(StorageType type) override {
    hooks.push_back(std::string("on_shed_type_changed ") + std::string(storage_name(type)));
    host::Storage& s = layer().host().market_services().storage();
    auto stock = type == StorageType::silo ? s.silo_items_in_stock_without_level_check()
                                           : s.barn_items_in_stock_without_level_check();
    StockList items;
    for (const auto& i : stock.value_or(std::vector<script::TableRef>{}))
      items.push_back(StockItem::from(i));
    sort_shed_content(&items, type, false);
    set_content(std::move(items));
  }
  void on_barn_active() override { hooks.push_back("on_barn_active"); }
  void on_silo_active() override { hooks.push_back("on_silo_active"); }
  void update_visual() override {
    hooks.push_back("update_visual");
    BarnSiloTabWidget::update_visual();
  }
  void update_items_table() override {
    hooks.push_back("update_items_table");
    BarnSiloTabWidget::update_items_table();
  }
  // Writes one line per call, such as "corn 0 cell_0 (before ready)": the type name or "nothing",
  // the count passed, the cell's tag, and the suffix when the subclass's own state was not set
  // yet.
  void select_item(const StockItem* item, double total, const WidgetRef& cell) override {
    selections.push_back(
        (item ? item->type_name : "nothing") + " " + script::number_to_text(total) + " " +
        (cell ? cell->tag().value_or("") : "no cell") + (ready ? "" : " (before ready)"));
  }
};

class BarnSiloTabWidgetTest : public testing::SimLayerTest {
 protected:
  // The stock, the records and the layouts are put in `config` before `make()`. Tests that change
  // the stock later go through `host().host_config()` instead.
  void SetUp() override {
    auto& m = config.host.market;
    // These numbers give the capacity texts the tests expect: 10 + 25 + 3 = 38 of 150 for the barn
    // and 7 of 80 for the silo. Sorted by count, the barn reads corn, wheat, nails, so corn is the
    // cell of index 0.
    m.barn = {{"wheat", Value(10)}, {"corn", Value(25)}, {"nails", Value(3)}};
    m.silo = {{"feed", Value(7)}};
    m.barn_capacity = 150;
    m.silo_capacity = 80;
    config.host.object_infos["wheat"] = info("wheat", {Value("common_crop")});
    config.host.object_infos["corn"] = info("corn", {Value("common_crop")});
    // Nails carry two types on purpose: the sale filter keeps them for the material, and the
    // filter against deprecated goods drops them for the other.
    config.host.object_infos["nails"] =
        info("nails", {Value("common_material"), Value("deprecated")});
    config.host.object_infos["feed"] = info("feed", {Value("common_feed")});
    // The statue lies in neither storage, and its type is none of those in `InventoryType`. It
    // serves the filter test only.
    config.host.object_infos["statue"] = info("statue", {Value("decor")});
    config.host.layouts["ui_barn_silo_tabwidget"] = sim::LayoutDecl{{
        widget("tab_barn_widget", {widget("tab_background_active"), widget("tab_barn_icon")}),
        widget("tab_silo_widget", {widget("tab_background_active"), widget("tab_silo_icon")}),
        widget("barn_silo_progress_bar"),
        widget("progress_label"),
        widget("table", {},
               {{"scroll_pos", list({Value(0), Value(30)})},
                {"scroll_area", list({Value(0), Value(0), Value(300), Value(400)})}}),
        widget("theme_frame_cover_background"),
    }};
    config.host.layouts["ui_barn_silo_cell"] =
        sim::LayoutDecl{{widget("item_icon"), widget("quantity"), widget("popup_widget")}};
    make();
    // The module's factory hands the dialog object to the fixture as well, so a test can read the
    // recorded hooks and call the base's methods directly on `probe`.
    layer().modules().register_module("probe_storage", [this](script::ModuleLoad& load) {
      probe = std::make_shared<ProbeStorageDialog>(layer(), load.env);
      probe->install();
      return Value();
    });
    host().bundle().add("probe_storage.lua", "probe_storage");
    sim().start();
    // Drops what starting the simulation logged, so the journal checks see only what a test itself
    // causes.
    journal().clear();
  }

  // Opens the dialog through the host, so the hooks run from the bound callbacks as they would for
  // a real dialog. A failed ASSERT_NE leaves this helper only, not the test that called it.
  void open() {
    dialog = host().ui().create_dialog(host().ui().desktop(), "probe_storage.lua");
    ASSERT_NE(dialog, nullptr);
    dialog->do_modal();
  }
  std::shared_ptr<sim::SimWidget> w(std::string_view tag) { return host().ui().find(tag); }
  // Gives nil both for a missing widget and for an unset property. A test that expects nil looks
  // the widget up itself, as the one for a count that is no number does.
  Value prop(std::string_view tag, std::string_view property) {
    auto x = w(tag);
    return x ? x->get(property) : Value();
  }
  std::string cell_tags() {
    std::string out;
    for (const auto& c : w("table")->children()) out += (out.empty() ? "" : ",") + c->tag_text();
    return out;
  }

  std::shared_ptr<ProbeStorageDialog> probe;
  std::shared_ptr<sim::SimDialog> dialog;
};

TEST_F(BarnSiloTabWidgetTest, OpeningRunsTheHooksInOrderBeforeTheSubclassIsReady) {
  open();
  EXPECT_EQ(probe->hooks,
            (std::vector<std::string>{"configure_form", "on_configured_form", "init_table",
                                      "on_shed_type_changed barn", "on_barn_active",
                                      "update_visual", "update_items_table"}));
  // The table is built while the base opens: the first cell selects with 0.
  EXPECT_EQ(probe->selections, (std::vector<std::string>{"corn 0 cell_0 (before ready)"}));
  EXPECT_TRUE(probe->ready);
  EXPECT_EQ(dialog->get("theme_flags").as_number(), 2);
  EXPECT_TRUE(journal().contains("load_content probe_storage ui_barn_silo_tabwidget"));
  EXPECT_EQ(cell_tags(), "cell_0,cell_1,cell_2");
  EXPECT_EQ(names(*probe->content()), "corn,wheat,nails");
  EXPECT_EQ(prop("progress_label", "caption").as_string(), "38/150");
  auto range = prop("barn_silo_progress_bar", "range").as_table();
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->get(2).as_number(), 150);
  EXPECT_EQ(prop("barn_silo_progress_bar", "position").as_number(), 38);

  // By now `ready` is set, so the silo's first cell selects without the suffix. The count is 0
  // although 7 are stored, because building the cell of index 0 passes 0.
  host().ui().press("tab_silo_widget");
  EXPECT_EQ(probe->selections.back(), "feed 0 cell_0");
  host().ui().dispatch([&] { dialog->scripting_object().call("on_post_init_dialog"); });
  EXPECT_EQ(prop("theme_frame_cover_background", "visible").as_bool(), false);
}

TEST_F(BarnSiloTabWidgetTest, TabSwitchDrawsTheTabsAndTheCapacityAndScrollsToTheTop) {
  open();
  auto barn = w("tab_barn_widget");
  auto silo = w("tab_silo_widget");
  // Sums up a tab as the visibility of its active background and the alpha of its icon: "1 1" is
  // the active tab and "0 0.5" the inactive one.
  auto look = [](const std::shared_ptr<sim::SimWidget>& tab, std::string_view icon) {
    return std::to_string(tab->find_child("tab_background_active", true)->get("visible").truthy()) +
           " " + tab->find_child(icon, true)->get("alpha").to_text();
  };
  EXPECT_EQ(look(barn, "tab_barn_icon"), "1 1");
  EXPECT_EQ(look(silo, "tab_silo_icon"), "0 0.5");

  probe->hooks.clear();
  ASSERT_TRUE(host().ui().press("tab_silo_widget"));
  EXPECT_EQ(probe->hooks, (std::vector<std::string>{"on_shed_type_changed silo", "on_silo_active",
                                                    "update_visual", "update_items_table"}));
  EXPECT_EQ(look(barn, "tab_barn_icon"), "0 0.5");
  EXPECT_EQ(look(silo, "tab_silo_icon"), "1 1");
  EXPECT_EQ(prop("progress_label", "caption").as_string(), "7/80");
  // The layout starts the table at y 30, so 0 shows that the switch moved it.
  EXPECT_EQ(host::point_of(prop("table", "scroll_pos"))->y, 0) << "scrolled to the top";
  EXPECT_EQ(cell_tags(), "cell_0");

  // The active tab again: the content stays, everything else runs again.
  probe->hooks.clear();
  const StockList* before = probe->content();
  ASSERT_TRUE(host().ui().press("tab_silo_widget"));
  // `on_shed_type_changed` is absent from the list. It is the one place where the probe sets its
  // content, so the silo's entries are still those of the first tap.
  EXPECT_EQ(probe->hooks,
            (std::vector<std::string>{"on_silo_active", "update_visual", "update_items_table"}));
  EXPECT_EQ(probe->content(), before);
  EXPECT_EQ(names(*probe->content()), "feed");
  EXPECT_TRUE(
      journal().contains("print [ui_barn_silo_tabwidget] set_shed_type: silo is shown already"));
}

// A refresh moves the area's top up by 40 and adds 40 to its height, on top of the values it
// finds. From the layout's y 0 and height 400, the opening gives -40 and 440, and the second
// refresh gives -80 and 480.
TEST_F(BarnSiloTabWidgetTest, EachRefreshKeepsTheScrollPositionAndWidensTheScrollArea) {
  open();
  // The refresh at opening widened the area once.
  EXPECT_EQ(prop("table", "scroll_area").as_table()->get(2).as_number(), -40);
  EXPECT_EQ(prop("table", "scroll_area").as_table()->get(4).as_number(), 440);
  w("table")->set("scroll_pos", list({Value(0), Value(55)}));
  host().ui().dispatch([&] { probe->change_tab(StorageType::barn); });
  auto area = host::rect_of(prop("table", "scroll_area"));
  EXPECT_EQ(area->y, -80);
  EXPECT_EQ(area->h, 480);
  // Kept through the rebuild, then the tab switch scrolls to the top.
  EXPECT_TRUE(journal().contains("update_content table cells=3"));
  // The journal has to show that the position was restored, because the tab switch then scrolls to
  // the top and the final value is 0 either way.
  EXPECT_TRUE(journal().contains("set table.scroll_pos = {1=0,2=55}"));
  EXPECT_EQ(host::point_of(prop("table", "scroll_pos"))->y, 0);
  EXPECT_TRUE(prop("table", "set_touch_up_callback").as_function());
  EXPECT_TRUE(prop("table", "set_cancel_popup_callback").as_function());
  EXPECT_TRUE(prop("table", "set_scroll_begin_callback").as_function());
}

TEST_F(BarnSiloTabWidgetTest, CellsShowTheStockAndTheirTapsSelectWithTheStoredCount) {
  open();
  // Index 2 is nails, the smallest of the barn's three counts.
  auto cell = w("cell_2");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->find_child("quantity", true)->get("caption").as_string(), "3");
  EXPECT_EQ(cell->find_child("item_icon", true)->get("texture_name").as_string(), "nails.png");
  EXPECT_TRUE(journal().contains("set_ready_progress_as_indicator item_icon"));

  auto popup = cell->find_child("popup_widget", false);
  // The actions are called in the order of a long touch: the first shows the pop-up, the second
  // hides it, and only the plain release selects the item, with its stored count of 3.
  popup->get("long_touch_action").as_function()();
  EXPECT_TRUE(host().dialogs().popup_shown());
  popup->get("long_release_action").as_function()();
  EXPECT_FALSE(host().dialogs().popup_shown());
  popup->get("release_action").as_function()();
  EXPECT_EQ(probe->selections.back(), "nails 3 cell_2");
  // The first cell: built with 0, tapped with its count.
  w("cell_0")->find_child("popup_widget", false)->get("release_action").as_function()();
  EXPECT_EQ(probe->selections.back(), "corn 25 cell_0");
}

TEST_F(BarnSiloTabWidgetTest, ACountThatIsNoNumberSelectsWithNothing) {
  // The count must be replaced before opening, since both the order and the cells read it while
  // the dialog opens.
  host().host_config().market.barn["corn"] = Value("lots");
  open();
  // Sorted and shown without its count; a tap passes 0.
  EXPECT_EQ(lines("print [ui_barn_silo_tabwidget] stored count of corn is not a number").size(), 2u)
      << "one read for the order, one for the cell";
  // Without a count, corn sorts behind nails with their 3, although it led the list with 25.
  EXPECT_EQ(names(*probe->content()), "wheat,nails,corn");
  auto cell = w("cell_2");
  EXPECT_TRUE(cell->find_child("quantity", true)->get("caption").is_nil());
  cell->find_child("popup_widget", false)->get("release_action").as_function()();
  EXPECT_EQ(probe->selections.back(), "corn 0 cell_2");
}

TEST_F(BarnSiloTabWidgetTest, AnEmptyStorageHasNoCellsAndSelectsNothing) {
  host().host_config().market.barn.clear();
  open();
  EXPECT_TRUE(w("table")->children().empty());
  EXPECT_TRUE(probe->selections.empty());
  // The content is set but empty here. Unset content also counts as 0 cells, but logs a line,
  // which the test without a dialog checks.
  EXPECT_EQ(probe->get_cell_count(), 0);
}

TEST_F(BarnSiloTabWidgetTest, WithoutADialogEveryStepIsSkipped) {
  // An environment made by hand has no dialog behind it, so every widget lookup comes up empty.
  auto env = script::Env::make(layer().globals_ref());
  auto lonely = std::make_shared<ProbeStorageDialog>(layer(), *env);
  EXPECT_EQ(lonely->get_cell_count(), 0);
  EXPECT_TRUE(journal().contains("print [ui_barn_silo_tabwidget] empty_content!"));
  // The steps still run in order. The storage type and the content are set because they come from
  // the layer's market services and need no widget.
  lonely->on_init_dialog();
  EXPECT_TRUE(journal().contains("print [ui_barn_silo_tabwidget] configure_form: no dialog"));
  EXPECT_EQ(lonely->shed_type(), StorageType::barn);
  ASSERT_NE(lonely->content(), nullptr);
  EXPECT_EQ(names(*lonely->content()), "corn,wheat,nails");
}

TEST_F(BarnSiloTabWidgetTest, FiltersKeepTheOrderAndTheEventManagerIsOptional) {
  open();
  StockList all;
  for (const char* name : {"statue", "nails", "wheat", "feed"}) {
    all.push_back(StockItem::from(config.host.object_infos[name].as_table()));
  }
  // The statue goes because its type is not a sellable one. Nails stay for their material type,
  // and the next filter removes them while keeping the statue.
  EXPECT_EQ(names(probe->get_sold_items(all)), "nails,wheat,feed") << "deprecated goods are sold";
  EXPECT_EQ(names(probe->get_content_without_deprecated(all)), "statue,wheat,feed");
  EXPECT_EQ(names(probe->get_content_without_disabled_by_events(all)), "statue,nails,wheat,feed")
      << "no event manager: the list as given";
  // The event manager appears only after opening, which shows that the filter asks for it on each
  // call and does not remember an earlier answer.
  host().host_config().market.event_manager = true;
  host().host_config().market.disabled_by_event = {"wheat", "statue"};
  EXPECT_EQ(names(probe->get_content_without_disabled_by_events(all)), "nails,feed");
}

TEST_F(BarnSiloTabWidgetTest, SortIsByStoredCountStableAndPutsNamelessEntriesFirst) {
  open();
  auto& barn = host().host_config().market.barn;
  // Three equal counts, a, c and e with 5, lie between the largest and the smallest, so each sort
  // shows whether they keep their order.
  barn = {{"a", Value(5)}, {"b", Value(9)}, {"c", Value(5)}, {"d", Value(1)}, {"e", Value(5)}};
  auto item = [](std::string name) {
    StockItem i;
    i.type_name = std::move(name);
    return i;
  };
  StockList list{item("a"), item("b"), item(""), item("c"), item("d"), item("e")};
  StockList larger = list;
  probe->sort_shed_content(&larger, StorageType::barn, false);
  EXPECT_EQ(names(larger), ",b,a,c,e,d");
  StockList smaller = list;
  probe->sort_shed_content(&smaller, StorageType::barn, true);
  // Not the reverse of the first result: the nameless entry stays in front, and a, c, e keep their
  // order between d with 1 and b with 9.
  EXPECT_EQ(names(smaller), ",d,a,c,e,b");
  // One nameless entry in each of two sorts gives two lines, so it is reported once per sort and
  // not once per comparison.
  EXPECT_EQ(lines("print [ui_barn_silo_tabwidget] invalid type_name in object info!").size(), 2u);
  // The silo's counts for any type but "barn".
  StockList silo{item("a"), item("feed")};
  // The type a has 5 in the barn and nothing in the silo, while feed has 2 there. Reading the barn
  // by mistake would put a first.
  host().host_config().market.silo = {{"feed", Value(2)}};
  probe->sort_shed_content(&silo, StorageType::silo, false);
  EXPECT_EQ(names(silo), "feed,a");
  // A null list is logged and left alone.
  probe->sort_shed_content(nullptr, StorageType::barn, false);
  EXPECT_TRUE(journal().contains("print [ui_barn_silo_tabwidget] !! EMPTY CONTENT !!"));
}

}  // namespace
}  // namespace moravale::ui
