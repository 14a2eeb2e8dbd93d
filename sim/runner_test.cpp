#include "sim/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarios = fs::path(MORAVALE_SOURCE_DIR) / "scenarios";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file in the test's temporary directory holding `text`.
std::string temp_file(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(::testing::TempDir()) / ("runner_test_" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

struct Cli {
  int code = -1;
  std::string out;
  std::string err;
};

Cli run(std::vector<std::string> args) {
  args.insert(args.begin(), "moravale-sim");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  Cli cli;
  cli.code = run_main(static_cast<int>(args.size()), argv.data(), out, err);
  cli.out = out.str();
  cli.err = err.str();
  return cli;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<fs::path> shipped_scenarios() {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(kScenarios)) {
    if (entry.path().extension() == ".json") out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RunnerTest, HelpDocumentsTheOptionsAndTheFormat) {
  const Cli cli = run({"--help"});
  EXPECT_EQ(cli.code, kExitOk);
  EXPECT_EQ(cli.err, "");
  for (const char* text :
       {"Usage: moravale-sim", "SCENARIO", "--ticks", "--seed", "--format", "\"steps\"",
        "game.field.reset", "calc_resources_memory_limit", "Exit codes", "section \"Scenarios\""}) {
    EXPECT_NE(cli.out.find(text), std::string::npos) << text;
  }
}

TEST(RunnerTest, BadInputOrArgumentsExitTwoWithOneErrorLine) {
  const std::string missing =
      (fs::path(::testing::TempDir()) / "runner_test_missing.json").string();
  const std::string malformed =
      temp_file("malformed.json", "{\n  \"seed\": 1,\n  \"device\": {\"is_tablet\": }\n}");
  const std::string wrong_type =
      temp_file("wrong_type.json", R"({"device": {"is_tablet": "yes"}})");
  const std::string unknown_step = temp_file("unknown_step.json", R"({"steps": [{"tap": "b"}]})");
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // the whole line, or its start when `prefix`
    bool prefix = false;
  };
  const Row rows[] = {
      {"missing file",
       {missing},
       "moravale-sim: cannot open scenario '" + missing + "': No such file or directory\n"},
      {"directory",
       {::testing::TempDir()},
       "moravale-sim: cannot read scenario '" + ::testing::TempDir() + "': Is a directory\n"},
      {"malformed JSON",
       {malformed},
       "moravale-sim: " + malformed + ":3:27: malformed JSON: syntax error while parsing value",
       true},
      {"wrong type",
       {wrong_type},
       "moravale-sim: " + wrong_type + ": device.is_tablet must be a boolean\n"},
      {"unknown step",
       {unknown_step},
       "moravale-sim: " + unknown_step +
           ": steps[0]: unknown step kind 'tap'; a step has one of: tick, event, hook, open_dialog, ui_utils, press, tap_npc, wagon, server, close, back, wait_ms, host_message_box, load_script, local_proc, run_checkers, loading, dialog_call, dialog_set, client_objects, click, send_reward_statistics, factory_fader, create_script_instance, build_layout, animate_widget, widget_script, inspect, move_camera, screen_tap, focus_on_manufacturer, close_restore_dialog\n"},
      {"unknown format", {"--format", "xml"}, "moravale-sim: --format", true},
      {"negative ticks", {"--ticks", "-1"}, "moravale-sim: --ticks", true},
      {"ticks not a number", {"--ticks", "many"}, "moravale-sim: ", true},
      {"negative seed",
       {"--seed", "-3"},
       "moravale-sim: --seed must be an integer from 0 to 18446744073709551615, not '-3'\n"},
      {"seed out of range",
       {"--seed", "18446744073709551616"},
       "moravale-sim: --seed must be an integer from 0 to 18446744073709551615, not "
       "'18446744073709551616'\n"},
      {"unknown option", {"--bogus"}, "moravale-sim: ", true},
      {"two scenarios", {wrong_type, wrong_type}, "moravale-sim: ", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Cli cli = run(row.args);
    EXPECT_EQ(cli.code, kExitBadInput);
    EXPECT_EQ(cli.out, "") << "no journal for bad input";
    if (row.prefix) {
      EXPECT_EQ(cli.err.rfind(row.err, 0), 0u) << cli.err;
    } else {
      EXPECT_EQ(cli.err, row.err);
    }
    EXPECT_EQ(std::count(cli.err.begin(), cli.err.end(), '\n'), 1) << cli.err;
  }
}

TEST(RunnerTest, ALayerErrorEndsTheRunWithItsJournalAndExitOne) {
  struct Row {
    const char* name;
    const char* scenario;
    const char* error;
    const char* last_host_line;
  };
  const Row rows[] = {
      {"module missing from the bundle", R"({"bundle": {"remove": ["statistics.lua"]}})",
       "failed opening script statistics.lua", "open_file_from_bundle statistics.lua -> missing"},
      {"module that fails to load", R"({"bundle": {"broken": ["ui_base.lua"]}})",
       "failed loading script ui_base.lua", "load_stream ui_base.lua"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = temp_file("layer_error.json", row.scenario);
    const Cli cli = run({path, "--ticks", "2"});
    EXPECT_EQ(cli.code, kExitLayerError);
    EXPECT_EQ(cli.err, "moravale-sim: error: " + std::string(row.error) + "\n");
    const auto lines = lines_of(cli.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "seed 1");
    EXPECT_EQ(lines[lines.size() - 2], row.last_host_line) << "the journal up to the error";
    EXPECT_EQ(lines.back(), "error " + std::string(row.error));
    EXPECT_EQ(cli.out.find("extra ticks"), std::string::npos) << "nothing runs after the error";
  }
}

TEST(RunnerTest, JsonlHoldsTheSameLinesNumbered) {
  const Cli text = run({});
  const Cli jsonl = run({"--format", "jsonl"});
  ASSERT_EQ(text.code, kExitOk);
  ASSERT_EQ(jsonl.code, kExitOk);
  const auto expected = lines_of(text.out);
  const auto records = lines_of(jsonl.out);
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const nlohmann::json j = nlohmann::json::parse(records[i]);
    EXPECT_EQ(j.at("seq").get<std::size_t>(), i + 1);
    EXPECT_EQ(j.at("line").get<std::string>(), expected[i]);
  }
}

TEST(RunnerTest, TicksOptionRunsTicksAfterTheSteps) {
  const Scenario scenario = parse_scenario(R"({"steps": [{"tick": 2}]})");
  const RunResult plain = run_scenario(scenario);
  const RunResult more = run_scenario(scenario, RunOptions{5, std::nullopt, std::nullopt});
  ASSERT_EQ(plain.exit_code, kExitOk);
  ASSERT_EQ(more.exit_code, kExitOk);
  std::vector<std::string> expected = plain.journal.lines();
  expected.push_back("extra ticks 5");
  EXPECT_EQ(more.journal.lines(), expected);
  EXPECT_EQ(run_scenario(scenario, RunOptions{0, std::nullopt, std::nullopt}).journal.lines(),
            plain.journal.lines());

  const Cli cli = run({"--ticks", "3"});
  EXPECT_EQ(cli.code, kExitOk);
  EXPECT_EQ(lines_of(cli.out).back(), "extra ticks 3");
}

TEST(RunnerTest, TheDefaultScenarioIsBuiltIn) {
  EXPECT_EQ(default_scenario(), read_file(kScenarios / "default.json"))
      << "the built-in copy is out of date: re-run the configure step";
  const Cli cli = run({});
  EXPECT_EQ(cli.code, kExitOk);
  EXPECT_EQ(cli.err, "");
  EXPECT_EQ(cli.out, read_file(kScenarios / "expected" / "default.txt"));
}

// Regenerate the expected journals with MORAVALE_UPDATE_GOLDEN=1.
TEST(RunnerTest, ShippedScenariosGiveTheirExpectedJournals) {
  const char* update = std::getenv("MORAVALE_UPDATE_GOLDEN");
  const bool updating = update != nullptr && std::string(update) == "1";
  const auto scenarios = shipped_scenarios();
  ASSERT_GE(scenarios.size(), 4u);
  std::vector<std::string> names;
  for (const fs::path& path : scenarios) {
    SCOPED_TRACE(path.filename().string());
    names.push_back(path.stem().string());
    const RunResult result = run_scenario(parse_scenario(read_file(path)));
    EXPECT_EQ(result.exit_code, kExitOk);
    const fs::path golden = kScenarios / "expected" / (path.stem().string() + ".txt");
    if (updating) std::ofstream(golden, std::ios::binary) << result.journal.text();
    EXPECT_EQ(result.journal.text(), read_file(golden));
  }
  for (const auto& entry : fs::directory_iterator(kScenarios / "expected")) {
    EXPECT_NE(std::find(names.begin(), names.end(), entry.path().stem().string()), names.end())
        << entry.path() << " has no scenario";
  }
}

TEST(RunnerTest, SameScenarioAndSeedGiveTheSameJournal) {
  for (const fs::path& path : shipped_scenarios()) {
    SCOPED_TRACE(path.filename().string());
    const Cli first = run({path.string(), "--ticks", "5"});
    const Cli second = run({path.string(), "--ticks", "5"});
    EXPECT_EQ(first.code, kExitOk);
    EXPECT_EQ(first.out, second.out);

    const Cli reseeded = run({path.string(), "--ticks", "5", "--seed", "7"});
    EXPECT_EQ(reseeded.code, kExitOk);
    EXPECT_EQ(reseeded.err, "");
    const auto lines = lines_of(reseeded.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "seed 7"), lines.end());
    EXPECT_EQ(reseeded.out, run({path.string(), "--ticks", "5", "--seed", "7"}).out);
  }
}

TEST(RunnerTest, ShippedScenariosSetUpWhatTheyDescribe) {
  struct Row {
    const char* file;
    std::size_t listeners;
    bool lowres_models;
  };
  const Row rows[] = {
      {"default.json", 10, false},
      {"android_low_end.json", 10, true},
      {"ios_tablet.json", 10, false},
      {"marketing.json", 9, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const Scenario scenario = parse_scenario(read_file(kScenarios / row.file));
    SimLayer sim(scenario.config);
    sim.start();
    EXPECT_EQ(sim.layer().game_controller().listeners().size(), row.listeners);
    EXPECT_EQ(sim.host().lowres_models(), row.lowres_models);
  }
}

}  // namespace
}  // namespace moravale::sim
