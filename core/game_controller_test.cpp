/*
 * Checks the listener hub through a log that the test listeners share: each callback appends a
 * line, so one comparison covers both who was called and in what order. The first tests hold their
 * own references to plain recorders. The later ones leave the hub as sole owner of listeners that
 * also log their destruction, which shows when a removed one is let go. Hooks run inside a
 * callback change the hub in the middle of a walk.
 */
#include "core/game_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace moravale::core {
namespace {

// Overrides both callbacks but declares only those in `has_`, so the log shows whether the hub
// goes by callbacks(). The log is held by reference and must outlive the recorder.
class Recorder : public Listener {
 public:
  Recorder(std::string name, Callbacks has, std::vector<std::string>& log)
      : name_(std::move(name)), has_(has), log_(log) {}
  std::string_view class_name() const override { return name_; }
  Callbacks callbacks() const override { return has_; }
  void process() override { log_.push_back(name_ + ".process"); }
  void on_field_reset() override { log_.push_back(name_ + ".on_field_reset"); }

 private:
  std::string name_;
  Callbacks has_;
  std::vector<std::string>& log_;
};

TEST(GameControllerTest, CallsOnlyListenersThatHaveTheCallbackInOrder) {
  std::vector<std::string> log;
  GameController hub;
  // Declares `process` only, so "a.on_field_reset" must not turn up although the method exists.
  auto a = std::make_shared<Recorder>("a", Callbacks{Callback::process}, log);
  auto b = std::make_shared<Recorder>("b", Callbacks{Callback::on_field_reset}, log);
  auto c =
      std::make_shared<Recorder>("c", Callbacks{Callback::process, Callback::on_field_reset}, log);
  hub.add_listener(a);
  hub.add_listener(nullptr);
  hub.add_listener(b);
  hub.add_listener(c);
  EXPECT_EQ(hub.listeners().size(), 3u) << "an absent listener adds nothing";
  hub.process_game_logic();
  hub.fan_out(Callback::on_field_reset, [](Listener& l) { l.on_field_reset(); });
  EXPECT_EQ(log, (std::vector<std::string>{"a.process", "c.process", "b.on_field_reset",
                                           "c.on_field_reset"}));
}

TEST(GameControllerTest, RemoveTakesOutEveryEntryOfThatListener) {
  std::vector<std::string> log;
  GameController hub;
  auto a = std::make_shared<Recorder>("a", Callbacks{Callback::process}, log);
  auto b = std::make_shared<Recorder>("b", Callbacks{Callback::process}, log);
  hub.add_listener(a);
  hub.add_listener(b);
  hub.add_listener(a);  // no test for doubles
  hub.process_game_logic();
  hub.remove_listener(a.get());
  hub.process_game_logic();
  // The first walk gives a, b, a; after the removal the second gives b alone, as both entries of a
  // have gone.
  EXPECT_EQ(log, (std::vector<std::string>{"a.process", "b.process", "a.process", "b.process"}));
  EXPECT_EQ(hub.listeners().size(), 1u);
}

TEST(GameControllerTest, AListenerAddedDuringTheWalkIsCalledToo) {
  std::vector<std::string> log;
  GameController hub;
  auto late = std::make_shared<Recorder>("late", Callbacks{Callback::process}, log);
  struct Adder : Listener {
    GameController& hub;
    std::shared_ptr<Listener> late;
    bool added = false;
    Adder(GameController& h, std::shared_ptr<Listener> l) : hub(h), late(std::move(l)) {}
    std::string_view class_name() const override { return "adder"; }
    Callbacks callbacks() const override { return {Callback::process}; }
    void process() override {
      // Adds `late` once only; a further walk would otherwise append it again.
      if (!added) hub.add_listener(late);
      added = true;
    }
  };
  // Enough listeners that the per-callback list reallocates when one is added.
  for (int i = 0; i < 3; ++i) {
    hub.add_listener(
        std::make_shared<Recorder>("r" + std::to_string(i), Callbacks{Callback::process}, log));
  }
  // Added last, at index 3, so `late` lands at index 4, past the end the list had when the walk
  // began. It is reached only because the walk reads the size again on each step.
  hub.add_listener(std::make_shared<Adder>(hub, late));
  hub.process_game_logic();
  EXPECT_EQ(log.back(), "late.process");
}

// A listener that logs its callbacks and its end, and runs what the test
// gives it after logging a callback (a copy, so that the hook may clear
// itself).
class Scripted : public Listener {
 public:
  Scripted(std::string name, Callbacks has, std::vector<std::string>& log)
      : name_(std::move(name)), has_(has), log_(log) {}
  // Writes to the log while being destroyed, so the log must still exist then.
  ~Scripted() override { log_.push_back("~" + name_); }
  std::string_view class_name() const override { return name_; }
  Callbacks callbacks() const override { return has_; }
  void process() override {
    log_.push_back(name_ + ".process");
    if (auto fn = then_process) fn();
  }
  void on_field_reset() override {
    log_.push_back(name_ + ".on_field_reset");
    if (auto fn = then_reset) fn();
  }

  std::function<void()> then_process;
  std::function<void()> then_reset;

 private:
  std::string name_;
  Callbacks has_;
  std::vector<std::string>& log_;
};

// A hub whose listeners it alone owns, so that a listener removed too early
// would be destroyed while it is being called.
class HubWalkTest : public ::testing::Test {
 protected:
  // The local reference ends on return, which leaves the hub as owner. The raw pointer is good
  // only until the hub lets the listener go.
  Scripted* add(std::string name, Callbacks has = {Callback::process}) {
    auto l = std::make_shared<Scripted>(std::move(name), has, log);
    hub.add_listener(l);
    return l.get();
  }
  // Clears the log first, so the result covers this walk alone, with any destruction it brings
  // about.
  std::vector<std::string> walk() {
    log.clear();
    hub.process_game_logic();
    return log;
  }

