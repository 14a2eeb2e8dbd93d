/*
 * Plays camera paths in host time and answers the host's scene view, country view and class
 * services from the one SimCamera. A single playing_ flag covers key frame paths and path files; a
 * name in file_ makes play_on count ticks, an empty one makes it add up milliseconds. The camera
 * does not move along the way: current_ jumps to target_ when a key frame path ends and stays put
 * after a file.
 */
#include "sim/camera.h"

#include "sim/commands.h"
#include "sim/field_objects.h"
#include "sim/npc_world.h"
#include "sim/services.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

constexpr std::string_view kFrameClass = "kel::framework::camera_data_frame";

std::string num(double d) { return script::number_to_text(d); }

}  // namespace

std::string describe_camera(const CameraValues& v) {
  return num(v.pos[0]) + "," + num(v.pos[1]) + "," + num(v.pos[2]) + " zoom=" + num(v.zoom) +
         " theta=" + num(v.theta) + " phi=" + num(v.phi);
}

SimCamera::SimCamera(Journal& journal, const HostConfig& config, SimUi& ui)
    : journal_(journal), config_(config), ui_(ui) {
  const CameraConfig& c = config.camera;
  // Bounded by both sizes: a configured pos of two numbers leaves the third coordinate at its
  // default 0.
  for (std::size_t i = 0; i < c.pos.size() && i < current_.pos.size(); ++i)
    current_.pos[i] = c.pos[i];
  current_.theta = c.theta;
  current_.phi = c.phi;
  current_.zoom = c.zoom;
}

std::shared_ptr<host::CameraDataFrame> SimCamera::convert_current_camera_to_data_frame() {
  journal_.add("camera.convert_current_camera_to_data_frame -> " + describe_camera(current_));
  // The frame gets a copy, so changing it does not move the camera.
  return std::make_shared<SimCameraFrame>(current_);
}

std::shared_ptr<host::CameraDataFrame> SimCamera::new_frame() {
  if (config_.runtime.missing_classes.contains(std::string(kFrameClass))) {
    journal_.add("new " + std::string(kFrameClass) + " -> missing class");
    return nullptr;
  }
  return std::make_shared<SimCameraFrame>();
}

void SimCamera::play(const host::CameraKeyFrames& frames, script::Function finish) {
  std::string line = "country_view.play_camera_animation_by_frames";
  std::vector<std::pair<int, CameraValues>> path;
  for (const auto& [number, frame] : frames) {
    auto sim_frame = std::dynamic_pointer_cast<SimCameraFrame>(frame);
    // A null frame or one of another class is dropped; if all are, the path counts as empty.
    if (!sim_frame) continue;
    path.emplace_back(number, sim_frame->values());
    line += " " + std::to_string(number) + ":" + describe_camera(sim_frame->values());
  }
  journal_.add(line);
  if (playing_) journal_.add("camera path replaced");
  // Nothing to play: a running path stops and neither its callback nor the new one runs, yet the
  // empty path is still recorded in paths_.
  if (path.empty()) {
    playing_ = false;
    finish_ = script::Function();
    paths_.push_back(std::move(path));
    return;
  }
  // play_on takes the file branch while file_ has a name, so it must be empty for a key frame
  // path.
  file_.clear();
  playing_ = true;
  elapsed_ms_ = 0;
  const double fps = config_.camera.frames_per_second > 0 ? config_.camera.frames_per_second : 30;
  // The last frame's number sets the length: frame 45 at 30 frames per second lasts 1500 ms.
  duration_ms_ = path.back().first * 1000.0 / fps;
  target_ = path.back().second;
  finish_ = std::move(finish);
  paths_.push_back(std::move(path));
}

void SimCamera::play_file(std::string name, int ticks) {
  if (playing_) journal_.add("camera path replaced");
  finish_ = script::Function();
  file_ = std::move(name);
  file_ticks_ = ticks;
  // With 0 ticks the file is over at once, and its finish is journaled here instead of in play_on.
  playing_ = ticks > 0;
  if (!playing_) journal_.add("camera file " + file_ + " finished");
}

void SimCamera::play_on(double ms) {
  if (!file_.empty()) {
    // Counts down first: a file of 2 ticks returns on the first tick and finishes on the second.
    if (--file_ticks_ > 0) return;
    playing_ = false;
    journal_.add("camera file " + std::exchange(file_, std::string()) + " finished");
    return;
  }
  elapsed_ms_ += ms;
  if (elapsed_ms_ < duration_ms_) return;
  playing_ = false;
  current_ = target_;
  journal_.add("camera path finished at " + describe_camera(current_));
  // Emptied before the call, because the callback may start a new path and set finish_ again.
  script::Function finish = std::exchange(finish_, script::Function());
  if (finish) {
    journal_.add("camera runs finish_callback");
    ui_.dispatch([finish] { finish(); });
  }
}

void SimCamera::focus_on_object_like_as_tap(const script::TableRef& object, bool tap, double page) {
  const std::string id = object ? object->get("id").to_text() : "nil";
  journal_.add("scene_view.focus_on_object_like_as_tap " + id + " tap=" + (tap ? "true" : "false") +
               " page=" + num(page));
}

void SimCamera::focus_on_interactive_object(const std::shared_ptr<host::FieldObject>& object) {
  std::string name = "nil";
  if (auto o = std::dynamic_pointer_cast<SimInteractiveObject>(object)) {
    name = o->name();
  } else if (auto npc = std::dynamic_pointer_cast<SimNpcObject>(object)) {
    name = npc->name();
  } else if (object) {
    name = std::string(object->class_name());
  }
  journal_.add("scene_view.focus_on_interactive_object " + name);
}

// --- The host services that reach the camera.

bool SimSceneView::scroll_complete() { return !camera_.playing(); }
double SimSceneView::min_zoom() { return camera_.min_zoom(); }
double SimSceneView::max_zoom() { return camera_.max_zoom(); }
void SimSceneView::focus_on_object_like_as_tap(const script::TableRef& object, bool tap,
                                               double page) {
  camera_.focus_on_object_like_as_tap(object, tap, page);
}
void SimSceneView::focus_on_interactive_object(const std::shared_ptr<host::FieldObject>& object) {
  camera_.focus_on_interactive_object(object);
}

void SimCountryView::play_camera_animation_by_frames(const host::CameraKeyFrames& frames,
                                                     script::Function finish) {
  camera_.play(frames, std::move(finish));
}
// Shares the playing flag with scroll_complete, so key frame paths and files hold both false.
bool SimCountryView::is_camera_animation_finished() { return !camera_.playing(); }

std::shared_ptr<host::CameraDataFrame> SimCClasses::new_camera_data_frame() {
  return camera_.new_frame();
}
host::CameraControllerBase& SimCClasses::kel_camera_controller_base() { return camera_; }

}  // namespace moravale::sim
