#pragma once

#include <string_view>

#include "host/script/table.h"

namespace moravale::host {

// `framework.object_factory`: the host's records of game object types. An
// object info is a record whose fields may be missing: `type_name`,
// `product_name`, `description`, `shed_department`, `shop_image_path`,
// `manufacturer`, and `price_in_megabucks` (what the object info's
// `get_price_in_megabucks` answers). Object infos of field objects also
// carry `model_path`, `position_x`, `position_y`, `quest_tags` (the list of
// tag texts `get_quest_tags` answers) and `available_rooms` (the room ids
// for which `is_available_in_room` answers true). Producers carry
// `superclass_name` (what `get_superclass_name` answers), `crafting_group`
// and `info_type`; building sites `is_preinstalled` and `cluster_unlock`
// (a territory cluster id, -1 for none).
class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;
  // The object info, or null when the type is unknown.
  virtual script::TableRef get_object_info_by_type_name(std::string_view type_name) = 0;
};

}  // namespace moravale::host
