// Hand-tuned animations of single widgets, outside the table format:
//
// - "jump_animation" and "pulse_animation" are widget scripts: the host runs
//   one in an environment of its own for a widget of a layout, may set a
//   tuning global there (`step_time` for the jump, `wait_before` for the
//   pulse) and calls its functions with the widget as `object`. The jump
//   hops a button with a light overlay and a burst; the pulse makes a
//   widget breathe for ever.
// - "set_scale_on_press", a library module that dialogs load into their
//   environment: a shrink-on-press feedback for touch widgets and a short
//   bump for buttons.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/widget.h"
#include "ui/animators.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

// The jump of one widget script environment. t, the step time, is 0.2 s
// until the host sets `step_time` in the environment; from the next `run`
// on it is that value, also for `get_duration`.
class JumpAnimation final : public script::Object {
 public:
  static constexpr double kDefaultStepTime = 0.2;

  JumpAnimation(core::Layer& layer, script::Env& env);

  std::string_view class_name() const override { return "jump_animation"; }

  // Plays the jump on `object`: the descendant "light" (when there is one)
  // fades in to 0.7 after t/3, becomes visible 0.1 s later, settles at 0.2
  // and rests there; the body, after t/3, grows and lifts, stretches at the
  // top, bursts, squashes and lands, each phase moving from the present
  // offset. `cancel_animation` also cancels what runs on the light first;
  // the body's animations are always cancelled.
  void run(const std::shared_ptr<host::Widget>& object, bool cancel_animation);
  // Puts the light (alpha 0) and the body (scale 1, offset {0, 0}) back at
  // rest at once; the light's visibility stays.
  void reset(const std::shared_ptr<host::Widget>& object);
  // The whole effect's length, t/3 + 3t + t/3, as text with 14 significant
  // digits ("0.73333333333333").
  std::string get_duration() const;
  double step_time() const { return t_; }

 private:
  core::Layer& layer_;
  script::Env& env_;
  Animators animators_;
  double t_ = kDefaultStepTime;
};

// The burst of a jump: the layout "boom_animation" made under `object`'s
// parent, retagged `object`'s tag + "_boom_animation", moved behind its
// siblings and centred on `object`. Nothing without a parent or when the
// layout yields no "boom_animation".
void jump_burst(core::Layer& layer, const std::shared_ptr<host::Widget>& object);

// The pulse: after `wait_before` (13/15 s unless the environment sets it),
// beats of 0.9 s for ever (width to 1.1 and height to 1.2 in 0.3 s, back in
// 0.6 s), added beside whatever already runs on the widget.
void pulse_animation_run(core::Layer& layer, const script::Env& env,
                         const std::shared_ptr<host::Widget>& object);
inline constexpr double kPulseWait = 0.2 / 3 + 4 * 0.2;

// Press feedback: `press_action` anchors the transform at the widget's
// centre, scales from the rest scale (the transform's scale now) to `scale`
// (0.92) over `speed` (0.05 s) and calls `callback_press`; `release_action`
// scales back and calls `callback_release`. Errors of the callbacks are
// dropped. Nothing without a widget.
void set_scales_on_press(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                         script::Function callback_press, script::Function callback_release,
                         std::optional<double> scale = std::nullopt,
                         std::optional<double> speed = std::nullopt);
// A bump on the widget's `action` (scale 1 to 0.92 and back, 0.05 s each),
// then `callback`, guarded the same way. Nothing without a widget.
void set_zoom_out_in_animation(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                               script::Function callback);

// Registers "jump_animation" (`run`, `reset`, `get_duration`),
// "pulse_animation" (`run`) and "set_scale_on_press"
// (`set_scales_on_press`, `set_zoom_out_in_animation`).
void register_widget_animation_scripts(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
