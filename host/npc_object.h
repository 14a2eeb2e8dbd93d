// The host's walking 3D characters: `tolv_npc_interactive_object` of
// `cclasses`, its models, and the baked spline tracks
// (`kel_3d_spline` of `cclasses`) that it walks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "host/field_native.h"
#include "host/matrix4x4.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// A model of a character object ("main").
class NpcModel {
 public:
  virtual ~NpcModel() = default;
  // Plays `name` at once; `callback` (may be empty) runs when it ends. The
  // third host argument is a host flag the layer always passes false.
  virtual void set_animation(std::string_view name, bool loop, bool flag,
                             script::Function callback) = 0;
  // Queues `name` after the current animation.
  virtual void append_animation(std::string_view name, bool loop, bool flag,
                                script::Function callback) = 0;
  virtual void reset_animation(bool hard) = 0;
};

// `kel_3d_spline`: a track of points, baked before use.
class Spline {
 public:
  virtual ~Spline() = default;
  // Adds the points of a spline document text.
  virtual void append_data(std::string_view text) = 0;
  // Adds the points of a track file's data; false when they cannot be read.
  virtual bool append_data_stream(std::string_view data) = 0;
  // Turns the point order around.
  virtual void reverse() = 0;
  // Prepares the track for walking; false when it cannot (no points).
  virtual bool bake() = 0;
};

// `tolv_npc_interactive_object`: a character on the field with a queue of
// tasks (walks, jumps, waits) that the host runs one after another once
// started.
class NpcInteractiveObject : public FieldObject {
 public:
  // The field `name`.
  virtual void set_name(std::string_view name) = 0;
  // The model added under `name`; null when there is none.
  virtual std::shared_ptr<NpcModel> get_model(std::string_view name) = 0;
  virtual bool is_model_visible(std::string_view name) = 0;
  // Shows or hides the model part `name` ("main"); the character stays.
  virtual void set_model_visible(std::string_view name, bool visible) = 0;
  virtual void show_bubble(std::string_view image) = 0;
  virtual void hide_bubble() = 0;
  // `attach_widget` (widget, offset, left): the widget follows the
  // character on the screen, at `offset` from it, on its left when `left`.
  virtual void attach_widget(const std::shared_ptr<Widget>& widget,
                             const std::array<double, 3>& offset, bool left) = 0;
  virtual bool is_bubble_show() = 0;
  virtual void show_fx(std::string_view name) = 0;
  virtual void hide_fx() = 0;
  // Fades the character in or out over `ms` milliseconds.
  virtual void fade_in(double ms) = 0;
  virtual void fade_out(double ms) = 0;
  // Queues a walk along a baked spline with the current animation.
  virtual void add_spline_task(const std::shared_ptr<Spline>& spline) = 0;
  // Places the character at the spline's end at once.
  virtual void got_to_spline_end(const std::shared_ptr<Spline>& spline) = 0;
  // Queues a task that brings the character to the start of the track file
  // `file_name` of the bundle.
  virtual void go_to_spline_start(std::string_view file_name) = 0;
  // Queues a task that lasts until the model's current animation ends.
  virtual void add_animation_wait_task(std::string_view model, const Matrix4x4& transform) = 0;
  // Queues a task that waits `ms` milliseconds in place.
  virtual void add_wait_time_task(double ms, const Matrix4x4& transform) = 0;
  virtual Matrix4x4 get_transform() = 0;
  // Runs when the queued tasks are done; tasks it queues run without a
  // further `start`.
  virtual void set_complete_callback(script::Function callback) = 0;
  // Runs shortly before the queued tasks are done.
  virtual void set_precomplete_callback(script::Function callback) = 0;
  // Runs the queued tasks.
  virtual void start() = 0;
  // With 2: brings the queued tasks to their end at once.
  virtual void force(int mode) = 0;
  // Drops the queued tasks.
  virtual void reset() = 0;
  // x, y and the height.
  virtual std::array<double, 3> get_world_position() = 0;
  // The running task's progress, 0 to 1.
  virtual double current_action_progress() = 0;
  // The tap callback; an empty function removes it.
  virtual void set_click_callback(script::Function callback) = 0;
  virtual void load_sound(std::string_view name) = 0;
  // The field `npc_type`: the character's object type name.
  virtual std::string npc_type_name() = 0;
  // The tap callback set last; empty when there is none.
  virtual script::Function get_click_callback() = 0;
  // Taps reach the tap callback without the host's own tap handling, and
  // back to the host's handling.
  virtual void set_click_behavior_bypass() = 0;
  virtual void reset_click_behavior() = 0;
  // Adds the text bubble's model, so that `show_text_bubble` can show it.
  virtual void add_text_bubble_model() = 0;
  // A bubble with `text` in the font file at `size`, coloured {r, g, b, a}
  // (0 to 1); `is_bubble_show` answers true while it stands.
  virtual void show_text_bubble(std::string_view text, std::string_view font, double size,
                                const std::array<double, 4>& colour) = 0;
  // Shows `image` on the mesh `mesh` of the effect shown.
  virtual void set_fx_mesh_skin(std::string_view mesh, std::string_view image) = 0;
  // The field `fx_clickable`: a tap on the effect counts as a tap on the
  // character.
  virtual void set_fx_clickable(bool clickable) = 0;
  // Whether the "main" model plays the animation `name`.
  virtual bool is_main_model_in_animation(std::string_view name) = 0;
};

}  // namespace moravale::host
