// The storage dialog base: tabs, capacity bar, stock table, filters, order.
#include "ui/barn_silo_tabwidget.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/layer.h"
#include "host/market.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using script::Value;

// Ends in a space, so that messages can follow it directly.
constexpr std::string_view kPrefix = "[ui_barn_silo_tabwidget] ";
constexpr std::string_view kDialogLayout = "ui_barn_silo_tabwidget";
// The dialog theme the storage dialogs are drawn with.
constexpr double kThemeFlags = 2;
// How far the table's scroll area reaches beyond its rect, up and down.
constexpr double kScrollAreaMargin = 40;
constexpr double kInactiveIconAlpha = 0.5;

// The position of a name is its bit number in `StockItem::inventory_types`, while `bit` shifts by
// the enumerator's value, so both orders must agree. The mask is built through `std::uint8_t`,
// which leaves room for eight names at most.
constexpr std::array<std::string_view, 7> kInventoryTypeNames = {
    "tool",        "common_material", "common_craft", "common_product",
    "common_feed", "common_crop",     "deprecated"};

constexpr unsigned bit(InventoryType type) { return 1u << static_cast<unsigned>(type); }

// The goods a market offer may hold.
constexpr unsigned kSoldTypes = bit(InventoryType::tool) | bit(InventoryType::common_material) |
                                bit(InventoryType::common_craft) |
                                bit(InventoryType::common_product) |
                                bit(InventoryType::common_feed) | bit(InventoryType::common_crop) |
                                bit(InventoryType::deprecated);

// The cells of "table": each call goes to the dialog while it lives.
class BarnSiloCells final : public host::CellDelegate {
 public:
  // Both pointers are weak: the table is given this delegate, so a strong pointer back to the
  // table or its dialog could keep them alive in a circle.
  explicit BarnSiloCells(std::weak_ptr<BarnSiloTabWidget> dialog) : dialog_(std::move(dialog)) {}

  void set_owner(const std::shared_ptr<host::Widget>& owner) override { table_ = owner; }
  int get_cell_count() override {
    auto d = dialog_.lock();
    // A table that outlives its dialog reports no cells.
    return d ? d->get_cell_count() : 0;
  }
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override {
    auto d = dialog_.lock();
    auto table = table_.lock();
    // `set_owner` must have run before cells are asked for; without an owner there is no parent to
    // create them in.
    if (!d || !table) return nullptr;
    return d->create_cell(table, index, rect);
  }

 private:
  std::weak_ptr<BarnSiloTabWidget> dialog_;
  std::weak_ptr<host::Widget> table_;
};

host::Storage& storage_of(core::Layer& layer) { return layer.host().market_services().storage(); }

void log(core::Layer& layer, std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view p : parts) line += p;
  layer.print(line);
}

}  // namespace

std::string_view storage_name(StorageType type) {
  return type == StorageType::silo ? "silo" : "barn";
}

StockItem StockItem::from(const script::TableRef& info) {
  StockItem item;
  item.info = info;
  if (!info) return item;
  if (auto name = info->get("type_name").as_string()) item.type_name = std::string(*name);
  if (script::TableRef types = info->get_table("inventory_types")) {
    for (std::int64_t i = 1; i <= types->length(); ++i) {
      const Value entry = types->get(i);
      auto text = entry.as_string();
      if (!text) continue;
      // An unknown name sets no bit, and a name listed twice sets its bit once. For example,
      // "tool" and "common_crop" give 1 | 32 = 33.
      for (std::size_t k = 0; k < kInventoryTypeNames.size(); ++k) {
        if (*text == kInventoryTypeNames[k])
          item.inventory_types |= static_cast<std::uint8_t>(1u << k);
      }
    }
  }
  return item;
}

// Looks the widget up anew on each call and gives null when the dialog or the tag is missing, so
// callers have to check the result.
WidgetRef BarnSiloTabWidget::find(std::string_view tag) const {
  auto d = dialog();
  return d ? d->find_child(tag, true, false) : nullptr;
}

void BarnSiloTabWidget::hide_popup() { layer().host().framework().dialogs().hide_popup(); }

