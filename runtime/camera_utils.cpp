/*
 * Turns a flight request into numbered camera key frames and runs each flight as a script thread.
 * The thread waits for modal dialogs, takes a fader, fires the quest event, builds the frames and
 * hands them to the host, then polls until the camera rests. The fader is a local of the
 * coroutine, so it is released both when the flight ends and when its thread is dropped.
 */
#include "runtime/camera_utils.h"

#include <utility>
#include <vector>

#include "core/layer.h"
#include "ui/fader.h"

namespace moravale::runtime {
namespace {

constexpr int kFastLastFrame = 30;
constexpr int kNormalZoomOutFrame = 60;
constexpr int kNormalMidwayFrame = 90;
constexpr int kNormalLastFrame = 120;
constexpr double kMovingCheckSeconds = 0.1;

// A copy of the working frame with the tag cleared; null when the host
// cannot make frames.
std::shared_ptr<host::CameraDataFrame> copy_of(host::CClasses& classes,
                                               const host::CameraDataFrame& working) {
  auto frame = classes.new_camera_data_frame();
  if (!frame) return nullptr;
  frame->set_pos(working.pos());
  frame->set_theta(working.theta());
  frame->set_phi(working.phi());
  frame->set_zoom(working.zoom());
  frame->set_tag("");
  return frame;
}

// The key frames of the request's kind, built on the working frame (the
// present camera, whose `pos` and `zoom` change between copies). Empty
// when a frame cannot be made.
host::CameraKeyFrames key_frames(core::Layer& layer, host::CameraDataFrame& working,
                                 const FlightRequest& request) {
  host::CClasses& classes = layer.host().cclasses();
  host::SceneView& view = layer.host().framework().scene_view();
  const double min_zoom = view.min_zoom();
  // The middle of the zoom range: bounds 0.5 and 1.5 give 1.0.
  const double final_zoom = (view.max_zoom() + min_zoom) / 2;
  // Taken by value before the switch moves the working frame, because the halfway point still
  // needs the starting position.
  const host::FieldPosition present = working.pos();
  const host::FieldPosition target{request.pos.x, request.pos.y, present[2]};

  host::CameraKeyFrames frames;
  bool complete = true;
  // Captures the working frame as it is now, so the working frame must be changed before each
  // call.
  auto add = [&](int number) {
    auto frame = copy_of(classes, working);
    if (!frame) complete = false;
    frames[number] = std::move(frame);
  };
  add(0);
  switch (request.kind()) {
    case FlightKind::short_flight:
      working.set_pos(target);
      working.set_zoom(final_zoom);
      // Dereferences the optional, so this kind requires `count_frame` to be set.
      add(*request.count_frame);
      break;
    case FlightKind::fast:
      working.set_pos(target);
      add(kFastLastFrame);
      break;
    case FlightKind::normal:
      working.set_zoom(min_zoom);
      add(kNormalZoomOutFrame);
      // Halfway from (2, 4) to (10, 20) is (6, 12); the height stays that of the present camera.
      working.set_pos({(present[0] + target[0]) / 2, (present[1] + target[1]) / 2, present[2]});
      working.set_zoom((final_zoom + min_zoom) / 2);
      add(kNormalMidwayFrame);
      working.set_pos(target);
      working.set_zoom(final_zoom);
      add(kNormalLastFrame);
      break;
  }
  // One missing frame discards the whole path, so the host never receives a null key frame.
  if (!complete) frames.clear();
  return frames;
}

}  // namespace

void CameraUtils::move_to(FlightRequest request) {
  std::erase_if(flights_, [](const script::ThreadHandle& t) { return t.done(); });
  flights_.push_back(
      layer_.host().scripting_server().start_thread(flight(layer_, std::move(request))));
}

void CameraUtils::cancel_flights() {
  // Taken out first: the flights' clean-up may start new ones.
  std::vector<script::ThreadHandle> dropped = std::move(flights_);
  flights_.clear();
}

// The request is a value parameter and therefore lives in the coroutine's frame, valid across
// every wait.
script::Task<> CameraUtils::flight(core::Layer& layer, FlightRequest request) {
  layer.print(
      {"move_to (", script::number_to_text(request.pos.x), script::number_to_text(request.pos.y)});
  host::Framework& fw = layer.host().framework();
  while (fw.windows().has_active_modal_dialog()) co_await script::next_tick();

  const ui::FaderActivation fader(ui::Fader::create(layer), false);
  fw.fire_quest_event("camera_" + request.quest_id + ":complete", 1);

  auto working =
      layer.host().cclasses().kel_camera_controller_base().convert_current_camera_to_data_frame();
  host::CameraKeyFrames frames;
  if (working) frames = key_frames(layer, *working, request);
  // Covers both a missing working frame and copies that failed. The quest event has already been
  // fired by then, while the finish callback is not handed over.
  if (frames.empty()) {
    layer.print("[mora_camera_utils] no camera");
    co_return;
  }
  fw.country_view().play_camera_animation_by_frames(frames, std::move(request.finish_callback));

  // Both conditions describe the host's one camera, not this flight, so flights running together
  // release their faders when the camera as a whole rests.
  while (!fw.scene_view().scroll_complete() || !fw.country_view().is_camera_animation_finished()) {
    co_await script::wait_seconds(kMovingCheckSeconds);
  }
}

void register_camera_utils(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("mora_camera_utils", [&layer](script::ModuleLoad&) {
    auto utils = layer.adopt(std::make_shared<CameraUtils>(layer));
    return script::Value(script::ObjectRef(utils));
  });
}

}  // namespace moravale::runtime
