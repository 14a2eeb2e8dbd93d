#include "tutorial/stage_script.h"

#include <utility>

namespace moravale::tutorial {

void install_stage_process(script::Env& sandbox, std::shared_ptr<StageScript> stage) {
  // The function owns the stage and answers it, so the sandbox holds the
  // body as long as the run holds the sandbox.
  sandbox.set("process", script::Value(script::Function([stage = std::move(stage)](script::Args) {
                return script::Value(script::ObjectRef(stage));
              })));
}

std::shared_ptr<StageScript> stage_process(const script::Env& sandbox) {
  if (!sandbox.has_own("process")) return nullptr;
  const script::Function fn = sandbox.get("process").as_function();
  if (!fn) return nullptr;
  return script::object_as<StageScript>(fn());
}

}  // namespace moravale::tutorial