  // Declared before the hub, so it is destroyed after it: the listeners that die with the hub
  // still log their end.
  std::vector<std::string> log;
  GameController hub;
};

TEST_F(HubWalkTest, AListenerRemovedDuringAWalkIsNotCalledAfterAndLivesUntilTheWalkEnds) {
  enum class Target { itself, one_not_yet_called, one_already_called, a_doubled_one };
  struct Row {
    const char* name;
    Target target;
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  // `first` is the log of the walk in which b removes the target, `second` that of the next walk.
  // The "~" entry stands last in each first walk, since the target is destroyed only when the walk
  // has ended.
  const Row rows[] = {
      {"itself",
       Target::itself,
       {"a.process", "b.process", "c.process", "~b"},
       {"a.process", "c.process"}},
      {"one not yet called",
       Target::one_not_yet_called,
       {"a.process", "b.process", "~c"},
       {"a.process", "b.process"}},
      {"one already called",
       Target::one_already_called,
       {"a.process", "b.process", "c.process", "~a"},
       {"b.process", "c.process"}},
      {"every entry of a doubled one",
       Target::a_doubled_one,
       {"a.process", "b.process", "~c"},
       {"a.process", "b.process"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Destroys the listeners left from the previous row. Their "~" lines go into the log, and
    // walk() clears them before the first comparison.
    hub = GameController();
    Scripted* a = add("a");
    Scripted* b = add("b");
    Scripted* c = add("c");
    // The last listener is c, so the list becomes a, b, c, c. Both entries must go, which leaves
    // the two listeners expected below, and c is destroyed once.
    if (row.target == Target::a_doubled_one) hub.add_listener(hub.listeners().back());
    Scripted* target = row.target == Target::itself               ? b
                       : row.target == Target::one_already_called ? a
                                                                  : c;
    // The removal happens at b's turn, when a has been called and c has not. For the target
    // `itself`, b is removed while its own process() is running, so it must stay alive until that
    // returns.
    b->then_process = [this, b, target] {
      hub.remove_listener(target);
      b->then_process = nullptr;
    };
    EXPECT_EQ(walk(), row.first);
    EXPECT_EQ(hub.listeners().size(), 2u);
    EXPECT_EQ(walk(), row.second);
  }
}

TEST_F(HubWalkTest, AListenerAddedAndRemovedInOneWalkIsNeverCalled) {
  Scripted* a = add("a");
  add("b");
  a->then_process = [this, a] {
    // The hook's own reference ends with the hook. From there the hub alone keeps `late` alive, so
    // "~late" comes after "b.process" and not before it.
    auto late = std::make_shared<Scripted>("late", Callbacks{Callback::process}, log);
    hub.add_listener(late);
    // Blanks index 2 before the walk gets there, so `late` is passed over although the list has
    // grown.
    hub.remove_listener(late.get());
    a->then_process = nullptr;
  };
  EXPECT_EQ(walk(), (std::vector<std::string>{"a.process", "b.process", "~late"}));
  EXPECT_EQ(walk(), (std::vector<std::string>{"a.process", "b.process"}));
}

TEST_F(HubWalkTest, NestedWalksSkipARemovedListenerAndTheSweepWaitsForTheOutermost) {
  Scripted* a = add("a");
  Scripted* x = add("x", {Callback::on_field_reset});
  add("b");
  Scripted* c = add("c", {Callback::process, Callback::on_field_reset});
  // Starts a second walk, over x and c, inside the first. This hook is not cleared, so x is called
  // in the second outer walk too.
  a->then_process = [this] {
    hub.fan_out(Callback::on_field_reset, [](Listener& l) { l.on_field_reset(); });
  };
  x->then_reset = [this, x, c] {
    // Removes c at depth 2. The inner walk skips it and ends at depth 1, which sweeps nothing; the
    // outer one calls b, skips c as well, and sweeps at depth 0. Hence "~c" comes after
    // "b.process".
    hub.remove_listener(c);
    x->then_reset = nullptr;
  };
  EXPECT_EQ(walk(), (std::vector<std::string>{"a.process", "x.on_field_reset", "b.process", "~c"}));
  EXPECT_EQ(walk(), (std::vector<std::string>{"a.process", "x.on_field_reset", "b.process"}));
}

TEST_F(HubWalkTest, AWalkEndedByAnErrorStillSweeps) {
  add("a");
  Scripted* b = add("b");
  Scripted* c = add("c");
  b->then_process = [this, b, c] {
    // Cleared before the throw, as nothing after it would run and the next walk would throw again.
    b->then_process = nullptr;
    hub.remove_listener(c);
    throw std::runtime_error("listener error");
  };
  EXPECT_THROW(hub.process_game_logic(), std::runtime_error);
  // The walk stops at b, so c is never called, but it is still destroyed: the scope exit in
  // fan_out runs while the error passes through.
  EXPECT_EQ(log, (std::vector<std::string>{"a.process", "b.process", "~c"}));
  EXPECT_EQ(walk(), (std::vector<std::string>{"a.process", "b.process"}));
  log.clear();
  // Works only if the failed walk brought the depth back to 0; a depth left at 1 would put off the
  // sweep, and "~b" would be missing.
  hub.remove_listener(b);
  EXPECT_EQ(log, std::vector<std::string>{"~b"})
      << "outside a walk, a removal takes effect at once";
}

}  // namespace
}  // namespace moravale::core
