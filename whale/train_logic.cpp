/*
 * Moves the delivery vehicle through arrival, waiting and departure, and keeps its cargo boxes in
 * step with the orders. Train takes the host's calls, makes the vehicle object on demand and hands
 * each run to it; the vehicle object chains animations and track files through callbacks. A run
 * can be put off in two places: on the vehicle object while its model loads, and on the table
 * while the crossing is occupied. Train::process starts both kinds later, so deferred runs depend
 * on it being called.
 */
#include "whale/train_logic.h"

#include "core/layer.h"
#include "host/matrix4x4.h"
#include "host/script/error.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kModel = "train";
// The train's model, place and registration with the status manager.
constexpr std::string_view kTrainModel = "train.v2_1";
constexpr double kStatusId = 20613;

constexpr std::string_view kTrackIn1 = "train_spline_in_1.xml";
constexpr std::string_view kTrackIn = "train_spline_in.xml";
constexpr std::string_view kTrackOut = "train_spline_out.xml";
constexpr std::string_view kTrackOut1 = "train_spline_out_1.xml";

// Adapts a plain callable to a script function: arguments are ignored and the result is an empty
// value.
script::Function function_of(std::function<void()> fn) {
  return script::Function([fn = std::move(fn)](script::Args) {
    fn();
    return script::Value();
  });
}

// The base vehicle object: a train that runs in on two tracks, stops with a
// sound and leaves on two more. It has no `reset_whale`, and its tap does not
// look at whose farm is shown.
class TrainVehicle final : public VehicleObject {
 public:
  using VehicleObject::VehicleObject;

  void run_in(script::Function callback) override {
    // When this returns false, the callback has been moved into the vehicle object for later and
    // must not be used here.
    if (!begin_run(Run::in, callback)) return;
    object->set_visible(true);
    // Autotests skip the tracks and reach the end state, callback included, within this call.
    if (layer().host().whale_framework().is_playing_in_autotest_mode()) {
      finish_in(callback);
      return;
    }
    model()->append_animation("run", true, false, {});
    // Each track starts the next from its end callback. The while_current wrappers drop the chain
    // if the vehicle is replaced midway, and then `callback` does not run.
    start_spline(kTrackIn1, while_current<TrainVehicle>([callback](TrainVehicle& v) {
                   if (auto m = v.model()) m->set_animation("run_in", false, false, {});
                   v.start_spline(kTrackIn,
                                  v.while_current<TrainVehicle>([callback](TrainVehicle& t) {
                                    t.finish_in(callback);
                                    t.object->set_complete_callback({});
                                  }));
                 }));
  }

  void run_out(script::Function callback) override {
    if (!begin_run(Run::out, callback)) return;
    // The common end of a departure, for the autotest shortcut and for the last track alike.
    auto left = [callback](TrainVehicle& v) {
      v.object->set_visible(false);
      v.layer().print("train:run_out completed");
      if (callback) callback();
    };
    if (layer().host().whale_framework().is_playing_in_autotest_mode()) {
      left(*this);
      return;
    }
    layer().host().framework().sound().play_sample("train_start");
    // The vehicle starts along the tracks only from this animation's callback; until then it plays
    // "run_out" in place.
    model()->set_animation(
        "run_out", false, false, while_current<TrainVehicle>([left](TrainVehicle& v) {
          if (auto m = v.model()) m->append_animation("run", true, false, {});
          v.start_spline(kTrackOut, v.while_current<TrainVehicle>([left](TrainVehicle& t) {
            t.start_spline(kTrackOut1, t.while_current<TrainVehicle>([left](TrainVehicle& u) {
              left(u);
              u.object->set_complete_callback({});
            }));
          }));
        }));
  }

  void move_to_station() override {
    is_on_station = true;
    is_departure_waiting = false;
    object->set_visible(true);
    if (auto m = model()) m->set_animation("idle_in", true, false, {});
  }

  bool reset_whale() override { return false; }

  void on_tap() override {
    // An unset is_on_station compares unequal to true, so a vehicle not yet placed ignores taps.
    if (is_on_station == true && !is_departure_waiting)
      layer().host().whale_framework().show_platform_dialog();
  }

 private:
  void finish_in(const script::Function& callback) {
    if (auto m = model()) m->append_animation("idle", true, false, {});
    layer().host().framework().sound().play_sample("train_stop");
    // Set before the callback runs, so the callback already finds the vehicle at the platform.
    is_on_station = true;
    if (callback) callback();
  }
};

}  // namespace

// --- The vehicle object ----------------------------------------------------------

core::Layer& VehicleObject::layer() const { return table_.layer(); }

std::shared_ptr<host::WhaleModel> VehicleObject::model() const { return object->get_model(kModel); }

