/*
 * Turns a loosely typed promotions record into a checked MaterialOffer and works out reduced
 * prices. The reader goes down the nested tables, stops at the first missing level, and leaves the
 * offer's prices and texts at their defaults.
 */
#include "market/offer_of_day.h"

#include <cmath>

#include "core/layer.h"
#include "host/script/table.h"
#include "market/market_log.h"

namespace moravale::market {

std::optional<MaterialOffer> read_material_offer(core::Layer& layer, std::string_view prefix,
                                                 const script::Value& promotions) {
  script::TableRef record = promotions.as_table();
  script::TableRef materials = record ? record->get_table("materials") : nullptr;
  script::TableRef offers = materials ? materials->get_table("offers") : nullptr;
  // A missing record, branch or list ends here without a log line; the failures further down are
  // logged.
  if (!offers) return std::nullopt;
  script::TableRef first = offers->get(1).as_table();
  if (!first) {
    log_line(layer, {prefix, "error: offer == nil"});
    return std::nullopt;
  }
  auto item_id = first->get_number("item_id");
  auto count = first->get_number("count");
  if (!item_id || !count) {
    log_line(layer, {prefix, "error: the offer has no numeric item_id or count"});
    return std::nullopt;
  }
  MaterialOffer offer;
  offer.item_id = *item_id;
  offer.count = *count;
  offer.sale_percent = first->get_number("sale_percent").value_or(0);
  // An absent state compares unequal to 1.0, so it counts as not bought.
  offer.bought = first->get_number("state") == 1.0;
  offer.offer_time_end = materials->get_number("offer_time_end").value_or(0);
  return offer;
}

double discounted_price(double old_price, double sale_percent) {
  // For example, 250 at 15 percent gives 2.5 x 85 = 212.5, and the added 0.5 makes it 213.
  return std::floor(old_price / 100 * (100 - sale_percent) + 0.5);
}

}  // namespace moravale::market
