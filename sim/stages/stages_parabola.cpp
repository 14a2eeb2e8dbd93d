#include "sim/stages/stages_parabola.h"

#include <algorithm>
#include <cmath>

#include "host/script/value.h"

namespace moravale::sim {
namespace {

constexpr double kEpsilon = 1e-9;
// The rise at half time, as a share of the distance.
constexpr double kRise = 0.25;

std::string point_text(host::Point p) {
  return script::number_to_text(p.x) + "," + script::number_to_text(p.y);
}

}  // namespace

void SimParabolaTranslate::reset() {
  SimAnimator::reset();
  elapsed_ = 0;
}

void SimParabolaTranslate::describe(std::string& out) const {
  out += "parabola_translate " + point_text(from_) + ">" + point_text(to_) + " " +
         script::number_to_text(seconds_);
}

host::Point SimParabolaTranslate::at(double f) const {
  const double distance = std::hypot(to_.x - from_.x, to_.y - from_.y);
  // 4 f (1 - f) is 1 at half time and 0 at both ends.
  const double lift = kRise * distance * 4 * f * (1 - f);
  return {from_.x + (to_.x - from_.x) * f, from_.y + (to_.y - from_.y) * f + lift};
}

double SimParabolaTranslate::step(AnimatorRun& run, double dt) {
  elapsed_ += dt;
  const double length = std::max(seconds_, 0.0);
  if (elapsed_ >= length - kEpsilon) {
    run.transform.set_offset(to_);
    return std::max(elapsed_ - length, 0.0);
  }
  run.transform.set_offset(at(elapsed_ / length));
  return kRunning;
}

}  // namespace moravale::sim
