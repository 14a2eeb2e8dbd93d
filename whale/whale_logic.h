// The delivery whale (module `whale_logic`, the game's variant of the base
// vehicle table `train`): the object on the farm that swims in to the
// platform, waits there while the player loads its boxes and swims out when
// it is sent. The host calls its entry points on `game.field.train`; the
// whale makes its 3D object on first need, plays its sequences along the
// track files, defers a sequence until the model has loaded, opens the
// loading dialog on a tap and drops its object on a field reset or when the
// player leaves the farm room.
//
// Its departure waits for the visitors: while one walks the crossing of the
// whale's track (`npc_crossing`, written by the visitor controller), a
// swim-out is held with its callback and started by the first tick at which
// the crossing is free; `is_running` is true from the departure's start
// until the whale has left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/listener.h"
#include "core/services/whale.h"
#include "host/script/value.h"
#include "host/whale_object.h"
#include "whale/locomotive_data.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

class Whale final : public core::Listener, public services::Whale {
 public:
  Whale(core::Layer& layer, LocomotiveData& offer) : layer_(layer), offer_(offer) {}

  std::string_view class_name() const override { return "whale_logic"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset};
  }

  // --- Entry points -----------------------------------------------------------
  // The swim-in; `callback` (may be empty) runs once the whale is at the
  // platform. Then the cargo boxes are updated from fresh records.
  void run_train_in(script::Function callback);
  // The swim-out; `callback` runs once the whale has left.
  void run_train_out(script::Function callback);
  // The whale at the platform at once, from any state.
  void move_train_to_station();
  // The whale has been sent: taps no longer open the dialog.
  void train_departure_waiting();
  // The world position of a placeholder of the model "train"; nothing
  // without an object.
  std::optional<std::array<double, 3>> get_train_ph_world_position(std::string_view placeholder);
  // The cargo boxes from `records`, or from fresh records when none are given.
  void update_cargos(const WagonBoxes* records);
  void update_locomotive_help_data() { offer_.update_locomotive_help_data(); }
  std::optional<CompleteResult> is_offer_completed() { return offer_.is_offer_completed(); }
  void run_send_train_command();
  // The object's flags back: at the platform, nothing deferred, not waiting.
  void reset_whale();
  // Takes the object off the field and forgets it.
  void reset_train();
  void ensure_have_object();

  // --- Listener ----------------------------------------------------------------
  void process() override;
  void on_field_reset() override;

  // --- The crossing (services::Whale) -------------------------------------------
  void set_npc_crossing(bool crossing) override;
  bool npc_crossing() const override { return npc_crossing_; }
  std::optional<bool> is_train_on_station() override;
  bool is_running() const { return is_running_; }
  bool is_stoped() const { return is_stoped_; }

  // The host object while the whale has one; null otherwise.
  std::shared_ptr<host::WhaleObject> object() const { return train_ ? train_->object : nullptr; }
  bool is_departure_waiting() const { return train_ && train_->is_departure_waiting; }

 private:
  // The vehicle object: the host object and the whale's flags.
  struct Vehicle {
    // Declared, so the optional below sees a default constructor while
    // Whale is still incomplete.
    Vehicle() {}
    enum class Run : std::uint8_t { none, in, out };
    Run need_animation = Run::none;
    script::Function complete_callback;
    bool is_on_station = true;
    bool is_departure_waiting = false;
    std::shared_ptr<host::WhaleObject> object;
  };

  bool model_ready() const;
  std::shared_ptr<host::WhaleModel> model() const;
  void run_in(script::Function callback);
  void run_out(script::Function callback);
  void finish_in(const script::Function& callback);
  void start_spline(std::string_view file, script::Function on_end);
  void on_tap();
  // A callback that runs `fn` only while `object` is still the whale's.
  script::Function while_current(const std::shared_ptr<host::WhaleObject>& object,
                                 std::function<void(host::WhaleObject&)> fn);
  void drop_departure();
  void depart(script::Function callback);

  core::Layer& layer_;
  LocomotiveData& offer_;
  std::optional<Vehicle> train_;
  double current_room_ = 0;
  bool is_running_ = false;
  bool npc_crossing_ = false;
  bool is_stoped_ = false;
  script::Function state_cb_;
};

}  // namespace moravale::whale
