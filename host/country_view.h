#pragma once

#include <string_view>

namespace moravale::host {

// `framework.country_view`: the reward display and camera of the field.
class CountryView {
 public:
  virtual ~CountryView() = default;
  // The amount of a currency ("gold", "coins") the player holds, as shown.
  virtual double get_value_reward(std::string_view name) = 0;
};

}  // namespace moravale::host
