/*
 * Checks the runner from both of its entrances: `run` calls `run_main` with a made-up command line
 * and captures its two outputs and exit code, while other tests call `run_scenario` directly and
 * look at the result. Many tests are tables of rows, with the row's name in the trace. Inputs come
 * from the shipped scenario folder or are written to the test's temporary directory, and the
 * expected journals are kept in files that one test can rewrite. Tests that check what a folder
 * holds start from an emptied one, so that a leftover from an earlier run cannot change the
 * outcome.
 */
#include "sim/runner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sim/json_fields.h"
#include "sim/scenario_kinds.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarios = fs::path(MORAVALE_SOURCE_DIR) / "scenarios";

// A file that cannot be opened reads as empty text, so a missing golden file shows up as a failed
// comparison.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file in the test's temporary directory holding `text`.
std::string temp_file(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(::testing::TempDir()) / ("runner_test_" + name);
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned. A repeated name overwrites the earlier file.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

struct Cli {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the command line in this process. The program name goes in before pointers are taken,
// because a later insert could move the strings; the closing null is not part of the count.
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

// An empty folder of the test's temporary directory.
fs::path temp_folder(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("runner_test_" + name);
  // Clears what an earlier run left, so `files_in` sees this test's files alone.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Sorted, since a directory is walked in no fixed order.
std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// An output that takes `capacity` bytes, then fails as a full disk does.
class FullOutput : public std::streambuf {
 public:
  explicit FullOutput(std::size_t capacity) : capacity_(capacity) {}

 protected:
  // No buffer is set up, so every byte arrives here. An end-of-file argument carries no byte and
  // succeeds; at the capacity, returning end-of-file makes the stream bad.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (written_ == capacity_) return traits_type::eof();
    ++written_;
    return c;
  }

 private:
  std::size_t capacity_;
  std::size_t written_ = 0;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Every registered step kind, as the parse errors list them.
std::string kind_list() {
  std::string out;
  for (const StepKind& k : registered_step_kinds())
    out += (out.empty() ? "" : ", ") + std::string(k.key);
  return out;
}

// The words of `text`: runs of letters, digits, '_' and '.'.
std::set<std::string> words_of(const std::string& text) {
  std::set<std::string> out;
  std::string word;
  // The added space ends a word that stands last in the text; without it that word would be lost.
  for (const char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
      word += c;
    } else if (!word.empty()) {
      out.insert(std::exchange(word, ""));
    }
  }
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
       {"Usage: moravale-sim", "SCENARIO", "--ticks", "--seed", "--format", "--preferences",
        "\"steps\"", "game.field.reset", "calc_resources_memory_limit", "Exit codes",
        "3 the journal or the preferences file could not be written", "at most 1048576 bytes",
        "section \"Scenarios\""}) {
    EXPECT_NE(cli.out.find(text), std::string::npos) << text;
  }
}

// A subsystem that registers a step kind documents it in both places.
TEST(RunnerTest, EveryStepKindIsInTheReadmeAndTheHelp) {
  const std::string readme = read_file(kScenarios / "README.md");
  // Whole words, so that `ticks` in the help cannot stand in for a missing `tick`.
  const std::set<std::string> help = words_of(run({"--help"}).out);
  // Guards against an empty registry, with which the loop would pass without checking anything.
  ASSERT_GE(registered_step_kinds().size(), 4u);
  for (const StepKind& kind : registered_step_kinds()) {
    const std::string key(kind.key);
    SCOPED_TRACE(key);
    EXPECT_NE(readme.find("| `{\"" + key + "\": "), std::string::npos)
        << "a row of the steps table";
    EXPECT_TRUE(help.contains(key));
  }
}

// Each row is refused before the journal starts, so `out` must be empty and `err` must hold
// exactly one line.
TEST(RunnerTest, BadInputOrArgumentsExitTwoWithOneErrorLine) {
  const std::string missing =
      (fs::path(::testing::TempDir()) / "runner_test_missing.json").string();
  const std::string malformed =
      temp_file("malformed.json", "{\n  \"seed\": 1,\n  \"device\": {\"is_tablet\": }\n}");
  const std::string wrong_type =
      temp_file("wrong_type.json", R"({"device": {"is_tablet": "yes"}})");
  const std::string unknown_step = temp_file("unknown_step.json", R"({"steps": [{"tap": "b"}]})");
  // Valid JSON in form, but too large for a double; the error points at the number's first
  // character, column 10.
  const std::string overflow = temp_file("overflow.json", R"({"seed": 1e999})");
  // The length is given because a plain literal would end at the NUL.
  const std::string nul = temp_file("nul.json", std::string("{}\0", 3));
  const std::string ok = temp_file("ok.json", R"({"steps": [{"tick": 1}]})");
  const std::string bad_preferences = temp_file("bad_preferences.json", R"({"sound": 1})");
  // An escape character and a newline in the name must come out as U+001B and U+000A in plain
  // text, or the message would act on the terminal and break its one line.
  const std::string controls =
      (fs::path(::testing::TempDir()) / "runner_test_\x1b[2J\n.json").string();
  const std::string shown_controls =
      (fs::path(::testing::TempDir()) / "runner_test_<U+001B>[2J<U+000A>.json").string();
  const std::string no_folder =
      (fs::path(::testing::TempDir()) / "runner_test_no_folder" / "prefs.json").string();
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
           ": steps[0]: unknown step kind 'tap'; a step has one of: " + kind_list() + "\n"},
      {"number beyond a double",
       {overflow},
       "moravale-sim: " + overflow + ":1:10: malformed JSON: number overflow parsing '1e999'\n"},
      {"NUL byte", {nul}, "moravale-sim: " + nul + ":1:3: malformed JSON: a NUL byte\n"},
      {"control characters in the file name",
       {controls},
       "moravale-sim: cannot open scenario '" + shown_controls + "': No such file or directory\n"},
      {"preferences in a missing folder",
       {ok, "--preferences", no_folder},
       "moravale-sim: cannot write preferences '" + no_folder + "': No such file or directory\n"},
      {"preferences that are a folder",
       {ok, "--preferences", ::testing::TempDir()},
       "moravale-sim: cannot use preferences '" + ::testing::TempDir() +
           "': it is not a regular file\n"},
      {"malformed preferences",
       {ok, "--preferences", bad_preferences},
       "moravale-sim: " + bad_preferences + ": sound must be an object\n"},
      {"preferences that are the scenario",
       {ok, "--preferences", ok},
       "moravale-sim: --preferences '" + ok + "' is the scenario file\n"},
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
    // Rows marked `prefix` leave the end of the message open, as its wording comes from a library.
    if (row.prefix) {
      EXPECT_EQ(cli.err.rfind(row.err, 0), 0u) << cli.err;
    } else {
      EXPECT_EQ(cli.err, row.err);
    }
    // The message ends in a newline; a count of 1 shows that nothing follows it and no line break
    // sits inside.
    EXPECT_EQ(std::count(cli.err.begin(), cli.err.end(), '\n'), 1) << cli.err;
  }
}

