// The shed dialog's table cell delegates and two shared price-widget records.
//
// `ItemsTableBaseDelegate` is a list delegate: the host's table stores itself
// in it (`set_owner`), asks `get_cell_count` and then `create_cell` for each
// index; every cell gets `cell_resource` built into it and its tag suffixed
// with "_" and the index, and is filled when the content has an item there.
// `ItemsTableDelegate` shows the stored items of a shed, and
// `UpgradeItemsTableDelegate` the materials of the next upgrade with a button
// that buys the shortfall for premium currency. Both read their controller
// once, when made; the records are converted to structs then. The modules
// "items_table_base_delegate", "items_table_delegate" and
// "upgrade_items_table_delegate" give the class of each, which makes its
// delegates.
//
// `DiscountLabel` (module "ui_discount_widget") adjusts the old-price label of
// a discounted offer and `SpeedupButton` (module "ui_speedup_button") the
// price display of a speed-up button. Each module gives one object per layer,
// shared by every caller; callers hand it the widget in use right before they
// set it up, so sharing does no harm.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/script/value.h"
#include "host/shed_controller.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

using WidgetRef = std::shared_ptr<host::Widget>;

// A colour as the "color" property holds it: {r, g, b, a}, each 0..1.
struct Rgba {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;
  // A new list {r, g, b, a}.
  script::Value value() const;
};

// One stored item of a shed.
struct StoredItem {
  std::string object_type;
  std::optional<double> quantity;
  std::optional<std::string> image_name;
};

// One material of the next shed upgrade.
struct UpgradeMaterial {
  std::string obj_type;
  double quantity = 0;
  double need_quantity = 0;
  std::optional<std::string> name_image;
  // Short when fewer are held than needed.
  bool is_short() const { return quantity < need_quantity; }
};

// The colours of a material's held count.
inline constexpr Rgba kShortColor{0.698, 0.078, 0.118, 1};
inline constexpr Rgba kEnoughColor{0.024, 0.204, 0.404, 1};

class ItemsTableBaseDelegate : public host::CellDelegate,
                               public std::enable_shared_from_this<ItemsTableBaseDelegate> {
 public:
  // A delegate without content: it has no cells.
  static std::shared_ptr<ItemsTableBaseDelegate> create(core::Layer& layer,
                                                        std::string cell_resource);

  ItemsTableBaseDelegate(const ItemsTableBaseDelegate&) = delete;
  ItemsTableBaseDelegate& operator=(const ItemsTableBaseDelegate&) = delete;

  // The table that asks for cells; kept weakly.
  void set_owner(const std::shared_ptr<host::Widget>& owner) override;
  // The content's size, which may exceed the number of items.
  int get_cell_count() override;
  // A child of the table at `rect` with the cell layout built into it, its
  // tag suffixed with "_" and `index`; filled when the content has an item
  // at `index`, left as the layout has it otherwise. Null (logged) when
  // there is no table or the host makes no child.
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;
  // The item pop-up of `type_name` over `widget`; nothing when the type has
  // no object info.
  void show_popup(const WidgetRef& widget, std::string_view type_name);

 protected:
  ItemsTableBaseDelegate(core::Layer& layer, std::string cell_resource, int size);

  // True when the content has an item at `index` (from 0); the base has no
  // content.
  virtual bool has_item(std::size_t index) const;
  // Fills a built cell with the item at `index`; called only where
  // `has_item` holds.
  virtual void fill_cell(const WidgetRef& cell, std::size_t index);
  // Pressing the cell's "item_cell_touch" shows the pop-up of `type_name`,
  // releasing hides it; nothing when the cell has no such widget.
  void bind_item_popup(const WidgetRef& cell, const std::string& type_name);
  // Shows `image_name` on the cell's `tag` with the loading spinner.
  void show_image(const WidgetRef& cell, std::string_view tag,
                  const std::optional<std::string>& image_name);

  core::Layer& layer() { return layer_; }

 private:
  core::Layer& layer_;
  std::string cell_resource_;
  int size_;
  std::weak_ptr<host::Widget> table_;
};

// The stock table: one cell per stored item, with its image and quantity.
class ItemsTableDelegate final : public ItemsTableBaseDelegate {
 public:
  // Reads the controller's stored items and cell count.
  static std::shared_ptr<ItemsTableDelegate> create(core::Layer& layer,
                                                    host::ShedController& controller,
                                                    std::string cell_resource);

 private:
  ItemsTableDelegate(core::Layer& layer, host::ShedController& controller,
                     std::string cell_resource);
  bool has_item(std::size_t index) const override;
  void fill_cell(const WidgetRef& cell, std::size_t index) override;

