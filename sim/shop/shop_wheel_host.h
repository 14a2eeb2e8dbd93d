// The simulated fortune wheel's host side: the wheel record of the promotions object, changed by
// the generate and apply commands; the wheel control of the layout's "wheel_widget", which turns
// for some ticks once it knows where to stop; the tick counter and the wheel's analytics. Every
// call is journaled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/fortune_wheel.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;

// The wheel control: idle (swipeable or blocked), turning, or showing the
// prize on which it stopped.
class SimWheelControl final : public host::WheelControl {
 public:
  SimWheelControl(Journal& journal, const ShopWheelConfig& config)
      : journal_(journal), config_(config) {}
  void set_sector_count(int count) override;
  void set_current_sector(int sector) override;
  void set_dropdown_sector(int sector) override;
  void set_on_wheel_lounched(script::Function callback) override;
  void set_on_wheel_stoped(script::Function callback) override;
  void set_on_connection_error(script::Function callback) override;
  void reset_state() override;
  void block_wheel() override;
  void rotating_simulate() override;
  void reset() override;
  bool state_is_show_prize() override { return state_ == State::show_prize; }

  // The player swipes the wheel: a spin starts when it is swipeable and
  // idle. False (journaled) otherwise.
  bool swipe();
  // The control reports a connection error.
  void connection_error();
  // One tick of a turning wheel; it stops once it has turned `spin_ticks`
  // ticks with a drop-down sector.
  void advance();
  bool turning() const { return state_ == State::turning; }

 private:
  enum class State { idle, turning, show_prize };
  void start_spin();

  Journal& journal_;
  const ShopWheelConfig& config_;
  State state_ = State::idle;
  bool swipeable_ = false;
  int ticks_to_stop_ = -1;
  script::Function on_launched_;
  script::Function on_stopped_;
  script::Function on_connection_error_;
};

class SimShopWheel final : public host::FortuneWheelHost,
                           public host::FortuneWheelInfo,
                           public SimCommandServer {
 public:
  SimShopWheel(Journal& journal, HostConfig& config, SimUi& ui)
      : journal_(journal), config_(config), ui_(ui) {}

  // --- host::FortuneWheelHost
  host::FortuneWheelInfo* get_fortune_wheel_info() override {
    return config_.shop.wheel.present ? this : nullptr;
  }
  std::shared_ptr<host::WheelControl> wheel_control(
      const std::shared_ptr<host::Widget>& widget) override;
  double get_gold() override { return config_.rewards["gold"]; }
  double tick_count_msec() override;
  void send_statistics_ext(std::string_view category, std::string_view source,
                           std::string_view detail, std::string_view type, double count,
                           std::string_view tag) override;

  // --- host::FortuneWheelInfo
  script::TableRef get_prizes() override;
  script::TableRef get_cost() override;
  double prize_slot_id() override { return config_.shop.wheel.prize_slot_id; }
  bool ready() override { return config_.shop.wheel.ready; }
  std::optional<double> get_counter(std::string_view name) override;
  script::TableRef get_custom_reward(std::string_view name) override;

  // --- The server of the two wheel commands.
  void on_command_answer(const SimCommand& command, bool ok) override;

  // --- Simulation side.
  // The control of the wheel on screen; null when none was asked for.
  std::shared_ptr<SimWheelControl> control() const;
  // Lands due flights and turns the wheel; called once per tick.
  void advance();
  bool busy() const { return !control_widget_.expired() && turning(); }

 private:
  bool turning() const;
  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  std::weak_ptr<host::Widget> control_widget_;
  std::shared_ptr<SimWheelControl> control_;
  std::size_t draws_used_ = 0;
};

}  // namespace moravale::sim
