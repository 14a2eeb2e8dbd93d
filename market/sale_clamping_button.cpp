/*
 * Turns touch callbacks and timer ticks into stepped values. A press only raises a flag; on_timer
 * passes ticks to update_val while the flag is up, and a release restores the pace. The owner
 * supplies the bounds through init_params, which may run again from inside the step callback.
 */
#include "market/sale_clamping_button.h"

#include <algorithm>
#include <cmath>

#include "core/layer.h"
#include "host/script/value.h"
#include "market/market_log.h"

namespace moravale::market {
namespace {

constexpr std::string_view kPrefix = "[ui_market_sale_clamping_button] ";
// The gap a hold must exceed between two steps, in ms.
constexpr double kStepDelta = 100;
// Steps of one unit before they grow.
constexpr int kUnitSteps = 10;
// A range above this is crossed in this many larger steps.
constexpr double kRangeDivisor = 50;

}  // namespace

std::shared_ptr<SaleClampingButton> SaleClampingButton::create(
    core::Layer& layer, const std::shared_ptr<host::Widget>& widget) {
  std::shared_ptr<SaleClampingButton> button(new SaleClampingButton(layer, widget));
  // The widget stores both closures, so they hold the button weakly; once its owners let go, a
  // press does nothing.
  std::weak_ptr<SaleClampingButton> weak = button;
  widget->set("press_action", script::Value(script::Function([weak](script::Args) {
                if (auto b = weak.lock()) b->on_press_action();
                return script::Value();
              })));
  widget->set("release_action", script::Value(script::Function([weak](script::Args) {
                if (auto b = weak.lock()) b->on_release_action();
                return script::Value();
              })));
  return button;
}

SaleClampingButton::SaleClampingButton(core::Layer& layer,
                                       const std::shared_ptr<host::Widget>& widget)
    : SaleGrayItem(widget), layer_(layer), delta_(kStepDelta) {}

void SaleClampingButton::init_params(std::optional<double> cur_val, std::optional<double> min,
                                     std::optional<double> max, std::optional<double> sign) {
  if (!cur_val || !min || !max || !sign) {
    log_line(layer_, {kPrefix, "init_params: a value is missing"});
    return;
  }
  cur_val_ = *cur_val;
  // std::clamp is undefined for a minimum above the maximum, so such a pair must not reach min_
  // and max_.
  if (*min > *max) {
    log_line(layer_, {kPrefix, "incorrect input data: min > max ", script::number_to_text(*min),
                      " ", script::number_to_text(*max)});
    return;
  }
  min_ = *min;
  max_ = *max;
  sign_ = *sign;
}

void SaleClampingButton::on_timer(double tick) {
  if (!is_pressed_) return;
  update_val(tick);
}

void SaleClampingButton::reset() {
  is_pressed_ = false;
  // From zero, the first timer call of the next hold steps at once if the dialog time is past 100
  // ms.
  last_tick_ = 0;
  delta_ = kStepDelta;
  counter_ = 0;
}

bool SaleClampingButton::update_val(double tick) {
  // A gap of exactly 100 ms is not enough, and a NaN tick fails the comparison too.
  if (!(tick - last_tick_ > delta_)) return false;
  last_tick_ = tick;
  ++counter_;
  double step = sign_;
  const double range = max_ - min_;
  // With bounds 0 and 200 the eleventh step is 200 / 50 = 4, or -4 for a minus button.
  if (counter_ > kUnitSteps && range > kRangeDivisor) step = sign_ * range / kRangeDivisor;
  cur_val_ = std::floor(std::clamp(cur_val_ + step, min_, max_) + 0.5);
  // Called last, because the owner may call init_params on this button from here and replace the
  // value and bounds.
  if (press_action_) press_action_(*this, cur_val_);
  return true;
}

}  // namespace moravale::market
