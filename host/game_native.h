#pragma once

#include <string_view>

namespace moravale::host {

// `game.native.statistics`: analytics.
class Statistics {
 public:
  virtual ~Statistics() = default;
  virtual void send_statistics_tutorial_connection_off(std::string_view stage,
                                                       std::string_view event) = 0;
};

// `game.native`: the game-state facade.
class GameNative {
 public:
  virtual ~GameNative() = default;
  virtual double get_server_time_sec() = 0;
  virtual double get_server_time_msec() = 0;
  virtual Statistics& statistics() = 0;
};

// `framework.game`: the running game's host object (may be missing).
class FrameworkGame {
 public:
  virtual ~FrameworkGame() = default;
  virtual bool is_tools_sale_active() = 0;
};

}  // namespace moravale::host
