/*
 * Exercises the simulated host through the interfaces the game layer uses, then checks the effects
 * in its journal and inspectable members. Except for the journal-line and track-parsing tests,
 * each test builds its own SimHost from a SimConfig and moves time on only by calling begin_tick,
 * 50 ms a call. Commands, script threads, widgets and characters therefore advance in whole ticks,
 * and the expected values follow from counting them. The callbacks and coroutines write into
 * locals of the test by reference, so those locals have to outlive the command, thread or widget
 * that uses them.
 */
#include "sim/sim_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/compose.h"
#include "host/script/error.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "sim/npc_world.h"
#include "ui/ui_utils.h"

namespace moravale::sim {
namespace {

// Schedules one command and records what answered it.
struct CommandProbe {
  // Appended to, not overwritten, so a command answered twice would read "complete;complete;" and
  // fail the comparison.
  std::string answers;
  // Both callbacks capture this, so the probe must stay alive and in place until the command has
  // been answered. A failed ASSERT_NE leaves only this helper; the test goes on and then fails on
  // the empty answers.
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

// Each row counts the ticks up to the answer. With 3, the answers are checked to be empty before
// ticks one, two and three, and "error;" must be there after the third. With 0 the loop body never
// runs, so the answer must already have arrived when schedule returns.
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
    // The outcome is looked up by command class name, so this name must match the one the probe
    // schedules.
    config.host.commands["tolv_test_command"] = row.outcome;
    SimHost host(config);
    CommandProbe probe;
    probe.schedule(host, "tolv_test_command");
    for (int t = 0; t < row.answered_after; ++t) {
      EXPECT_EQ(probe.answers, "") << "tick " << t;
      host.begin_tick();
    }
    EXPECT_EQ(probe.answers, row.answer);
    // Two more ticks give a repeated answer the chance to show up, and pending() then proves that
    // the command has left the queue.
    host.begin_tick();
    host.begin_tick();
    EXPECT_EQ(probe.answers, row.answer) << "answered once";
    EXPECT_EQ(host.commands().pending(), 0u);
  }
}

// Checks the text form of a scheduled command: class name, constructor arguments in order with
// strings quoted and numbers bare, then added parameters as name=value. A class listed as missing
// yields a null command instead of an error.
TEST(SimHostTest, CommandJournalAndMissingClass) {
  SimConfig config;
  config.host.missing_command_classes = {"kel_level_up_command"};
  SimHost host(config);
  const script::Value args[] = {script::Value(12), script::Value("gold")};
  auto cmd = host.cclasses().new_command("tolv_buy_command", args);
  cmd->add_param("count", script::Value(2));
  host.framework().cmd_processor().schedule(cmd, 0);
  // No outcome is configured for this class, so the default applies and the completion line
  // appears only after one tick.
  host.begin_tick();
  EXPECT_EQ(host.journal().with_prefix("schedule"),
            (std::vector<std::string>{"schedule tolv_buy_command 12 \"gold\" count=2"}));
  EXPECT_TRUE(host.journal().contains("command tolv_buy_command complete"));
  EXPECT_EQ(host.cclasses().new_command("kel_level_up_command", {}), nullptr);
}

TEST(SimHostTest, SeededRandomRepeatsAndStaysInRange) {
  // Builds a fresh host per call, so two calls with the same seed start from the same random state
  // and must give the same 200 numbers.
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
  // The bounds are inclusive: both 1 and 3 must turn up. The seed is fixed, so this check gives
  // the same result on every run.
  EXPECT_NE(std::count(a.begin(), a.end(), 1), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), 3), 0);
  SimHost host;
  // A range of one value is valid and returns that value.
  EXPECT_EQ(host.random().random_int(5, 5), 5);
  const double r = host.random().random();
  EXPECT_GE(r, 0.0);
  // The upper end is excluded here, unlike in random_int.
  EXPECT_LT(r, 1.0);
}