void BarnSiloTabWidget::on_init_dialog() {
  // Comes first because it loads the layout in which all the lookups below search.
  configure_form();
  // Makes the content present but empty, so that a cell count asked for before it is filled gives
  // 0 without the log line for missing content.
  content_.emplace();
  // Forgets the tab of an earlier showing; otherwise `set_shed_type` would take the default tab
  // for unchanged and skip `on_shed_type_changed`.
  shed_type_.reset();
  // The delegate has to be in place before `change_tab` refreshes the table and cells are
  // requested.
  init_table();
  change_tab(default_active_tab_);
  if (WidgetRef silo = find("tab_silo_widget")) {
    silo->set("action", Value(weak_action<BarnSiloTabWidget>(
                            [](BarnSiloTabWidget& w) { w.change_tab(StorageType::silo); })));
  }
  if (WidgetRef barn = find("tab_barn_widget")) {
    barn->set("action", Value(weak_action<BarnSiloTabWidget>(
                            [](BarnSiloTabWidget& w) { w.change_tab(StorageType::barn); })));
  }
}

void BarnSiloTabWidget::configure_form() {
  auto d = dialog();
  // Without a dialog the hook `on_configured_form` is not called. `on_init_dialog` still goes on,
  // but its lookups then give null and are skipped.
  if (!d) {
    log(layer(), {kPrefix, "configure_form: no dialog"});
    return;
  }
  d->set("theme_flags", Value(kThemeFlags));
  d->load_content(kDialogLayout);
  on_configured_form();
}

void BarnSiloTabWidget::init_table() {
  WidgetRef table = find("table");
  if (!table) return;
  // `shared_from_this` needs this object to be owned by a `shared_ptr` already, so this can't run
  // from a constructor.
  table->set_delegate(std::make_shared<BarnSiloCells>(
      std::static_pointer_cast<BarnSiloTabWidget>(shared_from_this())));
  const Value hide(weak_action<BarnSiloTabWidget>([](BarnSiloTabWidget& w) { w.hide_popup(); }));
  table->set("set_scroll_begin_callback", hide);
  table->set("set_touch_up_callback", hide);
  table->set("set_cancel_popup_callback", hide);
}

void BarnSiloTabWidget::change_tab(StorageType type) {
  hide_popup();
  // Set before anything is drawn, because `create_item_cell` picks barn or silo counts by this
  // type. The active hooks below run before the table refresh, so content they change appears in
  // the same pass. Choosing the tab already shown repeats everything but `on_shed_type_changed`.
  set_shed_type(type);
  if (type == StorageType::silo) {
    on_silo_active();
    activate_tab(StorageType::silo);
    deactivate_tab(StorageType::barn);
  } else {
    on_barn_active();
    activate_tab(StorageType::barn);
    deactivate_tab(StorageType::silo);
  }
  change_progress_bar(type);
  update_visual();
  update_items_table();
  // `update_items_table` has just stored this pointer and restored the old scroll position.
  // Scrolling up afterwards makes a tab change start at the top, while a refresh on its own keeps
  // its place.
  if (WidgetRef table = items_table_.lock()) table->scroll_to_top();
}

void BarnSiloTabWidget::set_shed_type(StorageType type) {
  // An empty `shed_type_` equals no type, so the first call after a reset always gets through.
  if (shed_type_ == type) {
    log(layer(), {kPrefix, "set_shed_type: ", storage_name(type), " is shown already"});
    return;
  }
  // Stored before the hook runs, so the hook already sees the new type.
  shed_type_ = type;
  on_shed_type_changed(type);
}

namespace {

// Background and icon are looked up separately, so a layout that lacks one still gets the other
// updated.
void set_tab_look(const WidgetRef& tab, StorageType type, bool active) {
  if (!tab) return;
  if (WidgetRef bg = tab->find_child("tab_background_active", true, false)) {
    bg->set("visible", Value(active));
  }
  const std::string_view icon_tag = type == StorageType::silo ? "tab_silo_icon" : "tab_barn_icon";
  if (WidgetRef icon = tab->find_child(icon_tag, true, false)) {
    icon->set("alpha", Value(active ? 1.0 : kInactiveIconAlpha));
  }
}

std::string_view tab_tag(StorageType type) {
  return type == StorageType::silo ? "tab_silo_widget" : "tab_barn_widget";
}

}  // namespace

void BarnSiloTabWidget::activate_tab(StorageType type) {
  set_tab_look(find(tab_tag(type)), type, true);
}

void BarnSiloTabWidget::deactivate_tab(StorageType type) {
  set_tab_look(find(tab_tag(type)), type, false);
}

void BarnSiloTabWidget::change_progress_bar(StorageType type) {
  host::Storage& storage = storage_of(layer());
  const bool silo = type == StorageType::silo;
  const double capacity = silo ? storage.get_silo_capacity() : storage.get_barn_capacity();
  const double amount = silo ? storage.silo_quantity() : storage.barn_quantity();
  if (WidgetRef bar = find("barn_silo_progress_bar")) {
    // With 120 stored of 200 the range is {0, 200}, the position 120 and the caption "120/200".
    // The amount is not clamped here, so 210 of 200 is passed on as it is.
    auto range = script::Table::make();
    range->push(Value(0));
    range->push(Value(capacity));
    bar->set("range", Value(range));
    bar->set("position", Value(amount));
  }
  if (WidgetRef label = find("progress_label")) {
    label->set("caption",
               Value(script::number_to_text(amount) + "/" + script::number_to_text(capacity)));
  }
}

