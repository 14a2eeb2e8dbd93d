// The whole tutorial played on one farm (scenarios/tutorial_full_run.json):
// the runs start in list order, the quests complete and the funnel moves on
// in that order, the tutorial closes only where a run ends it or a block
// ends, inputs are refused only while a run stands, and a reset at any
// record's start resumes the tutorial there with the same events as the
// full run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/value.h"
#include "sim/scenario.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_input.h"
#include "tutorial/processor.h"
#include "tutorial/stage_list.h"

namespace moravale::stages {
namespace {

namespace fs = std::filesystem;

// A record as the full run plays it: its funnel key (none for a stage that
// sends none), whether its body closes the tutorial itself (its last
// step), and whether the tutorial closes once it is over because the next
// record cannot start yet (the end of a block: its quest is not started,
// or a dialog is up).
struct PlayedRecord {
  std::string_view script;
  std::string_view funnel;
  bool closes_itself = false;
  bool next_waits = false;
};

constexpr PlayedRecord kPlayed[] = {
    {"mora_tutorial_new_stage_1", "tutorial_quest1001"},
    {"mora_tutorial_new_stage_restore_storerooms", ""},
    {"mora_tutorial_new_stage_2", "tutorial_quest1002"},
    {"mora_tutorial_new_stage_3", "tutorial_quest1003"},
    {"mora_tutorial_new_stage_5", "tutorial_quest1005"},
    {"mora_tutorial_new_stage_14", "tutorial_quest1014"},
    {"mora_tutorial_new_stage_15", "tutorial_quest1015"},
    {"mora_tutorial_new_stage_10", "tutorial_quest1010", true, true},
    {"mora_tutorial_new_stage_restore_tent", "tutorial_quest1021"},
    {"mora_tutorial_new_stage_6", "tutorial_quest1006"},
    {"mora_tutorial_new_stage_4", "tutorial_quest1004"},
    {"mora_tutorial_new_stage_7", "tutorial_quest1007"},
    {"mora_tutorial_new_stage_8", "tutorial_quest1008"},
    {"mora_tutorial_new_stage_9", "tutorial_quest1009", true, true},
    {"mora_tutorial_new_stage_13", "tutorial_quest1013"},
    {"mora_tutorial_new_stage_11", "tutorial_quest1011"},
    {"mora_tutorial_new_stage_12", "tutorial_quest1012"},
    // The free game's step goes under the mill production's key.
    {"mora_tutorial_new_stage_65", "tutorial_quest1012"},
    {"mora_tutorial_new_stage_18", "tutorial_quest1018", true, true},
    {"mora_tutorial_new_stage_20", "tutorial_quest1020"},
    // The visit's stages count their steps in the older family.
    {"mora_tutorial_new_stage_16", "tutorial_quest16", true},
    {"mora_tutorial_new_stage_17", "tutorial_quest17"},
    // The newspaper its tap opens is still up: the territory waits for it.
    {"mora_tutorial_new_stage_19", "", false, true},
    {"mora_tutorial_new_cluster_stage_1", ""},
    {"mora_tutorial_new_cluster_stage_2", "", true, true},
    // The last record: nothing is next.
    {"mora_tutorial_new_boatman", "", false, true},
};

constexpr std::string_view kStart = "print [tutorial-debug] start tutorial stage: ";
constexpr std::string_view kSelect = "print [tutorial-debug] select next tutorial stage ";
constexpr std::string_view kEnd = "print [tutorial-debug] end tutorial";
constexpr std::string_view kCheckNext = "print check_next(";
// The funnel's two families: the steps of the new tutorial and the older ones.
constexpr std::string_view kFunnel = "statistics.send_statistics_new_tutorial_quests_progress ";
constexpr std::string_view kOldFunnel = "statistics.send_statistics_tutorial_quests_progress ";

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The list position (1-based) of a record; 0 when the list lacks it.
std::size_t position_of(std::string_view script) {
  const auto records = tutorial::game_stages();
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].script == script) return i + 1;
  }
  return 0;
}

