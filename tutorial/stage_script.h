// The stage side of a tutorial stage run. A stage module, loaded into the
// run's fresh sandbox, writes there `texts_prefix` and `texts` (optional,
// localised by the processor before the stage starts), optionally the
// function `set_initial_camera` (called with the processor), and its body
// `process`, installed with `install_stage_process`.
#pragma once

#include <memory>

#include "host/script/env.h"
#include "host/script/task.h"
#include "host/script/value.h"

namespace moravale::tutorial {

class Ctx;

// The body of a stage: runs in the stage thread with the processor as
// `ctx`; the stage is over when it returns.
class StageScript : public script::Object {
 public:
  std::string_view class_name() const override { return "tutorial_stage"; }
  virtual script::Task<> process(Ctx& ctx) = 0;
};

// Writes the stage body into its sandbox under `process`; the sandbox keeps
// it for the run.
void install_stage_process(script::Env& sandbox, std::shared_ptr<StageScript> stage);
// The stage body the sandbox defines; null when it defines none (or
// `process` holds something else).
std::shared_ptr<StageScript> stage_process(const script::Env& sandbox);

}  // namespace moravale::tutorial
