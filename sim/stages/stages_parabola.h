// The simulated parabolic move (`animation_animator_parabola_translate`,
// made with the start point, the end point and the seconds): the offset
// goes from the start to the end along a parabola that rises above the
// straight line by a quarter of the distance at half time (y grows upward).
// The journal writes it "parabola_translate 0,0>100,50 1".
#pragma once

#include <memory>
#include <string>

#include "host/geometry.h"
#include "sim/animation.h"

namespace moravale::sim {

class SimParabolaTranslate final : public SimAnimator {
 public:
  SimParabolaTranslate(host::Point from, host::Point to, double seconds)
      : from_(from), to_(to), seconds_(seconds) {}
  std::string_view class_name() const override { return "animation_animator_parabola_translate"; }
  void reset() override;
  void describe(std::string& out) const override;
  // The offset at a share `f` (0 to 1) of the time.
  host::Point at(double f) const;

 private:
  double step(AnimatorRun& run, double dt) override;

  host::Point from_;
  host::Point to_;
  double seconds_;
  double elapsed_ = 0;
};

}  // namespace moravale::sim
