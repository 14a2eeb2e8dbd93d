/*
 * Widget lookups and polling for the friend visit stage. The lookups return null or an empty
 * optional when the desktop, widget or rectangle is missing, so a caller can test the result
 * instead of each link in the chain.
 */
#include "stages/stage_16_visit.h"

#include <utility>

#include "core/layer.h"
#include "host/framework.h"
#include "host/windows.h"
#include "stages/idioms.h"
#include "tutorial/arrow.h"
#include "tutorial/kit.h"

namespace moravale::stages {

// Needs only the host, which lets a scope guard call it when the layer may already be going.
std::shared_ptr<host::Widget> desktop_widget(host::Host& host, std::string_view tag) {
  const std::shared_ptr<host::Widget> desktop = host.framework().windows().desktop();
  return desktop ? desktop->find_child(tag, true, false) : nullptr;
}

std::shared_ptr<host::Widget> desktop_widget(tutorial::Ctx& ctx, std::string_view tag) {
  return desktop_widget(layer_of(ctx).host(), tag);
}

std::shared_ptr<host::Widget> any_desktop_widget(tutorial::Ctx& ctx, std::string_view tag) {
  // The ordinary desktop wins; the top desktop is searched only if the tag is not found there.
  if (std::shared_ptr<host::Widget> w = desktop_widget(ctx, tag)) return w;
  const std::shared_ptr<host::Widget> top =
      layer_of(ctx).host().framework().windows().top_desktop();
  return top ? top->find_child(tag, true, false) : nullptr;
}

std::optional<host::Rect> screen_rect_of(const std::shared_ptr<host::Widget>& widget) {
  if (!widget) return std::nullopt;
  return host::rect_of(widget->get("screen_rect"));
}

host::Size arrow_size(tutorial::Ctx& ctx) {
  const std::shared_ptr<host::Widget> w = ctx.utils().get_arrow().widget();
  const std::optional<host::Rect> r = w ? w->rect() : std::nullopt;
  // Falls back to a zero size, with which an offset computed from the arrow collapses to its
  // starting point.
  return r ? host::Size{r->w, r->h} : host::Size{};
}

// Takes its strings by value because the coroutine suspends between passes, and a view could
// outlive the caller's text. There is no time limit: it returns only a found widget, never null.
script::Task<std::shared_ptr<host::Widget>> poll_child(tutorial::Ctx& ctx,
                                                       std::optional<std::string> parent,
                                                       std::string tag) {
  for (;;) {
    // Resolved on each pass, so a parent that appears late or is replaced is picked up.
    const std::shared_ptr<host::Widget> p = parent ? desktop_widget(ctx, *parent) : nullptr;
    std::shared_ptr<host::Widget> found =
        parent ? (p ? p->find_child(tag, true, false) : nullptr) : desktop_widget(ctx, tag);
    if (found) co_return found;
    co_await script::wait_seconds(kDialogPollSeconds);
  }
}

void hide_gradient(const std::shared_ptr<host::Widget>& dialog) {
  if (!dialog) return;
  if (const std::shared_ptr<host::Widget> g = dialog->find_child("gradient", true, false))
    g->set("visible", script::Value(false));
}

}  // namespace moravale::stages
