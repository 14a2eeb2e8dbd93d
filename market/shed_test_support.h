// Test set-up shared by the tests of the shed, edit, newspaper and story map
// dialogs: a fixture that opens a dialog module with parameters as the host
// does, presses widgets as the host delivers taps, and reads the journal.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/table.h"
#include "market/market_test_support.h"
#include "sim/sim_host.h"

namespace moravale::market::testing {

class ShedTest : public MarketTest {
 protected:
  void SetUp() override;
  // Starts the host and the layer and forgets the start-up's journal.
  void begin();
  // The host creates the dialog of `file` on the desktop (or the top
  // desktop), writes `params` into its environment and shows it.
  std::shared_ptr<sim::SimDialog> open(std::string_view file, const script::TableRef& params = {},
                                       bool top_desktop = false);
  std::shared_ptr<sim::SimDialog> dialog(std::string_view tag) {
    return host().ui().find_dialog(tag);
  }
  // The player presses `tag` (newest dialog first): false when it takes no tap.
  bool press(std::string_view tag, std::string_view action = "action") {
    return host().ui().press(tag, action);
  }
  // How often the journal holds `line` exactly.
  std::size_t count(std::string_view line);
  // The position of the first journal line that begins with `prefix`; -1
  // when none does.
  long first(std::string_view prefix);
  // A function that writes "called <name>" into the journal.
  script::Value callback(std::string name);
};

// A parameter table from name/value pairs.
script::TableRef params(std::initializer_list<std::pair<std::string_view, script::Value>> fields);

}  // namespace moravale::market::testing
