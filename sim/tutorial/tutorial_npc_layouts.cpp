/*
 * Builds the default widget trees of five tutorial layouts in code and looks them up by name.
 * Small helpers assemble a WidgetDecl from a tag, a rectangle of x, y, width and height, and its
 * children; one table then owns the finished layouts.
 */
#include "sim/tutorial/tutorial_npc_layouts.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace moravale::sim {
namespace {

using Rect = std::vector<double>;

WidgetDecl widget(std::string tag, Rect rect, std::vector<WidgetDecl> children = {}) {
  return WidgetDecl{std::move(tag), std::move(rect), {}, std::move(children)};
}

WidgetDecl hidden(WidgetDecl w) {
  w.props["visible"] = script::Value(false);
  return w;
}

// Script tables count from 1, so the two numbers go to keys 1 and 2.
script::Value pair(double a, double b) {
  auto t = script::Table::make();
  t->set(1, script::Value(a));
  t->set(2, script::Value(b));
  return script::Value(t);
}

LayoutDecl system_dialog() {
  // The bubble's layout y (20) is its margin; the label keeps its y (12)
  // and has a vertical margin of 10.
  WidgetDecl label = widget("description_text_label", {16, 12, 560, 100});
  label.props["margins"] = pair(16, 10);
  return {{
      widget("gradient", {0, 0, 800, 300}),
      widget("bg", {0, 20, 600, 140}, {label, hidden(widget("continue_label", {0, 4, 150, 24}))}),
      widget("skip_button_widget", {860, 20, 140, 48}),
  }};
}

// Some parts lie outside bg, which is 300 by 120: tr_left covers x from -30 to 0 and tr_right from
// 300 to 330, so each touches a side edge.
LayoutDecl npc_bubble() {
  return {{
      widget("bg", {0, 0, 300, 120}, {widget("description_text_label", {12, 10, 276, 100})}),
      hidden(widget("tr_right", {300, 0, 30, 40})),
      hidden(widget("tr_left", {-30, 0, 30, 40})),
      hidden(widget("tr_bottom_left", {20, -30, 40, 30})),
      hidden(widget("tr_bottom_right", {240, -30, 40, 30})),
  }};
}

LayoutDecl skip_button() {
  return {{widget("skip_button", {0, 0, 140, 48}, {widget("skip_button_label", {0, 0, 140, 48})})}};
}

LayoutDecl factory_npc() {
  return {{widget("popup_container", {0, 0, 600, 160}, {widget("npc_text", {20, 20, 560, 120})})}};
}

LayoutDecl final_dialog() {
  return {{widget("final_text", {100, 100, 600, 200}), widget("close_btn", {300, 400, 200, 70})}};
}

}  // namespace

const LayoutDecl* tutorial_npc_layout(std::string_view name) {
  // Built at the first call and kept until the program ends, so the returned pointers stay valid.
  // std::less<> lets find take the string_view without making a std::string.
  static const std::map<std::string, LayoutDecl, std::less<>> all = {
      {"ui_tutorial_system_dialog", system_dialog()}, {"ui_tutorial_npc_bubble", npc_bubble()},
      {"ui_tutorial_skip_button", skip_button()},     {"ui_factory_npc_widget", factory_npc()},
      {"ui_final_tutorial_dlg", final_dialog()},
  };
  const auto it = all.find(name);
  return it == all.end() ? nullptr : &it->second;
}

}  // namespace moravale::sim
