// What a scenario sets up for the simulated host's side of the territory
// lessons (`host.stages_territory`): how the server answers the unlock of a
// cluster that an obstacle blocks.
#pragma once

namespace moravale::sim {

struct StagesTerritoryConfig {
  // The next unlocks that the server refuses ("tolv_upgrade_room_cluster_command"
  // fails); counted down by each refusal, the unlocks after complete.
  int unlock_failures = 0;
  // Ticks after scheduling at which the unlock's answer arrives; 0 answers
  // inside the tap that sent it.
  int unlock_ticks = 1;
};

}  // namespace moravale::sim
