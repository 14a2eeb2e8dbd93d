// What other subsystems ask of the tutorial (`tutorial` of `game`).
#pragma once

#include <string_view>

namespace moravale::services {

class Tutorial {
 public:
  virtual ~Tutorial() = default;
  // Whether a visitor of `type` may appear while the tutorial runs.
  virtual bool use_game_npc(std::string_view type) = 0;
};

}  // namespace moravale::services
