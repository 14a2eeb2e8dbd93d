/*
 * Builds a fixed table from layout name to a tree of widget declarations, each with a tag, a
 * rectangle, optional properties and children. `widget` makes one node, `button` adds a label
 * child, and the dialog functions assemble those into whole layouts. The table is filled on the
 * first lookup and shared by later ones. A name it lacks is passed on to the tutorial layouts, so
 * an entry here wins over one of the same name there.
 */
#include "sim/ui_layouts.h"

#include "sim/tutorial/tutorial_npc_layouts.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/quests/board_layouts.h"

namespace moravale::sim {
namespace {

using Rect = std::vector<double>;

enum class Shown { yes, no };

WidgetDecl widget(std::string tag, Rect rect, Shown shown = Shown::yes,
                  std::vector<WidgetDecl> children = {}) {
  // The properties start empty and `visible` is written only for a hidden widget, so a shown one
  // carries no such property at all.
  WidgetDecl d{std::move(tag), std::move(rect), {}, std::move(children)};
  if (shown == Shown::no) d.props["visible"] = script::Value(false);
  return d;
}

// A button with its label filling it; `extra` are further children.
WidgetDecl button(const std::string& tag, Rect rect, std::string label, Shown shown,
                  std::vector<WidgetDecl> extra = {}) {
  // The label becomes the first child, ahead of `extra`, and starts at 0, 0 because children are
  // placed relative to their button. `rect` must hold four numbers: its width and height are read
  // here, before the next line moves it away.
  extra.insert(extra.begin(), widget(std::move(label), {0, 0, rect[2], rect[3]}));
  return widget(tag, std::move(rect), shown, std::move(extra));
}

// The dialogs are 800 x 600 until their modules resize them.

LayoutDecl message_box() {
  // Every button starts hidden: the module shows the ones its texts ask for.
  const Rect single{300, 320, 200, 70};
  // The pair spans 170 to 370 and 430 to 630, which leaves a gap of 60 around the dialog's middle
  // at 400.
  const Rect first{170, 320, 200, 70};
  const Rect second{430, 320, 200, 70};
  // The green and red forms of a button share one rectangle, and btn0 (300 to 500) overlaps both
  // btn1 and btn2 by 70, so a text shows either btn0 or the pair, in one colour each.
  return {{
      widget("message_box_without_spinboard_rect_widget", {0, 0, 640, 420}, Shown::no),
      widget("message_box_without_spinboard_and_title_rect_widget", {0, 0, 640, 360}, Shown::no),
      widget("text_area_without_spinboard_and_title_rect_widget", {120, 40, 560, 200}, Shown::no),
      widget("message_box_common_content", {0, 0, 800, 600}, Shown::yes,
             {
                 widget("title_template", {250, 20, 300, 50}),
                 widget("message_box_spinboard", {120, 80, 110, 110}, Shown::no),
                 widget("text_area", {120, 90, 560, 180}, Shown::yes,
                        {widget("text", {0, 0, 560, 40})}),
                 widget("sale_time_left_label", {300, 280, 200, 30}, Shown::no),
                 button("btn0_green", single, "btn0_green_text", Shown::no,
                        {widget("btn0_sale_container", {0, 0, 200, 70}, Shown::no,
                                {widget("old_price_lbl", {0, 5, 200, 30}),
                                 widget("sale_price_lbl", {0, 35, 200, 30})})}),
                 button("btn0_red", single, "btn0_red_text", Shown::no),
                 button("btn1_green", first, "btn1_green_text", Shown::no),
                 button("btn1_red", first, "btn1_red_text", Shown::no),
                 button("btn2_green", second, "btn2_green_text", Shown::no),
                 button("btn2_red", second, "btn2_red_text", Shown::no),
             }),
  }};
}

// An item cell of a strip or a place: the picture, the touch area over it
// and, where the cell shows one, the count.
LayoutDecl item_cell(bool with_count) {
  LayoutDecl cell{{widget("cell_image", {5, 5, 100, 100})}};
  if (with_count) cell.widgets.push_back(widget("counter_label", {5, 75, 100, 30}));
  cell.widgets.push_back(widget("cell_image_touch", {0, 0, 110, 110}));
  return cell;
}

LayoutDecl yes_no() {
  return {{
      widget(
          "content_widget", {40, 60, 720, 340}, Shown::yes,
          {widget("spinboard", {0, 20, 110, 110}, Shown::no), widget("text", {0, 150, 720, 120})}),
      widget("text_without_spinboard", {80, 120, 640, 200}),
      button("btn_yes", {170, 440, 200, 80}, "btn_yes_text", Shown::yes),
      button("btn_no", {430, 440, 200, 80}, "btn_no_text", Shown::yes),
  }};
}

// The largest number of missing items the dialog has a place for.
constexpr int kMissingItemPlaces = 6;

LayoutDecl not_enough_resources() {
  LayoutDecl layout{{
      widget("text_top_1", {80, 40, 640, 60}),
      widget("text_top_2", {80, 40, 640, 100}),
      widget("text_bottom", {80, 330, 640, 60}),
  }};
  // Place N holds N slots of 110 with gaps of 10, centred.
  for (int n = 1; n <= kMissingItemPlaces; ++n) {
    // For n = 3 the width is 3 * 120 - 10 = 350 and the left edge (800 - 350) / 2 = 225. Six slots
    // take 710 and start at 45; a seventh would need 830 and no longer fit.
    const double width = n * 120.0 - 10;
    std::vector<WidgetDecl> slots;
    for (int i = 1; i <= n; ++i) {
      // Tags count from 1 and offsets from 0, relative to the place: `resource_1` is at 0,
      // `resource_2` at 120. The same tags recur in the other places, so a slot is unique only
      // below its `resources_N`.
      slots.push_back(widget("resource_" + std::to_string(i), {(i - 1) * 120.0, 0, 110, 110}));
    }
    layout.widgets.push_back(widget("resources_" + std::to_string(n),
                                    {(800 - width) / 2, 160, width, 110}, Shown::yes,
                                    std::move(slots)));
  }
  layout.widgets.push_back(
      widget("btn", {300, 420, 200, 80}, Shown::yes,
             {widget("count_lbl", {0, 5, 200, 40}), widget("buy_lbl", {0, 45, 200, 30})}));
  return layout;
}

LayoutDecl hard_update() {
  LayoutDecl layout;
  for (int i = 1; i <= 3; ++i) {
    // The places start at 130, 330 and 530, leaving 130 free at either side; picture and popup
    // share one.
    const Rect place{130 + (i - 1) * 200.0, 200, 140, 140};
    layout.widgets.push_back(widget("reward_image_" + std::to_string(i), place));
    layout.widgets.push_back(widget("reward_image_popup_" + std::to_string(i), place));
  }
  layout.widgets.push_back(widget("button_done", {300, 440, 200, 80}));
  return layout;
}

LayoutDecl announce_trees() { return {{widget("button_done", {300, 440, 200, 80})}}; }

// `std::less<>` lets a `string_view` be looked up without making a string. The map is const once
// built, so pointers to its entries stay valid.
const std::map<std::string, LayoutDecl, std::less<>>& layouts() {
  static const std::map<std::string, LayoutDecl, std::less<>> all = {
      {"ui_message_box", message_box()},
      {"ui_message_box_cell", item_cell(true)},
      {"ui_yes_no_dlg", yes_no()},
      {"ui_yes_no_dlg_cell", item_cell(false)},
      {"ui_not_enough_resources", not_enough_resources()},
      {"ui_not_enough_resources_cell", item_cell(true)},
      {"ui_hard_update", hard_update()},
      // The notice is the host's text alone: nothing the module looks up.
      {"ui_reload_game_blocking", LayoutDecl{}},
      {"ui_announce_trees", announce_trees()},
      {"ui_orders", orders_layout()},
      {"ui_order_btn", order_btn_layout()},
      {"ui_orders_material", orders_material_layout()},
      {"ui_order_sheet_rewards_yes_crystall", order_rewards_layout()},
      {"ui_order_sheet_rewards_no_crystall", order_rewards_layout()},
  };
  return all;
}

}  // namespace

// The caller gets a pointer into the shared table and doesn't own it. A layout without widgets,
// such as `ui_reload_game_blocking`, still comes back non-null, which keeps it apart from an
// unknown name.
const LayoutDecl* host_layout(std::string_view name) {
  const auto& all = layouts();
  const auto it = all.find(name);
  if (it == all.end()) return tutorial_npc_layout(name);
  return &it->second;
}

}  // namespace moravale::sim
