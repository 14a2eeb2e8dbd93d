// The engine's calls of packaging/consumer, which scripts/check-package
// compiles against the installed package alone, run here on the simulated
// host: every answer is the expected one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_calls.h"
#include "sim/boatman/boatman_host.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

TEST(EngineCallsTest, EachSubsystemAnswersTheEngineThroughTheInstalledSurface) {
  const Scenario s = parse_scenario(R"({"host": {
      "object_infos": {"whale": {"type_name": "whale", "model_path": "whale_1"}},
      "whale": {"autotest": true},
      "boatman": {"tolv_boatman": {"level": 5, "is_hire": true}}}})");
  SimLayer sim(s.config);
  sim.start();
  for (int i = 0; i < 20; ++i) sim.tick();
  auto object = sim.host().sim_boatman().object();
  ASSERT_NE(object, nullptr) << "the boatman is not on the field";

  const std::vector<consumer::CallResult> results =
      consumer::make_engine_calls(sim.layer(), sim.host().world().game_state, object->scripting());
  std::vector<std::string> calls;
  for (const consumer::CallResult& r : results) {
    SCOPED_TRACE(r.call);
    EXPECT_EQ(r.fault, "");
    calls.push_back(r.call);
  }
  EXPECT_THAT(calls, ::testing::Contains("whale.run_train_in"));
  EXPECT_THAT(calls, ::testing::Contains("ui_message_box on_init_dialog"));
  EXPECT_THAT(sim.journal().lines(), ::testing::Contains("print run_train_in"));
}

}  // namespace
}  // namespace moravale::sim
