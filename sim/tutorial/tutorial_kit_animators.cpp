/*
 * Moves a transform's offset between two points over a set time, straight or out and back. `step`
 * adds up the time and `at` turns its share into a point.
 */
#include "sim/tutorial/tutorial_kit_animators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/script/value.h"

namespace moravale::sim {
namespace {

constexpr double kEpsilon = 1e-9;

std::string point_text(host::Point p) {
  return script::number_to_text(p.x) + "," + script::number_to_text(p.y);
}

}  // namespace

void SimTranslate::reset() {
  SimAnimator::reset();
  elapsed_ = 0;
}

void SimTranslate::describe(std::string& out) const {
  out += "translate " + point_text(from_) + ">" + point_text(to_) + " " +
         script::number_to_text(seconds_);
  if (sine_) out += " sine";
}

host::Point SimTranslate::at(double f) const {
  // For 0,0 to 0,20 a share of 0.5 gives y 10 in a line but 20 with sine, which is back at 0 at
  // share 1.
  const double k = sine_ ? std::sin(std::numbers::pi * f) : f;
  return {from_.x + (to_.x - from_.x) * k, from_.y + (to_.y - from_.y) * k};
}

double SimTranslate::step(AnimatorRun& run, double dt) {
  elapsed_ += dt;
  const double length = std::max(seconds_, 0.0);
  // Also catches a zero length, which would otherwise be a divisor below.
  if (elapsed_ >= length - kEpsilon) {
    run.transform.set_offset(sine_ ? from_ : to_);
    // Hands back unused time: 1.2 seconds spent on a length of 1 return 0.2.
    return std::max(elapsed_ - length, 0.0);
  }
  run.transform.set_offset(at(elapsed_ / length));
  return kRunning;
}

}  // namespace moravale::sim
