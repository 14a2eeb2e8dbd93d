// Camera flights, module `mora_camera_utils` (stored as `game.camera_utils`):
// flies the field camera to a point of the farm through a few key frames,
// keeps the player's taps away while it moves, and tells the quest
// processor that the flight has started with the quest event
// "camera_" + quest id + ":complete".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/camera_flights.h"
#include "host/camera.h"
#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

using services::FlightKind;
using services::FlightRequest;

class CameraUtils final : public script::Object, public services::CameraFlights {
 public:
  explicit CameraUtils(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "mora_camera_utils"; }

  // Starts the flight in a new script thread and returns at once. The
  // thread logs "move_to (" with x and y; waits one tick at a time while a
  // modal dialog is open; activates a fader of its own without darkening
  // (every tap is swallowed from then on); fires the quest event with count
  // 1 before the camera moves; hands the key frames and the callback to the
  // host; checks every 0.1 s until the scroll and the camera path have
  // ended; and then deactivates its fader. Flights requested together run
  // side by side, each with its own fader.
  // Without the camera classes of the host the flight logs
  // "[mora_camera_utils] no camera" and ends after removing its fader.
  // The component owns the flights' threads.
  void move_to(FlightRequest request) override;

  // Drops every running flight: its thread ends where it waits and its
  // fader is deactivated. What the host already has (the key frames and the
  // finish callback) stays the host's: the camera path plays on.
  void cancel_flights();

 private:
  // The thread holds the layer (which outlives this component, the owner of
  // the thread) and the request by value, nothing of the field: a field
  // reset or a fader widget that the host destroyed leaves nothing
  // dangling.
  static script::Task<> flight(core::Layer& layer, FlightRequest request);

  core::Layer& layer_;
  // Finished ones are dropped when the next flight starts.
  std::vector<script::ThreadHandle> flights_;
};

// Registers the module `mora_camera_utils`.
void register_camera_utils(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
