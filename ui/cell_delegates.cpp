/*
 * Builds and fills the cells of the shed's item tables, and sets up two small price widgets. A
 * table asks its delegate for the cell count and then for each cell; the base delegate builds the
 * cell from a layout resource, tags it and, where a usable record exists, lets the subclass fill
 * it. The subclasses copy the controller's records when they are constructed, so `set_owner` is
 * all that must happen before cells can be made. The upgrade table's cells also offer to buy what
 * is missing. Everything is reached through modules that give one shared object per layer.
 */
#include "ui/cell_delegates.h"

#include <string>
#include <utility>

#include "core/layer.h"
#include "host/script/table.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

constexpr std::string_view kBasePrefix = "[items_table_base_delegate] ";
constexpr std::string_view kItemsPrefix = "[items_table_delegate] ";
constexpr std::string_view kUpgradePrefix = "[upgrade_items_table_delegate] ";

// Only a missing record is unusable here. A record without a quantity or an image still gives an
// item, whose cell is filled as far as its data goes.
std::optional<StoredItem> stored_item_of(const script::TableRef& record) {
  if (!record) return std::nullopt;
  return StoredItem{record->get_string("object_type").value_or(""), record->get_number("quantity"),
                    record->get_string("image_name")};
}

// A material needs both counts: without them it is neither short nor enough.
std::optional<UpgradeMaterial> material_of(const script::TableRef& record) {
  if (!record) return std::nullopt;
  const std::optional<double> quantity = record->get_number("quantity");
  const std::optional<double> need = record->get_number("need_quantity");
  if (!quantity || !need) return std::nullopt;
  return UpgradeMaterial{record->get_string("obj_type").value_or(""), *quantity, *need,
                         record->get_string("name_image")};
}

// Converts the host's records once, keeping their positions; an unusable
// record leaves its cell unfilled and is logged.
template <class Item, class Convert>
std::vector<std::optional<Item>> convert_records(core::Layer& layer,
                                                 const std::vector<script::TableRef>& records,
                                                 Convert convert, std::string_view bad_line) {
  // The result has one entry per record, with an empty one for an unusable record, so an index
  // means the same cell here as in the host's list. With the second of three records bad, cell 1
  // stays unfilled and cell 2 still shows the third.
  std::vector<std::optional<Item>> items;
  items.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    items.push_back(convert(records[i]));
    if (!items.back()) layer.print(std::string(bad_line) + std::to_string(i));
  }
  return items;
}

// Nil, not "0", when there is no count, so an unknown quantity does not read as an empty stock.
script::Value count_text(std::optional<double> count) {
  return count ? script::Value(script::number_to_text(*count)) : script::Value();
}

// The name must be the one `register_cell_delegates` uses, and T the class registered under it.
// The module system keeps the value, so repeated calls give the same object.
template <class T>
std::shared_ptr<T> shared_object(core::Layer& layer, std::string_view module) {
  return script::object_as<T>(layer.request_module(module));
}

}  // namespace

// The channels go in as red, green, blue, alpha, since the host reads a color by position. Each
// call makes a new table, so two widgets do not share one.
script::Value Rgba::value() const {
  auto list = script::Table::make();
  list->push(script::Value(r));
  list->push(script::Value(g));
  list->push(script::Value(b));
  list->push(script::Value(a));
  return script::Value(list);
}

// ---------------------------------------------------------------- base

std::shared_ptr<ItemsTableBaseDelegate> ItemsTableBaseDelegate::create(core::Layer& layer,
                                                                       std::string cell_resource) {
  // The delegate must belong to a shared_ptr from the start, because `bind_item_popup` calls
  // `shared_from_this`. A plain base delegate has size 0 and so reports no cells.
  return std::shared_ptr<ItemsTableBaseDelegate>(
      new ItemsTableBaseDelegate(layer, std::move(cell_resource), 0));
}

ItemsTableBaseDelegate::ItemsTableBaseDelegate(core::Layer& layer, std::string cell_resource,
                                               int size)
    : layer_(layer), cell_resource_(std::move(cell_resource)), size_(size) {}

