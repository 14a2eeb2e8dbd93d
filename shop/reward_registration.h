// A reward list registered with the reward display, released exactly once:
// by its flight to the counters or by its cancellation, whichever its owner
// asks for first. Dropping it releases nothing: the host may be gone by then.
#pragma once

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

class RewardRegistration {
 public:
  // Registers `rewards` (nothing for a null list).
  RewardRegistration(core::Layer& layer, script::TableRef rewards);
  RewardRegistration(const RewardRegistration&) = delete;
  RewardRegistration& operator=(const RewardRegistration&) = delete;

  // The rewards fly from the screen point; nothing once released.
  void fly(const host::Point& from);
  // The same through the flight that reports its end: `done` runs once the
  // rewards have landed.
  void fly(const host::Point& from, script::Function done);
  // The registration is withdrawn; nothing once released.
  void cancel();
  bool held() const { return rewards_ != nullptr; }

 private:
  core::Layer& layer_;
  script::TableRef rewards_;
};

}  // namespace moravale::shop
