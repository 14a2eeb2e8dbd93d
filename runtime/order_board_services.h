// The order board's wagon (`dodo_orders` of `game.field`) as the farm
// visitors use it.
#pragma once

namespace moravale::runtime {

class OrderBoardWagon {
 public:
  virtual ~OrderBoardWagon() = default;
  // False while the wagon is away from its station.
  virtual bool is_wagon_on_station() = 0;
};

}  // namespace moravale::runtime