// Leaves a count at each stage: 1 once started, 2 after the timed wait, 3 after one further tick.
// The reference is kept in the coroutine frame, so the counter must outlive the thread.
script::Task<> counting_thread(int& steps) {
  ++steps;
  co_await script::wait_seconds(0.12);
  ++steps;
  co_await script::next_tick();
  ++steps;
}

// Suspends once before throwing, so the error is raised while the host resumes the thread on its
// second tick, not while it starts it.
script::Task<> failing_thread() {
  co_await script::next_tick();
  throw script::ScriptError("not found command class x");
}

// A portrait plays its start animation once, for the configured time, and
// then runs its callback; one destroyed while it plays runs nothing.
TEST(SimHostTest, APortraitPlaysItsStartAnimationOnceThenRunsItsCallback) {
  SimConfig config;
  config.host.quests_guide.animation_ms = 100;  // two ticks of 50 ms
  SimHost host(config);
  auto& ui = host.framework().json_ui_manager();
  const auto desktop = host.framework().windows().desktop();
  int done = 0;
  // One counter serves all three widgets, so done is the total number of callbacks run, whichever
  // widget ran them.
  const script::Function count([&done](script::Args) {
    ++done;
    return script::Value();
  });
  auto playing = ui.create_widget(desktop, "kel_proxy_model_widget", {0, 0, 10, 10});
  auto gone = ui.create_widget(desktop, "kel_proxy_model_widget", {0, 0, 10, 10});
  auto plain = ui.create_widget(desktop, "vexa_widget", {0, 0, 10, 10});
  for (const auto& w : {playing, gone, plain}) {
    ASSERT_NE(w, nullptr);
    w->set("start_animation", script::Value("knock"));
    w->set("start_animation_callback", script::Value(count));
  }
  host.begin_tick();  // starts
  // Destroyed one tick into its animation; its callback must be dropped with it, or done would
  // reach 2 below.
  gone->destroy();
  host.begin_tick();
  EXPECT_EQ(done, 0) << "still playing";
  // The animation began on the first tick, so 50 ms have passed after the second and the full 100
  // ms after this third one.
  host.begin_tick();
  EXPECT_EQ(done, 1) << "the live portrait only; a plain widget plays nothing";
  for (int t = 0; t < 5; ++t) host.begin_tick();
  EXPECT_EQ(done, 1) << "played once";
  // Only the animation is set again. The callback set earlier still applies, and the replay takes
  // the same three ticks: start, halfway, finished.
  playing->set("start_animation", script::Value("knock"));
  for (int t = 0; t < 3; ++t) host.begin_tick();
  EXPECT_EQ(done, 2) << "set again, played again";
}

// The wait is measured from the tick on which the thread first runs: 0.05 s + 0.12 s = 0.17 s.
// Ticks fall at multiples of 0.05 s, so the thread resumes at 0.20 s, the first tick past that
// moment.
TEST(SimHostTest, ThreadsRunFromTheNextTickWithTheClock) {
  SimHost host;  // 50 ms ticks
  int steps = 0;
  auto thread = host.scripting_server().start_thread(counting_thread(steps));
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
  // A finished thread leaves the host's count even though the test still holds its handle.
  EXPECT_EQ(host.scripting().thread_count(), 0u);
}

TEST(SimHostTest, AThreadThatRaisesIsLoggedAndDropped) {
  SimHost host;
  auto thread = host.scripting_server().start_thread(failing_thread());
  host.begin_tick();
  // The first tick runs the thread up to its suspension; this second one resumes it into the
  // throw. The exception must not escape begin_tick, and its message ends up in the journal.
  host.begin_tick();
  EXPECT_TRUE(host.journal().contains("errlog thread error: not found command class x"));
  EXPECT_EQ(host.scripting().thread_count(), 0u);
}

