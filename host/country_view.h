#pragma once

#include <array>
#include <string_view>

#include "host/camera.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// `framework.country_view`: the reward display and camera of the field.
class CountryView {
 public:
  virtual ~CountryView() = default;
  // The amount of a currency ("gold", "coins") the player holds, as shown.
  virtual double get_value_reward(std::string_view name) = 0;
  // Announces rewards (a list of {type_name, min_quantity}) that will be
  // shown flying or cancelled later; the counters hold them back till then.
  virtual void register_artifacts_list(const script::TableRef& rewards) = 0;
  // The registered rewards fly from the field position `position`.
  virtual void show_artifacts_drop(const script::TableRef& rewards,
                                   const std::array<double, 3>& position) = 0;
  // Drops a registration: the rewards will not fly.
  virtual void cancel_artifacts_list(const script::TableRef& rewards) = 0;
  // Starts playing the camera through `frames`; the host calls `finish`
  // (when given) once it has played them. A new path replaces one that runs.
  virtual void play_camera_animation_by_frames(const CameraKeyFrames& frames,
                                               script::Function finish) = 0;
  // True once the camera path has been played (true when none was started).
  virtual bool is_camera_animation_finished() = 0;
  // `show_message_locked`: true while the view holds its messages back.
  virtual bool show_message_locked() = 0;
};

}  // namespace moravale::host
