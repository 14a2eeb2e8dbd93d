/*
 * Keeps two views of the registered listeners in step: the owning list in registration order, and
 * one list of raw pointers per callback for the fan-out to walk. Adding extends both, while
 * removing shortens the owning list and then rebuilds the pointer lists from it.
 */
#include "runtime/game_controller.h"

#include <algorithm>

namespace moravale::runtime {

std::string_view callback_name(Callback c) {
  switch (c) {
    case Callback::process: return "process";
    case Callback::on_field_reset: return "on_field_reset";
    case Callback::on_object_clicked: return "on_object_clicked";
    case Callback::on_object_added: return "on_object_added";
    case Callback::on_interactive_object_added: return "on_interactive_object_added";
    case Callback::on_room_changed: return "on_room_changed";
    case Callback::parse_game_state: return "parse_game_state";
    case Callback::parse_server_response: return "parse_server_response";
    case Callback::parse_server_response_end: return "parse_server_response_end";
    case Callback::on_update_clusters: return "on_update_clusters";
    case Callback::on_notification_received: return "on_notification_received";
  }
  // Reached by a value outside the enumerators above, such as one cast from an integer.
  return "unknown";
}

void GameController::add_listener(const std::shared_ptr<Listener>& listener) {
  if (!listener) return;
  listeners_.push_back(listener);
  // The set is read here and again on each rebuild, so a later change in the listener's answer
  // goes unnoticed until some removal.
  const Callbacks has = listener->callbacks();
  for (std::size_t c = 0; c < kCallbackCount; ++c) {
    if (has.has(static_cast<Callback>(c))) by_callback_[c].push_back(listener.get());
  }
}

void GameController::remove_listener(const Listener* listener) {
  std::erase_if(listeners_, [&](const auto& l) { return l.get() == listener; });
  // Erasing may have dropped the last reference, so the raw pointers must be rebuilt before the
  // next walk.
  rebuild_index();
}

void GameController::rebuild_index() {
  for (auto& list : by_callback_) list.clear();
  for (const auto& l : listeners_) {
    const Callbacks has = l->callbacks();
    for (std::size_t c = 0; c < kCallbackCount; ++c) {
      if (has.has(static_cast<Callback>(c))) by_callback_[c].push_back(l.get());
    }
  }
}

}  // namespace moravale::runtime