bool VehicleObject::model_ready() const {
  auto m = model();
  return m && m->is_ready(true);
}

// There is room for one deferred run. If run_in and then run_out arrive while the model loads,
// only run_out is played later, and the callback of run_in is dropped.
bool VehicleObject::begin_run(Run run, script::Function& callback) {
  if (!model_ready()) {
    layer().print(run == Run::in ? "train:run_in model is not ready"
                                 : "train:run_out model is not ready");
    need_animation = run;
    complete_callback = std::move(callback);
    return false;
  }
  // Cleared at the start of either run, so taps on a moving vehicle do not open the dialog.
  is_on_station = false;
  is_departure_waiting = false;
  return true;
}

void VehicleObject::start_spline(std::string_view file, script::Function on_end) {
  auto& host = layer().host();
  auto spline = host.cclasses().new_3d_spline();
  // The file is read and parsed before the object is touched, so a failure throws without adding a
  // track task.
  const std::optional<std::string> data = host.framework().open_file_from_bundle(file);
  if (!data) throw script::ScriptError("failed load rout xml " + std::string(file));
  if (!spline || !spline->append_data_stream(*data)) {
    throw script::ScriptError("failed load spline data " + std::string(file));
  }
  object->add_spline_task(spline);
  // Set before start(), so that the end of the track finds its callback in place.
  object->set_complete_callback(std::move(on_end));
  object->start();
}

std::unique_ptr<VehicleObject> create_train(Train& table) {
  core::Layer& layer = table.layer();
  auto& host = layer.host();
  auto& factory = host.framework().object_factory();
  if (!factory.get_object_info_by_type_name(table.train_type_name())) {
    layer.print({"[train] no object info of type", table.train_type_name()});
    return nullptr;
  }
  std::shared_ptr<host::WhaleObject> object = host.whale_framework().new_whale_object();
  if (!object) return nullptr;
  object->add_model(kModel, kTrainModel);
  object->set_transform(host::Matrix4x4::translate(17.6, -10.7, -0.2));
  object->register_to_status_manager(kStatusId, 23, -2, 10, 1, "train", "top");
  const script::TableRef box = factory.get_object_info_by_type_name(table.train_box_type_name());
  // Without a box type or its model path the train is still made, just without cargo models.
  if (const std::optional<std::string> cargo = box ? box->get_string("model_path") : std::nullopt) {
    for (const auto& wagon : kCargoModels) {
      for (std::string_view name : wagon) {
        object->add_model(name, *cargo);
        // The cargo model and its placeholder on the train share one name: "2_3" sits at
        // placeholder "2_3".
        object->set_model_placeholder(name, kModel, name);
        object->set_model_visible(name, false);
      }
    }
  }
  return std::make_unique<TrainVehicle>(table, std::move(object));
}

// --- The table -------------------------------------------------------------------

void Train::ensure_have_object() {
  // create_train can return null, which leaves train_ empty, so callers test train_ again after
  // this call.
  if (train_) return;
  adopt_vehicle(create_train(*this));
}

void Train::adopt_vehicle(std::unique_ptr<VehicleObject> made) {
  if (!made) return;
  train_ = std::move(made);
  const std::shared_ptr<host::WhaleObject> object = train_->object;
  layer_.host().field_native().add_interactive_object(object);
  // The tap callback looks the vehicle up through the table, so it works only for the object kept
  // in train_.
  object->set_click_callback(train_->tap_callback());
}

void Train::run_train_in(script::Function callback) {
  layer_.print("run_train_in");
  ensure_have_object();
  if (!train_) return;
  // Discards a departure still held at the crossing; otherwise process() would send the vehicle
  // off after it was told to arrive.
  drop_departure();
  train_->run_in(std::move(callback));
  update_cargos(nullptr);
}

void Train::run_train_out(script::Function callback) {
  layer_.print("run_train_out");
  ensure_have_object();
  if (!train_) return;
  drop_departure();
  // Set even when the departure is then held, so is_running() covers the wait at the crossing too.
  is_running_ = true;
  script::Function done = function_of([this, callback] {
    // Cleared before the callback, which may therefore start another run without having its flag
    // wiped afterwards.
    is_running_ = false;
    if (callback) callback();
  });
  if (npc_crossing_) {
    layer_.print("train:run_out waits for npc_crossing");
    is_stoped_ = true;
    state_cb_ = std::move(done);
    return;
  }
  train_->run_out(std::move(done));
}

void Train::drop_departure() {
  is_running_ = false;
  is_stoped_ = false;
  state_cb_ = script::Function();
}

