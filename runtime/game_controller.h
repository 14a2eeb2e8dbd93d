// The listener hub `game_controller` (module `mora_game_controller`): an
// ordered list of listeners and the fan-out that calls one callback on every
// listener that has it, in registration order. Errors are not caught: one
// raised by a listener ends the walk and reaches the host's call.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "runtime/listener.h"

namespace moravale::runtime {

class GameController {
 public:
  // Appends the listener; null adds nothing. No test for doubles.
  void add_listener(const std::shared_ptr<Listener>& listener);
  // Removes every entry that is this very listener.
  void remove_listener(const Listener* listener);
  const std::vector<std::shared_ptr<Listener>>& listeners() const { return listeners_; }

  // Called by the host once per game tick: `process` on each listener.
  void process_game_logic() {
    const auto& list = by_callback_[static_cast<std::size_t>(Callback::process)];
    // Indexed: a listener added during the walk is called too, as appending
    // to the list would do.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->process();
  }

  // Calls `fn(listener)` on every listener that has `callback`, in order.
  template <class Fn>
  void fan_out(Callback callback, Fn&& fn) {
    const auto& list = by_callback_[static_cast<std::size_t>(callback)];
    for (std::size_t i = 0; i < list.size(); ++i) fn(*list[i]);
  }

 private:
  void rebuild_index();
  std::vector<std::shared_ptr<Listener>> listeners_;
  // Per callback, the listeners that have it, in list order.
  std::array<std::vector<Listener*>, kCallbackCount> by_callback_;
};

}  // namespace moravale::runtime
