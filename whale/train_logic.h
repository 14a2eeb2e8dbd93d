// The base delivery vehicle (module `train_logic`, table `train`): the
// entry points the host calls on the vehicle, its listener callbacks, the
// crossing of the visitors' path and the vehicle object (the 3D object and
// its flags). The game's vehicle is the whale (whale/whale_logic.h), which
// replaces how the vehicle object is made and how it is sent; the base
// vehicle object (`create_train`: a train of three wagons with cargo
// models) is made only by a base table that the host loads itself.
//
// The departure waits for the visitors: while one walks the crossing of the
// vehicle's track (`npc_crossing`, written by the visitor controller), a
// departure is held with its callback and started by the first tick at
// which the crossing is free; `is_running` is true from the departure's
// start until the vehicle has left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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

class Train;

// The vehicle object: the host object, its flags and how it moves. Each kind
// of vehicle (`create_train`, `create_whale`) plays its own sequences.
class VehicleObject {
 public:
  // `RUN_IN` and `RUN_OUT`: the codes of a deferred sequence.
  enum class Run : std::uint8_t { none, in, out };

  VehicleObject(Train& table, std::shared_ptr<host::WhaleObject> host_object)
      : object(std::move(host_object)), table_(table) {}
  virtual ~VehicleObject() = default;
  VehicleObject(const VehicleObject&) = delete;
  VehicleObject& operator=(const VehicleObject&) = delete;

  // The swim-in; `callback` (may be empty) runs once at the platform.
  virtual void run_in(script::Function callback) = 0;
  // The swim-out; `callback` runs once the vehicle has left.
  virtual void run_out(script::Function callback) = 0;
  // At the platform at once.
  virtual void move_to_station() = 0;
  // `reset_whale`: the flags back; false for a vehicle object without one.
  virtual bool reset_whale() = 0;
  // The player tapped the host object.
  virtual void on_tap() = 0;

  // The model "train" exists and has loaded.
  bool model_ready() const;
  // The host object's tap callback: `on_tap` while this is the table's
  // vehicle object.
  script::Function tap_callback() const {
    return while_current<VehicleObject>([](VehicleObject& v) { v.on_tap(); });
  }

  const std::shared_ptr<host::WhaleObject> object;
  Run need_animation = Run::none;
  script::Function complete_callback;
  // Unset until something puts the vehicle at or away from the platform.
  std::optional<bool> is_on_station;
  bool is_departure_waiting = false;

 protected:
  std::shared_ptr<host::WhaleModel> model() const;
  core::Layer& layer() const;
  // Swims the track file: raises "failed load rout xml " or "failed load
  // spline data " with the file name when it cannot be read.
  void start_spline(std::string_view file, script::Function on_end);
  // A callback that runs `fn` on the vehicle object as long as this host
  // object is still the table's; the host object keeps its callbacks, so
  // they hold it weakly.
  template <class Self>
  script::Function while_current(std::function<void(Self&)> fn) const;
  // The flags of a starting swim-in; false (deferred, logged) while the
  // model loads.
  bool begin_run(Run run, script::Function& callback);

  Train& table_;
};

// The base table `train`.
class Train : public core::Listener, public services::Whale, public services::WhaleVehicle {
 public:
  Train(core::Layer& layer, LocomotiveData& offer) : layer_(layer), offer_(offer) {}

