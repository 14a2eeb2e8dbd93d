// A market slot record, read once where it enters. A field of the wrong
// type counts as absent (and is logged).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/script/table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

struct SlotRecord {
  // The object type id of the product; -1 when the slot holds nothing.
  std::optional<double> product_id;
  std::optional<double> count;
  // Coins for the whole offer.
  std::optional<double> price;
  bool is_buyed = false;
  std::optional<std::string> buyer_id;
  // The storage department the goods return to.
  std::optional<std::string> shed_department;

  // Nothing without a record; `prefix` begins the log lines.
  static std::optional<SlotRecord> from(core::Layer& layer, std::string_view prefix,
                                        const script::TableRef& record);
};

}  // namespace moravale::market
