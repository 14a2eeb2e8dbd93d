// The palm speed-up stage `mora_tutorial_new_stage_8`: the guide asks to
// speed the growing palms up three times with the speed-up button of a
// palm's progress bubble, and counts the presses of this run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

inline constexpr std::string_view kStage8Module = "mora_tutorial_new_stage_8";

// `get_rhinoceros_palm_positions`: the palm points of the growing palms, in
// the field's order.
std::vector<host::Point> get_growing_palm_positions(tutorial::Ctx& ctx);

// The funnel key of the `count`th press: "step2_speedup_palm_1", ...
std::string speedup_step_key(int count);

// The run's hold on the "speedup_button": its action is replaced by one that
// runs the button's own action, counts the press, sends its funnel step and
// puts the own action back. A button that already carries this run's wrapper
// is left as it is, so one press never counts twice; `restore` (and the
// destructor, however the run ends) puts the own action back on a button
// still wrapped.
class SpeedupCounter {
 public:
  explicit SpeedupCounter(tutorial::Ctx& ctx);
  ~SpeedupCounter();
  SpeedupCounter(const SpeedupCounter&) = delete;
  SpeedupCounter& operator=(const SpeedupCounter&) = delete;

  void wrap(const std::shared_ptr<host::Widget>& button);
  void restore();
  // Presses counted in this run.
  int count() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

void register_stage_8(script::ModuleTable& table);

}  // namespace moravale::stages
