// The simulated field objects of `cclasses` that the layer makes itself:
// positional sound objects (`tolv3d_sound_object`), interactive 3D objects
// (`tolv3d_interactive_object`) and district bridges
// (`tolv_district_bridge_object`); the scene view's projection; and the
// optional ranch milestone controller. Each object is journaled under a
// label of its class and a number ("tolv3d_sound_object#2").
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/field_native.h"
#include "host/interactive_object.h"
#include "host/ranch_milestone_controller.h"
#include "host/scene_view.h"
#include "host/sound_object.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/stages/stages_models.h"

namespace moravale::sim {

class SimUi;

class SimSoundObject final : public host::SoundObject {
 public:
  SimSoundObject(Journal& journal, std::string label, std::map<std::string, int>& failures,
                 const HostConfig& config);
  std::string_view class_name() const override { return "tolv3d_sound_object"; }
  // Journals "<label>.add_bound x1,y1 x2,y2 value".
  void add_bound(const host::Point& first, const host::Point& second, double value) override;
  // Journals "<label>.set_audio <name> -> true|false|nothing". A name of
  // `sound_start_failures` fails that many times (host-wide) first; a name
  // of `sounds_without_answer` never answers.
  std::optional<bool> set_audio(std::string_view sound_name) override;

  const std::string& label() const { return label_; }
  int bounds() const { return bounds_; }
  // The sound playing, or "" before one started.
  const std::string& playing() const { return playing_; }

 private:
  Journal& journal_;
  std::string label_;
  std::map<std::string, int>& failures_;
  const HostConfig& config_;
  int bounds_ = 0;
  std::string playing_;
};

class SimModel final : public host::Model, public std::enable_shared_from_this<SimModel> {
 public:
  SimModel(Journal& journal, std::string label, SimModelClock* clock = nullptr)
      : journal_(journal), label_(std::move(label)), clock_(clock) {}
  // Journals "<label>.set_animation <name> loop|once"; an animation played
  // once ends on the clock (sim/stages/stages_models.cpp).
  void set_animation(std::string_view name, bool loop) override;
  // Journals "<label>.append_animation <name> loop|once".
  void append_animation(std::string_view name, bool loop) override;
  void on_animation_end(script::Function callback) override;

  const std::string& label() const { return label_; }
  const std::string& playing() const { return playing_; }
  // The clock ends the animation `name`: the callback runs when it is the
  // one that plays.
  void end_animation(std::string_view name, SimUi& ui);

 private:
  Journal& journal_;
  std::string label_;
  SimModelClock* clock_;
  std::string playing_;
  script::Function on_end_;
};

class SimInteractiveObject final : public host::InteractiveObject {
 public:
  SimInteractiveObject(Journal& journal, SimUi& ui, std::string class_name, std::string label,
                       SimModelClock* clock = nullptr);
  std::string_view class_name() const override { return class_name_; }
  // Each journals "<label>.<member> <arguments>".
  void set_name(std::string_view name) override;
  void add_model(std::string_view model_name, std::string_view model) override;
  std::shared_ptr<host::Model> get_model(std::string_view model_name) override;
  void set_transform(const host::Matrix4x4& transform) override;
  void set_click_callback(script::Function callback) override;
  // Journals "<label>.play_sound <name>".
  void play_sound(std::string_view name) override;

  // The player taps the object: journals "click <label>" and runs the
  // callback as a host event. False when it has none.
  bool click();
  const std::string& label() const { return label_; }
  const std::string& name() const { return name_; }
  const host::Matrix4x4& transform() const { return transform_; }

 private:
  Journal& journal_;
  SimUi& ui_;
  std::string class_name_;
  std::string label_;
  SimModelClock* clock_;
  std::string name_;
  std::map<std::string, std::shared_ptr<SimModel>, std::less<>> models_;
  host::Matrix4x4 transform_;
  script::Function click_;
};

class SimCamera;

class SimSceneView final : public host::SceneView {
 public:
  explicit SimSceneView(SimCamera& camera) : camera_(camera) {}
  // The simulated camera looks straight down: (x, y) at height h is seen at
  // (10 x, 10 y - 10 h).
  host::Point world_to_screen(const host::Point& position, double height) override {
    return {position.x * 10, position.y * 10 - height * 10};
  }
  // Defined in sim/camera.cpp: the field camera answers these.
  bool scroll_complete() override;
  double min_zoom() override;
  double max_zoom() override;
  void focus_on_object_like_as_tap(const script::TableRef& object, bool tap, double page) override;
  void focus_on_interactive_object(const std::shared_ptr<host::FieldObject>& object) override;

 private:
  SimCamera& camera_;
};

// Makes the objects and keeps every one made, for inspection.
class SimFieldObjects {
 public:
  SimFieldObjects(Journal& journal, const HostConfig& config, SimUi& ui);

  // Null (journaled "new <class> -> missing class") for a class listed in
  // `missing_classes`.
  std::shared_ptr<host::SoundObject> new_sound_object();
  std::shared_ptr<host::InteractiveObject> new_interactive_object();
  std::shared_ptr<host::InteractiveObject> new_district_bridge_object(const script::TableRef& info);

  const std::vector<std::shared_ptr<SimSoundObject>>& sound_objects() const { return sounds_; }
  const std::vector<std::shared_ptr<SimInteractiveObject>>& interactive_objects() const {
    return interactive_;
  }
  // The newest interactive object whose name is `name`; null when none.
  std::shared_ptr<SimInteractiveObject> find(std::string_view name) const;
  // Makes the objects of `npc.interactive_objects`, named, and puts them on
  // `field`: the objects the host's own subsystems placed there.
  void place_declared(host::FieldNative& field);

 private:
  bool missing(std::string_view class_name);
  std::string label(std::string_view class_name);

  Journal& journal_;
  const HostConfig& config_;
  SimUi& ui_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> sound_failures_;
  std::vector<std::shared_ptr<SimSoundObject>> sounds_;
  std::vector<std::shared_ptr<SimInteractiveObject>> interactive_;
  SimModelClock model_clock_;

 public:
  SimModelClock& model_clock() { return model_clock_; }
};

// `ranch_milestone_controller`: makes the milestone as an interactive
// object named "ranch_milestone" and puts it on the field.
class SimRanchMilestoneController final : public host::RanchMilestoneController {
 public:
  SimRanchMilestoneController(Journal& journal, SimFieldObjects& objects, host::FieldNative& field)
      : journal_(journal), objects_(objects), field_(field) {}
  std::shared_ptr<host::FieldObject> create_ranch_milestone() override;

 private:
  Journal& journal_;
  SimFieldObjects& objects_;
  host::FieldNative& field_;
};

}  // namespace moravale::sim
