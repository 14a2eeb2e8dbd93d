// The simulated tutorial fader widget (`tolv_tutorial_fader`): it keeps its
// hole, focus and script, journals what the layer asks of it, and lets a
// test or scenario tap it at a screen point.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/tutorial_fader.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimTutorialFader final : public SimWidget, public host::TutorialFader {
 public:
  explicit SimTutorialFader(SimUi& ui);

  std::string_view class_name() const override { return "tolv_tutorial_fader"; }

  // host::TutorialFader; each call is journaled ("fader.set_hole 0,0,1024,768").
  void set_script(std::shared_ptr<host::FaderScript> script) override;
  void set_hole(const host::Rect& rect) override;
  void show() override;
  void hide() override;
  void set_focus_widget(const std::shared_ptr<host::Widget>& widget, bool reparent,
                        bool hole) override;
  void set_focus_widget(host::SceneView& scene_view, bool reparent, bool hole) override;
  void set_focus_widgets_with_tag(std::string_view tag) override;
  void add_aditional_widget_by_tag(std::string_view tag) override;
  void update_cheat_hole() override;

  // A tap at a screen point: a hidden fader receives nothing (false);
  // otherwise its script decides (true: consumed). Journaled as "fader.tap
  // x,y in_hole=true -> consumed" (or "-> through", "-> hidden").
  bool tap(host::Point point);

  const std::optional<host::Rect>& hole() const { return hole_; }
  std::shared_ptr<host::Widget> focus_widget() const { return focus_.lock(); }
  // The field's scene view is the focus.
  bool focus_on_field() const { return focus_field_; }
  // The tags of the focus, in the order they were given.
  const std::vector<std::string>& focus_tags() const { return focus_tags_; }
  bool has_script() const { return script_ != nullptr; }

 private:
  std::shared_ptr<host::FaderScript> script_;
  std::optional<host::Rect> hole_;
  std::weak_ptr<host::Widget> focus_;
  std::vector<std::string> focus_tags_;
  bool focus_field_ = false;
};

// The fader widgets under `root` (the top desktop), oldest first.
std::vector<std::shared_ptr<SimTutorialFader>> faders_under(const SimWidget& root);

}  // namespace moravale::sim
