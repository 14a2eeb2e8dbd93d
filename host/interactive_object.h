#pragma once

#include <memory>
#include <string_view>

#include "host/field_native.h"
#include "host/matrix4x4.h"
#include "host/script/value.h"

namespace moravale::host {

// A model of an interactive object.
class Model {
 public:
  virtual ~Model() = default;
  // Plays the model's animation `name`, looped or once.
  virtual void set_animation(std::string_view name, bool loop) = 0;
  // Queues the animation `name` after the one that plays.
  virtual void append_animation(std::string_view name, bool loop) = 0;
  // `callback` runs once, as a host event, when the animation that plays
  // now (once, not looped) ends; a later `set_animation` drops it.
  virtual void on_animation_end(script::Function callback) = 0;
};

// An interactive 3D object of the field: an object of `tolv3d_interactive_object`
// or of `tolv_district_bridge_object` of `cclasses`.
class InteractiveObject : public FieldObject {
 public:
  // The object's field `name`.
  virtual void set_name(std::string_view name) = 0;
  // Adds the model resource `model` under the name `model_name`.
  virtual void add_model(std::string_view model_name, std::string_view model) = 0;
  // The model added under `model_name`; null when there is none.
  virtual std::shared_ptr<Model> get_model(std::string_view model_name) = 0;
  virtual void set_transform(const Matrix4x4& transform) = 0;
  // `callback` runs, with no arguments, each time the player taps the object.
  virtual void set_click_callback(script::Function callback) = 0;
  // Plays the sound `name` at the object.
  virtual void play_sound(std::string_view name) = 0;
};

}  // namespace moravale::host
