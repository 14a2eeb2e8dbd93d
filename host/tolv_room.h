#pragma once

namespace moravale::host {

// A room's record (`get_tolv_room` of `game.native`): its territory clusters.
class TolvRoom {
 public:
  virtual ~TolvRoom() = default;
  // True when the territory cluster `cluster_id` of this room is unlocked.
  virtual bool is_cluster_unlocked(double cluster_id) = 0;
  // The stage the territory cluster `cluster_id` has reached (0: none yet).
  virtual double get_cluster_state(double cluster_id) = 0;
};

}  // namespace moravale::host