// What a play of the scenario shows.
struct Play {
  // List positions of the runs started, in order.
  std::vector<std::size_t> starts;
  // Quests completed, in order.
  std::vector<double> completed;
  // Funnel keys in order, a key repeated in a row counted once.
  std::vector<std::string> funnels;
  // Runs that closed the tutorial themselves, and those after which
  // check_next closed it (their next record could not start).
  std::vector<std::size_t> closed_by_run;
  std::vector<std::size_t> closed_after;
  // Inputs refused while a run stands, and those refused with none.
  std::size_t refused_in_run = 0;
  std::vector<std::string> refused_idle;
  bool enabled_at_end = true;
  bool active_at_end = true;
  // The whole journal, kept for the full run only.
  std::vector<std::string> journal;
};

class FullRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path path = fs::path(MORAVALE_SOURCE_DIR) / "scenarios" / "tutorial_full_run.json";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    scenario_ = std::make_unique<sim::Scenario>(sim::parse_scenario(text.str()));
    steps_ = std::make_unique<nlohmann::json>(nlohmann::json::parse(text.str()).at("steps"));
    full_ = std::make_unique<Play>(play());
  }
  static void TearDownTestSuite() {
    full_.reset();
    steps_.reset();
    scenario_.reset();
  }

  // Plays the scenario's steps, ticking one tick at a time; with
  // `reset_at`, fires a field reset right after the tick in which the run
  // of that list position started. The reset moves the later runs' lines
  // by some ticks, so there a wait for a journal line written since the
  // last wait holds at once.
  static Play play(std::size_t reset_at = 0) {
    sim::SimLayer sim(scenario_->config);
    Play out;
    std::vector<std::string> lines;
    std::shared_ptr<tutorial::Processor> processor;
    std::optional<std::size_t> running;  // the run going on
    bool resetting = false;
    std::optional<std::size_t> selecting;  // the run whose check_next is going on
    sim.journal().stream_to([&](const std::string& line) {
      lines.push_back(line);
      if (starts_with(line, kStart)) {
        out.starts.push_back(std::stoul(line.substr(kStart.size())));
        running = out.starts.back();
      } else if (starts_with(line, kSelect)) {
        selecting = std::stoul(line.substr(kSelect.size())) - 1;
      } else if (line == kEnd && selecting) {
        out.closed_after.push_back(*selecting);
      } else if (line == kEnd && running && !resetting) {
        out.closed_by_run.push_back(*running);
      } else if (starts_with(line, kCheckNext)) {
        selecting.reset();
        running.reset();
      } else if (starts_with(line, kFunnel) || starts_with(line, kOldFunnel)) {
        const std::string rest =
            line.substr(starts_with(line, kFunnel) ? kFunnel.size() : kOldFunnel.size());
        std::string key = rest.substr(0, rest.find(' '));
        if (out.funnels.empty() || out.funnels.back() != key) out.funnels.push_back(key);
      } else if (starts_with(line, "input refused ")) {
        if (processor && processor->is_enabled()) {
          ++out.refused_in_run;
        } else {
          out.refused_idle.push_back(line);
        }
      } else if (starts_with(line, "quest ") && line.ends_with(" completed")) {
        out.completed.push_back(std::stod(line.substr(6)));
      }
    });
    sim.start();
    const script::Function get = sim.layer().globals_ref()->get("get_tutorial").as_function();
    processor = script::object_as<tutorial::Processor>(get());
    const sim::Scenario reset =
        sim::parse_scenario(R"({"steps": [{"event": "game.field.reset"}]})");
    bool reset_done = reset_at == 0;
    // Fires the reset between two ticks once the run has started.
    const auto maybe_reset = [&] {
      if (reset_done || out.starts.empty() || out.starts.back() != reset_at) return;
      reset_done = true;
      resetting = true;
      sim::run_step(reset.steps.front(), sim);
      resetting = false;
      running.reset();
    };
    std::size_t waited = 0;  // the journal's size when the last wait held
    for (std::size_t i = 0; i < scenario_->steps.size(); ++i) {
      const sim::Step& step = scenario_->steps[i];
      const nlohmann::json& j = (*steps_)[i];
      if (step.kind == "tick") {
        for (int n = j.at("tick").get<int>(); n > 0; --n) {
          sim.tick();
          maybe_reset();
        }
      } else if (step.kind == "tick_until") {
        const nlohmann::json& condition = j.at("tick_until");
        if (reset_at != 0 && condition.contains("journal")) {
          const std::string text = condition.at("journal").get<std::string>();
          const bool written =
              std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(waited), lines.end(),
                          [&](const std::string& l) { return l.find(text) != std::string::npos; });
          if (written) {
            waited = lines.size();
            continue;
          }
        }
        const sim::UntilCondition until = sim::read_until(condition, "tick_until");
        const int max_ticks = j.value("max_ticks", 1000);
        if (until.kind == sim::UntilCondition::Kind::journal) sim.journal().watch(until.text);
        for (int n = 0; !sim::until_holds(sim, until); ++n) {
          if (n == max_ticks) {
            sim.journal().watch({});
            throw std::runtime_error(step.description + " did not hold");
          }
          sim.tick();
          maybe_reset();
        }
        sim.journal().watch({});
        waited = lines.size();
      } else {
        sim::run_step(step, sim);
        maybe_reset();
      }
    }
    out.enabled_at_end = processor->is_enabled();
    out.active_at_end = processor->is_active();
    if (reset_at == 0) out.journal = std::move(lines);
    return out;
  }

  static std::unique_ptr<sim::Scenario> scenario_;
  static std::unique_ptr<nlohmann::json> steps_;
  static std::unique_ptr<Play> full_;
};

