// The delivery whale (module `whale_logic`, the game's variant of the base
// vehicle table `train`, whale/train_logic.h): the object on the farm that
// swims in to the platform, waits there while the player loads its boxes
// and swims out when it is sent. The host calls its entry points on
// `game.field.train`; the whale makes its 3D object on first need, plays its
// sequences along the track files, defers a sequence until the model has
// loaded, opens the loading dialog on a tap and drops its object on a field
// reset or when the player leaves the farm room. It carries no cargo
// models, and its departure waits for the visitors on the crossing as the
// base vehicle's does.
#pragma once

#include <memory>
#include <string_view>

#include "whale/train_logic.h"

namespace moravale::whale {

class Whale final : public Train {
 public:
  // Sets the base module's type names to "whale" and "".
  Whale(core::Layer& layer, LocomotiveData& offer);

  std::string_view class_name() const override { return "whale_logic"; }

  // Logs "run_send_train_command" and sends with the whale's report.
  void run_send_train_command() override;
  // `create_whale` when there is no vehicle object.
  void ensure_have_object() override;
};

// `create_whale`: the whale's vehicle object (at the platform, nothing
// deferred, not waiting), the model "train" from the object info of type
// "whale"; null, logged, without that info or when the host object cannot be
// made. Not yet on the field.
std::unique_ptr<VehicleObject> create_whale(Train& table);

}  // namespace moravale::whale
