// The camera flight (`camera_utils` of `game`, module `mora_camera_utils`) as
// the quest modules use it.
#pragma once

#include <string_view>

#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::services {

class CameraFlight {
 public:
  virtual ~CameraFlight() = default;
  // Starts a normal flight to the field position `pos` and returns at once;
  // the flight fires "camera_" + `quest_id` + ":complete" as it begins, and
  // `finish` runs when the host has played the camera path.
  virtual void fly_to(const host::Point& pos, std::string_view quest_id,
                      script::Function finish) = 0;
};

}  // namespace moravale::services