std::unique_ptr<sim::Scenario> FullRunTest::scenario_;
std::unique_ptr<nlohmann::json> FullRunTest::steps_;
std::unique_ptr<Play> FullRunTest::full_;

std::vector<std::size_t> played_positions() {
  std::vector<std::size_t> out;
  for (const PlayedRecord& r : kPlayed) out.push_back(position_of(r.script));
  return out;
}

// The played records' quests, in list order.
std::vector<double> played_quests() {
  std::vector<double> out;
  for (std::size_t position : played_positions()) {
    const auto& quest = tutorial::game_stages()[position - 1].quest_id;
    if (quest) out.push_back(*quest);
  }
  return out;
}

std::vector<std::string> played_funnels() {
  std::vector<std::string> out;
  for (const PlayedRecord& r : kPlayed) {
    if (!r.funnel.empty() && (out.empty() || out.back() != r.funnel)) out.emplace_back(r.funnel);
  }
  return out;
}

TEST_F(FullRunTest, RunsStartOnceEachInListOrder) {
  const std::vector<std::size_t> positions = played_positions();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    ASSERT_NE(positions[i], 0u) << kPlayed[i].script << " is no record";
    if (i > 0) {
      EXPECT_LT(positions[i - 1], positions[i]) << kPlayed[i].script;
    }
  }
  EXPECT_EQ(full_->starts, positions);
}

TEST_F(FullRunTest, QuestsCompleteAndTheFunnelMovesOnInListOrder) {
  EXPECT_EQ(full_->completed, played_quests());
  EXPECT_EQ(full_->funnels, played_funnels());
}

TEST_F(FullRunTest, TheTutorialClosesOnlyWhereARunEndsItOrABlockEnds) {
  std::vector<std::size_t> by_run;
  std::vector<std::size_t> after;
  for (const PlayedRecord& r : kPlayed) {
    if (r.closes_itself) by_run.push_back(position_of(r.script));
    if (r.next_waits) after.push_back(position_of(r.script));
  }
  EXPECT_EQ(full_->closed_by_run, by_run);
  EXPECT_EQ(full_->closed_after, after);
}

TEST_F(FullRunTest, FreePlayIsNotGatedAndTheTutorialEndsIdle) {
  // Taps beside a marked target are refused while a run stands...
  EXPECT_GT(full_->refused_in_run, 0u);
  // ...and never between runs, once the tutorial closed.
  EXPECT_THAT(full_->refused_idle, ::testing::IsEmpty());
  EXPECT_FALSE(full_->enabled_at_end);
  EXPECT_FALSE(full_->active_at_end);
}

