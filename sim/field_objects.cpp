/*
 * Makes the sound objects, interactive objects and bridges of the field and journals what is done
 * to them. Each factory in `SimFieldObjects` first tests for a missing class, then takes a label,
 * builds the object and keeps it in a list. Sound objects share one map of failure counts and
 * plain interactive objects share one model clock; both belong to `SimFieldObjects`, which must
 * therefore outlive the objects it hands out.
 */
#include "sim/field_objects.h"

#include "host/script/value.h"
#include "sim/describe.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

std::string num(double d) { return script::number_to_text(d); }
std::string point(const host::Point& p) { return num(p.x) + "," + num(p.y); }

}  // namespace

SimSoundObject::SimSoundObject(Journal& journal, std::string label,
                               std::map<std::string, int>& failures, const HostConfig& config)
    : journal_(journal), label_(std::move(label)), failures_(failures), config_(config) {}

void SimSoundObject::add_bound(const host::Point& first, const host::Point& second, double value) {
  ++bounds_;
  journal_.add(label_ + ".add_bound " + point(first) + " " + point(second) + " " + num(value));
}

std::optional<bool> SimSoundObject::set_audio(std::string_view sound_name) {
  const std::string name(sound_name);
  std::optional<bool> answer = true;
  // Tested first, so a sound that never answers leaves its failure count alone.
  if (config_.runtime.sounds_without_answer.contains(name)) {
    answer.reset();
  } else if (int& left = failures_[name]; left > 0) {
    // With a count of 2 the answers are false, false, then true; a name without a configured count
    // starts at 0 and succeeds at once.
    --left;
    answer = false;
  }
  // An empty answer does not equal true, so after silence or a failure `playing_` keeps the
  // earlier sound.
  if (answer == true) playing_ = name;
  journal_.add(label_ + ".set_audio " + name + " -> " +
               (answer ? (*answer ? "true" : "false") : "nothing"));
  return answer;
}

SimInteractiveObject::SimInteractiveObject(Journal& journal, SimUi& ui, std::string class_name,
                                           std::string label, SimModelClock* clock)
    : journal_(journal),
      ui_(ui),
      class_name_(std::move(class_name)),
      label_(std::move(label)),
      clock_(clock) {}

void SimInteractiveObject::set_name(std::string_view name) {
  name_ = name;
  journal_.add(label_ + ".name = " + name_);
}

void SimInteractiveObject::add_model(std::string_view model_name, std::string_view model) {
  journal_.add(label_ + ".add_model " + std::string(model_name) + " " + std::string(model));
  // A model name used again gets a fresh `SimModel`; a pointer fetched earlier keeps the old one
  // alive, but `get_model` no longer returns it.
  models_.insert_or_assign(
      std::string(model_name),
      std::make_shared<SimModel>(journal_, label_ + "." + std::string(model_name), clock_));
}

std::shared_ptr<host::Model> SimInteractiveObject::get_model(std::string_view model_name) {
  const auto it = models_.find(model_name);
  return it == models_.end() ? nullptr : it->second;
}

void SimInteractiveObject::set_transform(const host::Matrix4x4& transform) {
  transform_ = transform;
  journal_.add(label_ + ".set_transform translate " + num(transform.x()) + "," +
               num(transform.y()) + "," + num(transform.z()));
}

void SimInteractiveObject::set_click_callback(script::Function callback) {
  journal_.add(label_ + ".set_click_callback");
  click_ = std::move(callback);
}

bool SimInteractiveObject::click() {
  journal_.add("click " + label_);
  if (!click_) return false;
  // Copied so that a callback which sets a new click callback on this object does not replace the
  // function that is running.
  const script::Function fn = click_;
  ui_.dispatch([&] { fn(); });
  return true;
}

// Copies the configured failure counts, since `set_audio` counts them down and the configuration
// is const.
SimFieldObjects::SimFieldObjects(Journal& journal, const HostConfig& config, SimUi& ui)
    : journal_(journal),
      config_(config),
      ui_(ui),
      sound_failures_(config.runtime.sound_start_failures),
      model_clock_(journal, config.stages, ui) {}

bool SimFieldObjects::missing(std::string_view class_name) {
  if (!config_.runtime.missing_classes.contains(std::string(class_name))) return false;
  journal_.add("new " + std::string(class_name) + " -> missing class");
  return true;
}

// Takes the next number of the class and journals the creation, so call it once per object. Making
// a sound, an interactive object and another sound gives #1, #1 and #2.
std::string SimFieldObjects::label(std::string_view class_name) {
  const int n = ++counts_[std::string(class_name)];
  std::string l = std::string(class_name) + "#" + std::to_string(n);
  journal_.add("new " + l);
  return l;
}

std::shared_ptr<host::SoundObject> SimFieldObjects::new_sound_object() {
  if (missing("tolv3d_sound_object")) return nullptr;
  auto s = std::make_shared<SimSoundObject>(journal_, label("tolv3d_sound_object"), sound_failures_,
                                            config_);
  sounds_.push_back(s);
  return s;
}

std::shared_ptr<host::InteractiveObject> SimFieldObjects::new_interactive_object() {
  if (missing("tolv3d_interactive_object")) return nullptr;
  auto o =
      std::make_shared<SimInteractiveObject>(journal_, ui_, "tolv3d_interactive_object",
                                             label("tolv3d_interactive_object"), &model_clock_);
  interactive_.push_back(o);
  return o;
}

std::shared_ptr<host::InteractiveObject> SimFieldObjects::new_district_bridge_object(
    const script::TableRef& info) {
  if (missing("tolv_district_bridge_object")) return nullptr;
  // No clock is passed here, so the models of a bridge hold a null one.
  auto o = std::make_shared<SimInteractiveObject>(journal_, ui_, "tolv_district_bridge_object",
                                                  label("tolv_district_bridge_object"));
  journal_.add(o->label() + " of " + describe(script::Value(info)));
  interactive_.push_back(o);
  return o;
}

std::shared_ptr<SimInteractiveObject> SimFieldObjects::find(std::string_view name) const {
  // Walks from the newest back, so of two objects with the same name the later one is returned.
  for (auto it = interactive_.rbegin(); it != interactive_.rend(); ++it) {
    if ((*it)->name() == name) return *it;
  }
  return nullptr;
}

void SimFieldObjects::place_declared(host::FieldNative& field) {
  for (const std::string& name : config_.npc.interactive_objects) {
    std::shared_ptr<host::InteractiveObject> object = new_interactive_object();
    // Null when the class is missing; each declared name then leaves only a journal line.
    if (!object) continue;
    object->set_name(name);
    field.add_interactive_object(object);
  }
}

std::shared_ptr<host::FieldObject> SimRanchMilestoneController::create_ranch_milestone() {
  journal_.add("ranch_milestone_controller.create_ranch_milestone");
  std::shared_ptr<host::InteractiveObject> milestone = objects_.new_interactive_object();
  if (!milestone) return nullptr;
  // The object is also in the list of `objects_`, so `find` can return it by this name.
  milestone->set_name("ranch_milestone");
  field_.add_interactive_object(milestone);
  return milestone;
}

}  // namespace moravale::sim
