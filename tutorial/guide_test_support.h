// The fixture of the stage services, tool hints and guided routines tests: a
// simulated layer whose tutorial processor lends its services, field objects
// put on the simulated field, and coroutines run as script threads.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/layer.h"
#include "sim/tutorial_guide_host.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"
#include "tutorial/stage_services.h"

namespace moravale::tutorial::testing {

inline std::string text(const host::Point& p) {
  return "(" + script::number_to_text(p.x) + ", " + script::number_to_text(p.y) + ")";
}
inline std::string text(const host::Rect& r) {
  return "{" + script::number_to_text(r.x) + ", " + script::number_to_text(r.y) + ", " +
         script::number_to_text(r.w) + ", " + script::number_to_text(r.h) + "}";
}

class GuideTest : public moravale::testing::SimLayerTest {
 protected:
  // A field object, with a position when given.
  void object(double id, std::string type, double state,
              std::optional<host::Point> position = std::nullopt) {
    sim::FieldObjectDecl o;
    o.id = id;
    o.type_name = std::move(type);
    o.state = state;
    sim::edit_field_objects(config.host.npc.field_objects).push_back(o);
    if (position) config.host.tutorial_guide.positions[id] = *position;
  }
  void screen_rect(double id, host::Rect rect) {
    config.host.tutorial_kit.screen_rects[script::number_to_text(id)] = rect;
  }

  // Starts the layer with the processor's own stage selection off: the
  // tests run the services in threads of their own.
  void begin() {
    start();
    tutorial().set_disabled_by_settings(true);
  }

  // A run of the first stage, which waits for good, so the processor is
  // active with the stage's quest `quest` as its own; its selection stays off.
  void begin_stage_run(double quest) {
    config.host.tutorial.quests[quest].started = true;
    config.host.tutorial.quests[quest].active = true;
    config.host.tutorial.stages["mora_tutorial_new_stage_1"].steps.push_back(
        {"wait_event", script::Value("never")});
    begin();
    tutorial().start(1);
  }

  Processor& tutorial() {
    auto p = std::dynamic_pointer_cast<Processor>(layer().game().tutorial);
    EXPECT_TRUE(p);
    return *p;
  }
  StageServices& services() { return tutorial().services(); }

  // Runs `task` as a script thread; it starts on the next tick.
  void run(script::Task<> task) {
    done_ = false;
    thread_ =
        host().scripting_server().start_thread([](script::Task<> t, bool& done) -> script::Task<> {
          co_await std::move(t);
          done = true;
        }(std::move(task), done_));
  }
  template <class T>
  void run(script::Task<T> task, std::optional<T>& out) {
    done_ = false;
    thread_ = host().scripting_server().start_thread(
        [](script::Task<T> t, std::optional<T>& o, bool& done) -> script::Task<> {
          o = co_await std::move(t);
          done = true;
        }(std::move(task), out, done_));
  }
  bool done() const { return done_; }
  // Drops the running thread, as a reset of the run does.
  void drop() { thread_.reset(); }
  void fire(std::string_view event) {
    host().ui().dispatch([&] { host().framework().fire_quest_event(event, 1); });
  }

 private:
  script::ThreadHandle thread_;
  bool done_ = false;
};

}  // namespace moravale::tutorial::testing
