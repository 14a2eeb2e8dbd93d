// What the simulated host is set up with for the reward videos: the cinema
// configuration (its requirement and videos, in the host map's order), the
// player's watch records, whether the platform has a video player and how
// many cinema build sites stand on the field.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

struct CinemaVideoConfig {
  std::string key;
  // The video's requirement record and its answer; absent: none.
  std::optional<bool> requires_met;
  // As the record holds it: any value.
  script::Value cooldown;
  // `get_rewards()`: a list, or nil for nothing.
  script::Value rewards;
  std::optional<std::string> video_title;
  std::optional<std::string> video_file_name;
  std::optional<std::string> preview_url;
  std::optional<std::string> video_url;
};

struct CinemaHostConfig {
  // Whether `cinema_config` exists (the scenario names a `cinema` section).
  bool config = false;
  std::optional<bool> requires_met;
  // `get_video_list()`; absent: it gives nothing.
  std::optional<std::vector<CinemaVideoConfig>> videos;
  // Whether `cinema_info` exists, and its watch records by video key.
  bool info = true;
  std::map<std::string, script::Value> watches;
  // The desktop build has no video player.
  bool video_player = false;
  int buildsites = 1;
};

}  // namespace moravale::sim