// With this answer `create_cell` never reaches `fill_cell`. A subclass has to override both
// together, and `fill_cell` may count on `has_item` having been true.
bool ItemsTableBaseDelegate::has_item(std::size_t) const { return false; }

void ItemsTableBaseDelegate::fill_cell(const WidgetRef&, std::size_t) {}

// Needed before the first `create_cell`. The table is looked up anew for each cell, and once it is
// gone no cell is made.
void ItemsTableBaseDelegate::set_owner(const std::shared_ptr<host::Widget>& owner) {
  table_ = owner;
}

int ItemsTableBaseDelegate::get_cell_count() { return size_; }

std::shared_ptr<host::Widget> ItemsTableBaseDelegate::create_cell(int index,
                                                                  const host::Rect& rect) {
  WidgetRef table = table_.lock();
  if (!table) {
    layer_.print(std::string(kBasePrefix) + "no table for cell " + std::to_string(index));
    return nullptr;
  }
  WidgetRef cell = table->create_child(rect);
  if (!cell) {
    layer_.print(std::string(kBasePrefix) + "can't create cell " + std::to_string(index));
    return nullptr;
  }
  // The layout is built into the cell before the tag is read, so a tag that the layout gives the
  // root is the one extended. A root tagged "cell" becomes "cell_3" at index 3; a root without a
  // text tag becomes "_3".
  layer_.host().framework().json_ui_manager().build_from_resource(cell_resource_, cell);
  const script::Value root_tag = cell->get("tag");
  cell->set("tag", script::Value(std::string(root_tag.as_string().value_or("")) + "_" +
                                 std::to_string(index)));
  // The sign is tested before the conversion, since a negative index would turn into a huge
  // unsigned one. A cell without a usable record is still returned, with just its layout, so the
  // table keeps its positions.
  if (index >= 0 && has_item(static_cast<std::size_t>(index))) {
    fill_cell(cell, static_cast<std::size_t>(index));
  }
  return cell;
}

// Looks the record up at the moment of the press. An unknown type, or a layer without its UI
// helpers, shows nothing.
void ItemsTableBaseDelegate::show_popup(const WidgetRef& widget, std::string_view type_name) {
  script::TableRef info =
      layer_.host().framework().object_factory().get_object_info_by_type_name(type_name);
  if (!info) return;
  if (UiUtils* utils = layer_.ui_utils()) utils->show_popup(widget, info);
}

void ItemsTableBaseDelegate::bind_item_popup(const WidgetRef& cell, const std::string& type_name) {
  WidgetRef touch = cell->find_child("item_cell_touch", true, false);
  if (!touch) return;
  // The press action keeps the delegate, as the table may drop it before its
  // cells; the widget itself is held weakly, since it owns its actions.
  std::shared_ptr<ItemsTableBaseDelegate> self = shared_from_this();
  std::weak_ptr<host::Widget> weak_touch = touch;
  // The type name is copied into the action, so the press does not depend on the item record. If
  // the widget is gone by then, nothing is shown.
  touch->set("press_action",
             script::Value(script::Function([self, weak_touch, type_name](script::Args) {
               if (WidgetRef w = weak_touch.lock()) self->show_popup(w, type_name);
               return script::Value();
             })));
  touch->set("release_action", script::Value(hide_popup_action(layer_)));
}

// Without an image name, the picture from the layout stays as it is.
void ItemsTableBaseDelegate::show_image(const WidgetRef& cell, std::string_view tag,
                                        const std::optional<std::string>& image_name) {
  if (!image_name) return;
  WidgetRef image = cell->find_child(tag, true, false);
  if (!image) return;
  image->set_ready_progress_as_indicator();
  image->set("image_name", script::Value(*image_name));
}

// ---------------------------------------------------------------- stock

std::shared_ptr<ItemsTableDelegate> ItemsTableDelegate::create(core::Layer& layer,
                                                               host::ShedController& controller,
                                                               std::string cell_resource) {
  return std::shared_ptr<ItemsTableDelegate>(
      new ItemsTableDelegate(layer, controller, std::move(cell_resource)));
}

