#pragma once

namespace moravale::host {

// `game.native.rights_manager`: what the player's account may do (the host
// may have no record).
class RightsManager {
 public:
  virtual ~RightsManager() = default;
  // True when the player may use the social mechanics (real friends).
  virtual bool can_use_social_mechanics() = 0;
};

}  // namespace moravale::host
