// The whale's platform on the field: the first field object of type
// "platform" of the host field (`get_field` of `game` of `framework`).
#pragma once

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

class PlatformObject {
 public:
  virtual ~PlatformObject() = default;
  // `help_is_needed`: true when the platform's owner asked for help that a
  // visiting friend can give.
  virtual bool help_is_needed() = 0;
  // `get_rewards_with_bonus`: the reward entries {type_name, min_quantity}
  // of the whole offer with the platform's bonus; a list, maybe empty.
  virtual script::TableRef get_rewards_with_bonus() = 0;
  // `get_registered_artifacts`: what `platform_register_artifacts`
  // registered with the reward display, in the host's form.
  virtual script::Value get_registered_artifacts() = 0;
  // `get_screen_rect` with the scene view: where the platform is seen now.
  virtual Rect get_screen_rect() = 0;
};

}  // namespace moravale::host
