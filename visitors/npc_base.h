// The character object: one animated 3D character on the field, a thin
// record around the host's `tolv_npc_interactive_object`. It plays
// animations on the character's models, walks spline tracks read from track
// files of the bundle (under an optional per-character prefix), runs lists
// of steps one after another, fades and removes the character. The farm
// visitors extend it (NpcVisual); the tutorial's scripted characters use it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/npc_object.h"
#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

inline constexpr double kDefaultFadeMs = 1200;

struct Animation {
  std::string name;
  bool loop = false;
};

// A track: a file name (the prefix goes in front), walked backwards with
// `reverse`, from the character's ground position with `from_current`.
struct Track {
  std::string file;
  bool reverse = false;
  bool from_current = false;
};

// One element of a sequence.
struct Step {
  Animation animation;
  std::optional<Track> spline;
  // With a track: put the character at the track's end instead of walking.
  bool is_point = false;
  std::optional<double> fade_in_time;
  // Its presence turns the fade-out hook on for the step.
  std::optional<double> fade_out_time;
};

// What `create_npc_base` takes.
struct NpcCreation {
  std::string model;
  std::string npc_type;
  std::optional<std::string> sex;
  std::string track_prefix;
  // Makes the host object in place of the default construction.
  std::function<std::shared_ptr<host::NpcInteractiveObject>()> create;
};

class NpcBase : public script::Object, public std::enable_shared_from_this<NpcBase> {
 public:
  // A new character, not yet on the field. Throws ScriptError "failed create
  // tolv_npc_interactive_object" when no host object results and "config
  // not cpecified model" when the record names no model.
  static std::shared_ptr<NpcBase> create(core::Layer& layer, const NpcCreation& creation);
  ~NpcBase() override = default;
  std::string_view class_name() const override { return "npc_base"; }

  // The model `model` plays `name` at once; `callback` runs when it ends.
  void set_animation(std::string_view model, std::string_view name, bool loop,
                     script::Function callback = {});
  void append_animation(std::string_view model, std::string_view name, bool loop,
                        script::Function callback = {});
  void reset_animation(std::string_view model, bool hard);
  // Loads a track and hands it to the host object: a walk, or with
  // `is_point` a jump to its end. Nothing is started. Throws ScriptError
  // "failed load rout xml ", "failed load spline data " or "failed bake
  // spline data " followed by the file name.
  void add_spline(const Track& track, bool is_point, std::optional<std::string_view> prefix);
  virtual std::array<double, 3> get_world_position();
  // Removes the host object from the field and forgets it; then nothing.
  virtual void destroy();
  // 0 once destroyed.
  double current_action_progress();
  // Plays the steps one after another, then `on_complete`. With
  // `need_fade_out` (or a step's `fade_out_time`) the last step fades the
  // character out. A step that cannot load its track is logged and the
  // character keeps what it was doing.
  void do_animation_sequency(std::vector<Step> steps, std::function<void()> on_complete,
                             bool need_fade_out);

  // The host object; null once destroyed.
  const std::shared_ptr<host::NpcInteractiveObject>& object() const { return object_; }
  const std::string& model() const { return model_; }
  const std::optional<std::string>& sex() const { return sex_; }
  const std::string& track_prefix() const { return track_prefix_; }
  int move_counter = 0;

 protected:
  explicit NpcBase(core::Layer& layer) : layer_(layer) {}
  // Makes the host object; throws as `create` does.
  void init(const NpcCreation& creation);
  core::Layer& layer() { return layer_; }
  void forget_object() { object_.reset(); }

 private:
  struct Sequence;
  void run_step(const std::shared_ptr<Sequence>& sequence, std::size_t index);

  core::Layer& layer_;
  std::shared_ptr<host::NpcInteractiveObject> object_;
  std::string model_;
  std::optional<std::string> sex_;
  std::string track_prefix_;
  // The name and contents of the track loaded last, kept for their storage.
  std::string track_file_;
  std::string track_data_;
};

// The one-point spline document of a position.
std::string one_point_spline(const std::array<double, 3>& position);

// Registers "npc_base", which gives the loading environment the script
// world's character objects:
// - `create_npc_base` (creation record {model, npc_type, sex, track_prefix,
//   create}) makes a character as `NpcBase::create` does (raising as it
//   does) and answers its record: `object` (the host object; absent once
//   destroyed), `model`, `sex`, `track_prefix`, `move_counter` 0, and the
//   operations each character carries itself: `get_world_position` (a list
//   {x, y, z}), `destroy`, `current_action_progress` and
//   `do_animation_sequency` (steps, on_complete, need_fade_out), where a
//   step is a record {animation = {name, loop}, spline = a file name or
//   {file, reverse, from_current}, is_point, fade_in_time, fade_out_time}.
//   The record keeps its character alive; a user may add fields to it and
//   replace its operations.
// - `npc_base`: the operations all character records share,
//   `set_animation` (model, name, loop, callback), `append_animation` (the
//   same), `reset_animation` (model, hard) and `add_spline` (track,
//   is_point, prefix). They act on the record's `object`; a track from the
//   current position asks the record's own `get_world_position`.
// Every operation takes the record as its first argument, as a method call
// of the script world passes it. Loading the module twice changes nothing.
void register_npc_base(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
