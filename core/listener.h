// A game listener: an object registered on the listener hub. It implements
// any subset of the callbacks and reports which, so the hub calls it only for
// those it has.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/script/value.h"

namespace moravale::core {

enum class Callback : std::uint8_t {
  process,
  on_field_reset,
  on_object_clicked,
  on_object_added,
  on_interactive_object_added,
  on_room_changed,
  parse_game_state,
  parse_server_response,
  parse_server_response_end,
  on_update_clusters,
  on_notification_received,
};
inline constexpr std::size_t kCallbackCount = 11;

// A set of callbacks, as bits.
class Callbacks {
 public:
  constexpr Callbacks() = default;
  constexpr Callbacks(std::initializer_list<Callback> list) {
    for (Callback c : list) bits_ |= bit(c);
  }
  constexpr bool has(Callback c) const { return (bits_ & bit(c)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }

 private:
  static constexpr std::uint16_t bit(Callback c) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(c));
  }
  std::uint16_t bits_ = 0;
};

std::string_view callback_name(Callback c);

// Every callback has an empty default; `callbacks()` names the ones the
// listener really implements. Results are never read.
class Listener : public script::Object {
 public:
  virtual Callbacks callbacks() const = 0;

  virtual void process() {}
  virtual void on_field_reset() {}
  virtual void on_object_clicked(const script::Value& /*object*/) {}
  virtual void on_object_added(const script::Value& /*object*/) {}
  virtual void on_interactive_object_added(const script::Value& /*object*/) {}
  virtual void on_room_changed(const script::Value& /*room_id*/) {}
  virtual void parse_game_state(const script::Value& /*state*/) {}
  virtual void parse_server_response(const script::Value& /*state*/) {}
  virtual void parse_server_response_end(const script::Value& /*state*/) {}
  virtual void on_update_clusters() {}
  virtual void on_notification_received(const script::Value& /*provider_id*/,
                                        const script::Value& /*event_id*/,
                                        const script::Value& /*value*/) {}
};

}  // namespace moravale::core