void BarnSiloTabWidget::update_visual() { log(layer(), {kPrefix, "update_visual"}); }

void BarnSiloTabWidget::update_items_table() {
  WidgetRef table = find("table");
  // Stored even when null, so that `change_tab` does not scroll a table from an earlier lookup.
  items_table_ = table;
  if (!table) return;
  // Read before the refresh and written back after it, so that rebuilding the content does not
  // lose the user's place. A nil position is not written back.
  const Value scroll_pos = table->get("scroll_pos");
  table->update_content();
  if (!scroll_pos.is_nil()) table->set("scroll_pos", scroll_pos);
  if (auto area = host::rect_of(table->get("scroll_area"))) {
    area->y -= kScrollAreaMargin;
    area->h += kScrollAreaMargin;
    table->set("scroll_area", host::to_value(*area));
  }
  const Value hide(weak_action<BarnSiloTabWidget>([](BarnSiloTabWidget& w) { w.hide_popup(); }));
  table->set("set_touch_up_callback", hide);
  table->set("set_cancel_popup_callback", hide);
}

void BarnSiloTabWidget::on_post_init_dialog() {
  if (WidgetRef cover = find("theme_frame_cover_background")) cover->set("visible", Value(false));
}

int BarnSiloTabWidget::get_cell_count() {
  // Absent content is logged, while an empty list is a normal state and gives 0 silently.
  if (!content_) {
    log(layer(), {kPrefix, "empty_content!"});
    return 0;
  }
  return static_cast<int>(content_->size());
}

WidgetRef BarnSiloTabWidget::create_cell(const WidgetRef& table, int index,
                                         const host::Rect& rect) {
  if (!table) return nullptr;
  WidgetRef cell =
      layer().host().framework().json_ui_manager().create_widget(table, "vexa_widget", rect);
  if (!cell) return nullptr;
  layer().host().framework().json_ui_manager().build_from_resource(get_cell_resource(), cell);
  cell->set("tag", Value("cell_" + std::to_string(index)));
  // Points into `content_`, so it holds only until that list changes. For an index outside the
  // list it stays null: the cell keeps its bare layout, and for cell 0 `select_item` receives the
  // null item.
  const StockItem* item = nullptr;
  if (content_ && index >= 0 && static_cast<std::size_t>(index) < content_->size()) {
    item = &(*content_)[static_cast<std::size_t>(index)];
  }
  create_item_cell(cell, item, index);
  // The first cell is built with the quantity 0: a subclass reacts to it
  // without selecting anything.
  if (index == 0) select_item(item, 0, cell);
  return cell;
}

void BarnSiloTabWidget::create_item_cell(const WidgetRef& cell, const StockItem* item, int index) {
  if (!item) return;
  // Falls back to the barn when no tab has been set yet.
  const StorageType type = shed_type_.value_or(StorageType::barn);
  create_cell_impl(cell, item, stored_count(type, item->type_name), index);
}

void BarnSiloTabWidget::create_cell_impl(const WidgetRef& cell, const StockItem* item,
                                         std::optional<double> count, int /*index*/) {
  if (!cell || !item) return;
  if (WidgetRef icon = cell->find_child("item_icon", true, false)) {
    if (auto path = item->info ? item->info->get_string("shop_image_path") : std::nullopt) {
      icon->set("texture_name", Value(*path));
    }
    icon->set_ready_progress_as_indicator();
  }
  // Without a count the caption from the layout stays as it is.
  if (count) {
    if (WidgetRef quantity = cell->find_child("quantity", true, false)) {
      quantity->set("caption", Value(script::number_to_text(*count)));
    }
  }
  // The popup widget carries all the touch actions, so a cell without one shows its goods but
  // can't be pressed or selected.
  WidgetRef popup = cell->find_child("popup_widget", false, false);
  if (!popup) return;
  // The actions are stored on the popup itself, so capturing it strongly would make it keep itself
  // alive. The `info` table, in contrast, is held by a counted reference and stays valid for the
  // action.
  std::weak_ptr<host::Widget> anchor = popup;
  std::weak_ptr<host::Widget> weak_cell = cell;
  const script::TableRef info = item->info;
  popup->set("long_touch_action",
             Value(weak_action<BarnSiloTabWidget>([anchor, info](BarnSiloTabWidget& w) {
               WidgetRef widget = anchor.lock();
               if (UiUtils* ui = w.layer().ui_utils(); ui && widget) ui->show_popup(widget, info);
             })));
  popup->set("long_release_action",
             Value(weak_action<BarnSiloTabWidget>([](BarnSiloTabWidget& w) { w.hide_popup(); })));
  // A count that is no number selects nothing.
  popup->set("release_action",
             Value(weak_action<BarnSiloTabWidget>(
                 [entry = *item, total = count.value_or(0), weak_cell](BarnSiloTabWidget& w) {
                   // `entry` is the action's own copy of the item, since the list may have been
                   // replaced or sorted by the time of the touch. The pointer to it is good only
                   // while the action exists, so `select_item` must not keep it. The total is the
                   // count from when the cell was built, and the cell may be null if it is gone.
                   w.select_item(&entry, total, weak_cell.lock());
                 })));
}

