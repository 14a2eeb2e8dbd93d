/*
 * Exercises the listener hub with recording listeners that append "name.callback" to a shared log,
 * so one comparison checks both who was called and in what order. The cases cover filtering by
 * declared callbacks, removal of a listener registered twice, and registration from inside a
 * running walk.
 */
#include "runtime/game_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace moravale::runtime {
namespace {

// Overrides both callbacks whatever `has` says, so a call the hub should have filtered out would
// show up in the log. The log is held by reference and must outlive the recorder.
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
  auto a = std::make_shared<Recorder>("a", Callbacks{Callback::process}, log);
  auto b = std::make_shared<Recorder>("b", Callbacks{Callback::on_field_reset}, log);
  auto c = std::make_shared<Recorder>("c", Callbacks{Callback::process, Callback::on_field_reset}, log);
  hub.add_listener(a);
  hub.add_listener(nullptr);
  hub.add_listener(b);
  hub.add_listener(c);
  EXPECT_EQ(hub.listeners().size(), 3u) << "an absent listener adds nothing";
  hub.process_game_logic();
  hub.fan_out(Callback::on_field_reset, [](Listener& l) { l.on_field_reset(); });
  // b is missing from the process walk and a from the reset walk; c, registered last, comes last
  // in both.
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
  // The first walk logs a, b, a because a was registered twice. One removal takes out both
  // entries, so the second walk adds only b.
  EXPECT_EQ(log, (std::vector<std::string>{"a.process", "b.process", "a.process", "b.process"}));
  EXPECT_EQ(hub.listeners().size(), 1u);
}

TEST(GameControllerTest, AListenerAddedDuringTheWalkIsCalledToo) {
  std::vector<std::string> log;
  GameController hub;
  auto late = std::make_shared<Recorder>("late", Callbacks{Callback::process}, log);
  // Registers `late` from inside its own `process`, while the hub is still walking the process
  // list.
  struct Adder : Listener {
    GameController& hub;
    std::shared_ptr<Listener> late;
    bool added = false;
    Adder(GameController& h, std::shared_ptr<Listener> l) : hub(h), late(std::move(l)) {}
    std::string_view class_name() const override { return "adder"; }
    Callbacks callbacks() const override { return {Callback::process}; }
    void process() override {
      // The flag limits this to one registration, however often `process` runs.
      if (!added) hub.add_listener(late);
      added = true;
    }
  };
  // Enough listeners that the per-callback list reallocates when one is added.
  for (int i = 0; i < 3; ++i) {
    hub.add_listener(std::make_shared<Recorder>("r" + std::to_string(i),
                                                Callbacks{Callback::process}, log));
  }
  hub.add_listener(std::make_shared<Adder>(hub, late));
  hub.process_game_logic();
  // The adder logs nothing itself, so the log reads r0, r1, r2, late. A walk that fixed its length
  // beforehand would end with r2.
  EXPECT_EQ(log.back(), "late.process");
}

}  // namespace
}  // namespace moravale::runtime
