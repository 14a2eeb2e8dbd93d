// Camera flights (`camera_utils` of `game`, module `mora_camera_utils`) as
// other subsystems start them: the field camera flies to a point of the
// farm, and the quest processor hears "camera_" + quest id + ":complete".
#pragma once

#include <optional>
#include <string>

#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::services {

// The three kinds of flight, by their key frames (the angles always stay
// those of the present camera):
// - short (`count_frame` given): 0 present; `count_frame` target at the
//   final zoom (max_zoom + min_zoom) / 2;
// - fast (`fast_move`): 0 present; 30 target at the present zoom;
// - normal: 0 present; 60 present position at `min_zoom`; 90 the midpoint
//   at (final zoom + min_zoom) / 2; 120 target at the final zoom.
enum class FlightKind { short_flight, fast, normal };

struct FlightRequest {
  // The target field position; only x and y are used.
  host::Point pos;
  // Its text form goes into the quest event's name.
  std::string quest_id;
  std::optional<int> count_frame;
  bool fast_move = false;
  // Handed to the host with the key frames; runs once they have played.
  script::Function finish_callback;

  FlightKind kind() const {
    return count_frame ? FlightKind::short_flight
           : fast_move ? FlightKind::fast
                       : FlightKind::normal;
  }
};

class CameraFlights {
 public:
  virtual ~CameraFlights() = default;
  // Starts the flight in a script thread of its own and returns at once.
  virtual void move_to(FlightRequest request) = 0;
};

}  // namespace moravale::services