  std::string_view class_name() const override { return "train_logic"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset};
  }

  // --- Entry points -----------------------------------------------------------
  // The swim-in; `callback` (may be empty) runs once the vehicle is at the
  // platform. Then the cargo boxes are updated from fresh records.
  void run_train_in(script::Function callback) override;
  // The swim-out; `callback` runs once the vehicle has left.
  void run_train_out(script::Function callback) override;
  // The vehicle at the platform at once, from any state.
  void move_train_to_station() override;
  // The vehicle has been sent: taps no longer open the dialog.
  void train_departure_waiting() override;
  // The world position of a placeholder of the model "train"; nothing
  // without an object.
  std::optional<std::array<double, 3>> get_train_ph_world_position(
      std::string_view placeholder) override;
  // The cargo boxes from `records`, or from fresh records when none are given.
  void update_cargos(const WagonBoxes* records);
  void update_cargos() override { update_cargos(nullptr); }
  void update_locomotive_help_data() override { offer_.update_locomotive_help_data(); }
  std::optional<CompleteResult> is_offer_completed() override {
    return offer_.is_offer_completed();
  }
  // The base send: the loaded vehicle with the default experience report.
  void run_send_train_command() override;
  // The vehicle object's flags back, for a vehicle object that has them.
  void reset_whale() override;
  // Takes the object off the field and forgets it.
  void reset_train() override;
  // Makes the vehicle object when there is none (the base: `create_train`).
  void ensure_have_object() override;

  // --- Module functions of `train_logic` ----------------------------------------
  void set_train_type_name(std::string_view name) override { train_type_name_ = name; }
  void set_train_box_type_name(std::string_view name) override { train_box_type_name_ = name; }
  const std::string& train_type_name() const { return train_type_name_; }
  const std::string& train_box_type_name() const { return train_box_type_name_; }

  // --- Listener ----------------------------------------------------------------
  void process() override;
  void on_field_reset() override;

  // --- The crossing (services::Whale) -------------------------------------------
  void set_npc_crossing(bool crossing) override;
  bool npc_crossing() const override { return npc_crossing_; }
  std::optional<bool> is_train_on_station() override;
  bool is_running() const { return is_running_; }
  bool is_stoped() const { return is_stoped_; }

  // The vehicle object while there is one.
  VehicleObject* vehicle() const { return train_.get(); }
  // The host object while the vehicle has one; null otherwise.
  std::shared_ptr<host::WhaleObject> object() const { return train_ ? train_->object : nullptr; }
  bool is_departure_waiting() const { return train_ && train_->is_departure_waiting; }
  core::Layer& layer() const { return layer_; }

 protected:
  // Keeps `made` as the vehicle object, puts its host object on the field
  // and routes its taps.
  void adopt_vehicle(std::unique_ptr<VehicleObject> made);

  core::Layer& layer_;
  LocomotiveData& offer_;

 private:
  void drop_departure();

  std::unique_ptr<VehicleObject> train_;
  double current_room_ = 0;
  bool is_running_ = false;
  bool npc_crossing_ = false;
  bool is_stoped_ = false;
  script::Function state_cb_;
  std::string train_type_name_ = "train";
  std::string train_box_type_name_ = "train_box";
};

// `create_train`: the base vehicle object, the model "train.v2_1" with a
// hidden cargo model per box when the box type has an object info; null,
// logged, when the vehicle type has no object info or the host object
// cannot be made. Not yet on the field.
std::unique_ptr<VehicleObject> create_train(Train& table);

// The cargo models, by wagon and place ("2_3": wagon 2, place 3).
inline constexpr std::string_view kCargoModels[kMaxWagonCount][kItemsOnRow] = {
    {"1_1", "1_2", "1_3", "1_4"}, {"2_1", "2_2", "2_3", "2_4"}, {"3_1", "3_2", "3_3", "3_4"}};

template <class Self>
script::Function VehicleObject::while_current(std::function<void(Self&)> fn) const {
  std::weak_ptr<host::WhaleObject> weak = object;
  Train* table = &table_;
  return script::Function([table, weak, fn = std::move(fn)](script::Args) {
    const auto o = weak.lock();
    VehicleObject* v = table->vehicle();
    // The host object is the vehicle object's own: the same object means
    // the same vehicle, of the kind that made the callback.
    if (o && v && v->object == o) fn(static_cast<Self&>(*v));
    return script::Value();
  });
}

}  // namespace moravale::whale