// Runs both kinds of input file at exactly the limit and one byte past it.
TEST(RunnerTest, InputFilesHoldAtMostTheLimit) {
  const fs::path dir = temp_folder("limit");
  const std::string small = R"({"steps": [{"tick": 1}]})";
  const std::string prefs = R"({"s": {"k": 1}})";
  // Valid JSON of `bytes` bytes: `text` and spaces.
  const auto padded = [&](const std::string& name, const std::string& text, std::size_t bytes) {
    // Trailing spaces change the size and not the meaning. `bytes` must be at least the length of
    // `text`, or the subtraction wraps around.
    return temp_file(name, text + std::string(bytes - text.size(), ' '));
  };
  const std::size_t limit = json_fields::kMaxInputBytes;
  // A scenario far below the limit, so in the preferences rows the size of the preferences
  // decides.
  const std::string small_file = temp_file("limit_small.json", small);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
  };
  const Row rows[] = {
      {"scenario at the limit", {padded("limit_at.json", small, limit)}, kExitOk},
      {"scenario past the limit", {padded("limit_past.json", small, limit + 1)}, kExitBadInput},
      {"preferences at the limit",
       {small_file, "--preferences", padded("limit_prefs_at.json", prefs, limit)},
       kExitOk},
      {"preferences past the limit",
       {small_file, "--preferences", padded("limit_prefs_past.json", prefs, limit + 1)},
       kExitBadInput},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Cli cli = run(row.args);
    EXPECT_EQ(cli.code, row.code) << cli.err;
    if (row.code == kExitBadInput) {
      EXPECT_NE(cli.err.find("': it is larger than 1048576 bytes\n"), std::string::npos) << cli.err;
    }
  }
}

