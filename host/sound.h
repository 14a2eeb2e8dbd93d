#pragma once

#include <string_view>

namespace moravale::host {

// `framework.sound`: the host's sound effects.
class Sound {
 public:
  virtual ~Sound() = default;
  // Plays the sound sample `name` ("Level_Up") once; a name the host lacks
  // plays nothing.
  virtual void play_sample(std::string_view name) = 0;
};

}  // namespace moravale::host
