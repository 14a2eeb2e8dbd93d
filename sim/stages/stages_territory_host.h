// The simulated host's side of the territory lessons: the obstacles between
// territory clusters ("log_between_clusters"), interactive objects of
// `host.territory.interactive_objects` whose object info names the cluster
// they unlock (`cluster_unlock`).
//
// A tap on an obstacle opens the unlock dialog "ui_unlock_cluster" for its
// cluster (`cluster_id`, `is_unlock_cluster`, `open_object_type_name`).
// When the server completes that cluster's unlock the host removes the
// obstacle from the field and fires "remove_cluster_obstacle:<name>" with
// the count 1; a refused unlock leaves it (the dialog itself tells the
// tutorial, "cluster:unlock_cluster_failed").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/framework.h"
#include "host/script/table.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

inline constexpr std::string_view kUnlockClusterCommand = "tolv_upgrade_room_cluster_command";

// Sets the server's answer to the next unlock from `host.stages_territory`:
// refused while failures are left, else completed, after `unlock_ticks`.
void arm_unlock_answer(HostConfig& config);

class SimTerritoryStages final : public SimCommandServer {
 public:
  SimTerritoryStages(Journal& journal, HostConfig& config, SimUi& ui,
                     std::function<host::Framework&()> framework);

  // The obstacle's record as the field lists it; null when there is none.
  script::TableRef obstacle(std::string_view name) const;
  // Where the obstacle is seen: the middle of its screen rect (by its `id`),
  // else its `click_point`; {0, 0} without either.
  host::Point screen_point(const script::TableRef& obstacle) const;
  // The host's answer to a tap on the obstacle: the unlock dialog of its
  // cluster, shown modally. False (journaled) without the obstacle or its
  // cluster.
  bool open_unlock_dialog(std::string_view name);

  // Removes the obstacles of a cluster whose unlock completed; counts a
  // refused unlock down.
  void on_command_answer(const SimCommand& command, bool ok) override;

 private:
  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  std::function<host::Framework&()> framework_;
};

}  // namespace moravale::sim