// A refusal must leave both files byte for byte as they were, add nothing to the folder and run
// nothing.
TEST(RunnerTest, ARefusedPreferencesFileIsLeftAsItWas) {
  const fs::path dir = temp_folder("refused");
  const std::string scenario = (dir / "gift_cards.json").string();
  // A copy, so that links and a possible overwrite concern this folder and not the shipped
  // scenario.
  fs::copy_file(kScenarios / "gift_cards.json", scenario);
  // Two more names for the same file, which a comparison of path text would take for others.
  fs::create_hard_link(scenario, dir / "hard_link.json");
  fs::create_symlink(scenario, dir / "symlink.json");
  struct Row {
    const char* name;
    std::string preferences;  // a path
    std::string text;         // written there first, unless empty
  };
  // The first six texts are broken in form or shape; the last four name the scenario itself,
  // directly, through a `.` component, or by a link.
  const Row rows[] = {
      {"not an object", (dir / "p.json").string(), "[1, 2]"},
      {"a section that is no object", (dir / "p.json").string(), R"({"sound": 1, "ui": {}})"},
      {"a number beyond a double", (dir / "p.json").string(), R"({"sound": {"volume": 1e999}})"},
      {"cut short", (dir / "p.json").string(), R"({"sound": {"volume": 1})"},
      {"text after the document", (dir / "p.json").string(), R"({"sound": {}} {})"},
      {"a NUL after the document", (dir / "p.json").string(), std::string("{\"a\": {}}\0{", 12)},
      {"the scenario", scenario, ""},
      {"the scenario by another path", (dir / "." / "gift_cards.json").string(), ""},
      {"the scenario by a hard link", (dir / "hard_link.json").string(), ""},
      {"the scenario by a symbolic link", (dir / "symlink.json").string(), ""},
  };
  const std::string scenario_text = read_file(scenario);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows without text point at an existing file, which must not be written here.
    if (!row.text.empty()) std::ofstream(row.preferences, std::ios::binary) << row.text;
    const std::string before = read_file(row.preferences);
    const Cli cli = run({scenario, "--preferences", row.preferences});
    EXPECT_EQ(cli.code, kExitBadInput);
    EXPECT_EQ(cli.out, "") << "nothing runs";
    EXPECT_EQ(std::count(cli.err.begin(), cli.err.end(), '\n'), 1) << cli.err;
    EXPECT_EQ(read_file(row.preferences), before);
    EXPECT_EQ(read_file(scenario), scenario_text);
    // Removing a file that is not there is no error, as in the rows that name the scenario.
    fs::remove(dir / "p.json");
    EXPECT_EQ(files_in(dir),
              (std::vector<std::string>{"gift_cards.json", "hard_link.json", "symlink.json"}));
  }
}

// Runs one scenario twice on one file: the first run changes a single entry from 0 to 1, the
// second reads the 1, and all other entries survive both.
TEST(RunnerTest, ThePreferencesFileKeepsEveryEntry) {
  const fs::path dir = temp_folder("kept");
  const std::string path = (dir / "prefs.json").string();
  // Holds what a careless rewrite would lose: nulls, nested values, an empty section, an integer
  // with more digits than a double keeps, and a 1.0 that could turn into 1.
  const std::string text = R"({
  "announce_trees": {"announced": 0, "note": [1, {"a": null}]},
  "ui": {"none": null, "big": 12345678901234567890, "ratio": 1.0, "flag": true, "name": "x",
         "nested": {"k": [true]}},
  "empty": {}
})";
  std::ofstream(path, std::ios::binary) << text;
  // A chosen mode, so that a replaced file with the default mode can be noticed.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string scenario = (kScenarios / "gift_cards.json").string();

  const Cli first = run({scenario, "--preferences", path});
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(first.err, "");
  const auto first_lines = lines_of(first.out);
  // The value after the arrow is the one read: 0 from the file now, 1 in the second run.
  EXPECT_NE(std::find(first_lines.begin(), first_lines.end(),
                      "preferences.get_int announce_trees announced 0 -> 0"),
            first_lines.end());

  // The same document with one entry changed; parsing compares values, so the layout of the file
  // is free.
  nlohmann::json expected = nlohmann::json::parse(text);
  expected["announce_trees"]["announced"] = 1;
  const std::string written = read_file(path);
  EXPECT_EQ(nlohmann::json::parse(written), expected);
  // Searched in the text, since parsed values would not show how a number is spelled.
  EXPECT_NE(written.find("12345678901234567890"), std::string::npos) << "every digit kept";
  EXPECT_NE(written.find("1.0"), std::string::npos) << "the entry's own form kept";
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"prefs.json"}) << "no file left beside it";

  // The second run goes on from the first.
  const Cli second = run({scenario, "--preferences", path});
  ASSERT_EQ(second.code, kExitOk) << second.err;
  const auto second_lines = lines_of(second.out);
  EXPECT_NE(std::find(second_lines.begin(), second_lines.end(),
                      "preferences.get_int announce_trees announced 0 -> 1"),
            second_lines.end());
  EXPECT_EQ(nlohmann::json::parse(read_file(path)), expected);
}

