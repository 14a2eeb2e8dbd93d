// What producer navigation asks of the simulated host besides the field's
// objects and the camera: the rooms' territory clusters, the crafting
// bubble pages, the multi tool's restore dialog and the episode goals
// dialog. Configured by `HostConfig::navigation`.
#pragma once

#include "host/tolv_room.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimTools;
class SimUi;

class SimTolvRoom final : public host::TolvRoom {
 public:
  SimTolvRoom(const HostConfig& config, double room_id) : config_(config), room_id_(room_id) {}
  // Unlocked when `navigation.unlocked_clusters` lists the cluster for the room.
  bool is_cluster_unlocked(double cluster_id) override;
  // `territory.cluster_states` of the room, 0 when not listed.
  double get_cluster_state(double cluster_id) override;

 private:
  const HostConfig& config_;
  double room_id_;
};

// The player closes the open restore dialog: journals
// "tools.multi.restore_dialog closed" and runs its callback as a host
// event. False when none is open.
bool close_restore_dialog(SimTools& tools, SimUi& ui);

}  // namespace moravale::sim
