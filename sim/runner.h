// The scenario runner behind `moravale-sim`: starts the layer on a simulated
// host set up by a scenario, runs the scenario's steps, and hands back the
// journal of everything that happened, or streams it as the run goes.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "sim/journal.h"
#include "sim/scenario.h"

namespace moravale::sim {

// Exit codes of `moravale-sim`.
inline constexpr int kExitOk = 0;
// The layer raised an error (a ScriptError) during start-up or a step.
inline constexpr int kExitLayerError = 1;
// Bad input: an unreadable or invalid scenario or preferences file, a
// preferences file that cannot be written, or bad arguments.
inline constexpr int kExitBadInput = 2;
// The journal or the preferences file could not be written.
inline constexpr int kExitWriteError = 3;

struct RunOptions {
  // Ticks run after the scenario's steps.
  int extra_ticks = 0;
  // Replaces the scenario's seed.
  std::optional<std::uint64_t> seed;
  // A JSON file that keeps the preferences from one run to the next.
  std::optional<std::string> preferences_file;
  // An error the layer raises in a tick is journaled and the run goes on
  // with the next tick, as on a host that logs and carries on.
  bool keep_going = false;
  // Takes every journal line as it is written; the result's journal then
  // stays empty, so the run keeps no lines.
  Journal::Sink output;
};

struct RunResult {
  // The runner's header ("scenario ...", "seed N"), then the host's journal;
  // when the layer raised an error, it ends with "error " + the message.
  // Empty when the lines went to RunOptions::output.
  Journal journal;
  // The layer's error that ended the run early.
  std::optional<std::string> error;
  // The first failed write of the preferences file.
  std::optional<std::string> preferences_error;
  int exit_code = kExitOk;
};

// Start-up, the steps in order, then the extra ticks. A ScriptError ends the
// run (with `keep_going`, or the scenario's `keep_going`, one raised in a
// tick does not: it is journaled and the next tick runs): the journal so far
// is kept, with the error, and the exit code is 1; a
// failed write of the preferences file makes it 3. Throws
// PreferencesFileError, before any line is written, when the preferences file
// is refused.
RunResult run_scenario(const Scenario& scenario, const RunOptions& options = {});

// The shipped default scenario (scenarios/default.json), built into the
// binary so the runner works from any directory.
std::string_view default_scenario();

// The command line: `moravale-sim [SCENARIO.json] [--ticks N] [--seed S]
// [--format text|jsonl] [--preferences FILE] [--keep-going]`. The journal goes to `out` as
// the run goes, each error as one line to `err`; answers the exit code.
int run_main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace moravale::sim
