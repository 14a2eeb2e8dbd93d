// The host's classes (`cclasses`): command classes and, as features arrive,
// dialogs, animators, interactive objects.
#pragma once

#include <memory>
#include <string_view>

#include "host/animation.h"
#include "host/camera.h"
#include "host/commands.h"
#include "host/dialog.h"
#include "host/interactive_object.h"
#include "host/language_controller.h"
#include "host/npc_object.h"
#include "host/script/value.h"
#include "host/scriptable_checker.h"
#include "host/sound_object.h"
#include "host/tutorial_fader.h"
#include "host/widget.h"

namespace moravale::host {

class CClasses {
 public:
  virtual ~CClasses() = default;
  // A new command of the class `class_name` made with `args` (the class's
  // `new(...)`); null when the host has no such class or the class makes
  // no command of these arguments.
  virtual std::shared_ptr<Command> new_command(std::string_view class_name, script::Args args) = 0;
  // True when the class table holds the command class `class_name`.
  virtual bool has_command_class(std::string_view class_name) = 0;
  // `kel_scriptable_dialog.create`: a new dialog under `parent` made from the
  // dialog module in `module_file` ("ui_message_box.lua"); the module has run
  // in the dialog's environment when this returns. Null when it cannot be made.
  virtual std::shared_ptr<Dialog> create_scriptable_dialog(const std::shared_ptr<Widget>& parent,
                                                           std::string_view module_file) = 0;
  // `tolv_language_controller.new()`.
  virtual std::shared_ptr<LanguageController> new_language_controller() = 0;
  // A new animator of the class `class_name` ("animation_animator_alpha")
  // made with `args` (the class's `new(...)`); null when the host has no
  // such class.
  virtual std::shared_ptr<Animator> new_animator(std::string_view class_name,
                                                 script::Args args) = 0;
  // `tolv_tutorial_fader.new(parent)`: a new fader widget for `parent`, not
  // yet added to it; null when it cannot be made.
  virtual std::shared_ptr<TutorialFader> new_tutorial_fader(
      const std::shared_ptr<Widget>& parent) = 0;
  // `tolv_npc_interactive_object.new(model, npc_type)`: a character with the
  // model "main", not yet on the field; null when it cannot be made.
  virtual std::shared_ptr<NpcInteractiveObject> new_npc_interactive_object(
      std::string_view model, std::string_view npc_type) = 0;
  // `kel_3d_spline.new()`: an empty track.
  virtual std::shared_ptr<Spline> new_3d_spline() = 0;
  // `tolv3d_sound_object.new()`: a sound source with no area yet, not on
  // the field; null when it cannot be made.
  virtual std::shared_ptr<SoundObject> new_sound_object() = 0;
  // `tolv3d_interactive_object.new()`: an object with no model, not on the
  // field; null when it cannot be made.
  virtual std::shared_ptr<InteractiveObject> new_interactive_object() = 0;
  // `tolv_district_bridge_object.new(object_info)`: the district bridge of
  // the object info, not on the field; null when it cannot be made.
  virtual std::shared_ptr<InteractiveObject> new_district_bridge_object(
      const script::TableRef& object_info) = 0;
  // `kel_scriptable_checker.create_checker(name, delegate)`: a checker that
  // the host runs from now on, calling `delegate` while the layer keeps it
  // (the host holds it weakly); null when it cannot be made.
  virtual std::shared_ptr<ScriptableChecker> create_checker(
      std::string_view name, const std::shared_ptr<CheckerDelegate>& delegate) = 0;
  // `kel::framework::camera_data_frame.new()`: a frame with the host's
  // starting values; null when the host has no such class.
  virtual std::shared_ptr<CameraDataFrame> new_camera_data_frame() = 0;
  // `kel::framework::kel_camera_controller_base`.
  virtual CameraControllerBase& kel_camera_controller_base() = 0;
};

}  // namespace moravale::host
