// The delivery whale's 3D object: an object of `tolv3d_interactive_object`
// of `cclasses` with the members the swimming whale drives (its models'
// animations, track tasks, visibility, the status manager and placeholder
// positions), and the models it holds.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "host/field_native.h"
#include "host/matrix4x4.h"
#include "host/npc_object.h"
#include "host/script/value.h"

namespace moravale::host {

// A model of the whale's object.
class WhaleModel {
 public:
  virtual ~WhaleModel() = default;
  // `is_ready(true)`: the model's resources have loaded.
  virtual bool is_ready(bool flag) = 0;
  // Plays `name` at once; `callback` (may be empty) runs when a non-looping
  // animation ends. The third argument is a host flag the layer passes false.
  virtual void set_animation(std::string_view name, bool loop, bool flag,
                             script::Function callback) = 0;
  // Plays `name` after the animation that plays now.
  virtual void append_animation(std::string_view name, bool loop, bool flag,
                                script::Function callback) = 0;
};

class WhaleObject : public FieldObject {
 public:
  // The object's field `name`.
  virtual void set_name(std::string_view name) = 0;
  // Adds the model resource `model` under the name `model_name`.
  virtual void add_model(std::string_view model_name, std::string_view model) = 0;
  // The model added under `model_name`; null when there is none.
  virtual std::shared_ptr<WhaleModel> get_model(std::string_view model_name) = 0;
  virtual void set_transform(const Matrix4x4& transform) = 0;
  // Registers the object with the host's status manager; what the numbers
  // and texts mean is the host's.
  virtual void register_to_status_manager(double id, double x, double y, double a, double b,
                                          std::string_view name, std::string_view place) = 0;
  // `callback` runs, with no arguments, each time the player taps the object.
  virtual void set_click_callback(script::Function callback) = 0;
  virtual void set_visible(bool visible) = 0;
  // Queues a swim along a baked track with the animation that plays.
  virtual void add_spline_task(const std::shared_ptr<Spline>& spline) = 0;
  // Runs when the queued tasks are done; an empty function clears it.
  virtual void set_complete_callback(script::Function callback) = 0;
  // Runs the queued tasks.
  virtual void start() = 0;
  virtual bool is_model_visible(std::string_view model_name) = 0;
  // Fixes the model `model_name` to the placeholder `placeholder` of the
  // model `parent_model`, so it moves with it.
  virtual void set_model_placeholder(std::string_view model_name, std::string_view parent_model,
                                     std::string_view placeholder) = 0;
  // Shows or hides a model; nothing for a model the object lacks.
  virtual void set_model_visible(std::string_view model_name, bool visible) = 0;
  // The world position of the placeholder `placeholder` of the model
  // `model_name`; nothing when either is missing.
  virtual std::optional<std::array<double, 3>> get_world_position_for_placeholder(
      std::string_view model_name, std::string_view placeholder) = 0;
};

}  // namespace moravale::host
