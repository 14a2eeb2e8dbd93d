// `ui_market_sale_clamping_button`: a plus or minus button of the sale
// dialog that turns a press-and-hold into a series of new values at a fixed
// pace. A step is made only at a dialog timer call that comes more than 100
// ms after the last step of the hold; from the eleventh step of a hold on,
// a range above 50 is crossed in steps of a fiftieth of it. Each new value
// is bounded, taken to the nearest integer (halves upward) and reported to
// the owner, also when it did not change.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/widget.h"
#include "market/sale_gray_item.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

class SaleClampingButton final : public SaleGrayItem,
                                 public std::enable_shared_from_this<SaleClampingButton> {
 public:
  // The owner's value callback: the button and its new value.
  using PressAction = std::function<void(SaleClampingButton&, double)>;

  // Wraps `widget` (as SaleGrayItem, throwing the same way) and binds its
  // "press_action" (touch down) and "release_action".
  static std::shared_ptr<SaleClampingButton> create(core::Layer& layer,
                                                    const std::shared_ptr<host::Widget>& widget);

  // Sets the value, then the bounds and the direction (+1 plus, -1 minus).
  // Any of them missing changes nothing; a smallest value above the highest
  // keeps the previous bounds and direction (both logged).
  void init_params(std::optional<double> cur_val, std::optional<double> min,
                   std::optional<double> max, std::optional<double> sign);
  // Called on every dialog timer call with the dialog time in ms.
  void on_timer(double tick);
  void on_press_action() { is_pressed_ = true; }
  void on_release_action() { reset(); }
  // Ends the hold; the value, the bounds and the direction stay.
  void reset();
  // Makes one step when it is due; true when it did.
  bool update_val(double tick);
  void set_press_action(PressAction action) { press_action_ = std::move(action); }

  bool is_pressed() const { return is_pressed_; }
  int counter() const { return counter_; }
  double cur_val() const { return cur_val_; }
  double min() const { return min_; }
  double max() const { return max_; }

 private:
  SaleClampingButton(core::Layer& layer, const std::shared_ptr<host::Widget>& widget);

  core::Layer& layer_;
  PressAction press_action_;
  bool is_pressed_ = false;
  double last_tick_ = 0;
  double delta_;
  int counter_ = 0;
  double cur_val_ = 0;
  double min_ = 0;
  double max_ = 0;
  double sign_ = 1;
};

}  // namespace moravale::market
