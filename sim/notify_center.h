// The simulated notification centre: it keeps every event posted, in order,
// and journals each one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/notify_center.h"
#include "sim/journal.h"

namespace moravale::sim {

struct PostedEvent {
  std::string provider_id;
  std::string event_id;
  double value = 0;
  script::Value data;
};

class SimNotifyCenter final : public host::NotifyCenter {
 public:
  explicit SimNotifyCenter(Journal& journal) : journal_(journal) {}
  void fire_event(std::string_view provider_id, std::string_view event_id, double value,
                  const script::Value& data) override;

  // Every event posted so far, oldest first.
  const std::vector<PostedEvent>& events() const { return events_; }

 private:
  Journal& journal_;
  std::vector<PostedEvent> events_;
};

}  // namespace moravale::sim