StockList BarnSiloTabWidget::get_sold_items(const StockList& list) {
  StockList out;
  for (const StockItem& item : list) {
    // The mask covers all seven known types, so only items without any recognised type are
    // dropped. Deprecated goods pass; `get_content_without_deprecated` is what removes them.
    if ((item.inventory_types & kSoldTypes) != 0) out.push_back(item);
  }
  return out;
}

// Takes the list by value so that kept items can be moved instead of copied. Without an event
// manager it comes back unchanged.
StockList BarnSiloTabWidget::get_content_without_disabled_by_events(StockList list) {
  host::StockEventManager* events = storage_of(layer()).get_tolv_event_manager();
  if (!events) return list;
  StockList out;
  for (StockItem& item : list) {
    if (!events->is_object_disabled_by_event_for_ptr(item.info)) out.push_back(std::move(item));
  }
  return out;
}

StockList BarnSiloTabWidget::get_content_without_deprecated(const StockList& list) {
  StockList out;
  for (const StockItem& item : list) {
    // One deprecated type is enough to drop an item, whatever other types it has.
    if (!item.has_inventory_item_type(InventoryType::deprecated)) out.push_back(item);
  }
  return out;
}

std::optional<double> BarnSiloTabWidget::stored_count(StorageType type,
                                                      std::string_view type_name) {
  host::Storage& storage = storage_of(layer());
  auto count = type == StorageType::barn ? storage.get_barn_item_count(type_name)
                                         : storage.get_silo_item_count(type_name);
  // The empty result goes on to the caller, which decides what it means: sorting counts it as 0, a
  // cell shows no quantity.
  if (!count) log(layer(), {kPrefix, "stored count of ", type_name, " is not a number"});
  return count;
}

void BarnSiloTabWidget::sort_shed_content(StockList* list, StorageType type, bool less_comp) {
  if (!list) {
    log(layer(), {kPrefix, "!! EMPTY CONTENT !!"});
    return;
  }
  // Each count is read once: the host's answers may change between calls,
  // and an order must not depend on when a comparison happened.
  struct Key {
    bool named = false;
    double count = 0;
    std::size_t at = 0;
  };
  // Small keys are sorted instead of the items, and `at` remembers where each item stood.
  std::vector<Key> keys(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const StockItem& item = (*list)[i];
    // Set before the check for a name, because unnamed items need their index as well when the
    // list is rebuilt.
    keys[i].at = i;
    if (item.type_name.empty()) {
      log(layer(), {kPrefix, "invalid type_name in object info!"});
      continue;
    }
    keys[i].named = true;
    keys[i].count = stored_count(type, item.type_name).value_or(0);
  }
  // Items without a name come first in both directions, and equal counts keep their order. Counts
  // 5, unnamed, 2 become unnamed, 2, 5 with `less_comp` and unnamed, 5, 2 without it.
  std::stable_sort(keys.begin(), keys.end(), [less_comp](const Key& a, const Key& b) {
    if (a.named != b.named) return !a.named;
    return less_comp ? a.count < b.count : a.count > b.count;
  });
  StockList sorted;
  sorted.reserve(list->size());
  // Each index occurs in exactly one key, so no item is moved out twice.
  for (const Key& k : keys) sorted.push_back(std::move((*list)[k.at]));
  *list = std::move(sorted);
}

void register_barn_silo_tabwidget(core::Layer& /*layer*/, script::ModuleTable& table) {
  // Registers the module name for scripts; loading it gives nil, so there is no table of functions
  // to call.
  table.register_module("ui_barn_silo_tabwidget", [](script::ModuleLoad&) { return Value(); });
}

}  // namespace moravale::ui
