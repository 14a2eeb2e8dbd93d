#pragma once

#include <optional>
#include <string_view>

#include "host/field_native.h"
#include "host/geometry.h"

namespace moravale::host {

// An object of `tolv3d_sound_object` of `cclasses`: a positional sound
// source, heard in the areas added to it, put on the field.
class SoundObject : public FieldObject {
 public:
  // Adds one area: the rectangle between two opposite corners, in field
  // coordinates, and the area's third value (how far it carries is the
  // host's business).
  virtual void add_bound(const Point& first_corner, const Point& second_corner, double value) = 0;
  // Starts the named sound ("main_ambient"); true when it plays, false when
  // it could not start; nothing when the host gave no answer.
  virtual std::optional<bool> set_audio(std::string_view sound_name) = 0;
};

}  // namespace moravale::host
