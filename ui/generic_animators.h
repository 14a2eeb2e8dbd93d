// `generic_animators`: plays animation tables on a widget and its tagged
// descendants (`animate_widget`) and stops a widget's animation
// (`stop_animate`). A library module: each environment that loads it with
// `load_script` ("generic_animators.lua") gets its own instance, whose
// functions it may replace by writing the same names; the module also
// publishes the default main-screen animations as `ui_main_configs`.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/widget.h"
#include "ui/animation_table.h"
#include "ui/animators.h"
#include "ui/main_animators_configs.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

// The pivot of scaling and rotation, as fractions of each animated widget's
// width and height.
struct AnchorCoord {
  double fx = 0.5;
  double fy = 0.5;
};

class GenericAnimators final : public script::Object {
 public:
  explicit GenericAnimators(core::Layer& layer);

  std::string_view class_name() const override { return "generic_animators"; }

  // Plays an animation on `widget` (the root; a tag equal to its own means
  // the root itself, any other tag its first descendant with that tag).
  // Does nothing without a widget or `paradigm_flag`. With `animation` that
  // table plays with the "out" generators; without it `in_out` true plays
  // the default "in" table with the "in" generators, false the default
  // "out" table with the "out" generators, and nothing does nothing.
  // `paradigm_flag` true takes the phone offsets of "position" entries.
  // Each animated widget's transform gets its anchor at `anchor_coord` (the
  // centre by default), loses whatever was animating it, and gets the new
  // animator. A registered generator for a found tag (called with that
  // widget) replaces what the table built for it; the animator it answers
  // must outlive the call, as a script value does not keep a host object
  // alive. Tags without a widget are skipped silently.
  void animate_widget(const std::shared_ptr<host::Widget>& widget, std::optional<bool> in_out,
                      std::optional<bool> paradigm_flag, const AnimationTable* animation,
                      std::optional<AnchorCoord> anchor_coord = std::nullopt);
  // Cancels what animates the widget's own transform; nothing without one.
  void stop_animate(const std::shared_ptr<host::Widget>& widget);

  // The phone switch of the last call that had one; nothing before.
  std::optional<bool> phone_switch() const { return phone_; }

 private:
  const AnimationTable& defaults(AnimationDirection direction);

  core::Layer& layer_;
  Animators animators_;
  std::optional<bool> phone_;
  std::optional<AnimationTable> in_;
  std::optional<AnimationTable> out_;
};

// The instance that `env` reaches: its own, else the nearest parent's (the
// global one); null when none has loaded the module.
std::shared_ptr<GenericAnimators> generic_animators(const script::Env& env);

// Registers "generic_animators". Loading it into an environment defines
// there `animate_widget` (widget, in_out, paradigm_flag, animation,
// anchor_coord), `stop_animate` (widget) and `ui_main_configs` (the value of
// "ui_main_animators_configs", requested once).
void register_generic_animators(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