// The base is constructed first and takes the table's size from the controller; the records come
// from a second call. Both are read once, so a stock that changes later does not alter `items_`.
ItemsTableDelegate::ItemsTableDelegate(core::Layer& layer, host::ShedController& controller,
                                       std::string cell_resource)
    : ItemsTableBaseDelegate(layer, std::move(cell_resource), controller.shed_items_size()),
      items_(convert_records<StoredItem>(layer, controller.get_shed_content(), stored_item_of,
                                         std::string(kItemsPrefix) + "bad item record for cell ")) {
}

// Guards both ways a cell can lack data: a size larger than the number of records, and a record
// that could not be converted. With size 5 and 4 records, cell 4 stays unfilled.
bool ItemsTableDelegate::has_item(std::size_t index) const {
  return index < items_.size() && items_[index].has_value();
}

void ItemsTableDelegate::fill_cell(const WidgetRef& cell, std::size_t index) {
  // Dereferenced without a check: `create_cell` calls this only after `has_item` was true for the
  // same index.
  const StoredItem& item = *items_[index];
  layer().host().log().devlog(std::string(kItemsPrefix) + "fill_cell " + item.object_type);
  bind_item_popup(cell, item.object_type);
  if (UiUtils* utils = layer().ui_utils()) {
    const WidgetProperties props[] = {
        {"item_cell_quantity_label", {{"caption", count_text(item.quantity)}}},
    };
    utils->setup_properties(cell, props);
  }
  show_image(cell, "item_cell_image", item.image_name);
}

// ---------------------------------------------------------------- materials

std::shared_ptr<UpgradeItemsTableDelegate> UpgradeItemsTableDelegate::create(
    core::Layer& layer, host::ShedController& controller, std::string cell_resource,
    script::Function button_callback) {
  return std::shared_ptr<UpgradeItemsTableDelegate>(new UpgradeItemsTableDelegate(
      layer, controller, std::move(cell_resource), std::move(button_callback)));
}

// Size and materials are both read from the controller here, as for the stock table. The callback
// is kept for the purchases started from the cells and runs after a successful one.
UpgradeItemsTableDelegate::UpgradeItemsTableDelegate(core::Layer& layer,
                                                     host::ShedController& controller,
                                                     std::string cell_resource,
                                                     script::Function button_callback)
    : ItemsTableBaseDelegate(layer, std::move(cell_resource),
                             controller.need_material_upgrade_size()),
      items_(convert_records<UpgradeMaterial>(
          layer, controller.get_upgrade_need_objects(), material_of,
          std::string(kUpgradePrefix) + "bad material record for cell ")),
      button_callback_(std::move(button_callback)) {}

bool UpgradeItemsTableDelegate::has_item(std::size_t index) const {
  return index < items_.size() && items_[index].has_value();
}

// A type without a record or without a price counts as 0, so the cell is still filled and the
// total for that material is 0.
double UpgradeItemsTableDelegate::unit_price(std::string_view type_name) {
  script::TableRef info =
      layer().host().framework().object_factory().get_object_info_by_type_name(type_name);
  if (!info) return 0;
  return info->get_number("price_in_megabucks").value_or(0);
}

