/*
 * Runs ScriptedNpc against the simulated host, with characters made or extended by Kit. Time moves
 * when a test ticks the simulation, taps come from the simulated field, and results are read from
 * the character, the gate and the log lines. Waits run as script threads whose handle the test
 * holds, so a test can also drop one halfway.
 */
#include "tutorial/kit_npc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/script/error.h"
#include "sim/npc_world.h"
#include "testing/sim_layer_test.h"
#include "tutorial/kit.h"

namespace moravale::tutorial {
namespace {

using script::Table;
using script::TableRef;
using script::Value;
using ::testing::ElementsAre;

// The permission gate as the processor keeps it, recording every write.
class FakeGate final : public KitContext {
 public:
  void set_allowed_npc(std::string_view type, bool allowed) override {
    allowed_npc[std::string(type)] = allowed;
    // The map keeps the last state per type, while this list keeps the order, which shows that a
    // wait opened and closed the gate once each.
    writes.push_back(std::string(type) + (allowed ? " true" : " false"));
  }
  std::map<std::string, bool> allowed_npc;
  std::vector<std::string> writes;
};

// One step that plays `animation` once (1 s in the simulated host).
TableRef steps(const char* animation) {
  auto anim = Table::make();
  anim->set("name", Value(animation));
  auto step = Table::make();
  step->set("animation", Value(anim));
  auto list = Table::make();
  list->push(Value(step));
  return list;
}

// Each name becomes a one-step list that plays an animation of the same name: actions({"show"})
// gives a table with type "garrow" and show = {{animation = {name = "show"}}}.
TableRef actions(std::initializer_list<const char*> names) {
  auto t = Table::make();
  t->set("type", Value("garrow"));
  for (const char* n : names) t->set(n, Value(steps(n)));
  return t;
}

class KitNpcTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    auto info = Table::make();
    info->set("model_path", Value("garrow_model"));
    config.host.object_infos["garrow"] = Value(info);
    // An info without a model path, so that creation gets past the info lookup and fails on the
    // model.
    config.host.object_infos["nomodel"] = Value(Table::make());
    start();
    // The kit is built on a layer, so it comes after start().
    kit_ = std::make_unique<Kit>(layer());
  }
  Kit& kit() { return *kit_; }
  std::shared_ptr<ScriptedNpc> make(TableRef data = actions({"show", "idle", "move_in",
                                                             "move_out"})) {
    return kit().create_npc({"garrow", std::nullopt, std::move(data)});
  }
  sim::SimNpcObject* sim_npc() { return host().npc_world().find_npc("garrow"); }
  // Runs `task` as a script thread; the handle owns it.
  script::ThreadHandle run(script::Task<bool> task, bool* finished) {
    // Task and flag are passed as parameters, which the coroutine frame keeps. Captures would
    // belong to the temporary lambda, which is gone when this statement ends.
    return host().scripting_server().start_thread(
        [](script::Task<bool> t, bool* done) -> script::Task<> {
          // The flag is set after a normal end of the task; a dropped thread leaves it false.
          co_await std::move(t);
          *done = true;
        }(std::move(task), finished));
  }

 private:
  std::unique_ptr<Kit> kit_;
};

TEST_F(KitNpcTest, CreatePlacesTheCharacterWithItsInfoModel) {
  auto npc = make();
  ASSERT_TRUE(npc);
  EXPECT_EQ(npc->model(), "garrow_model");
  EXPECT_EQ(npc->npc_type(), "garrow");
  ASSERT_NE(sim_npc(), nullptr) << "the host object is on the field";
  EXPECT_FALSE(npc->action);
  EXPECT_FALSE(npc->action_complete);
}

