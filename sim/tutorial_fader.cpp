/*
 * Stands in for the fader widget by keeping its hole, focus and script and journaling the requests
 * that change them. A tap brings these together: it is tested against the hole, dropped if the
 * fader is hidden, and otherwise handed to the script, whose answer decides whether it is
 * consumed. The factory and the child search at the end create faders and find them again.
 */
#include "sim/tutorial_fader.h"

#include "sim/commands.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }

std::string rect_text(const host::Rect& r) {
  return num(r.x) + "," + num(r.y) + "," + num(r.w) + "," + num(r.h);
}

std::string tag_of(const std::shared_ptr<host::Widget>& w) {
  // The cast gives null both for a null widget and for one that is not a SimWidget, and both read
  // "nothing".
  auto s = std::dynamic_pointer_cast<SimWidget>(w);
  return s ? s->tag_text() : "nothing";
}

}  // namespace

SimTutorialFader::SimTutorialFader(SimUi& ui) : SimWidget(ui, "tolv_tutorial_fader") {}

void SimTutorialFader::set_script(std::shared_ptr<host::FaderScript> script) {
  ui_.journal().add("fader.set_script " + tag_text());
  script_ = std::move(script);
}

void SimTutorialFader::set_hole(const host::Rect& rect) {
  ui_.journal().add("fader.set_hole " + rect_text(rect));
  hole_ = rect;
}

void SimTutorialFader::show() { set("visible", script::Value(true)); }

void SimTutorialFader::hide() { set("visible", script::Value(false)); }

void SimTutorialFader::set_focus_widget(const std::shared_ptr<host::Widget>& widget, bool reparent,
                                        bool hole) {
  ui_.journal().add("fader.set_focus_widget " + tag_of(widget) + " reparent=" +
                    (reparent ? "true" : "false") + " hole=" + (hole ? "true" : "false"));
  // Held weakly, so the focus does not keep the widget alive. The three set_focus calls each clear
  // the other kinds of focus, leaving only the latest.
  focus_ = widget;
  focus_field_ = false;
  focus_tags_.clear();
  if (hole && widget) {
    // If the widget has no readable screen rect, the previous hole stays.
    if (auto r = host::rect_of(widget->get("screen_rect"))) hole_ = *r;
  }
}

void SimTutorialFader::set_focus_widget(host::SceneView&, bool reparent, bool hole) {
  ui_.journal().add(std::string("fader.set_focus_widget scene_view reparent=") +
                    (reparent ? "true" : "false") + " hole=" + (hole ? "true" : "false"));
  focus_.reset();
  focus_field_ = true;
  focus_tags_.clear();
}

void SimTutorialFader::set_focus_widgets_with_tag(std::string_view tag) {
  ui_.journal().add("fader.set_focus_widgets_with_tag " + std::string(tag));
  focus_.reset();
  focus_field_ = false;
  focus_tags_.assign(1, std::string(tag));
}

void SimTutorialFader::add_aditional_widget_by_tag(std::string_view tag) {
  ui_.journal().add("fader.add_aditional_widget_by_tag " + std::string(tag));
  // Appends without clearing, so the tag joins whatever focus is already set.
  focus_tags_.emplace_back(tag);
}

void SimTutorialFader::update_cheat_hole() { ui_.journal().add("fader.update_cheat_hole"); }

bool SimTutorialFader::tap(host::Point p) {
  // Edges count as inside: a hole at 0,0 sized 100 by 50 contains 100,50 but not 101,50. With no
  // hole set, the result is false.
  const bool in_hole = hole_ && p.x >= hole_->x && p.x <= hole_->x + hole_->w && p.y >= hole_->y &&
                       p.y <= hole_->y + hole_->h;
  const std::string line =
      "fader.tap " + num(p.x) + "," + num(p.y) + " in_hole=" + (in_hole ? "true" : "false");
  if (destroyed() || get("visible").as_bool() == false || !get("attached").truthy()) {
    ui_.journal().add(line + " -> hidden");
    return false;
  }
  ui_.journal().add(line);
  bool consumed = true;
  // Without a script the tap stays consumed. The lambda writes to a local that is read right
  // after, so dispatch has to run it before returning.
  if (script_) ui_.dispatch([&] { consumed = script_->on_click(in_hole); });
  ui_.journal().add(std::string("fader.tap -> ") + (consumed ? "consumed" : "through"));
  return consumed;
}

std::vector<std::shared_ptr<SimTutorialFader>> faders_under(const SimWidget& root) {
  std::vector<std::shared_ptr<SimTutorialFader>> out;
  // Looks at direct children only; a fader nested deeper is not found.
  for (const auto& c : root.children()) {
    if (auto f = std::dynamic_pointer_cast<SimTutorialFader>(c)) out.push_back(f);
  }
  return out;
}

std::shared_ptr<host::TutorialFader> SimCClasses::new_tutorial_fader(
    const std::shared_ptr<host::Widget>& parent) {
  journal_.add("tolv_tutorial_fader.new " + tag_of(parent));
  if (!parent) return nullptr;
  // The parent is only checked and journaled here, not linked to the new widget. A tap is answered
  // as hidden until "attached" is truthy.
  return std::make_shared<SimTutorialFader>(ui_);
}

}  // namespace moravale::sim
