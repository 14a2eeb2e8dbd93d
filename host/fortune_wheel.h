// What the fortune wheel dialog needs of the host: the wheel record of the
// promotions object, the wheel control widget of its layout, the gold held,
// the millisecond tick counter and its analytics.
//
// Records come as tables whose fields may be missing:
// - prize map (`get_prizes`): slot index (a whole number) to a pair
//   {prize name, count};
// - cost (`get_cost`): a pair {currency, amount};
// - custom reward (`get_custom_reward`): `items` (the list of pairs
//   {type name, count} its `get_items()` answers) and `prize_got`.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// `get_fortune_wheel_info()` of the promotions object; read afresh at every
// use, as the commands change it.
class FortuneWheelInfo {
 public:
  virtual ~FortuneWheelInfo() = default;
  // The prize map; null when there is none.
  virtual script::TableRef get_prizes() = 0;
  // The price of the next spin; null when there is none.
  virtual script::TableRef get_cost() = 0;
  // The slot of the prize the server has drawn; negative while the wheel's
  // server data is missing.
  virtual double prize_slot_id() = 0;
  // True while a drawn prize has been paid for and not yet applied.
  virtual bool ready() = 0;
  // `get_counter(name).value`; nothing when there is no such counter.
  virtual std::optional<double> get_counter(std::string_view name) = 0;
  // The custom reward record of that name ("jack_pot"); null when none.
  virtual script::TableRef get_custom_reward(std::string_view name) = 0;
};

// The wheel control behind the layout's "wheel_widget": it draws and turns
// the wheel and reports through the callbacks the dialog gives it.
class WheelControl {
 public:
  virtual ~WheelControl() = default;
  virtual void set_sector_count(int count) = 0;
  // The sector (from 0) under the pointer.
  virtual void set_current_sector(int sector) = 0;
  // The sector (from 0) on which the running spin must stop.
  virtual void set_dropdown_sector(int sector) = 0;
  // A spin has started (a swipe or `rotating_simulate`).
  virtual void set_on_wheel_lounched(script::Function callback) = 0;
  // The spin has ended on the drop-down sector.
  virtual void set_on_wheel_stoped(script::Function callback) = 0;
  // The control reports a connection error.
  virtual void set_on_connection_error(script::Function callback) = 0;
  // The player may swipe the wheel.
  virtual void reset_state() = 0;
  // The player may not swipe it; `rotating_simulate` still starts a spin.
  virtual void block_wheel() = 0;
  // Starts a spin as if swiped.
  virtual void rotating_simulate() = 0;
  // Abandons the running spin.
  virtual void reset() = 0;
  // True while the stopped wheel shows its prize.
  virtual bool state_is_show_prize() = 0;
};

class FortuneWheelHost {
 public:
  virtual ~FortuneWheelHost() = default;
  // The wheel record of `get_promotions_ptr()`; null when there is none.
  virtual FortuneWheelInfo* get_fortune_wheel_info() = 0;
  // The wheel control that `widget` is; null for any other widget.
  virtual std::shared_ptr<WheelControl> wheel_control(const std::shared_ptr<Widget>& widget) = 0;
  // `get_gold()` of the game-state facade.
  virtual double get_gold() = 0;
  // `kstl_time_game.tick_count_msec`: a millisecond tick counter.
  virtual double tick_count_msec() = 0;
  // `statistics.send_statistics_ext(category, source, detail, type, count, tag)`.
  virtual void send_statistics_ext(std::string_view category, std::string_view source,
                                   std::string_view detail, std::string_view type, double count,
                                   std::string_view tag) = 0;
};

}  // namespace moravale::host