TEST_F(KitNpcTest, ExtendedCharacterObjectPlaysTheKitsActions) {
  script::EnvRef env = script::Env::make(layer().globals_ref());
  // The script is loaded into an environment of its own over the layer's globals, so its create
  // function is read from there.
  layer().load_script("npc_base.lua", *env);
  auto creation = Table::make();
  creation->set("model", Value("quest_model"));
  creation->set("npc_type", Value("garrow"));
  const TableRef record =
      script::call(env->get("create_npc_base").as_function(), creation).as_table();
  auto npc = kit().extend_npc(record, {"garrow", "quest_guide", actions({"show"})});
  ASSERT_TRUE(npc);
  // Its registry had put it on the field.
  host().field_native().add_interactive_object(npc->object());
  // The model comes from the record, not from the "garrow" object info, which would give
  // "garrow_model".
  EXPECT_EQ(npc->model(), "quest_model");
  EXPECT_TRUE(npc->has_action("show"));
  EXPECT_FALSE(npc->has_action("move_out"));
  bool done = false;
  npc->do_action("show", [&] { done = true; });
  // Enough ticks to outlast the single one-second step.
  sim().ticks(25);
  EXPECT_TRUE(done);
  // Without a record there is nothing to extend, and the answer is null.
  EXPECT_FALSE(kit().extend_npc(nullptr, {"garrow", std::nullopt, actions({})}));
}

TEST_F(KitNpcTest, CreateWithoutInfoOrModelGivesNothing) {
  struct Row {
    const char* type;
    const char* log;
  };
  for (const Row& row : {Row{"unknown", "print tutorial create_npc: no object info for unknown"},
                         Row{"nomodel", "print tutorial create_npc: no model_path for nomodel"}}) {
    SCOPED_TRACE(row.type);
    EXPECT_FALSE(kit().create_npc({row.type, std::nullopt, actions({"show"})}));
    // The filter is the whole expected line, so this also proves it was logged once.
    EXPECT_THAT(lines(row.log), ElementsAre(row.log));
  }
  // An empty type raises an error, unlike an unknown one, which gives null.
  EXPECT_THROW(kit().create_npc({"", std::nullopt, actions({"show"})}), script::ScriptError);
}

TEST_F(KitNpcTest, RunningActionAskedAgainIsIgnored) {
  auto npc = make();
  int first = 0, second = 0;
  npc->do_action("show", [&] { ++first; });
  // Returns at the guard in do_action, before the serial moves, so the first completion stays
  // valid.
  npc->do_action("show", [&] { ++second; });
  EXPECT_EQ(npc->action_complete, false);
  sim().ticks(30);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "the ignored call's completion is neither run nor kept";
  EXPECT_EQ(npc->action_complete, true);
  // One start and one complete line: the second request did not restart the sequence.
  EXPECT_THAT(lines("print tutorial npc"),
              ElementsAre("print tutorial npc garrow action show start ",
                          "print tutorial npc garrow action show complete "));
  npc->do_action("show", [&] { ++second; });
  sim().ticks(30);
  EXPECT_EQ(second, 1) << "a finished action plays again";
}

TEST_F(KitNpcTest, AnotherActionTakesOverAndTheFirstCompletionNeverRuns) {
  auto npc = make();
  int show_done = 0, idle_done = 0;
  npc->do_action("show", [&] { ++show_done; });
  // Five ticks leave "show" still in the middle of its one-second step.
  sim().ticks(5);
  npc->do_action("idle", [&] { ++idle_done; });
  EXPECT_EQ(npc->action, "idle");
  // Long enough for both steps to have ended, so a zero count for "show" means its completion was
  // voided, not that it is late. It carries serial 1 while the character is at 2.
  sim().ticks(60);
  EXPECT_EQ(show_done, 0);
  EXPECT_EQ(idle_done, 1);
  EXPECT_EQ(npc->action_complete, true);
}

TEST_F(KitNpcTest, MoveInFadesInAndMoveOutFadesOut) {
  auto npc = make();
  npc->do_action("move_in");
  // do_action asks for this fade itself, whereas the fade-out below comes from the flag passed to
  // the sequence.
  EXPECT_THAT(lines("npc garrow_model: fade_in"), ElementsAre("npc garrow_model: fade_in 1200 ms"));
  sim().ticks(30);
  npc->do_action("move_out");
  sim().ticks(30);
  EXPECT_THAT(lines("npc garrow_model: fade_out"),
              ElementsAre("npc garrow_model: fade_out 1200 ms"));
}

