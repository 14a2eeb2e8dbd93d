/*
 * Turns a command line into one run of the layer and an exit code. `run_main` checks the
 * arguments, reads and parses the scenario and hands the settings to `run_scenario`, which builds
 * the simulated layer, starts it, runs the steps and then the extra ticks. Journal lines pass
 * through a sink, either the caller's or one that fills the result. Bad input ends the program
 * before any journal line is written, while a script error during the run leaves the lines so far
 * in place and reaches the caller in `RunResult`.
 */
#include "sim/runner.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "host/script/error.h"
#include "sim/json_fields.h"
#include "sim/preferences.h"
#include "sim/scenario_kinds.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kProgram = "moravale-sim";

constexpr std::string_view kFormatHelp = R"(Scenario format (JSON; every section is optional):
  "description": "text"        printed first as "scenario <text>"
  "seed": 1                     the simulated host's random seed
  "device": {"manufacturer", "model", "gpu" (string|null), "platform_name" (string|null),
             "is_tablet", "is_phone", "is_hdpi"}
  "platform": {"name": "android"|"ios"|"desktop"|..., "hd_build": bool}
  "application": {"marketing_build": bool}
  "host": {"game_type", "remote_resources_version", "best_compression", "tick_ms",
           "friend_chest", "collection_shop",
           "commands": {"<class>": {"result": "complete"|"fail", "ticks": N}},
           "missing_command_classes": [...], "strings": {"<key>": "text"}}
  "bundle": {"remove": ["<file>.lua"], "broken": ["<file>.lua"]}
  "preferences": {"<section>": {"<key>": number|string|bool}}
  "steps": [{"tick": N}, {"event": "game.field.reset"},
            {"hook": "layout_image", "name": "bg"}, ...]
Events: game.field.reset, game.field.on_object_clicked {object},
  game.field.on_object_added {object}, game.field.on_interactive_object_added {object},
  game.field.on_room_changed {room_id}, game.field.parse_game_state {state},
  game.field.update_clusters, game.field.on_data_collections_changed,
  game.parse_game_state {state}, game.parse_server_response {state},
  game.parse_server_response_end {state},
  game.on_notification_received {provider_id, event_id, value}
Hooks: calc_resources_memory_limit {memory_warning, minimum?, maximum?, result?},
  override_graphics_workarounds, layout_image {name}, layout_value {phone, tablet}
)";

constexpr std::string_view kExitHelp =
    R"(Exit codes: 0 ok, 1 the layer raised an error, 2 bad input or arguments,
3 the journal or the preferences file could not be written.
The full description is in README.md, section "Scenarios" (scenarios/README.md).)";

// The help's footer: the format, every registered step kind (a step object
// has exactly one of these keys), the exit codes.
std::string format_help() {
  constexpr std::size_t kWidth = 90;
  std::string out(kFormatHelp);
  out += "Step kinds (each one's keys are in scenarios/README.md):\n";
  std::string line = " ";
  for (const StepKind& kind : registered_step_kinds()) {
    // The 2 is the space before the key and the comma after it, so a line stays within 90
    // characters unless one key alone is too long.
    if (line.size() + kind.key.size() + 2 > kWidth) {
      out += line + "\n";
      line = " ";
    }
    line += " " + std::string(kind.key) + ",";
  }
  // Drops the comma after the last key.
  line.pop_back();
  out += line + "\n\n";
  out += "A scenario or preferences file holds at most " +
         std::to_string(json_fields::kMaxInputBytes) + " bytes.\n";
  out += kExitHelp;
  return out;
}

// The whole text as an unsigned 64-bit number; nothing for a sign, a
// fraction, other characters or a value out of range.
std::optional<std::uint64_t> parse_seed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // `12x` parses as 12 but stops at the x, so `ptr` is short of the end and the text is refused.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// "name:line:column: message" or "name: message".
std::string located(const std::string& name, const ScenarioError& e) {
  std::string out = name + ":";
  // Line and column appear when the error carries a position, as malformed JSON does; a wrong type
  // names the field instead.
  if (e.position()) {
    out += std::to_string(e.position()->line) + ":" + std::to_string(e.position()->column) + ":";
  }
  return out + " " + e.message();
}

}  // namespace

RunResult run_scenario(const Scenario& scenario, const RunOptions& options) {
  // A copy, so the options change this run and leave the scenario ready for another one.
  SimConfig config = scenario.config;
  if (options.seed) config.seed = *options.seed;
  if (options.preferences_file) config.preferences_file = options.preferences_file;
  // Read before `config` is moved into the layer.
  const std::uint64_t seed = config.seed;

  RunResult result;
  // Made first: a refused preferences file ends the run before any line.
  SimLayer sim(std::move(config));
  // Without a sink of the caller's, lines collect in `result.journal`.
  const Journal::Sink output =
      options.output
          ? options.output
          : Journal::Sink([&result](const std::string& line) { result.journal.add(line); });
  // The header goes out before `stream_to`, which first passes on the lines the journal already
  // holds; in the other order, lines from building the layer would come ahead of the seed.
  if (scenario.description) output("scenario " + *scenario.description);
  output("seed " + std::to_string(seed));
  sim.journal().stream_to(output);
  sim.keep_going(options.keep_going || scenario.keep_going);
  // An exception of another type is not caught here and leaves the function.
  try {
    sim.start();
    for (const Step& step : scenario.steps) run_step(step, sim);
    if (options.extra_ticks > 0) {
      sim.journal().add("extra ticks " + std::to_string(options.extra_ticks));
      sim.ticks(options.extra_ticks);
    }
  } catch (const script::ScriptError& e) {
    sim.journal().add(std::string("error ") + e.what());
    result.error = e.what();
    result.exit_code = kExitLayerError;
  }
  // What the host writes while it is torn down is no part of the run.
  sim.journal().stream_to(nullptr);
  result.preferences_error = sim.host().world().preferences.write_error();
  // Overrides the code of a layer error; `result.error` still holds that message.
  if (result.preferences_error) result.exit_code = kExitWriteError;
  return result;
}

