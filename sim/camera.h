// The simulated field camera: where it looks, its zoom bounds, and the camera
// paths of `country_view`. A path of key frames plays in host time at the
// configured frames per second; when its last frame is reached the camera
// stands there, the path is finished, the scroll is complete and the
// path's finish callback runs as a host event. A new path replaces one that
// still plays (the replaced path's callback never runs).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/camera.h"
#include "host/field_native.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;

// The fields of a camera data frame.
struct CameraValues {
  host::FieldPosition pos{0, 0, 0};
  double theta = 0;
  double phi = 0;
  double zoom = 1;
  std::string tag;
};

class SimCameraFrame final : public host::CameraDataFrame {
 public:
  explicit SimCameraFrame(CameraValues values = {}) : v_(std::move(values)) {}
  host::FieldPosition pos() const override { return v_.pos; }
  void set_pos(const host::FieldPosition& pos) override { v_.pos = pos; }
  double theta() const override { return v_.theta; }
  void set_theta(double theta) override { v_.theta = theta; }
  double phi() const override { return v_.phi; }
  void set_phi(double phi) override { v_.phi = phi; }
  double zoom() const override { return v_.zoom; }
  void set_zoom(double zoom) override { v_.zoom = zoom; }
  std::string tag() const override { return v_.tag; }
  void set_tag(std::string_view tag) override { v_.tag = std::string(tag); }
  const CameraValues& values() const { return v_; }

 private:
  CameraValues v_;
};

class SimCamera final : public host::CameraControllerBase {
 public:
  SimCamera(Journal& journal, const HostConfig& config, SimUi& ui);

  // Journaled "camera.convert_current_camera_to_data_frame -> x,y,z zoom z".
  std::shared_ptr<host::CameraDataFrame> convert_current_camera_to_data_frame() override;
  // A frame with the starting values; null (journaled) when the class
  // "kel::framework::camera_data_frame" is in `runtime.missing_classes`.
  std::shared_ptr<host::CameraDataFrame> new_frame();

  // Journaled "country_view.play_camera_animation_by_frames" with each key
  // frame ("30:10,20,0 zoom=1 theta=0.8 phi=0.6").
  void play(const host::CameraKeyFrames& frames, script::Function finish);
  bool playing() const { return playing_; }
  // A camera path file (sim/camera_files.cpp) plays for `ticks` ticks
  // from the camera's place; "camera file <name> finished" at its end.
  void play_file(std::string name, int ticks);
  // One tick of `ms` host milliseconds.
  void advance(double ms) {
    if (playing_) play_on(ms);
  }

  // Journaled "scene_view.focus_on_object_like_as_tap <id> tap=true page=2"
  // and "scene_view.focus_on_interactive_object <name>"; the camera turns to
  // the object at once.
  void focus_on_object_like_as_tap(const script::TableRef& object, bool tap, double page);
  void focus_on_interactive_object(const std::shared_ptr<host::FieldObject>& object);

  double min_zoom() const { return config_.camera.min_zoom; }
  double max_zoom() const { return config_.camera.max_zoom; }
  const CameraValues& current() const { return current_; }
  // The key frames of every path played, oldest first.
  const std::vector<std::vector<std::pair<int, CameraValues>>>& paths() const { return paths_; }

 private:
  void play_on(double ms);
  Journal& journal_;
  const HostConfig& config_;
  SimUi& ui_;
  CameraValues current_;
  bool playing_ = false;
  double elapsed_ms_ = 0;
  double duration_ms_ = 0;
  CameraValues target_;
  script::Function finish_;
  std::string file_;
  int file_ticks_ = 0;
  std::vector<std::vector<std::pair<int, CameraValues>>> paths_;
};

// "x,y,z zoom=z theta=t phi=p".
std::string describe_camera(const CameraValues& v);

}  // namespace moravale::sim
