// Stage tests as small scenarios: a host section and steps in the scenario
// format, run on a fresh simulated host and layer, with the journal kept
// for the test's assertions.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::stages::testing {

class StageScenarioTest : public ::testing::Test {
 protected:
  // Parses `json` (a whole scenario), starts the layer and runs every step.
  void run(std::string_view json) {
    sim::Scenario scenario = sim::parse_scenario(json);
    sim_ = std::make_unique<sim::SimLayer>(scenario.config);
    sim_->start();
    for (const sim::Step& step : scenario.steps) sim::run_step(step, *sim_);
  }
  sim::SimLayer& sim() { return *sim_; }
  const std::vector<std::string>& journal() const { return sim_->journal().lines(); }
  std::vector<std::string> lines(std::string_view prefix) const {
    return sim_->journal().with_prefix(prefix);
  }
  std::size_t count(std::string_view line) const {
    std::size_t n = 0;
    for (const std::string& l : journal()) n += l == line ? 1 : 0;
    return n;
  }
  // The index of the first line equal to `line`; the journal's size when none.
  std::size_t index_of(std::string_view line) const {
    const auto& j = journal();
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (j[i] == line) return i;
    }
    return j.size();
  }
  bool has(std::string_view line) const { return index_of(line) < journal().size(); }

 private:
  std::unique_ptr<sim::SimLayer> sim_;
};

}  // namespace moravale::stages::testing
