// Test set-up shared by the shop tests: the store's packs and prices, a
// premium flash sale of 50 acorns, and helpers to open a dialog and tap a
// widget inside another one as the host delivers taps.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/script/value.h"
#include "sim/sim_config.h"
#include "testing/sim_layer_test.h"

namespace moravale::shop::testing {

script::Value value(const std::string& json_text);

// Coin packs "coins_1" (1000, $0.99), "coins_2" (5000), "coins_3" (12000);
// premium packs "gold_2" (50), "gold_1" (10), "gold_3" (120, best price);
// store texts for "coins_1" and "gold_1" only.
void add_store(sim::HostConfig& host);
// A running premium flash sale: offer key "flash_50", product "gold_flash"
// (a pack of 50 gold for $2.49 standing for "gold_2", 50% off), ending at
// `end` server seconds.
void add_flash_sale(sim::HostConfig& host, double end);

class ShopTest : public moravale::testing::SimLayerTest {
 protected:
  // Opens the dialog module with the parameters of a JSON object.
  void open(std::string_view module_file, const std::string& params_json = "{}");
  // Runs the widget's action (`release_action`, ...) as a tap of the host
  // would, when it is inside the widget `parent`: false when either is missing.
  bool tap(std::string_view parent, std::string_view tag,
           std::string_view action = "release_action");
  std::string caption(std::string_view tag);
  bool is_open(std::string_view tag) { return host().ui().find_dialog(tag) != nullptr; }
};

}  // namespace moravale::shop::testing
