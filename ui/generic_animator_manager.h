// `generic_animator_manager`: per widget tag, the generators of the default
// "in" and "out" animations that the table-driven widget animation reads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/log.h"
#include "host/script/value.h"

namespace moravale::ui {

class GenericAnimatorManager {
 public:
  explicit GenericAnimatorManager(host::Log& log) : log_(log) {}

  // Logs the call; an absent or empty tag stores nothing. Each generator is
  // stored under the tag only when given.
  void add_in_out_animation_generator(std::optional<std::string_view> widget_tag,
                                      const script::Function& animation_in_generator,
                                      const script::Function& animation_out_generator);

  std::map<std::string, script::Function, std::less<>> animation_in_generators;
  std::map<std::string, script::Function, std::less<>> animation_out_generators;

 private:
  host::Log& log_;
};

}  // namespace moravale::ui
