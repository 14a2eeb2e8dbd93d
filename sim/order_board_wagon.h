// The order board's wagon on the simulated field: at its station or away as
// the set-up's `npc.wagon_on_station` says at the moment of asking. The
// order board is not built yet; the simulated layer gives the field this
// wagon when the set-up names one.
#pragma once

#include "core/services/order_board.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimOrderBoardWagon final : public services::OrderBoardWagon {
 public:
  explicit SimOrderBoardWagon(const HostConfig& config) : config_(config) {}
  bool is_wagon_on_station() override { return config_.npc.wagon_on_station.value_or(true); }

 private:
  const HostConfig& config_;
};

}  // namespace moravale::sim
