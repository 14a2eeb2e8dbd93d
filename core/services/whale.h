// The delivery whale's shared record (`train` of `game.field`) as other
// subsystems use it.
#pragma once

#include <optional>

namespace moravale::services {

class Whale {
 public:
  virtual ~Whale() = default;
  // `npc_crossing`: true while a visitor is on the crossing of the whale's
  // track; the whale holds its departure while it is true.
  virtual void set_npc_crossing(bool crossing) = 0;
  virtual bool npc_crossing() const = 0;
  // `is_train_on_station`: true while the whale stands at its platform;
  // nothing when it has no object record.
  virtual std::optional<bool> is_train_on_station() = 0;
};

}  // namespace moravale::services
