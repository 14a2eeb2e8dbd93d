#pragma once

namespace moravale::host {

// The host's graphics switches (`video_settings`).
class VideoSettings {
 public:
  virtual ~VideoSettings() = default;
  virtual void disable_fog() = 0;
  virtual void disable_3d_shop() = 0;
};

}  // namespace moravale::host
