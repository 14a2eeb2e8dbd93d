// The fixed load order of `vedurira_zirizev`: one row per module, carrying
// where its object goes in the registry and whether it listens on the hub.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>

#include "core/game.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::app {

// How a module is brought in: `load_script` into the global environment, or
// the module request, which keeps and answers the module's value.
enum class Load { script, request };
// Whether the module's object listens on the hub: registered after the whole
// order has loaded, in row order (`after_load`), or after those (`last`).
// Modules that register themselves while loading stand before both.
enum class Listen { none, after_load, last };
enum class Skip { never, marketing_build };

// Stores a module's object into its registry slot.
using Bind = void (*)(core::Game& game, const script::Value& object);

// The binding of a slot of `Game` or of `game.field`: the object, as the
// slot's type; the slot stays empty when the object is of another type.
template <class C, class M>
C slot_owner(M C::*);

template <auto Slot>
void bind_slot(core::Game& game, const script::Value& object) {
  using Owner = decltype(slot_owner(Slot));
  Owner* owner = nullptr;
  if constexpr (std::is_same_v<Owner, core::Field>) {
    owner = &game.field;
  } else {
    owner = &game;
  }
  using Ptr = std::remove_cvref_t<decltype(owner->*Slot)>;
  owner->*Slot = script::object_as<typename Ptr::element_type>(object);
}
template <auto Slot>
inline constexpr Bind bind = &bind_slot<Slot>;

struct LoadRow {
  Load how;
  std::string_view module;
  // For a script module, the global it defines its object under; for a
  // requested one, the global its value is also stored under. Empty: none.
  std::string_view global = {};
  Bind binding = nullptr;
  Listen listen = Listen::none;
  Skip skip = Skip::never;
};

std::span<const LoadRow> load_order();

// Runs the load order on `layer`, fills the registry, registers the
// listeners and sets the start-up values.
void load_in_order(core::Layer& layer);

}  // namespace moravale::app
