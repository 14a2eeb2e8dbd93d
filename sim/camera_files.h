// The camera path files `country_view.play_camera_animation` plays: a file
// plays for `host.stages.camera_ticks` of its name (or
// `camera_default_ticks`), during which `is_camera_animation_finished` and
// the scroll are false; a file of `camera_missing` plays nothing
// ("camera file <name> missing"). A new file replaces one that plays.
#pragma once

#include <string_view>

#include "sim/journal.h"
#include "sim/stages/stages_config.h"

namespace moravale::sim {

class SimCamera;

class SimCameraFiles {
 public:
  SimCameraFiles(Journal& journal, const StagesConfig& config, SimCamera& camera)
      : journal_(journal), config_(config), camera_(camera) {}
  void play(std::string_view name);

 private:
  Journal& journal_;
  const StagesConfig& config_;
  SimCamera& camera_;
};

}  // namespace moravale::sim
