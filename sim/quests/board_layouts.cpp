/*
 * Declares the widget trees of the order board as plain data: a tag, a rectangle {x, y, width,
 * height}, properties and children for each widget. The functions share no state and build a new
 * LayoutDecl on each call, with `widget` making the individual nodes. Children's rectangles start
 * from their parent's corner, so a child at {0, 0} covers the parent from its top left.
 */
#include "sim/quests/board_layouts.h"

#include <string>
#include <utility>
#include <vector>

namespace moravale::sim {
namespace {

using Rect = std::vector<double>;

// The property "visible" is written only for a hidden widget; a shown one has no such key, so code
// that reads the props must take its absence as shown.
WidgetDecl widget(std::string tag, Rect rect, bool shown = true,
                  std::vector<WidgetDecl> children = {}) {
  WidgetDecl d{std::move(tag), std::move(rect), {}, std::move(children)};
  if (!shown) d.props["visible"] = script::Value(false);
  return d;
}

}  // namespace

LayoutDecl orders_layout() {
  LayoutDecl layout;
  // Slots are numbered from 0 and fill the grid row by row: slot 5 is column 2, row 1, so its cell
  // sits at x = 20 + 2 * 130 = 280, y = 80 + 1 * 150 = 230. The steps of 130 and 150 leave 10
  // units between cells of 120 by 140.
  for (int i = 0; i < 9; ++i) {
    layout.widgets.push_back(widget("contract_cell_" + std::to_string(i),
                                    {20.0 + (i % 3) * 130, 80.0 + (i / 3) * 150, 120, 140}));
  }
  layout.widgets.push_back(widget("title", {300, 10, 200, 40}));
  layout.widgets.push_back(widget("theme_frame_cover_background", {0, 0, 800, 600}));
  layout.widgets.push_back(widget("confirm", {0, 0, 10, 10}, false));
  layout.widgets.push_back(widget("order_caption", {440, 80, 320, 40}));
  layout.widgets.push_back(widget("order_image", {440, 120, 100, 100}));
  layout.widgets.push_back(
      widget("recommend_bg", {440, 240, 320, 160}, true, {widget("recommend", {0, 0, 320, 160})}));
  layout.widgets.push_back(widget("middle_tbl", {440, 240, 320, 160}, true,
                                  {widget("materials_tbl", {0, 0, 320, 160})}));
  layout.widgets.push_back(widget("no_order_timer_text", {440, 410, 200, 30}, false));
  layout.widgets.push_back(widget("no_order_timer_text_shadow", {440, 410, 200, 30}, false));
  layout.widgets.push_back(widget("no_order_timer_val", {640, 410, 120, 30}, false));
  layout.widgets.push_back(widget("no_order_timer_val_shadow", {640, 410, 120, 30}, false));
  layout.widgets.push_back(widget("cancel_btn", {440, 460, 140, 60}));
  // This button and "speedup_button" below take the same rectangle. Only this one starts shown, so
  // whoever shows the other has to hide this one, or the two overlap.
  layout.widgets.push_back(widget(
      "send_btn", {600, 460, 160, 60}, true,
      {widget("make_buttone_gray", {0, 0, 160, 60}), widget("send_button_label", {0, 0, 160, 60}),
       widget("send_button_timer_label", {0, 0, 160, 60}, false)}));
  layout.widgets.push_back(
      widget("speedup_button", {600, 460, 160, 60}, false,
             {widget("price_bg", {0, 0, 120, 60}), widget("price", {0, 0, 100, 60}),
              widget("confirm_widget", {0, 0, 160, 60})}));
  return layout;
}

// Icons and counts sit edge to edge: the star icon ends at 10 + 24 = 34, where its count starts,
// and that count ends at 60, where the coin icon starts.
LayoutDecl order_btn_layout() {
  return {{
      widget("bg", {0, 0, 120, 140}),
      widget("order_sheet", {0, 0, 120, 140}, true,
             {widget("rewards_place_widget", {10, 90, 100, 40}),
              widget("star_icon", {10, 60, 24, 24}, false),
              widget("coin_icon", {60, 60, 24, 24}, false),
              widget("crystall_icon", {10, 90, 24, 24}, false),
              widget("star_count", {34, 60, 26, 24}, false),
              widget("coin_count", {84, 60, 26, 24}, false),
              widget("crystall_count", {34, 90, 26, 24}, false),
              widget("check_btn", {90, 5, 24, 24}, false),
              widget("timer_icon", {48, 48, 24, 24}, false)}),
      widget("block_by_level", {0, 0, 120, 140}, false,
             {widget("block_by_level_lbl", {40, 60, 40, 24})}),
      widget("order_scrap_icon", {0, 0, 120, 140}, false),
      widget("clock_icon", {48, 10, 24, 24}, false),
      widget("selection", {0, 0, 120, 140}, false),
      widget("selection_cancelled", {0, 0, 120, 140}, false),
  }};
}

LayoutDecl orders_material_layout() {
  return {{
      widget("material_icon", {0, 0, 60, 60}),
      widget("counter_label", {0, 60, 60, 20}),
      widget("check_material", {40, 0, 20, 20}, false),
  }};
}

// Declares no widgets at all.
LayoutDecl order_rewards_layout() { return {}; }

}  // namespace moravale::sim