TEST_F(KitNpcTest, ActionMissingFromTheTableRaises) {
  auto npc = make(actions({"show"}));
  // The failed call starts nothing, so the next one is still the character's first action.
  EXPECT_THROW(npc->do_action("danger"), script::ScriptError);
  npc->data = actions({"danger"});
  EXPECT_NO_THROW(npc->do_action("danger")) << "a replaced table is read by the next action";
}

TEST_F(KitNpcTest, WaitClickAllowsTheTypeOnlyWhileItWaitsAndRestoresTheTap) {
  struct Row {
    const char* name;
    bool with_gate;
    bool allowed_before;
  };
  for (const Row& row : {Row{"no context", false, false}, Row{"gate closed before", true, false},
                         Row{"gate open before", true, true}}) {
    SCOPED_TRACE(row.name);
    // A fresh host per row, so taps and callbacks of one row do not reach the next.
    start();
    // The kit is a temporary, gone at the end of this statement; the character has to work without
    // it.
    auto npc =
        std::make_unique<Kit>(layer())->create_npc({"garrow", std::nullopt, actions({"show"})});
    int own_taps = 0;
    npc->object()->set_click_callback(script::Function([&](script::Args) {
      ++own_taps;
      return Value();
    }));
    FakeGate gate;
    // Written straight into the map, so `writes` lists just what the wait does.
    if (row.allowed_before) gate.allowed_npc["garrow"] = true;
    bool finished = false;
    auto thread = run(npc->wait_click(row.with_gate ? &gate : nullptr), &finished);
    // Lets the thread run far enough to install its tap function and open the gate.
    sim().ticks(3);
    EXPECT_FALSE(finished);
    if (row.with_gate) {
      EXPECT_TRUE(gate.allowed_npc["garrow"]);
    }
    host().npc_world().tap("garrow");
    EXPECT_EQ(own_taps, 0) << "the wait's tap function takes the tap";
    // The tap sets a flag that the wait reads on its next resume, hence the ticks.
    sim().ticks(2);
    EXPECT_TRUE(finished);
    if (row.with_gate) {
      EXPECT_FALSE(gate.allowed_npc["garrow"]) << "closed after, whatever it was before";
      EXPECT_THAT(gate.writes, ElementsAre("garrow true", "garrow false"));
    } else {
      EXPECT_TRUE(gate.writes.empty());
    }
    host().npc_world().tap("garrow");
    EXPECT_EQ(own_taps, 1) << "the saved tap function is back";
  }
}

TEST_F(KitNpcTest, DroppedWaitRestoresTheTapAndTheGate) {
  auto npc = make();
  npc->object()->set_click_callback(script::Function([](script::Args) { return Value(); }));
  // Read back from the object, to compare against the very function the wait saves.
  const script::Function own = npc->object()->get_click_callback();
  FakeGate gate;
  bool finished = false;
  auto thread = run(npc->wait_click_with_bubble(&gate, {}), &finished);
  sim().ticks(2);
  EXPECT_NE(npc->object()->get_click_callback(), own);
  // Dropping the handle destroys the suspended coroutine, and its scope guard puts the callback
  // back and closes the gate.
  thread.reset();
  EXPECT_EQ(npc->object()->get_click_callback(), own);
  EXPECT_FALSE(gate.allowed_npc["garrow"]);
  EXPECT_FALSE(finished);
}

