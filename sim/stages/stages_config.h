// What the simulated host holds for the tutorial stages (`host.stages`):
// how long camera path files and model animations play, and which camera
// files the bundle lacks.
#pragma once

#include <map>
#include <set>
#include <string>

#include "sim/stages/stages_friends_config.h"
#include "sim/stages/stages_palms_config.h"
#include "sim/stages/stages_visit_config.h"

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
  // The palm lessons: the grove's placeholders, the palms' bubbles.
  PalmsConfig palms;
  // The friends panel's tutorial side and the visits of the friend lessons.
  StagesFriendsConfig friends;
  StagesVisitConfig visit;
};

}  // namespace moravale::sim
