#pragma once

#include <string_view>

#include "host/script/table.h"

namespace moravale::host {

// `framework.object_factory`: the host's records of game object types. An
// object info is a record whose fields may be missing: `type_name`,
// `product_name`, `shed_department`, `shop_image_path`, `manufacturer`, and
// `price_in_megabucks` (what the object info's `get_price_in_megabucks`
// answers).
class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;
  // The object info, or null when the type is unknown.
  virtual script::TableRef get_object_info_by_type_name(std::string_view type_name) = 0;
};

}  // namespace moravale::host
