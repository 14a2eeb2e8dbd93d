/*
 * Builds a speech bubble from its layout, ties it to a character's scene object and fits it to its
 * text. open_npc_bubble checks the parts before anything is attached; bubble_settings then
 * measures the caption that set_text stored, so the text has to be set first. The bubble holds its
 * widget weakly, and its methods do nothing once that widget is gone or detached.
 */
#include "tutorial/npc_bubble.h"

#include <string>

#include "core/layer.h"
#include "host/framework.h"
#include "tutorial/kit_npc.h"

namespace moravale::tutorial {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kParts[] = {
    "description_text_label", "bg", "tr_right", "tr_left", "tr_bottom_left", "tr_bottom_right"};
// Same order as NpcBubble::Tail: bubble_settings compares an index into this array with the enum
// value, so reordering one alone shows the wrong tail.
constexpr std::string_view kTails[] = {"tr_right", "tr_left", "tr_bottom_left", "tr_bottom_right"};

host::Rect rect_of(const WidgetRef& w) {
  return w ? w->rect().value_or(host::Rect{}) : host::Rect{};
}

}  // namespace

NpcBubble::NpcBubble(core::Layer& layer, const WidgetRef& widget)
    : layer_(layer), widget_(widget) {}

WidgetRef NpcBubble::widget() const {
  WidgetRef w = widget_.lock();
  return w && w->is_attached() ? w : nullptr;
}

WidgetRef NpcBubble::child(std::string_view tag) const {
  const WidgetRef w = widget();
  return w ? w->find_child(tag, true, false) : nullptr;
}

void NpcBubble::set_text(std::string_view text) {
  if (const WidgetRef label = child("description_text_label")) label->set("caption", Value(text));
}

void NpcBubble::destroy() {
  if (const WidgetRef w = widget()) w->destroy();
  widget_.reset();
}

NpcBubble::Tail NpcBubble::tail_for(const NpcBubbleSettings& s) {
  if (s.side) return s.left ? tr_right : tr_left;
  return s.left ? tr_bottom_left : tr_bottom_right;
}

void NpcBubble::bubble_settings(const NpcBubbleSettings& settings) {
  const WidgetRef w = widget();
  const WidgetRef label = child("description_text_label");
  const WidgetRef bg = child("bg");
  if (!w || !label || !bg) return;
  const Tail shown = tail_for(settings);
  WidgetRef tail;
  for (int i = 0; i < 4; ++i) {
    const WidgetRef t = child(kTails[i]);
    if (!t) continue;
    t->set("visible", Value(i == shown));
    if (i == shown) tail = t;
  }
  const std::string text = label->get("caption").as_string().value_or("");
  const host::Size size = layer_.host().framework().dialogs().calc_text_size(text, label);
  host::Rect l = rect_of(label);
  l.w = size.width * kBubbleTextWidthFactor;
  l.h = size.height;
  label->set_rect(l);
  host::Rect b = rect_of(bg);
  // The label's offset serves as the margin on both sides: a label at x 10 with text 100 wide
  // becomes 105 wide, and the background 125.
  b.w = l.w + 2 * l.x;
  b.h = l.h + 2 * l.y;
  const host::Rect area = rect_of(w);
  if (settings.side && tail) {
    host::Rect t = rect_of(tail);
    // The tail's layout y must be read before it is zeroed below; it counts as the margin the
    // bubble needs on either side of the tail.
    const double offset = t.y;
    t.x = settings.left ? area.w - t.w : 0;
    t.y = 0;
    tail->set_rect(t);
    // A bubble that is too short is only logged; placement goes on and centres it on the tail.
    if (b.h < t.h + 2 * offset) {
      layer_.print(
          "delegate:bubble_settings() - tutorial bubble is too short (height too small)!!");
    }
    b.x = settings.left ? t.x - b.w : t.x + t.w;
    b.y = t.y + t.h / 2 - b.h / 2;
  } else if (settings.left) {
    b.x = area.w - b.w;
  }
  bg->set_rect(b);
}

std::shared_ptr<NpcBubble> open_npc_bubble(core::Layer& layer, ScriptedNpc& npc, bool left) {
  host::Framework& fw = layer.host().framework();
  const WidgetRef top = fw.windows().top_desktop();
  const WidgetRef widget =
      top ? fw.json_ui_manager().create_from_resource(kNpcBubbleLayout, top) : nullptr;
  bool complete = widget != nullptr;
  for (std::string_view tag : kParts) {
    // Once a part is missing the flag stays false, which also keeps a null widget from being
    // dereferenced.
    if (complete && !widget->find_child(tag, true, false)) complete = false;
  }
  const auto object = npc.object();
  if (!complete || !object) {
    layer.print("[tutorial:show_npc_bubble] no items!!!!!");
    if (widget) widget->destroy();
    return nullptr;
  }
  object->attach_widget(widget, {0, 0, 3}, left);
  return std::make_shared<NpcBubble>(layer, widget);
}

}  // namespace moravale::tutorial
