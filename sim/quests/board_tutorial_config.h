// What the simulated host is set up with for the board's tutorial side: the
// dodo's field object (its "arrow" placeholder, its model and when the
// model is ready), whether the view holds its messages back, and whether a
// level-up waits in the message queue under "m_next_level_checker".
#pragma once

#include <array>
#include <optional>

namespace moravale::sim {

struct StagesBoardConfig {
  // Whether the carrier has a field object.
  bool dodo_object = true;
  // The world position {x, y, z} of the placeholder "arrow" of the model
  // "dodo_orders"; nothing: the model lacks it.
  std::optional<std::array<double, 3>> dodo_arrow = std::array<double, 3>{4, 6, 2};
  // Whether the object has the model "dodo_orders", and whether it is ready.
  bool dodo_model = true;
  bool model_ready = true;
  // `show_message_locked` of the country view.
  bool message_locked = false;
  // A sent order's reward waits on the dodo (`is_order_bonuses_collected`
  // false) from the send until the player taps the dodo at its station.
  bool rewards = false;
  // The next-level check is queued: forcing it brings up the level-up.
  bool level_up_queued = true;
};

}  // namespace moravale::sim
