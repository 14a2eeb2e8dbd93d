// The yes/no question and the missing-resources offer.
#include "ui/common_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layer.h"
#include "host/framework.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "ui/dialog_module.h"
#include "ui/kstl.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;

// Up to this many missing items leave room for the bottom text.
constexpr std::size_t kItemsWithBottomText = 4;

// The object info of an item pair {image, type name}; logged when the host
// has none.
TableRef item_info(core::Layer& layer, const Value& pair) {
  const TableRef fields = pair.as_table();
  const Value type_name = fields ? fields->get(2) : Value();
  TableRef info;
  if (auto name = type_name.as_string()) {
    info = layer.host().framework().object_factory().get_object_info_by_type_name(*name);
  }
  if (!info) layer.print("not found object info " + type_name.to_text());
  return info;
}

Value item_image(const Value& pair) {
  const TableRef fields = pair.as_table();
  return fields ? fields->get(1) : Value();
}

// Pressing `touch` shows the item's pop-up on the top desktop; releasing it
// or moving off hides the pop-up.
void bind_item_popup(core::Layer& layer, const WidgetRef& touch, TableRef info) {
  core::Layer* owner = &layer;
  std::weak_ptr<host::Widget> anchor = touch;  // the widget holds the action
  touch->set("press_action", Value(Function([owner, anchor, info](Args) {
               auto widget = anchor.lock();
               if (!widget) return Value();
               auto record = script::Table::make();
               record->set("type_name", info->get("type_name"));
               record->set("posture", Value(0));
               record->set("alert_level", Value(1));
               record->set("alert_text", info->get("product_name"));
               record->set("is_top_desktop", Value(true));
               owner->host().framework().dialogs().show_popup(widget, record);
               return Value();
             })));
  const Function hide = hide_popup_action(*owner);
  touch->set("release_action", Value(hide));
  touch->set("move_action", Value(hide));
}

// A picture cell: texture with the loading spinner, and the pop-up when the
// item is known.
void fill_item_cell(core::Layer& layer, const WidgetRef& cell, const Value& image,
                    const TableRef& info) {
  UiUtils& ui = ui_utils_of(layer);
  if (WidgetRef picture = ui.find_el("cell_image", cell)) {
    picture->set("texture_name", image);
    picture->set_ready_progress_as_indicator();
  }
  if (!info) return;
  if (WidgetRef touch = ui.find_el("cell_image_touch", cell)) bind_item_popup(layer, touch, info);
}

// What the frame's close button does in both dialogs before the dialog is
// destroyed: the opener's callback at once, then the pop-up goes.
void run_close_button_callback(core::Layer& layer, const Function& close_button_callback) {
  if (close_button_callback) close_button_callback();
  layer.host().framework().dialogs().hide_popup();
}

// ------------------------------------------------------------ yes/no strip

// The cells of the yes/no strip: one per entry of `items_list_image`.
class YesNoStripDelegate final : public host::CellDelegate {
 public:
  YesNoStripDelegate(core::Layer& layer, TableRef images, TableRef pairs)
      : layer_(layer), images_(std::move(images)), pairs_(std::move(pairs)) {}

  void set_owner(const std::shared_ptr<host::Widget>& owner) override { owner_ = owner; }
  int get_cell_count() override { return static_cast<int>(kstl::length(*images_)); }

  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override {
    WidgetRef strip = owner_.lock();
    if (!strip) return nullptr;
    WidgetRef cell = strip->create_child(rect);
    if (!cell) return nullptr;
    ui_utils_of(layer_).load_content("ui_yes_no_dlg_cell", cell);
    cell->set_rect(rect);
    const std::int64_t item = index + 1;
    const TableRef info = pairs_ ? item_info(layer_, pairs_->get(item)) : nullptr;
    fill_item_cell(layer_, cell, images_->get(item), info);
    return cell;
  }

 private:
  core::Layer& layer_;
  TableRef images_;
  TableRef pairs_;
  std::weak_ptr<host::Widget> owner_;
};

