// The field camera's host classes: a camera data frame
// (`kel::framework::camera_data_frame`), one key frame of a camera path, and
// the camera controller base (`kel::framework::kel_camera_controller_base`),
// which tells where the camera is now.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace moravale::host {

// A field position; x and y are its first two components.
using FieldPosition = std::array<double, 3>;

class CameraDataFrame {
 public:
  virtual ~CameraDataFrame() = default;
  // The field position the camera looks at.
  virtual FieldPosition pos() const = 0;
  virtual void set_pos(const FieldPosition& pos) = 0;
  // The camera's two angles.
  virtual double theta() const = 0;
  virtual void set_theta(double theta) = 0;
  virtual double phi() const = 0;
  virtual void set_phi(double phi) = 0;
  virtual double zoom() const = 0;
  virtual void set_zoom(double zoom) = 0;
  virtual std::string tag() const = 0;
  virtual void set_tag(std::string_view tag) = 0;
};

// Key frames of a camera path by whole frame number (0 is the start); the
// host plays the camera from key frame to key frame.
using CameraKeyFrames = std::map<int, std::shared_ptr<CameraDataFrame>>;

class CameraControllerBase {
 public:
  virtual ~CameraControllerBase() = default;
  // A new frame of where the camera is now; null when the host has no
  // field camera.
  virtual std::shared_ptr<CameraDataFrame> convert_current_camera_to_data_frame() = 0;
};

}  // namespace moravale::host
