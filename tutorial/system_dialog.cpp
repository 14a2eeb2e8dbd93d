/*
 * Builds the tutorial's speech bubble from a layout resource on the top desktop and hands back a
 * delegate to control it. `open_system_dialog` sets the text first, then places the background
 * with `bubble_span`, and takes the bubble's height from the measured text. The delegate refers to
 * the widgets weakly, so once the dialog has gone its calls do nothing. `wait_for_click` is a
 * coroutine that ends on a tap or when its button disappears.
 */
#include "tutorial/system_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/framework.h"

namespace moravale::tutorial {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kLog = "[mora_tutorial:show_system_dialog]";

// A null widget or one without a rectangle gives an all-zero rectangle, so callers can read sizes
// without checking first.
host::Rect rect_of(const WidgetRef& w) {
  return w ? w->rect().value_or(host::Rect{}) : host::Rect{};
}

// The second entry of the label's `margins`: its vertical margin.
double vertical_margin(const WidgetRef& label) {
  // A label without a margins table, or with an entry that is not a number, counts as having no
  // margin.
  const script::TableRef margins = label->get("margins").as_table();
  return margins ? margins->get(2).as_number().value_or(0) : 0;
}

double portrait_width(core::Layer& layer) {
  // A width from the script takes precedence; the phone or tablet default applies when the call
  // yields nothing or something other than a number.
  if (const std::optional<Value> width = layer.globals().call("get_default_npc_widget_width")) {
    if (const std::optional<double> w = width->as_number()) return *w;
  }
  return layer.layout_value(kDefaultPortraitWidthPhone, kDefaultPortraitWidthTablet);
}

}  // namespace

// Any other text, including an unknown one, means left.
BubblePlacement bubble_placement_of(std::string_view orientation) {
  if (orientation == "center") return BubblePlacement::center;
  if (orientation == "right") return BubblePlacement::right;
  return BubblePlacement::left;
}

// With a screen of 1000, a portrait of 200 and a margin of 20, the width is 1000 - 200 - 40 = 760.
// Left placement starts at 220 and ends at 980, right placement runs from 20 to 780, and center
// starts at (1000 - 760) / 2 = 120. Without a portrait the bubble is centered whatever the
// placement, and its width stays 760.
BubbleSpan bubble_span(double screen_width, double portrait_width, double margin,
                       BubblePlacement placement, bool has_portrait) {
  BubbleSpan span;
  span.w = screen_width - portrait_width - 2 * margin;
  span.x = portrait_width + margin;
  if (!has_portrait || placement == BubblePlacement::center) {
    span.x = (screen_width - span.w) / 2;
  } else if (placement == BubblePlacement::right) {
    span.x = margin;
  }
  return span;
}

SystemDialogDelegate::SystemDialogDelegate(core::Layer& layer, const WidgetRef& widget,
                                           const WidgetRef& label)
    : layer_(layer), widget_(widget), label_(label) {}

// A widget that still exists but has been detached counts as gone, so the other methods never act
// on a closed dialog.
WidgetRef SystemDialogDelegate::widget() const {
  WidgetRef w = widget_.lock();
  return w && w->is_attached() ? w : nullptr;
}

// Changes the caption only. The bubble's height was measured when the dialog opened and is not
// worked out again here.
void SystemDialogDelegate::set_text(std::string_view text) {
  if (WidgetRef label = label_.lock()) label->set("caption", Value(text));
}

void SystemDialogDelegate::destroy() {
  if (destroyed_) return;
  // Set before the widget is destroyed, so a call that comes back here during the destruction
  // returns at once.
  destroyed_ = true;
  if (WidgetRef w = widget()) w->destroy();
}

// The widget stays attached, so `show` can bring it back and a running `wait_for_click` goes on
// waiting.
void SystemDialogDelegate::hide() {
  if (WidgetRef w = widget()) w->set("visible", Value(false));
}

void SystemDialogDelegate::show() {
  if (WidgetRef w = widget()) w->set("visible", Value(true));
}

void SystemDialogDelegate::create_skip_tutorial_button() {
  WidgetRef w = widget();
  WidgetRef slot = w ? w->find_child("skip_button_widget", true, false) : nullptr;
  // A layout without the slot simply gets no button, while a failed script call is logged.
  if (!slot) return;
  if (!layer_.globals().call_with("cerate_skip_tutorial_button", script::ObjectRef(slot)))
    layer_.print(std::string(kLog) + " no cerate_skip_tutorial_button");
}

// Ends without a result, so the caller cannot tell a tap from a dialog that was closed meanwhile.
script::Task<> SystemDialogDelegate::wait_for_click() {
  WidgetRef w = widget();
  if (!w) co_return;
  const WidgetRef top = layer_.host().framework().windows().top_desktop();
  // The button is a child of the dialog, and so goes with it, but takes the size of the top
  // desktop and not that of the bubble.
  WidgetRef button =
      layer_.host().framework().json_ui_manager().create_widget(w, "vexa_button", rect_of(top));
  if (!button) co_return;
  // Shared with the button's action, which may outlive this coroutine if the wait is dropped.
  auto pressed = std::make_shared<bool>(false);
  button->set("tag", Value("scrn_btn"));
  button->set("action", Value(script::Function([pressed](script::Args) {
                *pressed = true;
                return Value();
              })));
  // The strong references to button and dialog are given up before the first suspension; otherwise
  // the waiting coroutine would keep both alive after the dialog has closed.
  const std::weak_ptr<host::Widget> weak = button;
  button.reset();
  w.reset();
  while (!*pressed) {
    const WidgetRef still = weak.lock();
    if (!still || !still->is_attached()) co_return;
    co_await script::next_tick();
  }
}

