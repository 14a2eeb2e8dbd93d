// The message box "ui_message_box": the layer's general notice and question
// dialog. A title, a scrolling body, one or two buttons in a green
// (confirming) or red look, optionally a strip of item pictures with counts
// and a countdown to the end of a sale.
//
// Openers create it from "ui_message_box.lua" on the desktop (or the top
// desktop), write these parameters into its environment and call
// `do_modal`; all are optional:
//   dlg_title      the title; "" selects the smaller form without a title
//   dlg_text       the body
//   btn1_text, btn2_text
//                  button texts; two buttons only when both are non-empty,
//                  one when either is (that one always shows `btn1_text` and
//                  runs the first-button action); "{count}" is filled with
//                  btn1_big_text / btn2_big_text when those are given
//   btn1_ok_type, btn2_ok_type
//                  true: the button is green, else red
//   btn1_callback, btn2_callback
//                  run after the box has been destroyed by that button
//   close_button_callback
//                  runs at once when the box's own close action (or the end
//                  of the sale) closes it; no button callback runs then
//   blocking       true: a button runs its callback at the press, once, and
//                  the box stays open
//   message_type   "error": the title is cleared
//   items_list_image, items_list_text, items_description
//                  a non-empty image list selects the framed form with a
//                  strip of item cells (image, count, item pop-up)
//   old_price_text with a single green button: the sale display, old price
//                  beside btn1_big_text as the sale price
//   sale_end       server seconds (or a text holding them); while the host's
//                  tools sale is active the box counts down and closes itself
//
// The module binds `get_dialog_init_arg`, `on_init_dialog`,
// `on_post_init_dialog`, `on_timer`, `on_btn1_action`, `on_btn2_action` and
// `on_message_box_close_button_action`. An opener may replace
// `on_btn1_action` or `on_btn2_action` before `do_modal`: the buttons run
// what these names hold when `on_init_dialog` runs. Once a button or the
// close action has asked for destruction, every later press is ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

inline constexpr std::string_view kMessageBoxModule = "ui_message_box";

// One cell of the item strip.
struct MessageBoxItem {
  std::optional<std::string> image;  // texture of "cell_image"
  std::optional<std::string> count;  // caption of "counter_label"
  script::TableRef description;      // object info of the item pop-up; may be null
};

// The strip's cells: one per item, built from the layout
// "ui_message_box_cell" in a child of the strip. With `popups`, pressing a
// cell's "cell_image_touch" shows its item's pop-up, and releasing or moving
// off hides it. Missing cell parts are logged and skipped.
class MessageBoxItemCells final : public host::CellDelegate {
 public:
  MessageBoxItemCells(core::Layer& layer, std::vector<MessageBoxItem> items, bool popups);

  void set_owner(const std::shared_ptr<host::Widget>& owner) override { owner_ = owner; }
  int get_cell_count() override { return static_cast<int>(items_.size()); }
  // Null when the strip is gone or `index` is out of range.
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  core::Layer& layer_;
  std::vector<MessageBoxItem> items_;
  bool popups_;
  std::weak_ptr<host::Widget> owner_;
};

// The text area's one cell: the body label itself, placed at the cell's rect.
class MessageBoxTextCell final : public host::CellDelegate {
 public:
  explicit MessageBoxTextCell(const std::shared_ptr<host::Widget>& label) : label_(label) {}

  void set_owner(const std::shared_ptr<host::Widget>& owner) override { owner_ = owner; }
  int get_cell_count() override { return 1; }
  // The label at `rect`; null for another index or when the label is gone.
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<host::Widget> label_;
  std::weak_ptr<host::Widget> owner_;
};

// Registers the dialog module "ui_message_box".
void register_message_box(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
