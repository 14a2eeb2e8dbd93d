// The offer of the day: a discounted bundle of one material that the server
// offers for premium currency, read from the promotions record's
// `materials` branch, and its prices.
#pragma once

#include <optional>
#include <string>

#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

// The first offer of `materials.offers`, read once.
struct MaterialOffer {
  double item_id = 0;
  double count = 0;
  // Whole percent; 0 when absent.
  double sale_percent = 0;
  // Already bought.
  bool bought = false;
  // `materials.offer_time_end`: server seconds; 0 when no end is known.
  double offer_time_end = 0;
  // Worked out when the offer is shown.
  double old_price = 0;
  double price = 0;
  std::string type_name;
  std::string shop_image_path;
  std::string shed_department;
};

// The offer of the promotions record; nothing (logged with `prefix`) when
// the record has no `materials` offers, no first offer, or one without a
// numeric `item_id` or `count`.
std::optional<MaterialOffer> read_material_offer(core::Layer& layer, std::string_view prefix,
                                                 const script::Value& promotions);

// The discounted price: the floor of (old / 100 x (100 - sale) + 0.5), in
// that order in double precision, so a half goes up.
double discounted_price(double old_price, double sale_percent);

}  // namespace moravale::market
