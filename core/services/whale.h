// The delivery whale's vehicle table (`train` of `game.field`, also the
// global `whale`; a base table `train` that a host loads itself offers the
// same): `Whale` is the crossing and platform the visitors use,
// `WhaleVehicle` the entry points the host calls for arrival, departure and
// placement and the calls of the whale's loading dialog. The host reaches
// the vehicle with `script::object_as<services::WhaleVehicle>` on the
// global `whale`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/script/value.h"

namespace moravale::services {

// `complete_result`: how far the player has loaded the offer's boxes.
enum class CompleteResult : std::uint8_t {
  not_complete = 0,
  full_complete = 1,
  partially_complete = 2
};

class WhaleVehicle {
 public:
  virtual ~WhaleVehicle() = default;

  // --- The host's entry points.
  // The swim-in; `callback` (may be empty) runs once the whale is at the
  // platform. Makes the vehicle object when missing; updates the boxes.
  virtual void run_train_in(script::Function callback) = 0;
  // The swim-out; `callback` (may be empty) runs once the whale has left.
  virtual void run_train_out(script::Function callback) = 0;
  // The whale at the platform at once, from any state; updates the boxes.
  virtual void move_train_to_station() = 0;
  // Sends the loaded whale.
  virtual void run_send_train_command() = 0;
  // Logs "train:reset_whale" and puts the vehicle object's flags back; the
  // whale is neither moved nor shown.
  virtual void reset_whale() = 0;
  // Takes the whale object off the field and forgets the vehicle object.
  virtual void reset_train() = 0;
  // Makes the vehicle object when there is none.
  virtual void ensure_have_object() = 0;
  // The world position of the placeholder of the model "train"; nothing
  // without a whale object.
  virtual std::optional<std::array<double, 3>> get_train_ph_world_position(
      std::string_view placeholder) = 0;
  // Rebuilds the help records of the offer from the host's help data.
  virtual void update_locomotive_help_data() = 0;
  // The module functions of `train_logic`: the object type names of the
  // vehicle and of its boxes.
  virtual void set_train_type_name(std::string_view name) = 0;
  virtual void set_train_box_type_name(std::string_view name) = 0;

  // --- What the loading dialog calls.
  // The whale has been sent: taps no longer open the dialog.
  virtual void train_departure_waiting() = 0;
  // The offer's classification from fresh records; nothing when the offer
  // has no boxes.
  virtual std::optional<CompleteResult> is_offer_completed() = 0;
  // The cargo boxes from fresh records of the host's offer.
  virtual void update_cargos() = 0;
};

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
