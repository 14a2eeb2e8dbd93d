/*
 * Composes an offer by keeping a quantity and a total price in step within their bounds and
 * redrawing two dialog labels after a change. set_quantity works out a new total and hands it to
 * set_price, which applies the price limits; the manual flag decides how that total is worked out.
 * The dialog is held weakly: without it the numbers still change and the labels are skipped.
 */
#include "market/sale_item.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/layer.h"
#include "host/market.h"

namespace moravale::market {

double round_half_up(double value) { return std::floor(value + 0.5); }

SaleItem::SaleItem(core::Layer& layer, double min_quantity, double max_quantity,
                   double one_element_price, std::optional<double> one_element_max_price,
                   std::shared_ptr<host::Dialog> dialog)
    : layer_(layer), dialog_(dialog) {
  min_quantity_ = min_quantity;
  max_quantity_ = std::min(max_quantity, kInitOverLimitQuantity);
  // The stored count itself, not the capped maximum, gives the start.
  start_quantity_ = std::floor(max_quantity / 2);
  // A stored count of 1 halves to 0, so the minimum takes over; 25 halves to 12 and is cut to 10
  // below.
  if (start_quantity_ == 0) start_quantity_ = min_quantity_;
  start_quantity_ = std::min(start_quantity_, kInitOverLimitQuantity);
  if (!one_element_max_price || *one_element_max_price <= 0) {
    const double multiplier = layer.host().market_services().market().max_deal_price_multiplier();
    one_element_max_price_ = round_half_up(multiplier * one_element_price);
  } else {
    one_element_max_price_ = std::floor(*one_element_max_price);
  }
  one_element_min_price_ = 1;
  one_element_price_ = one_element_price;
  quantity_ = start_quantity_;
  price_ = one_element_price * start_quantity_;
  price_rounded_ = round_half_up(price_);
  update_quantity_caption();
  update_price_caption();
}

void SaleItem::set_quantity(double quantity) {
  if (quantity < min_quantity_ || quantity > max_quantity_) return;
  // The difference is taken before quantity_ is overwritten, and quantity_ is updated before
  // set_price runs, because the upper price limit is computed from it.
  const double d = quantity - quantity_;
  quantity_ = quantity;
  update_quantity_caption();
  // Going from 5 to 6 at a unit price of 10: a total of 53 set by hand becomes 53 + 1 * 10 = 63,
  // an automatic one 6 * 10 = 60.
  if (is_price_changed_manually_) {
    set_price(price_ + d * std::floor(one_element_price_));
    one_element_price_ = std::floor(price_ / quantity);
  } else {
    set_price(quantity * std::floor(one_element_price_));
  }
}

void SaleItem::set_price(double price, std::optional<bool> is_price_changed_manually) {
  // The flag is stored before the price is checked, so a refused price still changes it.
  if (is_price_changed_manually) is_price_changed_manually_ = *is_price_changed_manually;
  if (price < 1) {
    layer_.print("sale_item:set_price - negative price");
    return;
  }
  const double lowest = std::floor(one_element_min_price_);
  // The limit grows with the quantity: 15 a unit allows 105 for 7 units.
  const double highest = round_half_up(one_element_max_price_ * quantity_);
  if (price < lowest) {
    price_ = lowest;
    is_price_changed_manually_ = false;
  } else if (price > highest) {
    price_ = highest;
    is_price_changed_manually_ = false;
  } else {
    price_ = price;
  }
  one_element_price_ = price / quantity_;
  price_rounded_ = round_half_up(price_);
  update_price_caption();
}

void SaleItem::reset() {
  is_price_changed_manually_ = false;
  quantity_ = min_quantity_ = max_quantity_ = start_quantity_ = 0;
  price_ = price_rounded_ = 0;
  one_element_price_ = one_element_min_price_ = one_element_max_price_ = 0;
  update_quantity_caption();
  update_price_caption();
}

void SaleItem::update_quantity_caption() {
  auto d = dialog_.lock();
  auto label = d ? d->find_child("sale_item_count", true, false) : nullptr;
  if (!label) return;
  // reset() leaves 0 here, which hides the label instead of showing "0x".
  if (quantity_ == 0) {
    label->set("visible", script::Value(false));
    return;
  }
  label->set("visible", script::Value(true));
  label->set("caption", script::Value(script::number_to_text(quantity_) + "x"));
}

void SaleItem::update_price_caption() {
  auto d = dialog_.lock();
  auto label = d ? d->find_child("coins_count", true, false) : nullptr;
  if (!label) return;
  const std::string total =
      layer_.host().market_services().format_thousands_separator(price_rounded_);
  label->set("caption", script::Value(total + " {mb_icon}"));
}

}  // namespace moravale::market
