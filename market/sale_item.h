// `ui_market_sale_item`: the offer the sale dialog composes, the quantity
// and the total price of one stock item kept within their limits, with the
// dialog's two labels: "sale_item_count" (the quantity, "5x") and
// "coins_count" (the whole-coin total with thousands separators, then
// " {mb_icon}", which the host's label draws as the coin icon).
//
// The price starts as set automatically: every quantity change sets the
// total to the quantity times the whole-coin unit price. Once the player has
// set it with a price stepper, the coins added or removed by hand stay on
// the total while it follows the quantity in whole unit prices; a total
// forced to a limit switches back to automatic.
#pragma once

#include <memory>
#include <optional>

#include "host/dialog.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

class SaleItem {
 public:
  // The largest quantity of one offer, and the largest start quantity.
  static constexpr double kInitOverLimitQuantity = 10;

  // The quantities `min_quantity` (1) to the stored count `max_quantity`
  // (at most 10); the unit price and its limit (nothing, or 0 or less: the
  // market's deal multiplier times the unit price). Draws both labels.
  SaleItem(core::Layer& layer, double min_quantity, double max_quantity, double one_element_price,
           std::optional<double> one_element_max_price, std::shared_ptr<host::Dialog> dialog);

  // Half the stored count (1 at least, 10 at most).
  double start_quantity() const { return start_quantity_; }
  // A quantity outside the bounds is ignored.
  void set_quantity(double quantity);
  // A total below 1 is refused (logged); one outside the bounds becomes the
  // bound. `is_price_changed_manually`, when given, becomes the flag.
  void set_price(double price, std::optional<bool> is_price_changed_manually = std::nullopt);
  // Every number 0 and the flag false; the labels redrawn.
  void reset();
  void update_quantity_caption();
  void update_price_caption();

  double quantity() const { return quantity_; }
  double min_quantity() const { return min_quantity_; }
  double max_quantity() const { return max_quantity_; }
  double price() const { return price_; }
  double price_rounded() const { return price_rounded_; }
  double one_element_price() const { return one_element_price_; }
  double one_element_min_price() const { return one_element_min_price_; }
  double one_element_max_price() const { return one_element_max_price_; }
  bool is_price_changed_manually() const { return is_price_changed_manually_; }

 private:
  core::Layer& layer_;
  std::weak_ptr<host::Dialog> dialog_;
  bool is_price_changed_manually_ = false;
  double quantity_ = 0;
  double min_quantity_ = 0;
  double max_quantity_ = 0;
  double start_quantity_ = 0;
  double price_ = 0;
  double price_rounded_ = 0;
  double one_element_price_ = 0;
  double one_element_min_price_ = 1;
  double one_element_max_price_ = 0;
};

// The nearest whole number, halves upward.
double round_half_up(double value);

}  // namespace moravale::market