void UpgradeItemsTableDelegate::fill_cell(const WidgetRef& cell, std::size_t index) {
  const UpgradeMaterial& item = *items_[index];
  layer().host().log().devlog(std::string(kUpgradePrefix) + "fill_cell " + item.obj_type);
  bind_item_popup(cell, item.obj_type);
  const bool is_short = item.is_short();
  // Read once per fill and passed on to the button's action, so the amount on the label and the
  // amount asked for come from the same price.
  const double price = unit_price(item.obj_type);
  if (UiUtils* utils = layer().ui_utils()) {
    // The price of the missing part only: with 4 in stock, 10 needed and a unit price of 3, the
    // label shows (10 - 4) * 3 = 18.
    const std::string missing_price =
        script::number_to_text((item.need_quantity - item.quantity) * price);
    const WidgetProperties props[] = {
        {"upgrade_cell_quantity_label",
         {{"caption", count_text(item.quantity)},
          {"color", (is_short ? kShortColor : kEnoughColor).value()}}},
        {"upgrade_cell_need_quantity_label",
         {{"caption", script::Value("/" + script::number_to_text(item.need_quantity))}}},
        {"upgrade_cell_check", {{"visible", script::Value(!is_short)}}},
        {"buy_text", {{"caption", script::Value(missing_price + "{mb_icon} ")}}},
    };
    utils->setup_properties(cell, props);
  }
  if (WidgetRef buy = cell->find_child("buy_missing_material_button", true, false)) {
    // The button is hidden when the stock suffices, so the subtraction in `propose_buy_for_gold`
    // is meant for a short material.
    buy->set("visible", script::Value(is_short));
    // `shared_from_this` gives a pointer to the base class, and the action needs this class's own
    // method. Holding it also keeps the delegate alive as long as the button's action exists.
    auto self = std::static_pointer_cast<UpgradeItemsTableDelegate>(shared_from_this());
    // `item` is a reference here, but the capture copies the record itself, so the action has its
    // own data.
    buy->set("action", script::Value(script::Function([self, item, price](script::Args) {
               self->propose_buy_for_gold(item, price);
               return script::Value();
             })));
  }
  show_image(cell, "upgrade_cell_image", item.name_image);
}

void UpgradeItemsTableDelegate::propose_buy_for_gold(const UpgradeMaterial& item,
                                                     double item_price) {
  // Buys the difference, not the whole need. For 4 of 10 at a price of 3, the shopping list holds
  // 6 under the type's name and the dialog is asked for 18.
  const double count = item.need_quantity - item.quantity;
  auto shopping_list = script::Table::make();
  shopping_list->set(item.obj_type, script::Value(count));
  // Holds its own copy of the callback and not the delegate, so a purchase that ends after the
  // table is gone can still report back.
  script::Function on_success([callback = button_callback_](script::Args) {
    callback();
    return script::Value();
  });
  layer().host().framework().dialogs().check_gold_and_buy_resources(
      count * item_price, shopping_list, "", std::move(on_success), script::Value());
}

// ---------------------------------------------------------------- price widgets

WidgetRef DiscountLabel::price_label() {
  // Looks the label up on each use. If the widget is gone or has no "price_label", the result is
  // null and the setters do nothing.
  WidgetRef label = label_.lock();
  return label ? label->find_child("price_label", true, false) : nullptr;
}

// The module gives one object to all who request it, so a new widget replaces the previous one for
// each of them. Set the widget before its color and text.
void DiscountLabel::set_label_widget(const WidgetRef& widget) { label_ = widget; }

void DiscountLabel::set_label_color(const Rgba& color) {
  if (WidgetRef w = price_label()) w->set("color", color.value());
}

void DiscountLabel::set_capture(std::string_view text) {
  if (WidgetRef w = price_label()) w->set("caption", script::Value(text));
}

void SpeedupButton::set_button_widget(const WidgetRef& button) {
  button_ = button;
  // A null button is still stored, which makes `set_background_image` do nothing until another one
  // is set. A button without a rectangle is remembered too, but nothing in it is resized.
  if (!button) return;
  const std::optional<host::Rect> size = button->rect();
  if (!size) return;
  WidgetRef price = button->find_child("price", true, false);
  WidgetRef price_bg = button->find_child("price_bg", true, false);
  if (price && price_bg) {
    std::optional<host::Rect> price_rect = price->rect();
    const std::optional<host::Rect> bg_rect = price_bg->rect();
    if (price_rect && bg_rect) {
      // The label grows by as much as the background will, which keeps its margin. In a button 200
      // wide with a background of 120, a label of 80 becomes 80 + (200 - 120) = 160. The old
      // background width is needed here, so this comes before the background is resized.
      price_rect->w += size->w - bg_rect->w;
      price->set_rect(*price_rect);
    }
  }
  // The children are placed relative to the button, hence the origin 0, 0 and not the button's own
  // position.
  const host::Rect whole{0, 0, size->w, size->h};
  if (price_bg) price_bg->set_rect(whole);
  if (WidgetRef confirm = button->find_child("confirm_widget", true, false)) {
    confirm->set_rect(whole);
  }
}

