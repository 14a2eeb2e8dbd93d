// The simulated reward-video host: the cinema configuration and watch
// records from the scenario (a completed `tolv_cinema_video_completed_command`
// records a watch at the server's time), the platform's video player,
// absent unless the scenario gives one, which reports what a step says
// (played, closed before it played, closed while playing), and the
// cinema's build sites on the field, which journal their restore tap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cinema.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimClock;

class SimCinema final : public host::CinemaServices,
                        public host::CinemaConfig,
                        public host::CinemaInfo,
                        public host::VideoPlayer,
                        public SimCommandServer {
 public:
  SimCinema(Journal& journal, HostConfig& config, const SimClock& clock);

  // --- host::CinemaServices
  host::CinemaConfig* cinema_config() override {
    return config_.shop.cinema.config ? this : nullptr;
  }
  host::CinemaInfo* cinema_info() override {
    return config_.shop.cinema.config && config_.shop.cinema.info ? this : nullptr;
  }
  host::VideoPlayer* video_player() override {
    return config_.shop.cinema.video_player ? this : nullptr;
  }
  std::vector<std::shared_ptr<host::RestoreSite>> get_restore_sites(std::string_view type) override;

  // --- host::CinemaConfig
  std::shared_ptr<host::CinemaRequirement> get_requires() override;
  const std::vector<host::CinemaVideoEntry>* get_video_list() override;

  // --- host::CinemaInfo
  script::TableRef get_video(std::string_view key) override;

  // --- host::VideoPlayer
  void play_video(std::string_view url,
                  const std::shared_ptr<host::VideoPlayerDelegate>& delegate) override;
  void close_video() override;
  void continue_video() override;

  // --- SimCommandServer: a completed report records the watch.
  void on_command_answer(const SimCommand& command, bool ok) override;

  // --- Simulation side.
  // The player reports "played", "closed_before" or "closed_while_playing"
  // to the delegate of the video it plays; false when none plays.
  bool report(std::string_view what);
  // The watch records change: each value replaces the record (nil removes it).
  void set_watches(const std::map<std::string, script::Value>& watches);
  // The videos were changed by the scenario: the list is rebuilt.
  void rebuild();

 private:
  Journal& journal_;
  HostConfig& config_;
  const SimClock& clock_;
  std::vector<host::CinemaVideoEntry> entries_;
  std::shared_ptr<host::VideoPlayerDelegate> playing_;
};

}  // namespace moravale::sim