// Runs the built-in scenario into an output that fails, at once or part of the way, in both
// formats.
TEST(RunnerTest, AJournalThatCannotBeWrittenExitsThree) {
  struct Row {
    const char* name;
    std::size_t capacity;
    const char* format;
  };
  const Row rows[] = {
      {"nothing written", 0, "text"},
      {"full after a few lines", 200, "text"},
      {"full after a few records", 200, "jsonl"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FullOutput full(row.capacity);
    std::ostream out(&full);
    std::ostringstream err;
    std::string program = "moravale-sim";
    std::string option = "--format";
    std::string format = row.format;
    char* argv[] = {program.data(), option.data(), format.data(), nullptr};
    EXPECT_EQ(run_main(3, argv, out, err), kExitWriteError);
    // `FullOutput` sets no system error, so the message has no reason after it.
    EXPECT_EQ(err.str(), "moravale-sim: cannot write the journal\n");
  }
}

// Covers the sink in three stages: the journal's own hand-over, the writer's records, and whole
// runs kept and streamed side by side.
TEST(RunnerTest, TheJournalStreamsAsTheRunGoes) {
  Journal journal;
  journal.add("before");
  std::vector<std::string> got;
  journal.stream_to([&got](const std::string& line) { got.push_back(line); });
  EXPECT_EQ(got, std::vector<std::string>{"before"}) << "the lines kept so far go first";
  journal.add("after");
  EXPECT_EQ(got, (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(journal.lines().empty()) << "a streaming journal keeps nothing";

  std::ostringstream jsonl;
  JournalWriter writer(jsonl, JournalFormat::jsonl);
  // The byte ff is no valid UTF-8; the record holds the replacement character, bytes ef bf bd, so
  // the line stays valid JSON.
  for (const char* line : {"a \"quoted\" line", "no UTF-8: \xff"}) writer.write(line);
  EXPECT_TRUE(writer.finish());
  EXPECT_EQ(jsonl.str(),
            "{\"line\":\"a \\\"quoted\\\" line\",\"seq\":1}\n"
            "{\"line\":\"no UTF-8: \xef\xbf\xbd\",\"seq\":2}\n");

  for (const char* file : {"gift_cards.json", "visitors.json"}) {
    SCOPED_TRACE(file);
    const Scenario scenario = parse_scenario(read_file(kScenarios / file));
    RunOptions kept;
    kept.extra_ticks = 50;
    // The same scenario and options run twice, with the sink as the one difference; the lines must
    // match in content and order.
    const RunResult whole = run_scenario(scenario, kept);
    std::vector<std::string> streamed;
    RunOptions streaming = kept;
    streaming.output = [&streamed](const std::string& line) { streamed.push_back(line); };
    const RunResult result = run_scenario(scenario, streaming);
    EXPECT_EQ(streamed, whole.journal.lines());
    EXPECT_TRUE(result.journal.lines().empty());
  }
}

// An error ends the run at once, but the lines before it stay: the journal closes with the last
// host call and then the error.
TEST(RunnerTest, ALayerErrorEndsTheRunWithItsJournalAndExitOne) {
  struct Row {
    const char* name;
    const char* scenario;
    const char* error;
    const char* last_host_line;
  };
  // The first two rows have no steps and fail while the layer starts; the third fails in a
  // listener during a tick.
  const Row rows[] = {
      {"module missing from the bundle", R"({"bundle": {"remove": ["statistics.lua"]}})",
       "failed opening script statistics.lua", "open_file_from_bundle statistics.lua -> missing"},
      {"module that fails to load", R"({"bundle": {"broken": ["ui_base.lua"]}})",
       "failed loading script ui_base.lua", "load_stream ui_base.lua"},
      {"a listener's error in a tick ends the walk and reaches the host",
       R"({"host": {"missing_command_classes": ["tolv_create_npc_with_order_command"]},
           "steps": [{"tick": 10}, {"tick": 1}]})",
       "not found command class tolv_create_npc_with_order_command",
       "new_command tolv_create_npc_with_order_command -> missing class"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = temp_file("layer_error.json", row.scenario);
    // The two extra ticks must not run; the check for `extra ticks` below depends on asking for
    // them.
    const Cli cli = run({path, "--ticks", "2"});
    EXPECT_EQ(cli.code, kExitLayerError);
    EXPECT_EQ(cli.err, "moravale-sim: error: " + std::string(row.error) + "\n");
    const auto lines = lines_of(cli.out);
    ASSERT_GE(lines.size(), 3u);
    // These scenarios have no description and no seed, so the seed line with its default comes
    // first.
    EXPECT_EQ(lines.front(), "seed 1");
    EXPECT_EQ(lines[lines.size() - 2], row.last_host_line) << "the journal up to the error";
    EXPECT_EQ(lines.back(), "error " + std::string(row.error));
    EXPECT_EQ(cli.out.find("extra ticks"), std::string::npos) << "nothing runs after the error";
  }
}

// A host that logs the layer's errors and carries on: the error raised in
// a tick is journaled and the next tick runs; without it the run ends there.
TEST(RunnerTest, KeepGoingJournalsATicksErrorAndRunsTheNextTick) {
  // The step of 40 ticks meets the error; `step tick 1` then appears only if the run got past it.
  const std::string scenario = R"({"host": {"missing_command_classes":
      ["tolv_create_npc_with_order_command"]}, "steps": [{"tick": 40}, {"tick": 1}]})";
  const std::string error = "error not found command class tolv_create_npc_with_order_command";
  struct Row {
    const char* name;
    bool option;
    std::string scenario;
    int exit_code;
    bool second_tick;
  };
  // `scenario.substr(1)` drops the opening brace, so the new key can be put in front of the rest
  // of the object.
  const Row rows[] = {
      {"the run ends at the error", false, scenario, kExitLayerError, false},
      {"--keep-going", true, scenario, kExitOk, true},
      {"the scenario's keep_going", false, R"({"keep_going": true, )" + scenario.substr(1), kExitOk,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunOptions options;
    options.keep_going = row.option;
    const RunResult result = run_scenario(parse_scenario(row.scenario), options);
    // An error that was journaled and passed over leaves the exit code at 0.
    EXPECT_EQ(result.exit_code, row.exit_code);
    const auto& lines = result.journal.lines();
    const auto at = std::find(lines.begin(), lines.end(), error);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), error), 1)
        << "the lock the failed try took holds";
    // Searched from the error on, so a match proves a step that ran after it.
    EXPECT_EQ(std::find(at, lines.end(), "step tick 1") != lines.end(), row.second_tick);
  }
  const Cli cli = run({"--help"});
  EXPECT_NE(cli.out.find("--keep-going"), std::string::npos);
}