void SpeedupButton::set_background_image(std::string_view image_name) {
  WidgetRef button = button_.lock();
  if (!button) return;
  if (WidgetRef bg = button->find_child("price_bg", true, false)) {
    bg->set("image_name", script::Value(image_name));
  }
}

// ---------------------------------------------------------------- classes

std::shared_ptr<ItemsTableBaseDelegate> ItemsTableBaseDelegateClass::create(
    std::string cell_resource) const {
  // The class objects stand between the modules and the delegates: they hold the layer, so a
  // caller passes only what differs from table to table.
  return ItemsTableBaseDelegate::create(layer_, std::move(cell_resource));
}

std::shared_ptr<ItemsTableDelegate> ItemsTableDelegateClass::create(
    host::ShedController& controller, std::string cell_resource) const {
  return ItemsTableDelegate::create(layer_, controller, std::move(cell_resource));
}

std::shared_ptr<UpgradeItemsTableDelegate> UpgradeItemsTableDelegateClass::create(
    host::ShedController& controller, std::string cell_resource,
    script::Function button_callback) const {
  return UpgradeItemsTableDelegate::create(layer_, controller, std::move(cell_resource),
                                           std::move(button_callback));
}

std::shared_ptr<ItemsTableBaseDelegateClass> items_table_base_delegate_class(core::Layer& layer) {
  return shared_object<ItemsTableBaseDelegateClass>(layer, "items_table_base_delegate");
}

std::shared_ptr<ItemsTableDelegateClass> items_table_delegate_class(core::Layer& layer) {
  return shared_object<ItemsTableDelegateClass>(layer, "items_table_delegate");
}

std::shared_ptr<UpgradeItemsTableDelegateClass> upgrade_items_table_delegate_class(
    core::Layer& layer) {
  return shared_object<UpgradeItemsTableDelegateClass>(layer, "upgrade_items_table_delegate");
}

std::shared_ptr<DiscountLabel> discount_widget(core::Layer& layer) {
  return shared_object<DiscountLabel>(layer, "ui_discount_widget");
}

std::shared_ptr<SpeedupButton> speedup_button(core::Layer& layer) {
  return shared_object<SpeedupButton>(layer, "ui_speedup_button");
}

// Only registers the factories; each object is made when its module is first requested. The
// factories keep a reference to the layer, so it must outlive the table.
void register_cell_delegates(core::Layer& layer, script::ModuleTable& table) {
  // The module request keeps the value, so every requester gets the one
  // object the layer keeps alive.
  table.register_module("items_table_base_delegate", [&layer](script::ModuleLoad&) {
    return script::Value(
        script::ObjectRef(layer.adopt(std::make_shared<ItemsTableBaseDelegateClass>(layer))));
  });
  table.register_module("items_table_delegate", [&layer](script::ModuleLoad&) {
    return script::Value(
        script::ObjectRef(layer.adopt(std::make_shared<ItemsTableDelegateClass>(layer))));
  });
  table.register_module("upgrade_items_table_delegate", [&layer](script::ModuleLoad&) {
    return script::Value(
        script::ObjectRef(layer.adopt(std::make_shared<UpgradeItemsTableDelegateClass>(layer))));
  });
  table.register_module("ui_discount_widget", [&layer](script::ModuleLoad&) {
    std::shared_ptr<DiscountLabel> label = layer.adopt(std::make_shared<DiscountLabel>());
    return script::Value(script::ObjectRef(label));
  });
  table.register_module("ui_speedup_button", [&layer](script::ModuleLoad&) {
    std::shared_ptr<SpeedupButton> button = layer.adopt(std::make_shared<SpeedupButton>());
    return script::Value(script::ObjectRef(button));
  });
}

}  // namespace moravale::ui