int run_main(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Starts the Moravale layer on a simulated host set up by a scenario, runs the "
      "scenario's steps and prints the journal: every host call, log line and start-up "
      "value, one line each.",
      std::string(kProgram)};
  std::string path;
  int ticks = 0;
  std::string seed_text;
  std::string format = "text";
  std::string preferences_file;
  CLI::Option* scenario_option =
      app.add_option("SCENARIO", path,
                     "Scenario file (JSON); the built-in default scenario when omitted")
          ->type_name("");
  app.add_option("--ticks", ticks, "Ticks to run after the scenario's steps")
      ->type_name("N")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  // Taken as text so that `parse_seed` decides what is valid and the message can quote the input.
  CLI::Option* seed_option =
      app.add_option("--seed", seed_text, "Random seed (0 to 2^64-1), replacing the scenario's")
          ->type_name("S");
  app.add_option("--format", format, "Journal format: text (one line each) or jsonl")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "jsonl"}));
  CLI::Option* preferences_option =
      app.add_option("--preferences", preferences_file,
                     "JSON file the preferences are read from and written back to after "
                     "every change (replaced whole, never half-written), so a second run "
                     "continues where the first stopped")
          ->type_name("FILE");
  bool keep_going = false;
  app.add_flag("--keep-going", keep_going,
               "An error the layer raises in a tick is journaled (\"error <message>\") and "
               "the run goes on with the next tick, as on a host that logs and carries on");
  // Built from the registered step kinds, so a new kind shows up in --help without a change here.
  app.footer(format_help());

  // One line on `err`; the input's control characters never reach the
  // terminal as they are.
  const auto report = [&err](const std::string& text) {
    err << kProgram << ": " << json_fields::printable(text) << "\n";
  };

  try {
    // `CallForHelp` derives from `ParseError`, so its handler has to come first; otherwise --help
    // would be reported as bad input.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    report(e.what() + std::string(" (see --help)"));
    return kExitBadInput;
  }

  std::optional<std::uint64_t> seed;
  if (*seed_option) {
    seed = parse_seed(seed_text);
    if (!seed) {
      report("--seed must be an integer from 0 to " +
             std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not '" + seed_text +
             "'");
      return kExitBadInput;
    }
  }

  std::string name = "default scenario";
  std::string text(default_scenario());
  if (*scenario_option) {
    json_fields::InputFile file = json_fields::read_input_file(path, "scenario");
    if (!file.text) {
      report(file.error);
      return kExitBadInput;
    }
    name = path;
    text = std::move(*file.text);
  }

  Scenario scenario;
  try {
    scenario = parse_scenario(text);
  } catch (const ScenarioError& e) {
    report(located(name, e));
    return kExitBadInput;
  }

  RunOptions options;
  options.extra_ticks = ticks;
  // An empty seed keeps the scenario's own.
  options.seed = seed;
  options.keep_going = keep_going;
  if (*preferences_option) {
    // By any name, a hard link or a symbolic link: rewriting it would lose
    // the scenario.
    std::error_code ec;
    // A preferences file that does not exist yet makes `equivalent` answer false and set `ec`
    // rather than throw, so it passes this check.
    if (*scenario_option && std::filesystem::equivalent(path, preferences_file, ec)) {
      report("--preferences '" + preferences_file + "' is the scenario file");
      return kExitBadInput;
    }
    options.preferences_file = preferences_file;
  }
  // Declared before the run because the sink holds a reference to it.
  JournalWriter writer(out, format == "jsonl" ? JournalFormat::jsonl : JournalFormat::text);
  options.output = [&writer](const std::string& line) { writer.write(line); };

  RunResult result;
  // A refused preferences file throws before the first line, so `out` is still empty here.
  try {
    result = run_scenario(scenario, options);
  } catch (const PreferencesFileError& e) {
    report(e.what());
    return kExitBadInput;
  }
  // Both can occur in one run, and each gets its own line.
  if (result.error) report("error: " + *result.error);
  if (result.preferences_error) report(*result.preferences_error);
  // Checked last and returned over the code in `result`: a run whose layer failed with 1 still
  // exits with 3 when its journal is incomplete.
  if (!writer.finish()) {
    // 0 means the writer has no system error to name, and the message then ends without a reason.
    const int error = writer.error_number();
    report(std::string("cannot write the journal") +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    return kExitWriteError;
  }
  return result.exit_code;
}

}  // namespace moravale::sim
