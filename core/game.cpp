/*
 * Turns the host's field and game events into listener callbacks. Most entry points pass the hub a
 * Callback value, which selects the listeners, and a lambda, which makes the call; the two must
 * name the same callback, as nothing checks that they match. The walk is finished when fan_out
 * returns, so the lambdas can capture arguments by reference. An error raised by a listener leaves
 * the entry point at once and skips whatever follows the walk.
 */
#include "core/game.h"

#include "core/layer.h"

namespace moravale::core {

void Field::reset() {
  layer_.game_controller().fan_out(Callback::on_field_reset,
                                   [](Listener& l) { l.on_field_reset(); });
  // Looked up after the walk, so what counts is whether a chest exists once the listeners have
  // run.
  if (host::FriendChest* chest = layer_.host().friend_chest()) chest->reset_friend_chest();
}

void Field::on_object_clicked(const script::Value& object) {
  layer_.game_controller().fan_out(Callback::on_object_clicked,
                                   [&](Listener& l) { l.on_object_clicked(object); });
}

void Field::on_object_added(const script::Value& object) {
  layer_.game_controller().fan_out(Callback::on_object_added,
                                   [&](Listener& l) { l.on_object_added(object); });
}

void Field::on_interactive_object_added(const script::Value& object) {
  layer_.game_controller().fan_out(Callback::on_interactive_object_added,
                                   [&](Listener& l) { l.on_interactive_object_added(object); });
}

void Field::on_room_changed(const script::Value& room_id) {
  layer_.game_controller().fan_out(Callback::on_room_changed,
                                   [&](Listener& l) { l.on_room_changed(room_id); });
}

void Field::parse_game_state(const script::Value& state) {
  layer_.game_controller().fan_out(Callback::parse_game_state,
                                   [&](Listener& l) { l.parse_game_state(state); });
  // Comes after the walk, so the fences are updated when the listeners have already taken in the
  // new state.
  if (clusters) clusters->update_all_clusters();
}

// Does not touch `clusters` itself; only the listeners are told.
void Field::update_clusters() {
  layer_.game_controller().fan_out(Callback::on_update_clusters,
                                   [](Listener& l) { l.on_update_clusters(); });
}

void Field::on_data_collections_changed() {
  if (host::CollectionShop* shop = layer_.host().collection_shop()) {
    shop->on_data_collections_changed();
  }
}

// Uses the same callback as Field::parse_game_state, so a listener cannot tell which of the two
// called it. This one leaves the fences alone.
void Game::parse_game_state(const script::Value& state) {
  layer_.game_controller().fan_out(Callback::parse_game_state,
                                   [&](Listener& l) { l.parse_game_state(state); });
}

void Game::parse_server_response(const script::Value& state) {
  layer_.game_controller().fan_out(Callback::parse_server_response,
                                   [&](Listener& l) { l.parse_server_response(state); });
}

// A callback of its own, so a listener can have it without having parse_server_response. Nothing
// here ties the two together: their order is the caller's.
void Game::parse_server_response_end(const script::Value& state) {
  layer_.game_controller().fan_out(Callback::parse_server_response_end,
                                   [&](Listener& l) { l.parse_server_response_end(state); });
}

void Game::on_notification_received(const script::Value& provider_id, const script::Value& event_id,
                                    const script::Value& value) {
  layer_.game_controller().fan_out(Callback::on_notification_received, [&](Listener& l) {
    l.on_notification_received(provider_id, event_id, value);
  });
}

}  // namespace moravale::core
