// The order board as other subsystems use it: its wagon (`dodo_orders` of
// `game.field`) and the board strategy (`orders_strategy` of `game`).
#pragma once

namespace moravale::services {

class OrderBoardWagon {
 public:
  virtual ~OrderBoardWagon() = default;
  // False while the wagon is away from its station.
  virtual bool is_wagon_on_station() = 0;
};

// The board strategy (module `ui_orders_strategy`). No subsystem calls it
// yet; its operations join here as their callers arrive.
class OrderBoard {
 public:
  virtual ~OrderBoard() = default;
};

}  // namespace moravale::services
