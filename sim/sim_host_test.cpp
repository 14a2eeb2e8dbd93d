#include "sim/sim_host.h"

#include <gtest/gtest.h>

#include "host/script/error.h"
#include "host/script/task.h"

namespace moravale::sim {
namespace {

// Schedules one command and records what answered it.
struct CommandProbe {
  std::string answers;
  void schedule(SimHost& host, std::string_view cls) {
    auto cmd = host.cclasses().new_command(cls, {});
    ASSERT_NE(cmd, nullptr);
    cmd->append_complete_callback(script::Function([this](script::Args) {
      answers += "complete;";
      return script::Value();
    }));
    cmd->append_error_callback(script::Function([this](script::Args) {
      answers += "error;";
      return script::Value();
    }));
    host.framework().cmd_processor().schedule(cmd, 0);
  }
};

TEST(SimHostTest, CommandsAnswerAsConfiguredAtOnceOrAfterTicks) {
  struct Row {
    const char* name;
    CommandOutcome outcome;
    int answered_after;  // ticks; 0: inside schedule
    const char* answer;
  };
  const Row rows[] = {
      {"default: complete on the next tick", {}, 1, "complete;"},
      {"complete at once", {CommandOutcome::Result::complete, 0}, 0, "complete;"},
      {"fail after three ticks", {CommandOutcome::Result::fail, 3}, 3, "error;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SimConfig config;
    config.host.commands["tolv_test_command"] = row.outcome;
    SimHost host(config);
    CommandProbe probe;
    probe.schedule(host, "tolv_test_command");
    for (int t = 0; t < row.answered_after; ++t) {
      EXPECT_EQ(probe.answers, "") << "tick " << t;
      host.begin_tick();
    }
    EXPECT_EQ(probe.answers, row.answer);
    host.begin_tick();
    host.begin_tick();
    EXPECT_EQ(probe.answers, row.answer) << "answered once";
    EXPECT_EQ(host.commands().pending(), 0u);
  }
}

TEST(SimHostTest, CommandJournalAndMissingClass) {
  SimConfig config;
  config.host.missing_command_classes = {"kel_level_up_command"};
  SimHost host(config);
  const script::Value args[] = {script::Value(12), script::Value("gold")};
  auto cmd = host.cclasses().new_command("tolv_buy_command", args);
  cmd->add_param("count", script::Value(2));
  host.framework().cmd_processor().schedule(cmd, 0);
  host.begin_tick();
  EXPECT_EQ(host.journal().with_prefix("schedule"),
            (std::vector<std::string>{"schedule tolv_buy_command 12 \"gold\" count=2"}));
  EXPECT_TRUE(host.journal().contains("command tolv_buy_command complete"));
  EXPECT_EQ(host.cclasses().new_command("kel_level_up_command", {}), nullptr);
}

TEST(SimHostTest, SeededRandomRepeatsAndStaysInRange) {
  auto draws = [](std::uint64_t seed) {
    SimConfig config;
    config.seed = seed;
    SimHost host(config);
    std::vector<std::int64_t> out;
    for (int i = 0; i < 200; ++i) out.push_back(host.random().random_int(1, 3));
    return out;
  };
  const auto a = draws(7);
  EXPECT_EQ(a, draws(7));
  EXPECT_NE(a, draws(8));
  for (auto v : a) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 3);
  }
  EXPECT_NE(std::count(a.begin(), a.end(), 1), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), 3), 0);
  SimHost host;
  EXPECT_EQ(host.random().random_int(5, 5), 5);
  const double r = host.random().random();
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 1.0);
}

script::Task<> counting_thread(int& steps) {
  ++steps;
  co_await script::wait_seconds(0.12);
  ++steps;
  co_await script::next_tick();
  ++steps;
}

script::Task<> failing_thread() {
  co_await script::next_tick();
  throw script::ScriptError("not found command class x");
}

TEST(SimHostTest, ThreadsRunFromTheNextTickWithTheClock) {
  SimHost host;  // 50 ms ticks
  int steps = 0;
  host.scripting_server().start_thread(counting_thread(steps));
  EXPECT_EQ(steps, 0) << "a thread starts on the next tick";
  host.begin_tick();  // 0.05 s
  EXPECT_EQ(steps, 1);
  host.begin_tick();  // 0.10 s
  EXPECT_EQ(steps, 1);
  host.begin_tick();  // 0.15 s: the wait ends at 0.17 s
  EXPECT_EQ(steps, 1);
  host.begin_tick();  // 0.20 s
  EXPECT_EQ(steps, 2);
  host.begin_tick();
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(host.scripting().thread_count(), 0u);
}

TEST(SimHostTest, AThreadThatRaisesIsLoggedAndDropped) {
  SimHost host;
  host.scripting_server().start_thread(failing_thread());
  host.begin_tick();
  host.begin_tick();
  EXPECT_TRUE(host.journal().contains("errlog thread error: not found command class x"));
  EXPECT_EQ(host.scripting().thread_count(), 0u);
}

TEST(SimHostTest, StringsAndBundle) {
  SimConfig config;
  config.host.strings["*TolvOk"] = "Fine";
  SimHost host(config);
  EXPECT_EQ(host.framework().strings().load("*TolvOk", "Ok"), "Fine");
  EXPECT_EQ(host.framework().strings().load("*TolvCancel", "Cancel"), "Cancel");
  EXPECT_FALSE(host.framework().open_file_from_bundle("nothing.lua").has_value());
  EXPECT_TRUE(host.journal().contains("open_file_from_bundle nothing.lua -> missing"));
  host.bundle().add("x.lua", "x");
  EXPECT_EQ(host.framework().open_file_from_bundle("x.lua"), "x");
}

}  // namespace
}  // namespace moravale::sim
