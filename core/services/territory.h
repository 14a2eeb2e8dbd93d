// The territory fences (`tolv_clusters`, `clusters` of `game.field`) as the
// field fan-out and the unlock cluster dialog use them.
#pragma once

#include "host/script/table.h"

namespace moravale::services {

class ClusterFences {
 public:
  virtual ~ClusterFences() = default;
  // Drops every fence and builds the current room's fences again.
  virtual void update_all_clusters() = 0;
  // Drops the fences of the cluster record `cluster` (just unlocked) and
  // places what is still missing; fences already placed stay.
  virtual void update_cluster(const script::TableRef& cluster) = 0;
};

}  // namespace moravale::services
