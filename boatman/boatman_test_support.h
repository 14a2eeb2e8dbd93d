// Test set-up shared by the boatman tests: a host with the boatman's class,
// a hired-free record with three packages, the item types of his search,
// and a fixture that brings him to his berth.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boatman/npc_boatman.h"
#include "host/script/value.h"
#include "sim/ui.h"
#include "testing/sim_layer_test.h"

namespace moravale::boatman::testing {

// A script value from JSON text (objects and arrays as tables).
script::Value json(std::string_view text);

class BoatmanTest : public moravale::testing::SimLayerTest {
 protected:
  // The boatman's class, allowed to start; a record of level 5, not hired,
  // no rest, packages of 1, 3 and 7 days for 10, 25 and 50 gold (the
  // second at 20), speed-up 5 gold, three days of hire time and the buy
  // lists; a search record with nothing searched; the item types "milk"
  // (71), "bread" (72), "nails" (70, a tool), "plank" (73, a material),
  // "statue" (74, a craft), "wheat" (57, silo); the player at level 10
  // with 100 gold shown, 40 gold and 500 coins held; no visitors.
  void SetUp() override;

  NpcBoatman& boatman();
  sim::SimBoatman& sim_boatman() { return host().sim_boatman(); }
  // Starts the layer and ticks until the boatman stands at his berth.
  void start_standing();
  // The server changes the records.
  void set_record(std::string_view json_text);
  void set_info(std::string_view json_text);
  bool tick_until(const std::function<bool()>& done, int limit = 200);
  // Ticks until the boatman has processed the records (five ticks).
  void process() { sim().ticks(5); }
  bool tap();
  std::shared_ptr<sim::SimDialog> dialog(std::string_view tag);
  // Journal lines from `from` on that start with `prefix`.
  std::vector<std::string> since(std::size_t from, std::string_view prefix = "");
  std::size_t mark();
};

}  // namespace moravale::boatman::testing
