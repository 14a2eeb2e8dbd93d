// The territory fences (`tolv_clusters`, `clusters` of `game.field`) as the
// field fan-out uses them.
#pragma once

namespace moravale::services {

class ClusterFences {
 public:
  virtual ~ClusterFences() = default;
  virtual void update_all_clusters() = 0;
};

}  // namespace moravale::services
