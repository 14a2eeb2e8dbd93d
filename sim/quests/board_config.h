// What the simulated host is set up with for the order board: its nine
// slots as the server holds them, the levels that unlock slots, the send
// process, the bonuses, the remembered slot, how long the server takes to
// answer a cancel or a speed-up, the player's experience, and the dodo
// carrier (also what the farm visitors wait for at the crossing).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"
#include "sim/quests/board_tutorial_config.h"

namespace moravale::sim {

// One slot's order as the server holds it. `items` and `rewards` are the
// host's records as given (a list of {type id, count}; a map of "coins",
// "exp" and a crystal type name), so a scenario can hand over faulty ones.
struct BoardSlotConfig {
  // Negative: the slot holds no order.
  double id = -1;
  script::Value items;
  script::Value rewards;
  std::string name;
  std::string picture;
  double preset = -1;
  bool exists = true;
  bool pending = false;
  bool started = false;
  // A slot cancelled from the start: its cooldown runs from the first tick.
  bool cancelled = false;
  // Seconds of cooldown after a cancel.
  double cancel_cooldown = 60;
  double speedup_cost = 5;
  // What the slot holds after a paid speed-up; nothing: it is empty then.
  std::shared_ptr<BoardSlotConfig> next;
};

struct BoardConfig {
  // Up to nine slots, slot 0 first; missing slots are empty.
  std::vector<BoardSlotConfig> slots;
  // The level the board needs for 1, 2, ... orders; missing counts need 1.
  std::vector<double> need_level;
  // Seconds until the send process is over; 0: it is.
  double send_process_end = 0;
  bool bonuses_collected = true;
  // The slot the host hands back as the start slot; -1 for none.
  double start_select_idx = -1;
  bool opened_before = false;
  // Ticks until a cancel or a speed-up request has been carried out.
  int cancel_ticks = 2;
  int speedup_ticks = 2;
  // Whether the model offers `get_order_customer_image`.
  bool customer_image = true;
  double exp = 0;
  double next_level_exp = 1000;
  // The carrier: nothing means the field has none; else whether it stands
  // at its station.
  std::optional<bool> wagon_on_station;
  // Seconds the carrier is away after `send_order`.
  double delivery_seconds = 30;
  // Whether the carrier offers `get_remaining_delivery_time`.
  bool remaining_time = true;
  // The board's tutorial side.
  StagesBoardConfig tutorial;
};

}  // namespace moravale::sim