script::Task<> guarded_thread(int& steps, bool& freed) {
  // Lives in the coroutine frame. The loop below never ends, so the destructor can run only when
  // the frame itself is destroyed, which makes freed a direct signal of that.
  struct Frees {
    bool& freed;
    ~Frees() { freed = true; }
  } frees{freed};
  for (;;) {
    ++steps;
    co_await script::next_tick();
  }
}

// Records `name` at every resume after a first wait of `first_wait` seconds.
script::Task<> naming_thread(std::vector<std::string>& trace, std::string name, double first_wait) {
  // A first wait of 0 still suspends, so the name is recorded on the tick after the start at the
  // earliest. The name is taken by value because the frame outlives the call that passed it.
  co_await script::wait_seconds(first_wait);
  for (;;) {
    trace.push_back(name);
    co_await script::next_tick();
  }
}

TEST(SimHostTest, ADroppedThreadIsFreedAtOnceAndNoLongerResumed) {
  SimHost host;
  int steps = 0;
  bool freed = false;
  auto thread = host.scripting_server().start_thread(guarded_thread(steps, freed));
  host.begin_tick();
  host.begin_tick();
  EXPECT_EQ(steps, 2);
  // The handle owns the thread: letting go of it destroys the suspended frame at once, without
  // waiting for a tick, and the host must then skip it.
  thread.reset();
  EXPECT_TRUE(freed);
  host.begin_tick();
  host.begin_tick();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(host.scripting().thread_count(), 0u);
}

TEST(SimHostTest, AHostThatGoesBeforeTheThreadsHandleLeavesItToItsOwner) {
  int steps = 0;
  bool freed = false;
  // Declared outside the inner scope so that it outlives the host.
  script::ThreadHandle thread;
  {
    SimHost host;
    thread = host.scripting_server().start_thread(guarded_thread(steps, freed));
    host.begin_tick();
  }
  EXPECT_EQ(steps, 1);
  // Destroying the host must not destroy the frame; that happens only when the handle is reset
  // below.
  EXPECT_FALSE(freed);
  thread.reset();
  EXPECT_TRUE(freed);
}

// The layer outlives every callback it hands the host: once it has gone,
// the simulated host stops rather than call into it.
TEST(SimHostDeathTest, NothingOfALayerThatHasGoneIsCalled) {
  enum class Call { tick, press };
  struct Row {
    const char* name;
    Call call;
  };
  const Row rows[] = {
      {"a tick: command answers, threads, timers", Call::tick},
      {"a press on a button of a dialog it opened", Call::press},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SimHost host;
    {
      auto layer = app::make_layer(host);
      layer->init();
      layer->vedurira_zirizev();
      layer->ui_utils()->show_message_box("Hi");
      // Checked while the layer is still alive: the press row needs this dialog and its button to
      // remain in the host after the layer has gone.
      ASSERT_TRUE(host.ui().find_dialog("ui_message_box"));
    }
    EXPECT_TRUE(host.scripting().layer_gone());
    if (row.call == Call::tick) {
      // The statement runs in a child process, so the abort does not end the test run. The message
      // is matched too, so dying for another reason does not pass.
      EXPECT_DEATH(host.begin_tick(), "a call into the layer after it was destroyed");
    } else {
      EXPECT_DEATH(host.ui().press("btn0_red"), "a call into the layer after it was destroyed");
    }
  }
}

// Start times plus waits give the wake times: b on the next tick, c at 0.09 s, a and d at 0.14 s.
// Within a tick the order is the start order, not the wake order, so a comes before b and c
// although it woke after them.
TEST(SimHostTest, ThreadsThatWakeResumeInTheOrderTheyWereStarted) {
  SimHost host;  // 50 ms ticks
  std::vector<std::string> trace;
  // Started first and waking last; the two that wake together in start order.
  auto a = host.scripting_server().start_thread(naming_thread(trace, "a", 0.09));
  auto b = host.scripting_server().start_thread(naming_thread(trace, "b", 0));
  auto c = host.scripting_server().start_thread(naming_thread(trace, "c", 0.04));
  auto d = host.scripting_server().start_thread(naming_thread(trace, "d", 0.09));
  host.begin_tick();  // 0.05 s: each starts and waits
  EXPECT_TRUE(trace.empty());
  host.begin_tick();  // 0.10 s: b's tick is over, c wakes (0.09 s)
  EXPECT_EQ(trace, (std::vector<std::string>{"b", "c"}));
  // Cleared so that the next comparison shows the order within a single tick.
  trace.clear();
  host.begin_tick();  // 0.15 s: a and d wake (0.14 s)
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(host.scripting().thread_count(), 4u);
}