// ------------------------------------------------------------ yes/no dialog

class YesNoDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &YesNoDialog::on_init_dialog);
    bind("on_btn_yes_action", &YesNoDialog::on_btn_yes_action);
    bind("on_btn_no_action", &YesNoDialog::on_btn_no_action);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    UiUtils& ui = ui_utils_of(layer());
    d->load_content("ui_yes_no_dlg");
    const Value text = param("dlg_text");
    const TableRef images = param_table("items_list_image");
    if (images && kstl::length(*images) > 0) {
      ui.show("text", true, d);
      ui.set_caption("text", text, d);
      ui.show("text_without_spinboard", false, d);
      set_up_strip(d, images);
    } else {
      ui.show("text", false, d);
      ui.show("text_without_spinboard", true, d);
      ui.set_caption("text_without_spinboard", text, d);
    }
    WidgetRef yes = ui.find_el("btn_yes", d);
    WidgetRef no = ui.find_el("btn_no", d);
    if (yes && no) {
      ui.set_caption("btn_yes_text", param("btn1_text"), yes);
      ui.set_caption("btn_no_text", param("btn2_text"), no);
      yes->set("action", Value(call_later("on_btn_yes_action")));
      no->set("action", Value(call_later("on_btn_no_action")));
    }
    d->set("close_button_action", Value(weak_action(&YesNoDialog::on_close)));
  }

  // The strip is one cell wide in the layout: it grows to hold every
  // picture, leaving at least one cell's width of the content area free, and
  // stands centred in it.
  void set_up_strip(const std::shared_ptr<host::Dialog>& d, const TableRef& images) {
    UiUtils& ui = ui_utils_of(layer());
    WidgetRef strip = ui.find_el("spinboard", d);
    if (!strip) return;
    const std::optional<host::Rect> cell = strip->rect();
    strip->set_delegate(
        std::make_shared<YesNoStripDelegate>(layer(), images, param_table("list_images_and_name")));
    strip->on_create();
    WidgetRef content = ui.find_el("content_widget", d);
    const std::optional<host::Rect> area = content ? content->rect() : std::nullopt;
    if (cell && area) {
      host::Rect r = strip->rect().value_or(*cell);
      const double count = static_cast<double>(kstl::length(*images));
      r.w = std::min(cell->w * count, area->w - cell->w);
      r.x = (area->w - r.w) / 2;
      strip->set_rect(r);
    }
    strip->set("visible", Value(true));
  }

  void on_btn_yes_action() { answer("btn1_callback"); }
  void on_btn_no_action() { answer("btn2_callback"); }

  // The callback runs once the dialog has gone.
  void answer(std::string_view callback_name) {
    if (closing_) return;
    auto d = dialog();
    if (!d) return;
    const Function callback = param_function(callback_name);
    d->destroy_callback(Function([callback](Args) {
      if (callback) callback();
      return Value();
    }));
    closing_ = true;
    d->delay_destroy_dialog();
  }

  // The frame's close button closes too, so a later yes or no does nothing.
  void on_close() {
    if (closing_ || !dialog()) return;
    closing_ = true;
    run_close_button_callback(layer(), param_function("close_button_callback"));
    if (auto d = dialog()) d->delay_destroy_dialog();
  }

  bool closing_ = false;
};

// ------------------------------------------------- missing-resources dialog

struct MissingItem {
  Value image;
  Value count;    // nil when not given
  TableRef info;  // null when the host has none
};

class NotEnoughResourcesDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override { bind("on_init_dialog", &NotEnoughResourcesDialog::on_init_dialog); }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    UiUtils& ui = ui_utils_of(layer());
    host::Strings& strings = layer().host().framework().strings();
    d->load_content("ui_not_enough_resources");
    d->set("caption",
           Value(strings.load("*TolvCraftLackOfResourcesTitle", "Something's missing!")));
    if (const TableRef pairs = param_table("list_images_and_name")) {
      const std::vector<MissingItem> items = read_items(*pairs);
      if (items.size() > kItemsWithBottomText) {
        ui.show("text_top_2", true, d);
        ui.show("text_top_1", false, d);
        ui.show("text_bottom", false, d);
      } else {
        ui.show("text_top_1", true, d);
        ui.show("text_bottom", true, d);
        ui.show("text_top_2", false, d);
      }
      if (!items.empty() && items.front().info &&
          items.front().info->get_string("shed_department") == "horseshoes") {
        ui.set_caption("text_top_1",
                       strings.load("*MoraNotEnoughCrystalsGetOnOrders",
                                    "You can try to get crystals fulfilling orders"),
                       d);
      }
      fill_places(d, items);
    }
    prepare_buy_button(d);
    d->set("close_button_action", Value(weak_action(&NotEnoughResourcesDialog::on_close)));
  }

  // Each item's object info is looked up once, here.
  std::vector<MissingItem> read_items(const script::Table& pairs) {
    const TableRef counts = param_table("items_list_text");
    const std::int64_t n = static_cast<std::int64_t>(kstl::length(pairs));
    std::vector<MissingItem> items;
    items.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) {
      const Value pair = pairs.get(i);
      items.push_back(MissingItem{item_image(pair), counts ? counts->get(i) : Value(),
                                  item_info(layer(), pair)});
    }
    return items;
  }

  // The layout has one place per number of items it can show.
  void fill_places(const std::shared_ptr<host::Dialog>& d, const std::vector<MissingItem>& items) {
    if (items.empty()) return;
    UiUtils& ui = ui_utils_of(layer());
    WidgetRef place = ui.find_el("resources_" + std::to_string(items.size()), d);
    if (!place) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
      WidgetRef slot = ui.find_el("resource_" + std::to_string(i + 1), place);
      if (!slot) continue;
      ui.load_content("ui_not_enough_resources_cell", slot);
      const MissingItem& item = items[i];
      if (!item.count.is_nil()) {
        if (WidgetRef counter = ui.find_el("counter_label", slot))
          counter->set("caption", item.count);
      }
      fill_item_cell(layer(), slot, item.image, item.info);
    }
  }

  void prepare_buy_button(const std::shared_ptr<host::Dialog>& d) {
    UiUtils& ui = ui_utils_of(layer());
    WidgetRef button = ui.find_el("btn", d);
    if (!button) return;
    host::Strings& strings = layer().host().framework().strings();
    const bool with_bucks = param_flag("btn1_with_bucks");
    buy_callback_ = param_function(with_bucks ? "btn1_callback" : "btn2_callback");
    const Value price = param(with_bucks ? "btn1_big_text" : "btn2_big_text");
    std::string count = strings.load("*MoraSpecialOfferAccorns", "{count} {mb_icon}");
    // Without a price the placeholder stays, as in the message box.
    if (!price.is_nil()) count = replace_field(count, "count", price).text;
    ui.set_caption("count_lbl", count, button);
    ui.set_caption("buy_lbl", strings.load("*MoraBuy", "Buy"), button);
    button->set("action", Value(weak_action(&NotEnoughResourcesDialog::on_buy)));
  }

  // Openers schedule a purchase in the callback, so it must run only once
  // even when the button is tapped again before the dialog is destroyed.
  void on_buy() {
    if (closing_ || !dialog()) return;
    closing_ = true;
    if (buy_callback_) buy_callback_();
    if (auto d = dialog()) d->delay_destroy_dialog();
  }

  void on_close() {
    if (closing_ || !dialog()) return;
    closing_ = true;
    run_close_button_callback(layer(), param_function("close_button_callback"));
    if (auto d = dialog()) d->delay_destroy_dialog();
  }

  Function buy_callback_;
  bool closing_ = false;
};

}  // namespace

void register_common_dialogs(core::Layer& layer, script::ModuleTable& table) {
  register_dialog_module<YesNoDialog>(table, layer, "ui_yes_no_dlg");
  register_dialog_module<NotEnoughResourcesDialog>(table, layer, "ui_not_enough_resources");
}

}  // namespace moravale::ui
