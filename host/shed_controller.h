// A storage's shed controller: the host object that the shed dialog receives
// for each storage and hands to its table delegates. Its records are host
// records whose fields may be missing or of another type.
#pragma once

#include <string>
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

  // What the shed dialog reads and calls.
  // `department`: the storage type, "barn" or "silo".
  virtual std::string department() = 0;
  // `description`: the storage's title.
  virtual std::string description() = 0;
  // `is_max_level`: the storage has no further level.
  virtual bool is_max_level() = 0;
  // `ready_to_upgrade`: every material of the next level is held.
  virtual bool ready_to_upgrade() = 0;
  // `next_shed_capacity`: the capacity after the next upgrade.
  virtual double next_shed_capacity() = 0;
  // `fill_upgrade_need_object()`: recomputes the materials of the next level.
  virtual void fill_upgrade_need_object() = 0;
  // `on_update()`: performs the upgrade.
  virtual void on_update() = 0;
};

}  // namespace moravale::host
