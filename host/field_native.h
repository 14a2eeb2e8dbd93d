#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// An object the host can put on the field: a sound source, an interactive
// 3D object, a district bridge. The host owns it.
class FieldObject : public script::Object {};

// `game.field.native`: the objects on the field.
class FieldNative {
 public:
  virtual ~FieldNative() = default;
  // Puts `object` on the field; the field keeps it until it is removed or
  // the field is reset.
  virtual void add_interactive_object(const std::shared_ptr<FieldObject>& object) = 0;
  // Takes `object` off the field; nothing when it is not there.
  virtual void remove_interactive_object(const std::shared_ptr<FieldObject>& object) = 0;
  // The field objects of a type, in the host's order: a list of records
  // {id, state, type_name}; empty when there are none.
  virtual script::TableRef get_objects_by_type_name(std::string_view type_name) = 0;
  // The same for the objects of a crafting group.
  virtual script::TableRef get_objects_by_crafting_group(std::string_view group) = 0;
  // How many objects of a type stand in state `state`.
  virtual double get_objects_count_by_type_name(std::string_view type_name, double state) = 0;
  // How many objects of a type stand on the field in any stage.
  virtual double get_object_count_in_all_stages_by_type_name(std::string_view type_name,
                                                             double flag) = 0;
  // How many seeds of the crop `type_id` grow on the field.
  virtual double get_count_seed_growing(double type_id) = 0;
  // The interactive object named `name` on the field; null when none.
  virtual std::shared_ptr<FieldObject> find_interactive_object(std::string_view name) = 0;
  // Taps the interactive object as the player's tap would, so that its own
  // action runs; nothing when it is not on the field.
  virtual void tap_interactive_object(const std::shared_ptr<FieldObject>& object) = 0;
  // A number that changes whenever an object is added to or removed from
  // the field or changes its type or state; equal numbers mean the field's
  // answers above are what they were.
  virtual std::uint64_t objects_revision() = 0;
};

}  // namespace moravale::host
