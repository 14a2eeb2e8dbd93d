// What the friend visit stages 16 and 17 share: widgets found on the
// desktop, their screen rectangles, the arrow's size and the panel polls.
// Their early-counted quest events are `EventWatch` of stages/idioms.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/host.h"
#include "host/script/task.h"
#include "host/widget.h"
#include "stages/idioms.h"
#include "tutorial/ctx.h"

namespace moravale::stages {

// The widget of `tag` under the desktop (searched through its subtree);
// null when there is none. The host form serves clean-ups that run when
// the layer is going: the host outlives it.
std::shared_ptr<host::Widget> desktop_widget(host::Host& host, std::string_view tag);
std::shared_ptr<host::Widget> desktop_widget(tutorial::Ctx& ctx, std::string_view tag);
// The widget of `tag` under the desktop or the top desktop.
std::shared_ptr<host::Widget> any_desktop_widget(tutorial::Ctx& ctx, std::string_view tag);
// `screen_rect` of the widget; nothing for no widget or rectangle.
std::optional<host::Rect> screen_rect_of(const std::shared_ptr<host::Widget>& widget);
// The arrow's width and height ({0, 0} without its widget).
host::Size arrow_size(tutorial::Ctx& ctx);
// Polls every 0.1 s until the widget of `parent` on the desktop (nothing:
// the desktop itself) holds `tag`; answers it. A parent that goes and comes
// back is looked up again at each poll.
script::Task<std::shared_ptr<host::Widget>> poll_child(tutorial::Ctx& ctx,
                                                       std::optional<std::string> parent,
                                                       std::string tag);
// Hides the child "gradient" of the dialog when it has one.
void hide_gradient(const std::shared_ptr<host::Widget>& dialog);

}  // namespace moravale::stages