  // Positions keep the controller's order; a record that is no table is empty.
  std::vector<std::optional<StoredItem>> items_;
};

// The materials table: one cell per material with held and needed counts and,
// when short, a button that buys the shortfall.
class UpgradeItemsTableDelegate final : public ItemsTableBaseDelegate {
 public:
  // Reads the controller's upgrade materials and cell count; `button_callback`
  // runs after each purchase made from a cell.
  static std::shared_ptr<UpgradeItemsTableDelegate> create(core::Layer& layer,
                                                           host::ShedController& controller,
                                                           std::string cell_resource,
                                                           script::Function button_callback);

  // Offers to buy the missing count of `item` for premium currency at
  // `item_price` each; `button_callback` runs once the host has bought it.
  void propose_buy_for_gold(const UpgradeMaterial& item, double item_price);

 private:
  UpgradeItemsTableDelegate(core::Layer& layer, host::ShedController& controller,
                            std::string cell_resource, script::Function button_callback);
  bool has_item(std::size_t index) const override;
  void fill_cell(const WidgetRef& cell, std::size_t index) override;
  // The premium price of one unit of `type_name`; 0 without an object info.
  double unit_price(std::string_view type_name);

  // Positions keep the controller's order; a record that is no table or
  // lacks its counts is empty (logged).
  std::vector<std::optional<UpgradeMaterial>> items_;
  script::Function button_callback_;
};

// The old-price label of a discounted offer. Does nothing until a widget has
// been given, or once the host has destroyed it.
class DiscountLabel final : public script::Object {
 public:
  std::string_view class_name() const override { return "ui_discount_widget"; }

  // Makes `widget` the label in use.
  void set_label_widget(const WidgetRef& widget);
  // The colour of the label's "price_label".
  void set_label_color(const Rgba& color);
  // The caption of the label's "price_label".
  void set_capture(std::string_view text);

 private:
  WidgetRef price_label();

  std::weak_ptr<host::Widget> label_;
};

// The price display of a speed-up button. Does nothing until a button has
// been given, or once the host has destroyed it.
class SpeedupButton final : public script::Object {
 public:
  std::string_view class_name() const override { return "ui_speedup_button"; }

  // Makes `button` the one in use and fits its parts to it: "price" widens
  // by the button's width less the width of "price_bg" (both present), then
  // "price_bg" and "confirm_widget" each cover the whole button.
  void set_button_widget(const WidgetRef& button);
  // The image of the button's "price_bg".
  void set_background_image(std::string_view image_name);

 private:
  std::weak_ptr<host::Widget> button_;
};

// The classes the three delegate modules give; `create` makes a delegate of
// the class, as `new` of the class does in the script world.
class ItemsTableBaseDelegateClass final : public script::Object {
 public:
  explicit ItemsTableBaseDelegateClass(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "items_table_base_delegate"; }
  std::shared_ptr<ItemsTableBaseDelegate> create(std::string cell_resource) const;

 private:
  core::Layer& layer_;
};

class ItemsTableDelegateClass final : public script::Object {
 public:
  explicit ItemsTableDelegateClass(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "items_table_delegate"; }
  std::shared_ptr<ItemsTableDelegate> create(host::ShedController& controller,
                                             std::string cell_resource) const;

 private:
  core::Layer& layer_;
};

class UpgradeItemsTableDelegateClass final : public script::Object {
 public:
  explicit UpgradeItemsTableDelegateClass(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "upgrade_items_table_delegate"; }
  std::shared_ptr<UpgradeItemsTableDelegate> create(host::ShedController& controller,
                                                    std::string cell_resource,
                                                    script::Function button_callback) const;

 private:
  core::Layer& layer_;
};

// The layer's shared objects of the modules, through the module request
// (loaded on first use). Null when the module gives no such object.
std::shared_ptr<ItemsTableBaseDelegateClass> items_table_base_delegate_class(core::Layer& layer);
std::shared_ptr<ItemsTableDelegateClass> items_table_delegate_class(core::Layer& layer);
std::shared_ptr<UpgradeItemsTableDelegateClass> upgrade_items_table_delegate_class(
    core::Layer& layer);
std::shared_ptr<DiscountLabel> discount_widget(core::Layer& layer);
std::shared_ptr<SpeedupButton> speedup_button(core::Layer& layer);

// Registers "items_table_base_delegate", "items_table_delegate",
// "upgrade_items_table_delegate" (each gives its class),
// "ui_discount_widget" and "ui_speedup_button".
void register_cell_delegates(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
