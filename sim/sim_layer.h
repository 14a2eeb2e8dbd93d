// A layer started on a simulated host: the harness that tests, benchmarks and
// the scenario runner share.
#pragma once

#include <memory>

#include "core/layer.h"
#include "sim/sim_host.h"

namespace moravale::sim {

class SimLayer {
 public:
  explicit SimLayer(SimConfig config = {});

  SimHost& host() { return *host_; }
  core::Layer& layer() { return *layer_; }
  Journal& journal() { return host_->journal(); }

  // `init`, then `vedurira_zirizev`, then the start-up values into the
  // journal. A start-up error propagates (ScriptError).
  void start();
  // One host tick: the host's own work, then `process_game_logic`. An
  // error the layer raises in it propagates (ScriptError), unless the host
  // keeps going.
  void tick();
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // As a host that logs and carries on: an error the layer raises in a tick
  // is journaled ("error <message>") and the next tick runs as usual.
  void keep_going(bool on) { keep_going_ = on; }

 private:
  void run_tick();

  std::unique_ptr<SimHost> host_;
  std::unique_ptr<core::Layer> layer_;
  bool keep_going_ = false;
};

// Writes the start-up values the host reads into the journal, one per line
// ("start-up view.double_buffer_disable true").
void journal_startup_values(const core::Layer& layer, Journal& journal);

}  // namespace moravale::sim