// Each final dialog: the pause is reported, the stage sends its lines while
// the processor is paused (the dialog's window event among them), then the
// unpause is reported and the stage sends the rest.
TEST_F(FullRunTest, EachFinalDialogSendsItsStepsOnItsSideOfTheUnpause) {
  struct Row {
    std::string_view feature;
    std::vector<std::string_view> paused;
    std::vector<std::string_view> after;
  };
  const Row rows[] = {
      {"crops",
       {"statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1015 "
        "step3_crop_diagram",
        "statistics.send_statistics window open \"\" tutorial_crops 0"},
       {"statistics.send_statistics window end \"\" crops 0"}},
      {"palm_tree",
       {"statistics.send_statistics window open \"\" tutorial_palm_tree 0",
        "statistics.send_statistics tutorial end \"\" palm_tree 0"},
       {}},
      {"factory",
       {"statistics.send_statistics window open \"\" tutorial_factory 0",
        "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1012 "
        "step6_factory_diagram",
        "statistics.send_statistics tutorial end \"\" factory 0"},
       {}},
      {"market",
       {"statistics.send_statistics window open \"\" tutorial_market 0"},
       {"statistics.send_statistics tutorial end \"\" market 0"}},
      {"territory", {"statistics.send_statistics window open \"\" tutorial_territory 0"}, {}},
  };
  const std::vector<std::string>& j = full_->journal;
  const auto find_from = [&j](std::size_t from, std::string_view line) {
    const auto it = std::find(j.begin() + static_cast<std::ptrdiff_t>(from), j.end(), line);
    return static_cast<std::size_t>(it - j.begin());
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.feature));
    const std::string opened =
        "statistics.send_statistics window open \"\" tutorial_" + std::string(row.feature) + " 0";
    const std::size_t open = find_from(0, opened);
    ASSERT_LT(open, j.size()) << "the final dialog opens";
    // The pause reported last before the dialog's event, the unpause first after it.
    std::size_t paused = 0;
    for (std::size_t i = 0; i < open; ++i) {
      if (j[i] == "on_tutorial_change_active_state false") paused = i;
    }
    const std::size_t unpaused = find_from(open, "on_tutorial_change_active_state true");
    ASSERT_GT(paused, 0u);
    ASSERT_LT(unpaused, j.size());
    std::size_t at = paused;
    for (std::string_view line : row.paused) {
      at = find_from(at, line);
      EXPECT_LT(at, unpaused) << line << " is sent while paused, in this order";
    }
    at = unpaused;
    for (std::string_view line : row.after) {
      at = find_from(at, line);
      EXPECT_LT(at, j.size()) << line << " is sent after the unpause";
    }
  }
}

TEST_F(FullRunTest, AResetAtEachRecordsStartResumesThere) {
  for (std::size_t position : played_positions()) {
    const tutorial::StageRecord& record = tutorial::game_stages()[position - 1];
    SCOPED_TRACE(std::string(record.script));
    Play resumed;
    try {
      resumed = play(position);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    // The record starts again, unless it lets no reset end it; the rest
    // as in the full run.
    std::vector<std::size_t> expected = full_->starts;
    if (record.can_reset) {
      const auto at = std::find(expected.begin(), expected.end(), position);
      expected.insert(at, position);
    }
    EXPECT_EQ(resumed.starts, expected);
    EXPECT_EQ(resumed.completed, full_->completed);
    EXPECT_EQ(resumed.funnels, full_->funnels);
    EXPECT_EQ(resumed.closed_by_run, full_->closed_by_run);
    EXPECT_EQ(resumed.closed_after, full_->closed_after);
    EXPECT_THAT(resumed.refused_idle, ::testing::IsEmpty());
    EXPECT_FALSE(resumed.enabled_at_end);
  }
}

}  // namespace
}  // namespace moravale::stages
