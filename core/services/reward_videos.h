// The reward videos (`cinema_logic` of `game`, also the global
// `game_cinema_logic`) as other subsystems use them. No subsystem calls
// them yet; their operations join here as their callers arrive.
#pragma once

namespace moravale::services {

class RewardVideos {
 public:
  virtual ~RewardVideos() = default;
};

}  // namespace moravale::services