TEST_F(KitNpcTest, BubbleWaitCountsTapsOnlyWhileTheBubbleShows) {
  auto npc = make();
  bool finished = false;
  auto thread = run(npc->wait_click_with_bubble(nullptr, {}), &finished);
  sim().tick();
  // The bubble is tested at the moment of the tap, so this tap is lost and does not count once a
  // bubble appears.
  host().npc_world().tap("garrow");
  sim().ticks(2);
  EXPECT_FALSE(finished) << "no bubble, no tap";
  npc->object()->show_bubble("icon");
  host().npc_world().tap("garrow");
  sim().ticks(2);
  EXPECT_TRUE(finished);
}

TEST_F(KitNpcTest, BubbleWaitEndsOnItsStopTestAskedBeforeEachYield) {
  auto npc = make();
  int asked = 0;
  bool finished = false;
  // The test answers false on the first and second resume and true on the third, where the wait
  // ends. The count then stays at 3 though more ticks follow.
  auto thread = run(npc->wait_click_with_bubble(nullptr, [&] { return ++asked >= 3; }), &finished);
  sim().tick();
  EXPECT_EQ(asked, 1) << "asked before the first yield";
  sim().ticks(5);
  EXPECT_TRUE(finished);
  EXPECT_EQ(asked, 3);

  bool at_once = false;
  auto second = run(npc->wait_click_with_bubble(nullptr, [] { return true; }), &at_once);
  sim().tick();
  EXPECT_TRUE(at_once) << "a test already true ends the wait on its first resume";
}

TEST_F(KitNpcTest, CharacterGoneWhileItWaitsEndsTheWait) {
  auto npc = make();
  FakeGate gate;
  bool finished = false;
  auto thread = run(npc->wait_click(&gate), &finished);
  sim().ticks(2);
  npc->destroy();
  // The test lets go of its reference while the wait is suspended; the coroutine's own one keeps
  // the character alive until it has logged and closed the gate.
  npc.reset();
  sim().ticks(2);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(gate.allowed_npc["garrow"]);
  EXPECT_THAT(lines("print tutorial npc garrow wait_click"),
              ElementsAre("print tutorial npc garrow wait_click: character gone"));
}

TEST_F(KitNpcTest, IdleLoopWalksInTurnAfterWaitsOfFiveToTenSeconds) {
  auto npc = make(actions({"idle", "idle_move_1", "idle_move_2", "idle_move_3"}));
  npc->moving_for_wait(3, "bubble_icon");
  EXPECT_EQ(sim_npc()->bubble(), "bubble_icon");
  std::vector<std::string> walks;
  // The loop's first "idle" has already started at this point, so the first change seen is a walk.
  std::optional<std::string> last = npc->action;
  // The tick limit keeps the test from hanging if the loop stalls. "idle" comes between walks, so
  // each walk shows as a change of action.
  for (int i = 0; i < 2000 && walks.size() < 5; ++i) {
    sim().tick();
    if (npc->action == last) continue;
    last = npc->action;
    if (last && last->starts_with("idle_move_")) walks.push_back(*last);
  }
  EXPECT_THAT(walks, ElementsAre("idle_move_1", "idle_move_2", "idle_move_3", "idle_move_1",
                                 "idle_move_2"));
  for (const std::string& line : lines("npc garrow_model: queue wait (")) {
    // Parses the number after the opening bracket; stod stops at the first character that is not
    // part of it.
    const double ms = std::stod(line.substr(line.find('(') + 1));
    EXPECT_GE(ms, 5001);
    EXPECT_LE(ms, 10000);
  }
  // Without this the range checks above would pass on an empty list.
  EXPECT_FALSE(lines("npc garrow_model: queue wait (").empty());
}

TEST_F(KitNpcTest, IdleLoopNeedsAWalk) {
  auto npc = make(actions({"idle"}));
  npc->moving_for_wait(0, "icon");
  // Not even "idle" was started, though the table has it: the count is refused before the loop's
  // first step.
  EXPECT_FALSE(npc->action);
  EXPECT_THAT(lines("print tutorial npc garrow moving_for_wait"),
              ElementsAre("print tutorial npc garrow moving_for_wait: no walks"));
}

}  // namespace
}  // namespace moravale::tutorial
