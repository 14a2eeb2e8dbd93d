// What the palm lessons of the tutorial need of the host beyond the
// tutorial's services: the palm states of `kel_object_state`, the coconut
// grove's numbered placeholders (where the next palm goes) and the tools
// interface of `framework.ui`.
#pragma once

#include <optional>
#include <string_view>

#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::host {

// The palm states of `kel_object_state`.
namespace kel_object_state {
// Waits for water.
inline constexpr double animal_state_hungry = 5;
// Grows its coconuts.
inline constexpr double animal_state_make_product = 6;
// Its coconuts are ready to be picked.
inline constexpr double animal_state_product_ready = 7;
}  // namespace kel_object_state

class PalmStagesHost {
 public:
  virtual ~PalmStagesHost() = default;
  // `placeholder_exists` (name) of a field object (a record of the field's
  // lists): whether its model has a placeholder of that name.
  virtual bool placeholder_exists(const script::Value& object, std::string_view name) = 0;
  // `get_placeholder_point` (name): where the placeholder is seen on the
  // screen now; nothing when the object has no such placeholder.
  virtual std::optional<Point> get_placeholder_point(const script::Value& object,
                                                     std::string_view name) = 0;
  // `close_tools_gui` of `framework.ui`: closes the open tool bubble and the
  // tool panels.
  virtual void close_tools_gui() = 0;
};

}  // namespace moravale::host