TEST(SimHostTest, OnlyTheCharactersOnTheFieldMove) {
  SimHost host;
  // Gives each character the same single wait task, so all three would finish on the same tick if
  // they stayed on the field.
  auto make = [&](std::string_view name) {
    auto npc = host.cclasses().new_npc_interactive_object(name, name);
    npc->set_name(name);
    npc->add_wait_time_task(100, host::Matrix4x4{});
    npc->start();
    return npc;
  };
  auto walker = make("walker");
  auto gone = make("gone");
  auto stays = make("stays");
  // The first to finish takes the next one off the field, in the same tick.
  walker->set_complete_callback(script::Function([&](script::Args) {
    // Changes the field's object list while the host is going through it. The character after the
    // removed one must still get its turn, and the removed one must not.
    host.field_native().remove_interactive_object(gone);
    return script::Value();
  }));
  // The sound objects sit between the characters to show that other kinds of field object are
  // passed over without upsetting the walk.
  host.field_native().add_interactive_object(host.cclasses().new_sound_object());
  host.field_native().add_interactive_object(walker);
  host.field_native().add_interactive_object(gone);
  host.field_native().add_interactive_object(host.cclasses().new_sound_object());
  host.field_native().add_interactive_object(stays);
  // Drops what the setup wrote, so the lines compared below come from the two ticks alone.
  host.journal().clear();
  host.begin_tick();
  host.begin_tick();
  EXPECT_EQ(host.journal().with_prefix("npc "),
            (std::vector<std::string>{"npc walker: tasks done at 0;0;0",
                                      "npc stays: tasks done at 0;0;0"}));
  // The test still holds a pointer to this character, so the lookup reflects what is on the field,
  // not which objects exist.
  EXPECT_EQ(host.npc_world().find_npc("gone"), nullptr);
  EXPECT_NE(host.npc_world().find_npc("stays"), nullptr);
}

TEST(SimHostTest, OrderTablesFollowTheServerAndAreConvertedAgainOnlyWhereTheyChanged) {
  SimConfig config;
  config.host.npc.orders["druvo"] = config.host.npc.default_order;
  config.host.npc.orders["valka"] = config.host.npc.default_order;
  SimHost host(config);
  host::NpcOrders& orders = host.native().npc_orders();
  // A reference to the live orders; writing through it stands for the server changing them, with
  // no notification to the tables.
  auto& held = host.npc_world().npc().orders;

  const script::TableRef first = orders.get_rewards_for_npc();
  EXPECT_EQ(orders.get_rewards_for_npc(), first) << "nothing changed, nothing converted";
  // Kept to compare by identity later: equal references mean the very same table, not just equal
  // contents.
  const script::TableRef druvo = first->get_table("druvo");
  const script::TableRef valka_items = orders.get_items_for_npc()->get_table("valka");

  held["valka"].items["milk"] = 2;
  held["valka"].end_time = 30;
  const script::TableRef second = orders.get_rewards_for_npc();
  // Only the items and end time of valka changed, yet the outer rewards table is a new one too.
  // Change is tracked per order, not per field.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->get_table("druvo"), druvo) << "an unchanged order keeps its tables";
  // Items are handed out as negative amounts: the 2 stored above is read as -2. The end time below
  // keeps its sign.
  EXPECT_EQ(orders.get_items_for_npc()->get_table("valka")->get_number("milk"), -2);
  EXPECT_EQ(orders.get_end_time_for_npc()->get_number("valka"), 30);
  EXPECT_FALSE(valka_items->has("milk")) << "a table handed out is never written again";

  held.erase("druvo");
  EXPECT_FALSE(orders.get_rewards_for_npc()->has("druvo"));
  EXPECT_EQ(script::strings_of(orders.get_npc()), std::vector<std::string>{"valka"});
  // The table handed out earlier still lists the erased order, so a script holding it keeps a
  // consistent snapshot.
  EXPECT_TRUE(first->has("druvo"));
  held.clear();
  // With no orders left the getters return empty tables, not null, so callers can read the size
  // without a check.
  EXPECT_EQ(orders.get_rewards_for_npc()->size(), 0u);
  EXPECT_EQ(orders.get_declains_for_npc()->size(), 0u);
}

