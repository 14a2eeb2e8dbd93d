// Test set-up shared by the visitor tests: the visitor types' object infos,
// their track files, the order dialog's layout and a fixture with the
// controller at hand.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/sim_layer_test.h"
#include "visitors/mora_npc_logic.h"

namespace moravale::visitors::testing {

// Track files of both places for `type`: each leg two points apart by
// `length` units (one second at the default pace of 2 units per second).
void add_tracks(sim::SimConfig& config, std::string_view type, double length = 2);
// Object infos of "fennick", "druvo" (male), "valka" (female), the rewards
// "coins" and "exp" and the product "wheat" (type id 57, silo).
void add_types(sim::HostConfig& host);
// The layout "ui_person_order" with its buttons bound to the module.
void declare_order_layout(sim::HostConfig& host);
// The townsman: his object info (model "townsman_1", male) and his tracks.
void add_townsman(sim::SimConfig& config);
// A production building ("mill") whose building site costs more coins than
// the player has, and the market and the order board: every visitor then
// suggests a way to earn coins.
void add_earning_suggestion(sim::HostConfig& host);

class VisitorsTest : public moravale::testing::SimLayerTest {
 protected:
  // Types, tracks of all three types, the order layout; the farm at level 10.
  void SetUp() override;
  void TearDown() override;
  MoraNpcLogic& logic();
  sim::NpcConfig& npc() { return host().host_config().npc; }
  // Ticks until `done` answers true or `limit` ticks have passed.
  bool tick_until(const std::function<bool()>& done, int limit = 2000);
  std::shared_ptr<NpcVisual> visitor(const std::string& type);
};

}  // namespace moravale::visitors::testing
