// The form of a stage module: loaded by the processor into the run's fresh
// sandbox, it writes there its `texts_prefix`, its English `texts` and its
// body `process` (a StageScript made for that sandbox, which reads its
// localised texts from it).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "host/script/env.h"
#include "host/script/module_table.h"
#include "tutorial/stage_script.h"

namespace moravale::stages {

// One line of a stage: its short key ("*dialog_new") and English default.
struct StageText {
  std::string_view key;
  std::string_view text;
};

// What a stage module is made of.
struct StageModule {
  // The module's list name ("mora_tutorial_new_stage_1").
  std::string_view name;
  // Nothing: the texts stay unlocalised.
  std::optional<std::string_view> texts_prefix;
  std::span<const StageText> texts;
  // Makes the body for a run's sandbox.
  std::function<std::shared_ptr<tutorial::StageScript>(const script::Env& sandbox)> make;
};

// Registers the module under its name.
void register_stage(script::ModuleTable& table, StageModule module);

}  // namespace moravale::stages
