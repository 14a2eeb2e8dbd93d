// The simulated translate animator (`animation_animator_translate`): a
// linear move of the transform's offset from a start to an end, or with
// `set_sinus_func` a sine step that goes out to the end and comes back to
// the start by its end, as the pointing arrow's bob relies on. The journal
// writes it "translate 0,0>0,20 1" and with sine timing "translate
// 0,0>0,20 1 sine".
#pragma once

#include <string>

#include "host/animation.h"
#include "host/geometry.h"
#include "sim/animation.h"

namespace moravale::sim {

class SimTranslate final : public SimAnimator, public host::TranslateAnimator {
 public:
  SimTranslate(host::Point from, host::Point to, double seconds)
      : from_(from), to_(to), seconds_(seconds) {}
  std::string_view class_name() const override { return "animation_animator_translate"; }
  void set_sinus_func() override { sine_ = true; }
  void reset() override;
  void describe(std::string& out) const override;
  bool sine() const { return sine_; }

 private:
  double step(AnimatorRun& run, double dt) override;
  // The offset at a share `f` (0 to 1) of the time.
  host::Point at(double f) const;

  host::Point from_;
  host::Point to_;
  double seconds_;
  bool sine_ = false;
  double elapsed_ = 0;
};

}  // namespace moravale::sim
