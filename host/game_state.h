#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moravale::host {

// The game state the host hands to a local command (`state`): the player's
// country attributes and barn, changed on the device without the server.
class GameState {
 public:
  virtual ~GameState() = default;
  // The text of the country attribute `name`; nothing when it is not set.
  virtual std::optional<std::string> get_country_attr(std::string_view name) = 0;
  virtual void set_country_attr(std::string_view name, std::string_view text) = 0;
  // Whether the barn already holds items of `type_name`.
  virtual bool have_barn_item(std::string_view type_name) = 0;
  // Adds `quantity` (at least 1) to the barn entry of `type_name`, which
  // exists.
  virtual void append_barn_quantity(std::string_view type_name, int quantity) = 0;
  // Creates the barn entry of `type_name` with `quantity` (at least 1). The
  // host's second and fourth arguments, always empty, are left out.
  virtual void add_to_barn(std::string_view type_name, int quantity) = 0;
};

}  // namespace moravale::host
