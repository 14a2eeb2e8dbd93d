/*
 * Looks a path file up in the stages config, stopping at a missing name, and hands the camera its
 * own or the default tick count.
 */
#include "sim/camera_files.h"

#include <string>

#include "sim/camera.h"

namespace moravale::sim {

void SimCameraFiles::play(std::string_view name) {
  if (config_.camera_missing.contains(name)) {
    journal_.add("camera file " + std::string(name) + " missing");
    return;
  }
  const auto it = config_.camera_ticks.find(name);
  const int ticks = it == config_.camera_ticks.end() ? config_.camera_default_ticks : it->second;
  camera_.play_file(std::string(name), ticks);
}

}  // namespace moravale::sim
