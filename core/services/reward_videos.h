// The reward videos (`cinema_logic` of `game`, also the global
// `game_cinema_logic`): which videos the player may watch in the cinema,
// which are new, and whether a watch earns the reward now. The host asks
// `have_new_videos`, `get_available_videos_amount` and
// `show_cinema_announce_dlg`; the cinema dialog the listing and readiness.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cinema.h"

namespace moravale::services {

// A video as the listing gives it.
struct ListedVideo {
  std::string video_key;
  std::shared_ptr<host::CinemaVideo> video_info;
  // Not in the list the cinema dialog was shown last.
  bool is_new = false;
};

class RewardVideos {
 public:
  virtual ~RewardVideos() = default;
  // True when a listable video is new. Leaves the seen list as it is.
  virtual bool have_new_videos() = 0;
  // The number of listable videos; 0 without a configuration.
  virtual int get_available_videos_amount() = 0;
  // The listable videos in the configuration's order; nothing when the
  // configuration, its video list or the watch records are missing or the
  // configuration's requirement fails. `need_cache` true (the dialog's
  // listing) makes the result's keys the seen list and stores it.
  virtual std::optional<std::vector<ListedVideo>> get_available_videos(bool need_cache) = 0;
  // True when watching the video now earns its reward: never watched, or
  // its cooldown has passed (strictly).
  virtual bool is_video_cooldown_ready(std::string_view video_key) = 0;
  // A character's bubble announcing the cinema, in a thread of its own;
  // the player's tap ends it with the restore tap on the build site.
  virtual void show_cinema_announce_dlg() = 0;
};

}  // namespace moravale::services
