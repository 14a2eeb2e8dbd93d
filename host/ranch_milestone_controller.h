#pragma once

#include <memory>

#include "host/field_native.h"

namespace moravale::host {

// The host-side ranch milestone controller (`ranch_milestone_controller`);
// optional.
class RanchMilestoneController {
 public:
  virtual ~RanchMilestoneController() = default;
  // Makes the ranch milestone and puts it on the field: its field object,
  // or null when it cannot be made now.
  virtual std::shared_ptr<FieldObject> create_ranch_milestone() = 0;
};

}  // namespace moravale::host
