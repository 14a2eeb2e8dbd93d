/*
 * Wraps a stage's description in a loader that gives each sandbox its texts and its own stage
 * body.
 */
#include "stages/stage_module.h"

#include <utility>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::stages {

void register_stage(script::ModuleTable& table, StageModule module) {
  // Read before the call below, whose arguments have no fixed evaluation order and which moves
  // from `module`.
  const std::string_view name = module.name;
  table.register_module(name, [module = std::move(module)](script::ModuleLoad& load) {
    if (module.texts_prefix) load.env.set("texts_prefix", script::Value(*module.texts_prefix));
    if (!module.texts.empty()) {
      auto texts = script::Table::make();
      for (const StageText& t : module.texts) texts->set(t.key, script::Value(t.text));
      load.env.set("texts", script::Value(texts));
    }
    // Comes last so that `make` receives a sandbox already holding the texts.
    tutorial::install_stage_process(load.env, module.make(load.env));
    return script::Value();
  });
}

}  // namespace moravale::stages
