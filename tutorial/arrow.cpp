/*
 * Positions the tutorial arrow and bobs it through the host's animation service. A successful
 * build stores weak pointers to the widget and its transform, and the other methods reach them
 * through widget() and transform(), so moving or showing an arrow whose widget is gone does
 * nothing. Positions are tip coordinates, while the transform's offset has its x at the widget's
 * left edge; set_position and get_position convert between the two. The source position is what
 * lets a stopped bob return to its starting point.
 */
#include "tutorial/arrow.h"

#include <memory>

#include "core/layer.h"
#include "host/cclasses.h"
#include "host/framework.h"
#include "host/script/value.h"

namespace moravale::tutorial {
namespace {

constexpr std::string_view kArrowLayout = "tutorial_arrow";

}  // namespace

bool Arrow::build(const std::shared_ptr<host::Widget>& parent) {
  if (widget()) return true;
  host::Framework& fw = layer_.host().framework();
  std::shared_ptr<host::Widget> under = parent ? parent : fw.windows().top_desktop();
  if (!under) return false;
  std::shared_ptr<host::Widget> w = fw.json_ui_manager().create_from_resource(kArrowLayout, under);
  if (!w) return false;
  const host::Rect r = w->rect().value_or(host::Rect{});
  // The shift must be read before the next line moves the widget to the origin. A layout rect of
  // 0,40,60,80 gives a shift of 40 and, below, an anchor at x 30.
  pointing_shift_ = r.y;
  w->set_rect({0, 0, r.w, r.h});
  std::shared_ptr<host::Transform> t = w->transform();
  if (t) t->set("anchor", host::to_value(host::Point{r.w / 2, 0}));
  widget_ = w;
  transform_ = t;
  return true;
}

std::shared_ptr<host::Widget> Arrow::widget() const {
  auto w = widget_.lock();
  // A widget the host has detached may still be held elsewhere, so a successful lock is not
  // enough.
  return w && w->is_attached() ? w : nullptr;
}

std::shared_ptr<host::Transform> Arrow::transform() const {
  return widget() ? transform_.lock() : nullptr;
}

void Arrow::set_position(const host::Point& p) {
  auto w = widget();
  auto t = transform();
  if (!w || !t) return;
  const double width = w->rect().value_or(host::Rect{}).w;
  // Centres the widget on the tip: x 100 with a width of 60 gives an offset x of 70.
  t->set("offset", host::to_value(host::Point{p.x - width / 2, p.y}));
}

host::Point Arrow::get_position() const {
  auto w = widget();
  auto t = transform();
  if (!w || !t) return {0, 0};
  const double width = w->rect().value_or(host::Rect{}).w;
  const host::Point offset = host::point_of(t->get("offset")).value_or(host::Point{});
  return {offset.x + width / 2, offset.y};
}

void Arrow::point_to(const host::Point& p) {
  // Stopping comes first because playing records the current position as the source, and a bob
  // still running would have moved it.
  stop_pointing_animation();
  set_position(p);
  play_pointing_animation();
}

void Arrow::play_pointing_animation() {
  if (!transform()) return;
  const host::Point p = get_position();
  source_position_ = p;
  set_position({p.x, p.y + pointing_shift_ / 2});
  play_pointing_animation_impl();
}

void Arrow::play_pointing_animation_impl() {
  auto t = transform();
  if (!t) return;
  host::CClasses& classes = layer_.host().cclasses();
  const host::Point from = host::point_of(t->get("offset")).value_or(host::Point{});
  // The caller has already raised the tip by half the shift, so with a shift of 40 the bob runs
  // from 20 to 40 above the source.
  const host::Point to{from.x, from.y + pointing_shift_ / 2};
  const script::Value translate_args[] = {host::to_value(from), host::to_value(to),
                                          script::Value(kArrowBobSeconds)};
  auto translate = classes.new_animator("animation_animator_translate", translate_args);
  if (auto sine = std::dynamic_pointer_cast<host::TranslateAnimator>(translate)) {
    sine->set_sinus_func();
  }
  // The sine goes out and back; a looping sequence repeats the bob with no
  // work per round.
  const script::Value sequence_args[] = {script::Value(true)};
  auto sequence = classes.new_animator("animation_animator_sequency", sequence_args);
  // Checked before the cancel, so a failed creation leaves the transform's present motion alone.
  if (!translate || !sequence) return;
  sequence->add(translate);
  host::Animation& animation = layer_.host().framework().windows().animation();
  animation.cancel_animation(t);
  animation.add_animator(t, sequence);
}

void Arrow::stop_pointing_animation() {
  if (source_position_) set_position(*source_position_);
  if (auto t = transform()) layer_.host().framework().windows().animation().cancel_animation(t);
}

void Arrow::show() {
  if (auto w = widget()) w->set("visible", script::Value(true));
}

void Arrow::hide() {
  if (auto w = widget()) w->set("visible", script::Value(false));
}

void Arrow::destroy() {
  stop_pointing_animation();
  if (auto w = widget()) w->destroy();
  // The shift and the source position survive, so stopping a rebuilt arrow puts it on the old
  // source.
  widget_.reset();
  transform_.reset();
}

}  // namespace moravale::tutorial