void Train::move_train_to_station() {
  layer_.print("move_train_to_station");
  ensure_have_object();
  if (!train_) return;
  drop_departure();
  train_->move_to_station();
  update_cargos(nullptr);
}

void Train::train_departure_waiting() {
  layer_.print("train_departure_waiting");
  if (train_) train_->is_departure_waiting = true;
}

// Empty in two cases: there is no vehicle, or nothing has yet placed it at or away from the
// platform.
std::optional<bool> Train::is_train_on_station() {
  if (!train_) return std::nullopt;
  return train_->is_on_station;
}

std::optional<std::array<double, 3>> Train::get_train_ph_world_position(
    std::string_view placeholder) {
  layer_.print({"placeholder", placeholder});
  if (!train_) return std::nullopt;
  return train_->object->get_world_position_for_placeholder(kModel, placeholder);
}

void Train::update_cargos(const WagonBoxes* records) {
  std::optional<WagonBoxes> fresh;
  if (!records) {
    // The help data must be refreshed first, because process_orders is given a pointer to it.
    offer_.update_locomotive_help_data();
    const script::TableRef data = layer_.host().whale_native().get_locomotive_data();
    fresh = offer_.process_orders(data ? data->get_table("orders") : nullptr,
                                  &offer_.locomotive_help_data());
    if (fresh) records = &*fresh;
  }
  if (!records) {
    layer_.print("train: no wagon_cargos");
    return;
  }
  // Tested only here, so a call without records refreshes the offer's help data even when there is
  // no vehicle.
  if (!train_) return;
  host::WhaleObject& object = *train_->object;
  for (std::size_t w = 0; w < kMaxWagonCount; ++w) {
    const std::vector<BoxRef>& wagon = (*records)[w];
    for (std::size_t b = 0; b < kItemsOnRow; ++b) {
      const std::string_view name = kCargoModels[w][b];
      // Places beyond the wagon's boxes are hidden as well. With two boxes in wagon 2, the first
      // closed and the second open, "2_1" shows and "2_2" to "2_4" do not.
      const bool visible = b < wagon.size() && wagon[b]->is_closed();
      // The appearing animation plays only on the change from hidden to visible, so repeated
      // updates do not restart it.
      if (visible && !object.is_model_visible(name)) {
        if (auto cargo = object.get_model(name)) {
          cargo->set_animation("uppear", false, false, {});
          cargo->append_animation("idle", true, false, {});
        }
      }
      object.set_model_visible(name, visible);
    }
  }
}

void Train::run_send_train_command() { offer_.run_locomotive_send_train_command(); }

void Train::reset_whale() {
  layer_.print("train:reset_whale");
  if (train_) train_->reset_whale();
}

void Train::reset_train() {
  if (!train_) return;
  layer_.print("reset_train");
  // Keeps the host object alive past train_.reset(), since the field still needs it for the
  // removal. From the reset on, callbacks made by while_current do nothing.
  const auto object = train_->object;
  train_.reset();
  drop_departure();
  layer_.host().field_native().remove_interactive_object(object);
}

void Train::process() {
  const double room = layer_.host().native().room_id();
  const double previous = current_room_;
  current_room_ = room;
  // Entering a non-zero room drops the vehicle: going from 0 to 2 resets it, going back from 2 to
  // 0 does not.
  if (room != previous && room != 0) {
    reset_train();
    return;
  }
  if (train_ && train_->need_animation != VehicleObject::Run::none && train_->model_ready()) {
    const VehicleObject::Run run = train_->need_animation;
    // The request is taken out and cleared before the run starts, so a new request made during the
    // run is not overwritten.
    script::Function callback = std::move(train_->complete_callback);
    train_->need_animation = VehicleObject::Run::none;
    train_->complete_callback = script::Function();
    if (run == VehicleObject::Run::in) {
      train_->run_in(std::move(callback));
    } else {
      train_->run_out(std::move(callback));
    }
  }
  if (is_stoped_ && !npc_crossing_) {
    is_stoped_ = false;
    script::Function held = std::move(state_cb_);
    state_cb_ = script::Function();
    // If the model is not ready, the run is deferred once more, now on the vehicle object, and a
    // later tick starts it.
    if (train_) train_->run_out(std::move(held));
  }
}

void Train::on_field_reset() {
  reset_train();
  // Not redundant: reset_train returns early when there is no vehicle, before it clears the
  // departure state.
  drop_departure();
  npc_crossing_ = false;
}

// Only records the state; a held departure starts in process(), not from here.
void Train::set_npc_crossing(bool crossing) {
  if (crossing != npc_crossing_)
    layer_.print(crossing ? "[whale] npc_crossing true" : "[whale] npc_crossing false");
  npc_crossing_ = crossing;
}

}  // namespace moravale::whale