// Both runs use the built-in scenario. Records count from 1, so line i of the text has number i +
// 1 with i from 0.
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
  RunOptions five;
  five.extra_ticks = 5;
  const RunResult more = run_scenario(scenario, five);
  ASSERT_EQ(plain.exit_code, kExitOk);
  ASSERT_EQ(more.exit_code, kExitOk);
  std::vector<std::string> expected = plain.journal.lines();
  // The five ticks write nothing of their own here, so the heading is the one new line.
  expected.push_back("extra ticks 5");
  EXPECT_EQ(more.journal.lines(), expected);
  RunOptions none;
  none.extra_ticks = 0;
  EXPECT_EQ(run_scenario(scenario, none).journal.lines(), plain.journal.lines());

  const Cli cli = run({"--ticks", "3"});
  EXPECT_EQ(cli.code, kExitOk);
  EXPECT_EQ(lines_of(cli.out).back(), "extra ticks 3");
}

TEST(RunnerTest, TheDefaultScenarioIsBuiltIn) {
  // The file and the built-in text must be the same bytes; editing the file alone fails here until
  // the copy is rebuilt.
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
  // Another value than 1, such as 0, does not rewrite the files.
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
    // Written before the comparison, which then passes; the changed files are what shows the
    // difference.
    if (updating) std::ofstream(golden, std::ios::binary) << result.journal.text();
    EXPECT_EQ(result.journal.text(), read_file(golden));
  }
  // The reverse check: an expected journal whose scenario was renamed or removed is caught.
  for (const auto& entry : fs::directory_iterator(kScenarios / "expected")) {
    EXPECT_NE(std::find(names.begin(), names.end(), entry.path().stem().string()), names.end())
        << entry.path() << " has no scenario";
  }
}

// Runs each shipped scenario twice with its own seed and twice with seed 7; within a pair the
// outputs must be identical.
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

// Builds the layer from the configuration alone and starts it; the scenario's steps are not run.
TEST(RunnerTest, ShippedScenariosSetUpWhatTheyDescribe) {
  struct Row {
    const char* file;
    std::size_t listeners;
    bool lowres_models;
  };
  // marketing.json gives one listener fewer than the other rows, and of these four only
  // android_low_end.json turns the low-resolution models on.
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
