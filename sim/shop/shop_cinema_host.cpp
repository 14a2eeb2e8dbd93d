/*
 * Answers the reward-video host calls from `config_.shop.cinema` and journals what the game does
 * with them. The video entries are copies that `rebuild` makes, while the general requirement, the
 * watch records and the build-site count are read from the configuration on every call. Watch
 * records are written by `set_watches` and by an accepted command in `on_command_answer`, and
 * `get_video` reads them back. `play_video` keeps the delegate, and `report` later drives it in
 * the player's place.
 */
#include "sim/shop/shop_cinema_host.h"

#include <utility>

#include "sim/describe.h"
#include "sim/services.h"
#include "sim/sim_host.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

class SimRequirement final : public host::CinemaRequirement {
 public:
  explicit SimRequirement(bool met) : met_(met) {}
  bool check_requires() override { return met_; }

 private:
  bool met_;
};

class SimVideo final : public host::CinemaVideo {
 public:
  explicit SimVideo(CinemaVideoConfig config) : config_(std::move(config)) {
    // Without a configured answer the requirement stays null, which differs from a requirement
    // that answers false.
    if (config_.requires_met)
      requirement_ = std::make_shared<SimRequirement>(*config_.requires_met);
  }
  std::shared_ptr<host::CinemaRequirement> requires_record() override { return requirement_; }
  Value cooldown() override { return config_.cooldown; }
  TableRef get_rewards() override { return config_.rewards.as_table(); }
  std::optional<std::string> text(std::string_view field) override {
    if (field == "video_title") return config_.video_title;
    if (field == "video_file_name") return config_.video_file_name;
    if (field == "preview_url") return config_.preview_url;
    if (field == "video_url") return config_.video_url;
    // An unknown field name gives the same answer as a text that is not configured.
    return std::nullopt;
  }

 private:
  // An own copy, so a change to the configured videos shows only after `SimCinema::rebuild`.
  CinemaVideoConfig config_;
  std::shared_ptr<host::CinemaRequirement> requirement_;
};

class SimBuildSite final : public host::RestoreSite {
 public:
  SimBuildSite(Journal& journal, int index) : journal_(journal), index_(index) {}
  void make_restore_tap() override {
    journal_.add("field.cinema_buildsite_" + std::to_string(index_) + ".make_restore_tap");
  }

 private:
  Journal& journal_;
  int index_;
};

}  // namespace

SimCinema::SimCinema(Journal& journal, HostConfig& config, const SimClock& clock)
    : journal_(journal), config_(config), clock_(clock) {
  rebuild();
}

// Must run after each change of `config_.shop.cinema.videos`. It replaces the elements behind the
// pointer `get_video_list` gave out, so references into the old list end here.
void SimCinema::rebuild() {
  entries_.clear();
  if (!config_.shop.cinema.videos) return;
  for (const CinemaVideoConfig& v : *config_.shop.cinema.videos)
    entries_.push_back({v.key, std::make_shared<SimVideo>(v)});
}

std::vector<std::shared_ptr<host::RestoreSite>> SimCinema::get_restore_sites(
    std::string_view type) {
  std::vector<std::shared_ptr<host::RestoreSite>> out;
  // Sites count from 1: with `buildsites` 2 they journal as `cinema_buildsite_1` and
  // `cinema_buildsite_2`. Another type gives an empty list, which is journaled too.
  if (type == "cinema_buildsite")
    for (int i = 1; i <= config_.shop.cinema.buildsites; ++i)
      out.push_back(std::make_shared<SimBuildSite>(journal_, i));
  journal_.add("field.get_objects_by_type_name " + std::string(type) + " -> " +
               std::to_string(out.size()));
  return out;
}

std::shared_ptr<host::CinemaRequirement> SimCinema::get_requires() {
  const std::optional<bool>& met = config_.shop.cinema.requires_met;
  return met ? std::make_shared<SimRequirement>(*met) : nullptr;
}

const std::vector<host::CinemaVideoEntry>* SimCinema::get_video_list() {
  // Null means no list is configured; a configured list without videos gives a pointer to an empty
  // vector.
  return config_.shop.cinema.videos ? &entries_ : nullptr;
}

TableRef SimCinema::get_video(std::string_view key) {
  auto it = config_.shop.cinema.watches.find(std::string(key));
  return it == config_.shop.cinema.watches.end() ? nullptr : it->second.as_table();
}

void SimCinema::play_video(std::string_view url,
                           const std::shared_ptr<host::VideoPlayerDelegate>& delegate) {
  journal_.add("video_player.play_video " + std::string(url));
  // One delegate is held at a time: a second video replaces the first, whose delegate then gets no
  // report.
  playing_ = delegate;
}

void SimCinema::close_video() { journal_.add("video_player.close_video"); }

void SimCinema::continue_video() { journal_.add("video_player.continue_video"); }

// Text other than "played" and "closed_before" counts as closed while playing, so the caller must
// check the word first.
bool SimCinema::report(std::string_view what) {
  if (!playing_) return false;
  journal_.add("video_player reports " + std::string(what));
  // A video the player closed may go on (`continue_video`): the delegate
  // stays with the player until it reports the end.
  std::shared_ptr<host::VideoPlayerDelegate> delegate = playing_;
  if (what == "played") {
    // Cleared before the callback, so that a video started inside `on_video_played` keeps its new
    // delegate; the local copy keeps the old one alive during the call.
    playing_.reset();
    delegate->on_video_played();
  } else if (what == "closed_before") {
    delegate->on_close_before_played();
  } else {
    delegate->on_close_while_playing();
  }
  return true;
}

void SimCinema::set_watches(const std::map<std::string, Value>& watches) {
  // Keys that are not named keep their records, and erasing a key without a record does nothing
  // but is still journaled.
  for (const auto& [key, record] : watches) {
    if (record.is_nil()) {
      config_.shop.cinema.watches.erase(key);
    } else {
      config_.shop.cinema.watches[key] = record;
    }
    journal_.add("server: cinema watch " + key + " = " + describe(record));
  }
}

void SimCinema::on_command_answer(const SimCommand& command, bool ok) {
  if (!ok || command.class_name() != "tolv_cinema_video_completed_command") return;
  if (command.args().empty()) return;
  const std::optional<std::string_view> text = command.args()[0].as_string();
  if (!text) return;
  const std::optional<std::string> key{std::string(*text)};
  TableRef record = script::Table::make();
  record->set("watched_at", Value(server_time_sec(config_, clock_)));
  // The new table replaces the whole earlier record, so afterwards it holds `watched_at` alone.
  config_.shop.cinema.watches[*key] = Value(record);
  journal_.add("server: cinema watch " + *key + " recorded at " +
               script::number_to_text(server_time_sec(config_, clock_)));
}

}  // namespace moravale::sim
