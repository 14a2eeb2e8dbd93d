/*
 * Drives one host fader widget for the tutorial and answers its taps. The controller holds the
 * widget only weakly, so operations look it up afresh through `live_widget` and skip the widget
 * calls when it is gone, while the hole rectangle and click settings are plain members that stay.
 * `activate` builds the widget and hands it this object as its script; taps then come back through
 * `on_click`. `FaderActivation` ties `activate` and `deactivate` to one scope.
 */
#include "ui/fader.h"

#include <cassert>
#include <utility>

#include "core/layer.h"
#include "host/script/scope_exit.h"

namespace moravale::ui {
namespace {

using WidgetRef = std::shared_ptr<host::Widget>;

void set_draw_fade(const std::shared_ptr<host::TutorialFader>& w, bool on) {
  w->set("draw_fade", script::Value(on));
}

}  // namespace

std::shared_ptr<Fader> Fader::create(core::Layer& layer) {
  return std::shared_ptr<Fader>(new Fader(layer));
}

std::shared_ptr<host::TutorialFader> Fader::live_widget() const {
  // The lock alone is not enough: another owner can keep the object of a destroyed widget alive.
  auto w = widget_.lock();
  // One the host destroyed (or took off the screen) is gone.
  if (w && !w->get("attached").truthy()) return nullptr;
  return w;
}

WidgetRef Fader::desktop() const { return layer_.host().framework().windows().desktop(); }

WidgetRef Fader::find(const WidgetRef& root, const WidgetPath& path, std::string& shown) {
  if (const auto* tag = std::get_if<std::string>(&path)) {
    shown = *tag;
    return root ? root->find_child(*tag, true, false) : nullptr;
  }
  if (const auto* tags = std::get_if<std::vector<std::string>>(&path)) {
    // Shown up to and including the first tag that was not found.
    WidgetRef w = root;
    for (const std::string& tag : *tags) {
      // The tag is added before the search, so a miss is included: for {"ui_main", "button_shop"}
      // the text ends as "/ui_main/button_shop" when only the button is missing, and as "/ui_main"
      // when the first tag is.
      shown += "/" + tag;
      w = w ? w->find_child(tag, true, false) : nullptr;
      if (!w) return nullptr;
    }
    // An empty list names no widget; without this check it would yield the root itself.
    return tags->empty() ? nullptr : w;
  }
  WidgetRef w = std::get<WidgetRef>(path);
  shown = w ? w->tag().value_or("") : "nil";
  return w;
}

void Fader::activate(bool fade) {
  auto w = live_widget();
  // A widget that is still live is reused, so a repeated call makes no second one.
  if (!w) {
    WidgetRef top = layer_.host().framework().windows().top_desktop();
    w = layer_.host().cclasses().new_tutorial_fader(top);
    if (!w || !top) {
      layer_.print("[tutorial_fader] no fader widget made");
      return;
    }
    // `shared_from_this` needs a shared owner; `create` provides it, and the private constructor
    // keeps outside code from making a controller without one.
    w->set_script(shared_from_this());
    w->set_parent(top);
    if (auto r = top->rect()) w->set_rect(*r);
    widget_ = w;
  }
  if (fade) {
    if (auto r = w->rect()) w->set_hole(*r);
  } else {
    set_draw_fade(w, false);
  }
  w->show();
}

void Fader::deactivate() {
  // Engaged but empty: `on_click` tests the optional, not the function inside, so the next tap
  // takes the handler branch and never reaches the click action.
  on_click_func_ = script::Function();
  if (auto w = live_widget()) w->hide();
  widget_.reset();
}

void Fader::set_hole_all() {
  activate(false);
  auto w = live_widget();
  if (!w) return;
  if (auto r = w->rect()) {
    w->set_hole(*r);
    hole_rect_ = *r;
  }
  set_draw_fade(w, false);
}

void Fader::set_hole(const host::Rect& rect) {
  hole_rect_ = rect;
  if (auto w = live_widget()) {
    w->set_hole(rect);
    set_draw_fade(w, kGlobalDrawFade);
  }
}

void Fader::set_hole(const WidgetRef& widget) {
  if (!widget) return;
  if (auto r = host::rect_of(widget->get("screen_rect"))) set_hole(*r);
}

void Fader::set_hole_widget(const std::vector<std::string>& path) {
  std::string shown;
  if (WidgetRef found = find(desktop(), path, shown)) {
    set_hole(found);
  } else {
    layer_.print("not found widget " + shown);
  }
  if (auto w = live_widget()) set_draw_fade(w, kGlobalDrawFade);
}

bool Fader::focus_on_widget(const WidgetPath& path, bool reparent, bool hole) {
  return focus_on_widget(desktop(), path, reparent, hole);
}

bool Fader::focus_on_widget(const WidgetRef& root, const WidgetPath& path, bool reparent,
                            bool hole) {
  std::string shown;
  WidgetRef found = find(root, path, shown);
  if (!found) {
    layer_.print("not found widget " + shown);
    return false;
  }
  if (auto w = live_widget()) {
    w->set_focus_widget(found, reparent, hole);
    set_draw_fade(w, kGlobalDrawFade);
  }
  if (hole) {
    if (auto r = host::rect_of(found->get("screen_rect"))) hole_rect_ = *r;
  }
  return true;
}

void Fader::focus_on_widgets_with_tag(std::string_view tag) {
  if (auto w = live_widget()) {
    w->set_focus_widgets_with_tag(tag);
    set_draw_fade(w, kGlobalDrawFade);
  }
}

void Fader::focus_on_additional_widget_by_tag(std::string_view tag) {
  if (auto w = live_widget()) {
    w->add_aditional_widget_by_tag(tag);
    set_draw_fade(w, kGlobalDrawFade);
  }
}

void Fader::reset_focus_widget() {
  if (auto w = live_widget()) {
    w->set_focus_widget(nullptr, false, false);
    set_draw_fade(w, false);
  }
}

void Fader::grab_field() {
  if (auto w = live_widget())
    w->set_focus_widget(layer_.host().framework().scene_view(), false, false);
}

void Fader::block_all(bool on) {
  if (auto w = live_widget()) w->set("block_all", script::Value(on));
}

std::optional<host::Point> Fader::get_hole_center() const {
  if (!hole_rect_) return std::nullopt;
  return hole_rect_->center();
}

std::optional<host::Point> Fader::get_hole_top() const {
  if (!hole_rect_) return std::nullopt;
  // For the rectangle {10, 20, 30, 40} this gives x = 10 + 30 / 2 = 25 and y = 20 + 40 = 60.
  return host::Point{hole_rect_->x + hole_rect_->w / 2, hole_rect_->y + hole_rect_->h};
}

void Fader::set_on_click(script::Function fn) {
  if (fn) {
    on_click_func_ = std::move(fn);
  } else {
    // Disengages the optional instead of storing an empty function, so the click action decides
    // the next tap even right after `deactivate`.
    on_click_func_.reset();
  }
}

void Fader::set_click_action(std::optional<std::string> action) {
  on_click_event_ = std::move(action);
}

bool Fader::on_click(bool in_hole) {
  if (on_click_func_) {
    // Cleared after the handler returns, so a handler it sets goes too.
    const script::Function handler = *on_click_func_;
    // `handler` is a copy because the call may reach `set_on_click` and replace the stored
    // function while it runs. The guard also fires when the handler throws, so a failing handler
    // is not run again by the next tap.
    script::ScopeExit clear([this] { on_click_func_.reset(); });
    handler();
    return true;
  }
  if (on_click_event_ && !on_click_event_->empty()) {
    if (*on_click_event_ == kBypassHole) return !in_hole;
    layer_.host().framework().fire_quest_event(*on_click_event_, 1);
    return true;
  }
  return true;
}

FaderActivation::FaderActivation(std::shared_ptr<Fader> fader, bool fade)
    : fader_(std::move(fader)) {
  assert(fader_ != nullptr);
  fader_->activate(fade);
}

FaderActivation::~FaderActivation() { fader_->deactivate(); }

}  // namespace moravale::ui
