// What the reward-video logic and the cinema dialog need of the host: the
// cinema configuration and the player's watch records of the game-state
// facade, the platform's video player (absent in the desktop build) and the
// cinema's build site on the field. Records are read afresh at every call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// A requirement record of the configuration or of one video.
class CinemaRequirement {
 public:
  virtual ~CinemaRequirement() = default;
  // True when the player meets the requirement.
  virtual bool check_requires() = 0;
};

// One reward video of the configuration.
class CinemaVideo {
 public:
  virtual ~CinemaVideo() = default;
  // `requires`; null when the video has none.
  virtual std::shared_ptr<CinemaRequirement> requires_record() = 0;
  // `cooldown` as the record holds it (a number of seconds, or anything).
  virtual script::Value cooldown() = 0;
  // `get_rewards()`: entries with `type_name` and `min_quantity`; null for
  // nothing.
  virtual script::TableRef get_rewards() = 0;
  // `video_title`, `video_file_name`, `preview_url`, `video_url`; nothing
  // when the record lacks the text.
  virtual std::optional<std::string> text(std::string_view field) = 0;
};

// One entry of the configuration's video map: the key and its video.
struct CinemaVideoEntry {
  std::string key;
  std::shared_ptr<CinemaVideo> video;
};

// `cinema_config` of the game-state facade.
class CinemaConfig {
 public:
  virtual ~CinemaConfig() = default;
  // `get_requires()`; null for none.
  virtual std::shared_ptr<CinemaRequirement> get_requires() = 0;
  // `get_video_list()` in the order the host's map yields its entries; null
  // when it gives nothing. Valid until the configuration changes.
  virtual const std::vector<CinemaVideoEntry>* get_video_list() = 0;
};

// `cinema_info` of the game-state facade.
class CinemaInfo {
 public:
  virtual ~CinemaInfo() = default;
  // `get_video(key)`: the player's watch record (`watched_at`, server
  // seconds of the last completed watch); null when never watched.
  virtual script::TableRef get_video(std::string_view key) = 0;
};

// What the video player reports about a video it plays; exactly one call.
class VideoPlayerDelegate {
 public:
  virtual ~VideoPlayerDelegate() = default;
  virtual void on_video_played() = 0;
  virtual void on_close_before_played() = 0;
  virtual void on_close_while_playing() = 0;
};

// `video_player()` of the platform service.
class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  // Plays the video; the player keeps the delegate until it has reported.
  virtual void play_video(std::string_view url,
                          const std::shared_ptr<VideoPlayerDelegate>& delegate) = 0;
  virtual void close_video() = 0;
  virtual void continue_video() = 0;
};

// A field object that takes the restore tap (the cinema's build site).
class RestoreSite {
 public:
  virtual ~RestoreSite() = default;
  // Acts as the player's tap that starts restoring the building.
  virtual void make_restore_tap() = 0;
};

class CinemaServices {
 public:
  virtual ~CinemaServices() = default;
  // Null when the game state has none.
  virtual CinemaConfig* cinema_config() = 0;
  virtual CinemaInfo* cinema_info() = 0;
  // Null in the desktop build.
  virtual VideoPlayer* video_player() = 0;
  // `get_field():get_objects_by_type_name(type)` of the host game model, in
  // the field's order.
  virtual std::vector<std::shared_ptr<RestoreSite>> get_restore_sites(std::string_view type) = 0;
};

}  // namespace moravale::host
