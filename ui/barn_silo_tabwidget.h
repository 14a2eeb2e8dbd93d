// `ui_barn_silo_tabwidget`: the base of every two-tab storage dialog (the
// market's sale dialog, the shed dialog, the boatman's product search). It
// gives them a barn tab and a silo tab, a capacity bar for the storage shown,
// a table of stock items whose cells show an item's icon and stored count,
// the item pop-up on a long touch, and the stock filters and the stock order
// from which a subclass builds the table's content.
//
// A subclass is a dialog module: its `install` binds the host callbacks and
// forwards them here (`on_init_dialog` and `on_post_init_dialog`). It changes
// the layouts, the content and the reaction to a tapped item by overriding
// the hooks; the base fixes the order in which they run:
//
//   on_init_dialog   configure_form (-> on_configured_form), content emptied
//                    and no storage shown, init_table, change_tab(default tab)
//   change_tab       hide the pop-up, set_shed_type (-> on_shed_type_changed
//                    when the storage changes), on_barn_active or
//                    on_silo_active, the tab look, the capacity bar,
//                    update_visual, update_items_table, the table to its top
//   create_cell      get_cell_resource; select_item with 0 for the cell of
//                    index 0; a cell's release runs select_item with the count
//
// A subclass that sets up its own state after calling the base
// `on_init_dialog` sees its hooks run before that: each hook must cope with
// the subclass's own state still unset.
//
// Widgets found by tag in the dialog: "tab_barn_widget" and
// "tab_silo_widget" (with "tab_background_active" and "tab_barn_icon" or
// "tab_silo_icon"), "barn_silo_progress_bar" (its "range" {0, capacity} and
// "position"), "progress_label", "table" and "theme_frame_cover_background";
// in the cell layout "item_icon", "quantity" and "popup_widget" (its
// "long_touch_action", "long_release_action" and "release_action"). A
// missing widget is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/widget.h"
#include "ui/dialog_module.h"

namespace moravale::ui {

using WidgetRef = std::shared_ptr<host::Widget>;

// The two storages. Every type read from outside but "silo" is the barn.
enum class StorageType { barn, silo };
std::string_view storage_name(StorageType type);

// The inventory item types the stock filters test.
enum class InventoryType : std::uint8_t {
  tool,
  common_material,
  common_craft,
  common_product,
  common_feed,
  common_crop,
  deprecated,
};

// An object info of the stock, read once where it enters.
struct StockItem {
  // The host's record: the pop-up, the market service and the event
  // manager take it.
  script::TableRef info;
  // "" when the record has no text there.
  std::string type_name;
  // One bit per InventoryType of the record's `inventory_types`.
  std::uint8_t inventory_types = 0;

  bool has_inventory_item_type(InventoryType type) const {
    return (inventory_types & (1u << static_cast<unsigned>(type))) != 0;
  }
  static StockItem from(const script::TableRef& info);
};

using StockList = std::vector<StockItem>;

class BarnSiloTabWidget : public DialogModule {
 public:
  using DialogModule::DialogModule;

  // Opening: the hooks in their fixed order, then the tab taps.
  void on_init_dialog();
  // Switches to a storage (the current one again refreshes without
  // changing the content).
  void change_tab(StorageType type);
  // Stores the type and runs `on_shed_type_changed` when it differs.
  void set_shed_type(StorageType type);
  void change_progress_bar(StorageType type);
  void activate_tab(StorageType type);
  void deactivate_tab(StorageType type);

  // The table's cells: one per entry of the content (0 without content).
  int get_cell_count();
  // A cell of the table at `rect`, tagged "cell_" + index; null when the
  // host makes none.
  WidgetRef create_cell(const WidgetRef& table, int index, const host::Rect& rect);
  void create_item_cell(const WidgetRef& cell, const StockItem* item, int index);
  void create_cell_impl(const WidgetRef& cell, const StockItem* item, std::optional<double> count,
                        int index);

  // Stock filters: a new list in the same order.
  // The sellable goods: tools, common materials, crafts, products, feed,
  // crops and deprecated goods.
  StockList get_sold_items(const StockList& list);
  // Without an event manager, the list itself.
  StockList get_content_without_disabled_by_events(StockList list);
  StockList get_content_without_deprecated(const StockList& list);
  // Sorts in place by the stored count in `type`, larger first (smaller
  // first with `less_comp`); each count is read once, equal counts keep
  // their order, and entries without a type name come first.
  void sort_shed_content(StockList* list, StorageType type, bool less_comp);

  // The stored count of an item type in a storage; nothing (logged) when
  // the host's answer is no number.
  std::optional<double> stored_count(StorageType type, std::string_view type_name);

  std::optional<StorageType> shed_type() const { return shed_type_; }
  // The entries shown; null before opening.
  const StockList* content() const { return content_ ? &*content_ : nullptr; }

 protected:
  // Hooks; see the file comment for when each runs.
  virtual void configure_form();
  virtual void on_configured_form() {}
  virtual void init_table();
  virtual void on_shed_type_changed(StorageType) {}
  virtual void on_barn_active() {}
  virtual void on_silo_active() {}
  virtual void update_visual();
  virtual void update_items_table();
  virtual std::string_view get_cell_resource() const { return "ui_barn_silo_cell"; }
  // `item` is null for a cell past the content's end.
  virtual void select_item(const StockItem* /*item*/, double /*total_quantity*/,
                           const WidgetRef& /*cell*/) {}
  virtual void on_post_init_dialog();

  void set_content(StockList list) { content_ = std::move(list); }
  // The first descendant of the dialog with `tag`; null when there is none.
  WidgetRef find(std::string_view tag) const;
  void hide_popup();

  // The storage shown first; a subclass may change it before opening.
  StorageType default_active_tab_ = StorageType::barn;

 private:
  std::optional<StorageType> shed_type_;
  std::optional<StockList> content_;
  std::weak_ptr<host::Widget> items_table_;
};

// Registers the module "ui_barn_silo_tabwidget"; its class is the C++ class
// above, so the module gives nil.
void register_barn_silo_tabwidget(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
