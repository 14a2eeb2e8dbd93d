// Test set-up shared by the ratings tests: a host configured from the
// scenario format's text (so the `host.ratings` section and declared
// layouts read as in a scenario file), dialogs opened as the host opens
// them, and server exchanges.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/services/top_ratings.h"
#include "host/script/value.h"
#include "sim/ui.h"
#include "testing/sim_layer_test.h"

namespace moravale::social::testing {

// A script value from JSON text (objects and arrays as tables).
script::Value json(std::string_view text);

class SocialTest : public moravale::testing::SimLayerTest {
 protected:
  // Replaces `config` with the set-up of a scenario text (its `host`,
  // `preferences` ... sections; steps are not run).
  void configure(std::string_view scenario_json);
  // Creates `module` on the desktop as the host does, writes `params` (a
  // JSON object) into its environment and shows it.
  std::shared_ptr<sim::SimDialog> open(std::string_view module, std::string_view params = "{}");
  std::shared_ptr<sim::SimDialog> dialog(std::string_view tag);
  services::TopRatings& logic();
  // One server exchange ending with the responses of a JSON list.
  void exchange(std::string_view responses_json);
  // Journal lines from `from` on that start with `prefix`.
  std::vector<std::string> since(std::size_t from, std::string_view prefix = "");
  std::size_t mark() { return journal().lines().size(); }
  double now() { return host().native().get_server_time_sec(); }
};

}  // namespace moravale::social::testing
