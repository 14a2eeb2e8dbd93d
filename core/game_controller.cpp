/*
 * Keeps two views of the listeners in step: `listeners_` owns them in order, and the lists in
 * `by_callback_` point at them without owning. A removal moves ownership to `removed_` and blanks
 * the pointers, and the sweep drops both once no walk is running.
 */
#include "core/game_controller.h"

#include <algorithm>

namespace moravale::core {

std::string_view callback_name(Callback c) {
  switch (c) {
    case Callback::process:
      return "process";
    case Callback::on_field_reset:
      return "on_field_reset";
    case Callback::on_object_clicked:
      return "on_object_clicked";
    case Callback::on_object_added:
      return "on_object_added";
    case Callback::on_interactive_object_added:
      return "on_interactive_object_added";
    case Callback::on_room_changed:
      return "on_room_changed";
    case Callback::parse_game_state:
      return "parse_game_state";
    case Callback::parse_server_response:
      return "parse_server_response";
    case Callback::parse_server_response_end:
      return "parse_server_response_end";
    case Callback::on_update_clusters:
      return "on_update_clusters";
    case Callback::on_notification_received:
      return "on_notification_received";
  }
  // Reached only by a value outside the enumerators above.
  return "unknown";
}

void GameController::add_listener(const std::shared_ptr<Listener>& listener) {
  if (!listener) return;
  // Room for the start-up's listeners at once, instead of a regrowth per
  // doubling of each list.
  constexpr std::size_t kStartupListeners = 16;
  if (listeners_.capacity() == 0) listeners_.reserve(kStartupListeners);
  listeners_.push_back(listener);
  // Asked once, here: a listener whose set changes later stays in the lists it was given now.
  const Callbacks has = listener->callbacks();
  for (std::size_t c = 0; c < kCallbackCount; ++c) {
    if (!has.has(static_cast<Callback>(c))) continue;
    std::vector<Listener*>& list = by_callback_[c];
    if (list.capacity() == 0) list.reserve(kStartupListeners);
    list.push_back(listener.get());
  }
}

void GameController::remove_listener(const Listener* listener) {
  if (listener == nullptr) return;
  bool found = false;
  for (auto& l : listeners_) {
    if (l.get() != listener) continue;
    // Kept until the sweep: the listener may be the one being called now.
    removed_.push_back(std::move(l));
    found = true;
  }
  if (!found) return;
  // Moving an entry out left it null, so this closes the gaps.
  std::erase_if(listeners_, [](const auto& l) { return l == nullptr; });
  // Blanked, not erased, because walks go by index. With a, b, c and b removing itself at index 1,
  // erasing would move c to 1, and the walk would go on at 2 and miss it.
  for (auto& list : by_callback_) {
    std::replace_if(
        list.begin(), list.end(), [&](const Listener* l) { return l == listener; }, nullptr);
  }
  has_marks_ = true;
  // During a walk, end_of_walk sweeps instead, when the depth is back to 0.
  if (walk_depth_ == 0) sweep();
}

// The listeners in `gone` are released on return, when the hub's own lists are already in order,
// so a destructor may add or remove listeners.
void GameController::sweep() {
  has_marks_ = false;
  for (auto& list : by_callback_) std::erase(list, nullptr);
  // Moved out first: a listener's destructor may come back to the hub.
  std::vector<std::shared_ptr<Listener>> gone = std::move(removed_);
  removed_.clear();
}

}  // namespace moravale::core