std::shared_ptr<SystemDialogDelegate> open_system_dialog(
    core::Layer& layer, const SystemDialogRequest& request,
    const std::function<void(std::shared_ptr<host::Widget>)>& subject_bubble) {
  host::Framework& fw = layer.host().framework();
  layer.print(kLog);
  const WidgetRef top = fw.windows().top_desktop();
  WidgetRef widget =
      top ? fw.json_ui_manager().create_from_resource(kSystemDialogLayout, top) : nullptr;
  // Also reached when there is no top desktop.
  if (!widget) {
    layer.print("not found ui_tutorial_npc_bubble json, can't create bubble");
    return nullptr;
  }
  WidgetRef label = widget->find_child("description_text_label", true, false);
  if (!label) {
    layer.print(std::string(kLog) + " no description_text_label");
    // The widget is already on the desktop at this point, so it has to be removed before giving
    // up.
    widget->destroy();
    return nullptr;
  }
  // Runs before the text is set and anything is placed, so the caller's changes to the widget come
  // before the layout steps below. The function may be empty.
  if (subject_bubble) subject_bubble(widget);
  auto delegate = std::make_shared<SystemDialogDelegate>(layer, widget, label);
  // Must come before the measuring below, which reads the caption back from the label.
  delegate->set_text(request.text);
  delegate->create_skip_tutorial_button();

  const host::Rect screen = rect_of(top);
  if (WidgetRef gradient = widget->find_child("gradient", true, false)) {
    gradient->set_rect({0, 0, screen.w, screen.h * 0.5});
    gradient->set("visible", Value(request.draw_gray_bg));
  }

  // An optional without a value is unequal to one holding a string, so an unset `npc_name` still
  // counts as having a portrait.
  const bool has_portrait = request.npc_name != std::optional<std::string_view>("");
  // May stay null although `has_portrait` is true. The bubble then still leaves room for the
  // portrait, and only the steps that move it are skipped.
  WidgetRef portrait;
  if (has_portrait) {
    if (layer.game().create_npc_widget) {
      const std::vector<std::string> tags{"ui_tutorial_npc_bubble"};
      portrait = layer.game().create_npc_widget(request.npc_name.value_or(""), widget, tags);
    } else {
      layer.print(std::string(kLog) + " no create_npc_widget");
    }
    widget->set("transparent", Value(true));
    if (portrait) {
      host::Rect r = rect_of(portrait);
      r.x = 0;
      portrait->set_rect(r);
    }
  } else {
    host::Rect r = rect_of(widget);
    r.x = 0;
    widget->set_rect(r);
  }

  WidgetRef bg = widget->find_child("bg", true, false);
  if (bg) {
    host::Rect b = rect_of(bg);
    // The background's y from the layout also serves as the horizontal margin.
    const BubbleSpan span =
        bubble_span(screen.w, portrait_width(layer), b.y, request.placement, has_portrait);
    b.x = span.x;
    b.w = span.w;
    bg->set_rect(b);

    // Saved first, because the temporary rectangle on the next line sets the label's y to 0. That
    // rectangle gives the label its final width before the text is measured.
    const double layout_y = rect_of(label).y;
    label->set_rect({0, 0, b.w, b.h});
    const std::string caption = label->get("caption").as_string().value_or("");
    const double text_height = fw.dialogs().calc_text_size(caption, label).height;
    // A text 60 high with a vertical margin of 10 gives 60 + 2 * 10 = 80, and the background below
    // takes the same height.
    const host::Rect l{0, layout_y, b.w, text_height + 2 * vertical_margin(label)};
    label->set_rect(l);
    b.h = l.h;
    bg->set_rect(b);
  }

  if (portrait) {
    host::Rect r = rect_of(portrait);
    // Keeps the portrait centered on a box of the nominal height. If that is 200 and the portrait
    // is 300 high, it moves up by 50; a shorter portrait moves down.
    r.y -= (r.h - layer.layout_value(kPortraitHeightPhone, kPortraitHeightTablet)) / 2;
    portrait->set_rect(r);
  }

  if (request.show_tap_to_continue) {
    if (WidgetRef hint = widget->find_child("continue_label", true, false)) {
      hint->set("visible", Value(true));
      host::Rect r = rect_of(hint);
      // Puts the hint's right edge at the bubble's width: for a bubble of 760 and a hint of 160, x
      // becomes 600.
      r.x = rect_of(bg).w - r.w;
      hint->set_rect(r);
    }
  }
  // Comes last, once the label has its final rectangle.
  label->layout_controls();
  return delegate;
}

}  // namespace moravale::tutorial
