// The simulated host services of loading, checkers and the layer's own field
// objects, in one place: preferences, downloadable bundles and the
// documents folder, resources and the host's preloader, the message queue
// and checkers, the game state given to local commands, and the sound,
// interactive and bridge objects with the scene view and the ranch
// milestone controller.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sim/checkers.h"
#include "sim/field_objects.h"
#include "sim/journal.h"
#include "sim/preferences.h"
#include "sim/runtime/downloads.h"
#include "sim/runtime/game_state.h"
#include "sim/runtime/resources.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimCamera;
class SimUi;

class SimWorld {
 public:
  // `camera` answers the scene view; the ranch milestone is put on `field`.
  SimWorld(Journal& journal, HostConfig& config, SimUi& ui, SimCamera& camera,
           host::FieldNative& field, std::shared_ptr<Preferences> preference_store,
           std::optional<std::string> preferences_file)
      : preferences(journal, std::move(preference_store), std::move(preferences_file)),
        downloads(journal, config),
        resources(journal, config),
        resource_preloader(journal),
        objects(journal, config, ui),
        scene_view(camera),
        ranch_milestone_controller(journal, objects, field),
        checkers(journal, config, ui),
        game_state(journal, config) {
    objects.place_declared(field);
  }

  // One host tick: the running download goes on, then the message queue
  // shows its next message when nothing modal is open.
  void tick() {
    downloads.tick();
    checkers.tick();
  }

  SimPreferences preferences;
  SimDownloads downloads;
  SimResourcesMgr resources;
  SimResourcePreloader resource_preloader;
  SimFieldObjects objects;
  SimSceneView scene_view;
  SimRanchMilestoneController ranch_milestone_controller;
  SimCheckers checkers;
  SimGameState game_state;
};

}  // namespace moravale::sim
