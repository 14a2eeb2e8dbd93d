#include "sim/runner.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "host/script/error.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kProgram = "moravale-sim";

constexpr const char* kFormatHelp = R"(Scenario format (JSON; every section is optional):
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
Runtime steps: {"load_script": "gift_cards_apply.lua"}, {"local_proc": {...params}},
  {"run_checkers": mask}, {"loading": [...tasks]}, {"dialog_call": tag, "function": f},
  {"dialog_set": tag, "property": p, "value": v}, {"client_objects": "process"},
  {"click": name}, {"send_reward_statistics": {...}, "type": t}, {"factory_fader": bool},
  {"create_script_instance": any}
Hooks: calc_resources_memory_limit {memory_warning, minimum?, maximum?, result?},
  override_graphics_workarounds, layout_image {name}, layout_value {phone, tablet}

Exit codes: 0 ok, 1 the layer raised an error, 2 bad input or arguments.
The full description is in README.md, section "Scenarios" (scenarios/README.md).)";

struct FileText {
  std::optional<std::string> text;
  std::string error;
};

FileText read_file(const std::string& path) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return {std::nullopt, "cannot open scenario '" + path + "': " + std::strerror(errno)};
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  if (std::ferror(file.get())) {
    return {std::nullopt, "cannot read scenario '" + path + "': " + std::strerror(errno)};
  }
  return {std::move(text), {}};
}

// The whole text as an unsigned 64-bit number; nothing for a sign, a
// fraction, other characters or a value out of range.
std::optional<std::uint64_t> parse_seed(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// "name:line:column: message" or "name: message".
std::string located(const std::string& name, const ScenarioError& e) {
  std::string out = name + ":";
  if (e.position()) {
    out += std::to_string(e.position()->line) + ":" + std::to_string(e.position()->column) + ":";
  }
  return out + " " + e.message();
}

}  // namespace

RunResult run_scenario(const Scenario& scenario, const RunOptions& options) {
  SimConfig config = scenario.config;
  if (options.seed) config.seed = *options.seed;
  if (options.preferences_file) config.preferences_file = options.preferences_file;

  RunResult result;
  if (scenario.description) result.journal.add("scenario " + *scenario.description);
  result.journal.add("seed " + std::to_string(config.seed));

  SimLayer sim(std::move(config));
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
  for (const std::string& line : sim.journal().lines()) result.journal.add(line);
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
  CLI::Option* seed_option =
      app.add_option("--seed", seed_text, "Random seed (0 to 2^64-1), replacing the scenario's")
          ->type_name("S");
  app.add_option("--format", format, "Journal format: text (one line each) or jsonl")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "jsonl"}));
  CLI::Option* preferences_option =
      app.add_option("--preferences", preferences_file,
                     "JSON file the preferences are read from and written back to, so a "
                     "second run continues where the first stopped")
          ->type_name("FILE");
  app.footer(kFormatHelp);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << kProgram << ": " << e.what() << " (see --help)\n";
    return kExitBadInput;
  }

  std::optional<std::uint64_t> seed;
  if (*seed_option) {
    seed = parse_seed(seed_text);
    if (!seed) {
      err << kProgram << ": --seed must be an integer from 0 to "
          << std::numeric_limits<std::uint64_t>::max() << ", not '" << seed_text << "'\n";
      return kExitBadInput;
    }
  }

  std::string name = "default scenario";
  std::string text(default_scenario());
  if (*scenario_option) {
    FileText file = read_file(path);
    if (!file.text) {
      err << kProgram << ": " << file.error << "\n";
      return kExitBadInput;
    }
    name = path;
    text = std::move(*file.text);
  }

  Scenario scenario;
  try {
    scenario = parse_scenario(text);
  } catch (const ScenarioError& e) {
    err << kProgram << ": " << located(name, e) << "\n";
    return kExitBadInput;
  }

  RunOptions options;
  options.extra_ticks = ticks;
  options.seed = seed;
  if (*preferences_option) options.preferences_file = preferences_file;
  const RunResult result = run_scenario(scenario, options);
  out << (format == "jsonl" ? result.journal.jsonl() : result.journal.text());
  if (result.error) err << kProgram << ": error: " << *result.error << "\n";
  return result.exit_code;
}

}  // namespace moravale::sim
