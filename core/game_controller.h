// The listener hub `game_controller` (module `mora_game_controller`): an
// ordered list of listeners and the fan-out that calls one callback on every
// listener that has it, in registration order. Errors are not caught: one
// raised by a listener ends the walk and reaches the host's call.
//
// A callback may add or remove listeners, itself included, and may start
// another walk. A listener added during a walk is called later in that walk,
// as appending to the list would do; one removed is not called again in it,
// nor in any walk it is nested in, and stays alive until the outermost walk
// has ended, when its slots are swept.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/listener.h"
#include "host/script/scope_exit.h"

namespace moravale::core {

class GameController {
 public:
  // Appends the listener; null adds nothing. No test for doubles.
  void add_listener(const std::shared_ptr<Listener>& listener);
  // Removes every entry that is this very listener.
  void remove_listener(const Listener* listener);
  // The listeners in order, without the ones removed.
  const std::vector<std::shared_ptr<Listener>>& listeners() const { return listeners_; }

  // Called by the host once per game tick: `process` on each listener.
  void process_game_logic() {
    fan_out(Callback::process, [](Listener& l) { l.process(); });
  }

  // Calls `fn(listener)` on every listener that has `callback`, in order.
  template <class Fn>
  void fan_out(Callback callback, Fn&& fn) {
    const auto& list = by_callback_[static_cast<std::size_t>(callback)];
    ++walk_depth_;
    script::ScopeExit end_walk([this] { end_of_walk(); });
    // Indexed, and the size read on every step: the list may grow meanwhile.
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (Listener* l = list[i]) fn(*l);
    }
  }

 private:
  void end_of_walk() {
    if (--walk_depth_ == 0 && has_marks_) sweep();
  }
  void sweep();

  std::vector<std::shared_ptr<Listener>> listeners_;
  // Per callback, the listeners that have it, in list order; null marks the
  // slot of one removed during a walk.
  std::array<std::vector<Listener*>, kCallbackCount> by_callback_;
  // Listeners removed during a walk, kept alive until it has ended.
  std::vector<std::shared_ptr<Listener>> removed_;
  int walk_depth_ = 0;
  bool has_marks_ = false;
};

}  // namespace moravale::core
