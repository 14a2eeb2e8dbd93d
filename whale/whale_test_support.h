// Test set-up shared by the whale tests: the object infos of the whale and
// of the goods it asks for, an offer of two wagons, and a fixture with the
// vehicle and the loading dialog at hand.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/script/value.h"
#include "sim/ui.h"
#include "testing/sim_layer_test.h"
#include "whale/whale_logic.h"

namespace moravale::whale::testing {

// A script value from JSON text (objects and arrays as tables).
script::Value json(std::string_view text);

// Object infos: "whale" (model "whale_1"), "wheat" (type id 57, 2 gold an
// item), "corn" (58, needs level 5 to create), "bread" (59), "coins", "exp".
void add_types(sim::HostConfig& host);
// The whale's track files: in from (0, -40) to (8, -21), out from (8, -21)
// to (40, -21); each swim lasts some seconds at the default pace.
void add_whale_tracks(sim::SimConfig& config);
// The offer: wagon 1 asks 3 wheat in two boxes "57_1" and "57_2" (20 coins
// and 4 exp each), wagon 2 asks 2 corn in one box "58_1" (30 coins, 6 exp,
// 2 bread); the whole whale pays 100 coins and a rating of 5. It ends an
// hour after the first tick.
std::string default_offer();

class WhaleTest : public moravale::testing::SimLayerTest {
 protected:
  // Types, the default offer, 10 wheat and 10 corn in the barn, 50 gold and
  // a platform; the whale's model is ready at once.
  void SetUp() override;
  void set_offer(std::string_view json_text);
  void set_help(std::string_view json_text);
  Whale& whale();
  // Makes the whale's object (at its platform) and taps it.
  std::shared_ptr<sim::SimDialog> open_dialog();
  std::shared_ptr<sim::SimDialog> dialog(std::string_view tag = "ui_platform_dlg");
  // Presses a box (its press action), by wagon and place.
  bool press_box(int wagon, int place);
  // The slot of a box, as the host's offer now holds it.
  script::TableRef slot(std::string_view slot_id);
  bool tick_until(const std::function<bool()>& done, int limit = 500);
  // Journal lines from `from` on.
  std::vector<std::string> since(std::size_t from, std::string_view prefix = "");
  void respond(std::string_view name, std::string_view data_json);
  void visit_friend() { host().host_config().player.owner_id = "2002"; }
};

}  // namespace moravale::whale::testing
