// The tutorial's fader: the controller of a host fader widget that lies over
// the whole top desktop, above every dialog, with one rectangular hole and
// an optional focus widget. Every tap that reaches the widget is swallowed,
// let through or turned into a quest event by the click policy that the
// stage sets (`on_click`). Each `create_fader` makes an independent
// controller: the tutorial processor keeps one, a camera flight makes its
// own for the flight's length.
//
// A controller is inactive (no widget) after creation and after
// `deactivate`, active after `activate` or `set_hole_all`. The hole
// rectangle, the one-shot handler and the click action belong to the
// controller and survive reactivation; the widget's hole, focus and
// `block_all` start afresh with each new widget. While there is no widget,
// the operations skip what they would ask of it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/geometry.h"
#include "host/script/value.h"
#include "host/tutorial_fader.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

// Where a widget is found, from the desktop (or a root given): a tag
// searched through the whole subtree; a list of tags, each searched below
// the widget found for the one before; or (for `focus_on_widget` only) the
// widget itself.
using WidgetPath =
    std::variant<std::string, std::vector<std::string>, std::shared_ptr<host::Widget>>;

// The click action that lets taps inside the hole through.
inline constexpr std::string_view kBypassHole = "bypass_hole";
// The quest event stages use as the click action.
inline constexpr std::string_view kFaderClick = "fader:click";

class Fader final : public host::FaderScript, public std::enable_shared_from_this<Fader> {
 public:
  // `create_fader`: a new controller without a widget.
  static std::shared_ptr<Fader> create(core::Layer& layer);

  // Makes the widget when there is none (`tolv_tutorial_fader` on the top
  // desktop, covering it, asking this controller about taps) and shows it.
  // `fade` true sets the widget's hole to its whole rectangle (the hole
  // rectangle of the controller stays, `draw_fade` keeps the widget's
  // value); false writes `draw_fade` false and leaves the hole.
  void activate(bool fade);
  // Arms an empty one-shot handler, hides the widget and lets go of it: the
  // next activation makes a new one.
  void deactivate();
  // `activate` (false), then the hole over the whole widget (also as the
  // hole rectangle) and `draw_fade` false.
  void set_hole_all();
  // The hole becomes `rect` (or the widget's `screen_rect`), recorded even
  // without a fader widget; `draw_fade` becomes false. A null widget or one
  // without a screen rectangle changes nothing.
  void set_hole(const host::Rect& rect);
  void set_hole(const std::shared_ptr<host::Widget>& widget);
  // The hole over the widget found by the list path; when none is found,
  // logs "not found widget " + the path ("/ui_main/button_shop") and keeps
  // the hole.
  void set_hole_widget(const std::vector<std::string>& path);
  // Makes the widget the focus (`reparent`, `hole` passed on to the fader
  // widget) and, with `hole`, records its screen rectangle as the hole (also
  // without a fader widget). False, with the log line "not found widget " +
  // the path, when there is no such widget.
  bool focus_on_widget(const WidgetPath& path, bool reparent, bool hole);
  // The same with the path searched from `root` instead of the desktop:
  // for a widget on the top desktop (a dialog made there).
  bool focus_on_widget(const std::shared_ptr<host::Widget>& root, const WidgetPath& path,
                       bool reparent, bool hole);
  void focus_on_widgets_with_tag(std::string_view tag);
  void focus_on_additional_widget_by_tag(std::string_view tag);
  // Clears the focus widget; `draw_fade` becomes false.
  void reset_focus_widget();
  // Makes the field's scene view the focus widget, so the player can scroll,
  // zoom and tap the field through the fader.
  void grab_field();
  void block_all(bool on);

  // The centre and the middle of the top edge (y + h: y grows upwards) of
  // the hole rectangle; nothing before a hole was set.
  std::optional<host::Point> get_hole_center() const;
  std::optional<host::Point> get_hole_top() const;
  const std::optional<host::Rect>& hole_rect() const { return hole_rect_; }

  // The one-shot tap handler; an empty function clears it.
  void set_on_click(script::Function fn);
  // Nothing or "" swallows taps, "bypass_hole" lets taps in the hole
  // through, any other text names a quest event fired for each tap.
  void set_click_action(std::optional<std::string> action);

  // The tap policy, asked by the widget for each tap: a one-shot handler
  // runs (and is cleared before the answer) and the tap is consumed; else
  // "bypass_hole" consumes taps outside the hole only; else a quest event
  // is fired with count 1 and the tap consumed; else the tap is consumed.
  bool on_click(bool in_hole) override;

  // The live fader widget; null while inactive or once the host destroyed it.
  std::shared_ptr<host::TutorialFader> widget() const { return live_widget(); }

 private:
  std::shared_ptr<host::TutorialFader> live_widget() const;
  explicit Fader(core::Layer& layer) : layer_(layer) {}
  // The widget of `path`, its tags searched from `root`; `shown` is the
  // path as log lines show it.
  static std::shared_ptr<host::Widget> find(const std::shared_ptr<host::Widget>& root,
                                            const WidgetPath& path, std::string& shown);
  std::shared_ptr<host::Widget> desktop() const;

  core::Layer& layer_;
  std::weak_ptr<host::TutorialFader> widget_;
  std::optional<host::Rect> hole_rect_;
  // Engaged: a handler is set (possibly the empty one `deactivate` arms).
  std::optional<script::Function> on_click_func_;
  std::optional<std::string> on_click_event_;
};

// An activation that lasts as long as the guard: `activate(fade)` when it is
// made, `deactivate` on every way out of the scope that holds it (its end, a
// return, an error, or the destruction of the coroutine frame it lives in
// when an unfinished thread is dropped).
class [[nodiscard]] FaderActivation {
 public:
  FaderActivation(std::shared_ptr<Fader> fader, bool fade);
  ~FaderActivation();
  FaderActivation(const FaderActivation&) = delete;
  FaderActivation& operator=(const FaderActivation&) = delete;

  Fader& fader() const { return *fader_; }

 private:
  std::shared_ptr<Fader> fader_;
};

// Every operation that sets a hole or a focus writes this into the widget's
// `draw_fade`: the veil is never drawn, the hole and focus govern input.
inline constexpr bool kGlobalDrawFade = false;

}  // namespace moravale::ui
