#pragma once

#include <string_view>

#include "host/script/value.h"

namespace moravale::host {

// `framework.notify_center`: the host's notification centre, through which
// dialogs tell the host and other host components what happened.
class NotifyCenter {
 public:
  virtual ~NotifyCenter() = default;
  // Posts the event `event_id` of `provider_id`. `value` is what the
  // event's listeners receive as its value; `data` is its extra payload
  // (the new level of a level-up).
  virtual void fire_event(std::string_view provider_id, std::string_view event_id, double value,
                          const script::Value& data) = 0;
};

}  // namespace moravale::host
