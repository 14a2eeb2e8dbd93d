// What the tutorial's factory lessons read of the host: a production
// building's queue as it stands now.
#pragma once

#include <string_view>

#include "host/script/value.h"

namespace moravale::host {

class ProductionHost {
 public:
  virtual ~ProductionHost() = default;
  // The field `name` of the factory's host object (given by a record of the
  // field's lists) as it is now: `crafting_items_count` (items in
  // production), `crafted_items_count` (finished items waiting) and
  // `crafted_items_visible_count` (finished items shown). Nil when the
  // object is gone or has no such field; any value may come.
  virtual script::Value get_factory_field(const script::Value& object, std::string_view name) = 0;
};

}  // namespace moravale::host