TEST(SimHostTest, StringsAndBundle) {
  SimConfig config;
  config.host.strings["*TolvOk"] = "Fine";
  SimHost host(config);
  // A configured string wins over the default passed by the caller; the next line shows the
  // default coming back for a key that is not configured.
  EXPECT_EQ(host.framework().strings().load("*TolvOk", "Ok"), "Fine");
  EXPECT_EQ(host.framework().strings().load("*TolvCancel", "Cancel"), "Cancel");
  EXPECT_FALSE(host.framework().open_file_from_bundle("nothing.lua").has_value());
  EXPECT_TRUE(host.journal().contains("open_file_from_bundle nothing.lua -> missing"));
  // Added after construction, and visible to the very next open.
  host.bundle().add("x.lua", "x");
  EXPECT_EQ(host.framework().open_file_from_bundle("x.lua"), "x");
  // Into the caller's buffer: the same journal lines; a missing file leaves
  // the buffer as it was.
  std::string data = "before";
  // The optional-returning calls above wrote the same lines already. Remembering the position
  // restricts the comparison to what the buffer overload adds.
  const std::size_t from = host.journal().lines().size();
  EXPECT_FALSE(host.framework().open_file_from_bundle("nothing.lua", data));
  EXPECT_EQ(data, "before");
  EXPECT_TRUE(host.framework().open_file_from_bundle("x.lua", data));
  EXPECT_EQ(data, "x");
  const std::vector<std::string> lines(
      host.journal().lines().begin() + static_cast<std::ptrdiff_t>(from),
      host.journal().lines().end());
  EXPECT_EQ(lines, (std::vector<std::string>{"open_file_from_bundle nothing.lua -> missing",
                                             "open_file_from_bundle x.lua"}));
}

