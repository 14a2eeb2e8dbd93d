/*
 * Each posted event is journaled and then stored with copies of its ids, because the string views
 * passed in may not outlive the call.
 */
#include "sim/notify_center.h"

#include "sim/describe.h"

namespace moravale::sim {

void SimNotifyCenter::fire_event(std::string_view provider_id, std::string_view event_id,
                                 double value, const script::Value& data) {
  journal_.add("notify_center.fire_event " + std::string(provider_id) + " " +
               std::string(event_id) + " " + script::number_to_text(value) + " " + describe(data));
  events_.push_back({std::string(provider_id), std::string(event_id), value, data});
}

}  // namespace moravale::sim
