/*
 * Makes the whale's host object and runs its arrival, departure and taps on top of the shared
 * vehicle behaviour of VehicleObject and Train. The table creates its vehicle on first need, then
 * passes requests to it. Each swim is a chain in which the end of an animation or track starts the
 * next step, and the caller's callback is carried by value to the last one. Station and waiting
 * flags set along the way decide whether a tap opens the dialog.
 */
#include "whale/whale_logic.h"

#include "core/layer.h"
#include "host/matrix4x4.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kTrackIn = "whale_track_in.xml";
constexpr std::string_view kTrackOut = "whale_track_out.xml";
// The whale's place and its registration with the status manager.
constexpr double kStatusId = 20613;
// Transform and status registration both use these coordinates, so the whale and its registered
// place stay together. An arrival track should end here, as the test track does at 8;-21;0.
constexpr double kX = 8;
constexpr double kY = -21;

// The whale: swims in and turns at the platform, and opens the dialog on a
// friend's farm only when the friend's platform needs help.
class WhaleVehicle final : public VehicleObject {
 public:
  WhaleVehicle(Train& table, std::shared_ptr<host::WhaleObject> host_object)
      : VehicleObject(table, std::move(host_object)) {
    // A whale made by any request counts as at the platform until a sequence really starts, even
    // while its model is still loading.
    reset_whale();
  }

  void run_in(script::Function callback) override {
    // Nothing may be started after a false return. A request can be put off here, for example
    // until the model is ready, and then begins on a later tick.
    if (!begin_run(Run::in, callback)) return;
    object->set_visible(true);
    if (layer().host().whale_framework().is_playing_in_autotest_mode()) {
      finish_in(callback);
      return;
    }
    model()->append_animation("swim", true, false, {});
    // The track's end plays "swim_out" once, and that animation's end completes the arrival. Each
    // step receives the vehicle as an argument instead of capturing `this`. If the model is gone
    // when the track ends, the chain stops and the callback is not called.
    start_spline(kTrackIn, while_current<WhaleVehicle>([callback](WhaleVehicle& v) {
                   auto m = v.model();
                   if (!m) return;
                   m->set_animation("swim_out", false, false,
                                    v.while_current<WhaleVehicle>([callback](WhaleVehicle& w) {
                                      w.finish_in(callback);
                                      w.object->set_complete_callback({});
                                    }));
                 }));
  }

  void run_out(script::Function callback) override {
    if (!begin_run(Run::out, callback)) return;
    // Shared by both ways out, so autotest mode and a full swim end alike: hidden first, then
    // logged, then reported to the caller.
    auto left = [callback](WhaleVehicle& v) {
      v.object->set_visible(false);
      v.layer().print("train:run_out completed");
      if (callback) callback();
    };
    if (layer().host().whale_framework().is_playing_in_autotest_mode()) {
      left(*this);
      return;
    }
    // The departure opens with "swim_in", the counterpart of the "swim_out" that closes an
    // arrival. The track starts only when this animation is done.
    model()->set_animation(
        "swim_in", false, false, while_current<WhaleVehicle>([left](WhaleVehicle& v) {
          if (auto m = v.model()) m->append_animation("swim", true, false, {});
          v.start_spline(kTrackOut, v.while_current<WhaleVehicle>([left](WhaleVehicle& w) {
            left(w);
            w.object->set_complete_callback({});
          }));
        }));
  }

  void move_to_station() override {
    is_on_station = true;
    is_departure_waiting = false;
    // Needed after a departure, which leaves the object hidden.
    object->set_visible(true);
    if (auto m = model()) m->set_animation("idle_1", true, false, {});
  }

  // Drops a deferred request together with its callback, which is not called. Only the flags
  // change; the model's animation and place stay as they are.
  bool reset_whale() override {
    need_animation = Run::none;
    complete_callback = script::Function();
    is_on_station = true;
    is_departure_waiting = false;
    return true;
  }

  void on_tap() override {
    // Comparing with true also turns away an empty station state, not just false.
    if (is_on_station != true || is_departure_waiting) return;
    auto& fw = layer().host().whale_framework();
    bool allowed = fw.is_own_field();
    if (!allowed) {
      auto platform = fw.get_platform();
      allowed = platform && platform->help_is_needed();
    }
    if (allowed) fw.show_platform_dialog();
  }

 private:
  void finish_in(const script::Function& callback) {
    if (auto m = model()) m->append_animation("idle_1", true, false, {});
    // Set before the callback runs, so that the caller already sees the whale at the platform.
    is_on_station = true;
    if (callback) callback();
  }
};

}  // namespace

std::unique_ptr<VehicleObject> create_whale(Train& table) {
  core::Layer& layer = table.layer();
  auto& host = layer.host();
  const script::TableRef info =
      host.framework().object_factory().get_object_info_by_type_name("whale");
  // A missing info and an info without "model_path" end the same way. Both are settled before the
  // host object is made, so none is left over.
  const std::optional<std::string> model = info ? info->get_string("model_path") : std::nullopt;
  if (!model) {
    layer.print("[whale] no object info of type whale");
    return nullptr;
  }
  std::shared_ptr<host::WhaleObject> object = host.whale_framework().new_whale_object();
  if (!object) return nullptr;
  object->add_model("train", *model);
  object->set_transform(host::Matrix4x4::translate(kX, kY, 0));
  object->register_to_status_manager(kStatusId, kX, kY, 10, 1, "train", "top");
  object->set_name("train");
  return std::make_unique<WhaleVehicle>(table, std::move(object));
}

Whale::Whale(core::Layer& layer, LocomotiveData& offer) : Train(layer, offer) {
  set_train_type_name("whale");
  // With an empty box type no cargo models are made for the vehicle.
  set_train_box_type_name("");
}

void Whale::ensure_have_object() {
  // An existing vehicle is kept with its flags and any running sequence.
  if (vehicle()) return;
  adopt_vehicle(create_whale(*this));
}

void Whale::run_send_train_command() {
  layer_.print("run_send_train_command");
  offer_.run_whale_send_train_command();
}

}  // namespace moravale::whale