TEST(SimHostTest, LinesMadeOfPartsReadAsTheirTextAndReuseTheirStorage) {
  struct Row {
    const char* name;
    std::function<void(Journal&)> add;
    const char* line;
  };
  const Row rows[] = {
      {"texts and characters",
       [](Journal& j) {
         j.add_parts("npc ", std::string("valka"), ": ", std::string_view("x"), ';');
       },
       "npc valka: x;"},
      {"numbers as the scripts write them",
       [](Journal& j) { j.add_parts(Num{1.5}, " ", Num{-21}, " ", Num{1e21}); }, "1.5 -21 1e+21"},
      {"whole numbers as std::to_string writes them",
       [](Journal& j) {
         // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the exact digits prove
         // that integers are not converted through one.
         j.add_parts(std::int64_t{-5}, "..", std::int64_t{9007199254740993}, " ", std::size_t{3});
       },
       "-5..9007199254740993 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row is written twice, once into a journal that keeps its lines and once into one that
    // streams them, because both paths must produce the same text.
    Journal kept;
    row.add(kept);
    ASSERT_EQ(kept.lines().size(), 1u);
    EXPECT_EQ(kept.lines()[0], row.line);
    Journal streamed;
    std::vector<std::string> out;
    streamed.stream_to([&out](const std::string& line) { out.push_back(line); });
    row.add(streamed);
    EXPECT_EQ(out, std::vector<std::string>{row.line});
  }
  // A cleared journal's lines lend their storage to the next ones.
  Journal j;
  // Long enough to need heap storage. A short string could sit inside the string object itself,
  // and its address would then say nothing about a reused buffer.
  const std::string long_line(200, 'x');
  j.add(long_line);
  const char* storage = j.lines()[0].data();
  j.clear();
  EXPECT_TRUE(j.lines().empty());
  j.add_parts("short");
  ASSERT_EQ(j.lines().size(), 1u);
  EXPECT_EQ(j.lines()[0], "short");
  // Same address, so the short line was written into the long line's buffer. The saved pointer is
  // only compared, never read through.
  EXPECT_EQ(j.lines()[0].data(), storage);
}

TEST(SimHostTest, SplinesNoLongerHeldAreHandedOutAgainCleared) {
  SimConfig config;
  SimHost host(config);
  auto& cclasses = host.cclasses();
  auto first = cclasses.new_3d_spline();
  // Filled and baked first, so that the checks at the end can tell a cleared spline from one
  // handed back with its old state.
  ASSERT_TRUE(first->append_data_stream("<spline><point pos='1;2;3' /></spline>"));
  ASSERT_TRUE(first->bake());
  // Held: a new one.
  auto second = cclasses.new_3d_spline();
  EXPECT_NE(first, second);
  // A raw pointer does not keep the spline held. Once first is reset nothing else holds it, while
  // second is still in use and may not be handed out.
  auto* released = first.get();
  first.reset();
  auto again = std::dynamic_pointer_cast<SimSpline>(cclasses.new_3d_spline());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again.get(), released);
  EXPECT_TRUE(again->points().empty());
  EXPECT_FALSE(again->baked());
}

