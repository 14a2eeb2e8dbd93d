// A scenario: how the simulated host is set up (a SimConfig) and the steps
// that then drive the layer on it: ticks, the host's events, hook calls.
// Scenario files are JSON in the host's own names; the parser is strict, so a
// misspelt key or a wrong type is an error naming the field's path, never a
// silently ignored setting. scenarios/README.md describes the format.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_config.h"

namespace moravale::sim {

class SimLayer;

// A place in the scenario text, both 1-based.
struct TextPosition {
  int line = 1;
  int column = 1;
};

// Bad scenario input. `message` names the field's path ("device.is_tablet
// must be a boolean"); malformed JSON also carries where the parser stopped.
class ScenarioError : public std::runtime_error {
 public:
  explicit ScenarioError(std::string message, std::optional<TextPosition> position = {});
  const std::string& message() const { return message_; }
  const std::optional<TextPosition>& position() const { return position_; }

 private:
  std::string message_;
  std::optional<TextPosition> position_;
};

// One step of a scenario, parsed and ready to run on a started layer.
struct Step {
  // The step kind's key: "tick", "event", "press", ... (scenario_kinds.h).
  std::string kind;
  // What the journal calls it: "tick 5", "event game.field.reset",
  // "hook layout_image name=\"bg\"".
  std::string description;
  std::function<void(SimLayer&)> run;
};

struct Scenario {
  // One line for the reader, printed first in the journal.
  std::optional<std::string> description;
  SimConfig config;
  std::vector<Step> steps;
  // As `--keep-going`: an error the layer raises in a tick is journaled and
  // the run goes on.
  bool keep_going = false;
};

// Parses a scenario file's text. Throws ScenarioError on malformed JSON, an
// unknown key, a wrong type or a bad value; every section is optional and
// defaults to SimConfig's defaults.
Scenario parse_scenario(std::string_view json_text);

// Adds "step " + the step's description to the journal, then runs the step.
// A ScriptError raised by the layer propagates.
void run_step(const Step& step, SimLayer& sim);

}  // namespace moravale::sim
