// The static scenery of the field (`native` of `field` of `game`): models
// laid on the field without behaviour, removable by a field tag or, for
// unique pieces, by model name. What the host's flags mean is the host's.
#pragma once

#include <array>
#include <string_view>

namespace moravale::host {

class FieldScenery {
 public:
  virtual ~FieldScenery() = default;
  // `add_static_object_with_tag(model, {x, y, z}, f1, f2, f3, angle, tag)`:
  // one more piece, turned by `angle` radians, found again by `tag`.
  virtual void add_static_object_with_tag(std::string_view model,
                                          const std::array<double, 3>& point, bool flag1,
                                          bool flag2, bool flag3, double angle,
                                          std::string_view field_tag) = 0;
  // `add_unique_static_object(model, x, y, z, f1, f2)`: the one piece of
  // that model.
  virtual void add_unique_static_object(std::string_view model, double x, double y, double z,
                                        bool flag1, bool flag2) = 0;
  // Removes every piece added with `field_tag`.
  virtual void remove_static_objects_by_field_tag(std::string_view field_tag) = 0;
  // Removes the unique piece of `model`; nothing when there is none.
  virtual void remove_unique_static_object(std::string_view model) = 0;
};

}  // namespace moravale::host