TEST(SimHostTest, TracksParseIntoTheGivenPointsOrLeaveThemAsTheyWere) {
  struct Row {
    const char* name;
    std::string text;
    bool ok;
    std::size_t points;
  };
  const Row rows[] = {
      {"two points", "<point pos='1;2;3' /><point pos='4;5;6' />", true, 3},
      {"no point", "<spline />", false, 1},
      {"a bad point after a good one", "<point pos='1;2;3' /><point pos='4;x;6' />", false, 1},
      {"unterminated", "<point pos='1;2;3", false, 1},
      {"a long point text", "<point pos='" + std::string(200, ' ') + "7;8;9' />", true, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The one point already present is counted in each row's expected size: two parsed points give
    // 3, and a failed parse gives 1. The third row shows that a good point read before a bad one
    // is not left behind.
    std::vector<Point3> points{{0, 0, 0}};
    EXPECT_EQ(parse_track_into(row.text, points), row.ok);
    EXPECT_EQ(points.size(), row.points);
    EXPECT_EQ(points.front(), (Point3{0, 0, 0}));
    if (row.ok) {
      // parse_track returns only the parsed points, hence the extra one for the point that was
      // there before.
      EXPECT_EQ(parse_track(row.text)->size() + 1, row.points);
    }
  }
}

// The layer reaches each service through the host's interfaces: what it does
// there lands in the members the host shows, as one state.
TEST(SimHostTest, EachServiceWorksOnTheMembersTheHostShows) {
  SimConfig config;
  // An outcome of 0 ticks answers inside schedule, so the order can be checked without a tick.
  config.host.commands["tolv_create_npc_with_order_command"] = {CommandOutcome::Result::complete,
                                                                0};
  config.host.runtime.ranch_milestone_controller = true;
  SimHost host(config);

  // The server's orders change before the command's own callbacks run.
  const script::Value args[] = {script::Value("farmer")};
  auto create = host.cclasses().new_command("tolv_create_npc_with_order_command", args);
  // Starts at -1 so that a callback that never ran differs from one that ran and saw no orders.
  std::int64_t orders_seen = -1;
  create->append_complete_callback(script::Function([&](script::Args) {
    orders_seen = host.native().npc_orders().get_npc()->length();
    return script::Value();
  }));
  host.framework().cmd_processor().schedule(create, 0);
  EXPECT_EQ(orders_seen, 1);
  EXPECT_TRUE(host.npc_world().npc().orders.contains("farmer"));
  // Addresses are compared here and for the camera below: the interface must return the very
  // member the host shows, not a second object with equal state.
  EXPECT_EQ(&host.framework().npc_framework(), &host.npc_world().framework());

  // A camera path of the country view moves the field camera that the scene
  // view and the camera controller answer for.
  auto frame = host.cclasses().new_camera_data_frame();
  ASSERT_NE(frame, nullptr);
  host.framework().country_view().play_camera_animation_by_frames({{3, frame}}, script::Function());
  EXPECT_TRUE(host.camera().playing());
  // The scene view reports its scroll as unfinished because the path is playing on the camera it
  // follows.
  EXPECT_FALSE(host.framework().scene_view().scroll_complete());
  EXPECT_EQ(&host.cclasses().kel_camera_controller_base(), &host.camera());

  // The ranch milestone goes on the visitor world's field.
  auto milestone = host.ranch_milestone_controller()->create_ranch_milestone();
  ASSERT_NE(milestone, nullptr);
  EXPECT_EQ(host.field_native().find_interactive_object("ranch_milestone"), milestone);
  EXPECT_EQ(host.world().objects.find("ranch_milestone"), milestone);

  // Objects, preferences and bundles go to the loading and field services.
  auto sound = host.cclasses().new_sound_object();
  ASSERT_EQ(host.world().objects.sound_objects().size(), 1u);
  EXPECT_EQ(host.world().objects.sound_objects().front(), sound);
  host.framework().preferences().set_int("tutorial", "stage", 4);
  EXPECT_EQ(host.preferences()["tutorial"]["stage"].as_number(), 4.0);
  host.framework().add_external_bundle("http://cdn/fields.zip", "fields.zip",
                                       host::kel::external_bundle_type::game_resources);
  host.framework().download_external_bundles(true);
  // Starting the download does not finish it within the same call.
  EXPECT_FALSE(host.framework().is_external_bundles_completed());
}

// The server's side of the ranch deal: a completed accept starts the order,
// which ends `duration` server seconds later; a failed one leaves it as it was.
TEST(SimHostTest, ACompletedRanchAcceptStartsTheOrder) {
  struct Row {
    const char* name;
    CommandOutcome::Result result;
    double end_time;
  };
  const Row rows[] = {
      {"completed", CommandOutcome::Result::complete, 1767225600 + 2 + 30},
      {"failed", CommandOutcome::Result::fail, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SimConfig config;
    config.host.commands["tolv_ranch_npc_accept_command"] = {row.result, 0};
    // Creates the order with only its duration set; the end time stays 0 until an accept
    // completes, which is what the failed row expects.
    config.host.npc.orders["valka"].duration = 30;
    SimHost host(config);
    // Run before the command so that elapsed time counts: 50 ticks of 50 ms make 2.5 s, of which
    // the end time takes the 2 whole seconds and then adds the duration of 30.
    for (int i = 0; i < 50; ++i) host.begin_tick();  // 2.5 s of host time
    auto ids = script::Table::make();
    ids->push(script::Value(12.0));
    const script::Value args[] = {script::Value("valka"), script::Value(ids), script::Value(1.0)};
    host.framework().cmd_processor().schedule(
        host.cclasses().new_command("tolv_ranch_npc_accept_command", args), 0);
    EXPECT_EQ(host.native().npc_orders().get_end_time_for_npc()->get_number("valka"), row.end_time);
    // One order in both rows: accepting changes the existing order instead of adding another, and
    // a failure does not remove it.
    EXPECT_EQ(host.native().npc_orders().get_npc()->length(), 1);
  }
}

}  // namespace
}  // namespace moravale::sim
