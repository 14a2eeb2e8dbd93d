// `cinema_logic`: the reward-video logic. It lists the videos of the
// host's cinema configuration that the player may watch, tells new ones
// from those the cinema dialog listed last (the seen list, kept in the
// preferences "cinema"/"gui_proposed_videos"), decides whether a watch earns
// its reward now, and announces the cinema with a character's bubble whose
// tap starts restoring the cinema building (`restore_cinema`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/services/reward_videos.h"
#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// The pieces of `text` between commas; empty pieces are dropped.
std::vector<std::string> split_video_keys(std::string_view text);

class CinemaLogic final : public script::Object, public services::RewardVideos {
 public:
  explicit CinemaLogic(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "cinema_logic"; }

  bool have_new_videos() override;
  int get_available_videos_amount() override;
  std::optional<std::vector<services::ListedVideo>> get_available_videos(bool need_cache) override;
  bool is_video_cooldown_ready(std::string_view video_key) override;
  void show_cinema_announce_dlg() override;

  // The restore tap on the field's first "cinema_buildsite".
  void restore_cinema();

  // The seen list as it stands (loaded on the first listing of the run).
  const std::vector<std::string>& cached_videos() const { return cached_videos_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

  void load_seen_list();
  void set_seen_list(std::vector<std::string> keys);
  // The configuration's videos when listing may go on; null otherwise.
  const std::vector<host::CinemaVideoEntry>* listable_source();
  script::Task<> announce(std::string text, std::string model);

  core::Layer& layer_;
  bool first_request_ = true;
  std::vector<std::string> cached_videos_;
  KeySet seen_;
  std::vector<script::ThreadHandle> announcements_;
};

void register_cinema_logic(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
