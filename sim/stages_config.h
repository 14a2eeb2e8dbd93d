// What the simulated host holds for the tutorial stages (`host.stages`):
// how long camera path files and model animations play, and which camera
// files the bundle lacks.
#pragma once

#include <map>
#include <set>
#include <string>

namespace moravale::sim {

struct StagesConfig {
  // Ticks a camera path file plays unless `camera_ticks` names it.
  int camera_default_ticks = 2;
  std::map<std::string, int, std::less<>> camera_ticks;
  // Camera files the host does not have: nothing plays.
  std::set<std::string, std::less<>> camera_missing;
  // Ticks a model animation played once lasts unless named here.
  int animation_default_ticks = 2;
  std::map<std::string, int, std::less<>> animation_ticks;
};

}  // namespace moravale::sim
