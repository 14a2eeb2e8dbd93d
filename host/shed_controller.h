// A storage's shed controller: the host object that the shed dialog receives
// for each storage and hands to its table delegates. Its records are host
// records whose fields may be missing or of another type.
#pragma once

#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

class ShedController : public script::Object {
 public:
  // The stored items, one record each: `object_type` (type name),
  // `quantity` (held), `image_name` (texture). An entry may be null.
  virtual std::vector<script::TableRef> get_shed_content() = 0;
  // The number of cells of the stock table; may exceed the item list.
  virtual int shed_items_size() = 0;
  // The materials the next upgrade needs, one record each: `obj_type`,
  // `quantity` (held), `need_quantity`, `name_image` (texture).
  virtual std::vector<script::TableRef> get_upgrade_need_objects() = 0;
  // The number of cells of the materials table.
  virtual int need_material_upgrade_size() = 0;
};

}  // namespace moravale::host
