// The fixture every subsystem's tests share: a fresh simulated host and layer
// per test. Set `config` before `start()`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/services.h"
#include "sim/sim_layer.h"

namespace moravale::testing {

class SimLayerTest : public ::testing::Test {
 protected:
  // Builds the host and layer from `config` and runs start-up.
  void start() {
    make();
    sim_->start();
  }
  // Builds the host and layer without starting them.
  void make() { sim_ = std::make_unique<sim::SimLayer>(config); }

  sim::SimLayer& sim() { return *sim_; }
  core::Layer& layer() { return sim_->layer(); }
  sim::SimHost& host() { return sim_->host(); }
  sim::Journal& journal() { return sim_->journal(); }
  std::vector<std::string> lines(std::string_view prefix) { return journal().with_prefix(prefix); }

  sim::SimConfig config;

 private:
  std::unique_ptr<sim::SimLayer> sim_;
};

}  // namespace moravale::testing
