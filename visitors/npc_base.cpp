/*
 * Creates visitor characters around a host object and plays lists of steps on them, each step an
 * animation with an optional track and fades. A sequence moves on by callback: a step installs its
 * completion callback, then queues a task, and the end of that task starts the next step. Scripts
 * reach the same helpers as the C++ class, through a record table for each character and one table
 * of shared operations. Destroying a character lets go of its host object, which also stops a
 * sequence that still has steps to play.
 */
#include "visitors/npc_base.h"

#include "core/layer.h"
#include "host/script/env.h"
#include "host/script/error.h"
#include "host/script/table.h"

namespace moravale::visitors {

// One run of steps. The completion callbacks share it, so it lives as long as one of them can
// still fire.
struct NpcBase::Sequence {
  std::vector<Step> steps;
  std::function<void()> on_complete;
  bool need_fade_out = false;
};

// Writes a spline document with a single point, its coordinates joined by semicolons: {1.5, 2.5,
// 0.5} becomes pos='1.5;2.5;0.5'.
std::string one_point_spline(const std::array<double, 3>& p) {
  return "<spline><point pos='" + script::number_to_text(p[0]) + ";" +
         script::number_to_text(p[1]) + ";" + script::number_to_text(p[2]) + "' /></spline>";
}

std::shared_ptr<NpcBase> NpcBase::create(core::Layer& layer, const NpcCreation& creation) {
  std::shared_ptr<NpcBase> npc(new NpcBase(layer));
  // `init` can throw; the shared pointer already owns the character by then and frees it.
  npc->init(creation);
  return npc;
}

void NpcBase::init(const NpcCreation& creation) {
  sex_ = creation.sex;
  track_prefix_ = creation.track_prefix;
  // A `create` function supplied by the caller replaces the host's own maker, but a model name is
  // required in both cases.
  std::shared_ptr<host::NpcInteractiveObject> object =
      creation.create
          ? creation.create()
          : layer_.host().cclasses().new_npc_interactive_object(creation.model, creation.npc_type);
  if (!object) throw script::ScriptError("failed create tolv_npc_interactive_object");
  object->hide_bubble();
  if (creation.model.empty()) throw script::ScriptError("config not cpecified model");
  model_ = creation.model;
  layer_.print("created npc with model " + model_);
  // Stored last, so a character whose set-up failed never holds a host object.
  object_ = std::move(object);
}

namespace {

// The operations shared by every character, on its host object (null once
// the character is destroyed): the C++ object and the script records use
// the same ones.

void play_animation(core::Layer& layer, host::NpcInteractiveObject* object, std::string_view model,
                    std::string_view name, bool loop, script::Function callback) {
  // A destroyed character and an unknown model take the same path: a message and no animation, and
  // the callback is not called.
  auto m = object ? object->get_model(model) : nullptr;
  if (!m) {
    layer.print("npc:set_animation model not found");
    return;
  }
  m->set_animation(name, loop, false, std::move(callback));
}

void queue_animation(host::NpcInteractiveObject* object, std::string_view model,
                     std::string_view name, bool loop, script::Function callback) {
  auto m = object ? object->get_model(model) : nullptr;
  // Unlike `play_animation`, a missing model is passed over without a message.
  if (m) m->append_animation(name, loop, false, std::move(callback));
}

void reset_model_animation(core::Layer& layer, host::NpcInteractiveObject* object,
                           std::string_view model, bool hard) {
  auto m = object ? object->get_model(model) : nullptr;
  if (!m) {
    layer.print("npc:reset_animation model not found");
    return;
  }
  m->reset_animation(hard);
}

// `position` gives the character's world position, for a track from where
// it stands.
// `file` and `data` are the caller's buffers for the track's name and
// contents; a character that walks again and again reuses them.
void load_spline(core::Layer& layer, host::NpcInteractiveObject* object, const Track& track,
                 bool is_point, std::optional<std::string_view> prefix,
                 const std::function<std::array<double, 3>()>& position, std::string& file,
                 std::string& data_buffer) {
  file.clear();
  if (prefix) file += *prefix;
  file += track.file;
  auto spline = layer.host().cclasses().new_3d_spline();
  std::string* data =
      layer.host().framework().open_file_from_bundle(file, data_buffer) ? &data_buffer : nullptr;
  if (!data || !spline) throw script::ScriptError("failed load rout xml " + file);
  // The point where the character stands, put on the ground by setting z to 0. It is worked out
  // only when the track asks for it, since `position` may run a script.
  auto ground = [&] {
    std::array<double, 3> p = position();
    p[2] = 0;
    return one_point_spline(p);
  };
  // The standing point P must come first in the finished path. For points A, B, C a forward track
  // becomes P, A, B, C. A reversed one gets P appended at the end, and turning A, B, C, P round
  // gives P, C, B, A.
  if (track.from_current && !track.reverse) spline->append_data(ground());
  if (!spline->append_data_stream(*data))
    throw script::ScriptError("failed load spline data " + file);
  if (track.from_current && track.reverse) spline->append_data(ground());
  if (track.reverse) spline->reverse();
  // Baked after the last point is in and the direction is settled.
  if (!spline->bake()) throw script::ScriptError("failed bake spline data " + file);
  // Checked only here, so a broken track raises its error even when the character is already
  // destroyed.
  if (!object) return;
  // A point track goes to `got_to_spline_end` and queues no spline task.
  if (is_point) {
    object->got_to_spline_end(spline);
  } else {
    object->add_spline_task(spline);
  }
}

}  // namespace

void NpcBase::set_animation(std::string_view model, std::string_view name, bool loop,
                            script::Function callback) {
  play_animation(layer_, object_.get(), model, name, loop, std::move(callback));
}

void NpcBase::append_animation(std::string_view model, std::string_view name, bool loop,
                               script::Function callback) {
  queue_animation(object_.get(), model, name, loop, std::move(callback));
}

void NpcBase::reset_animation(std::string_view model, bool hard) {
  reset_model_animation(layer_, object_.get(), model, hard);
}

void NpcBase::add_spline(const Track& track, bool is_point,
                         std::optional<std::string_view> prefix) {
  // Passes the character's own buffers, so repeated walks reuse them. The lambda may hold `this`
  // because it is used only during the call.
  load_spline(
      layer_, object_.get(), track, is_point, prefix, [this] { return get_world_position(); },
      track_file_, track_data_);
}

std::array<double, 3> NpcBase::get_world_position() {
  // A destroyed character reports the origin.
  return object_ ? object_->get_world_position() : std::array<double, 3>{0, 0, 0};
}

void NpcBase::destroy() {
  // Makes a second call harmless. The field must be told before the pointer is dropped, as it
  // needs the object to remove.
  if (!object_) return;
  layer_.host().field_native().remove_interactive_object(object_);
  object_.reset();
}

double NpcBase::current_action_progress() {
  return object_ ? object_->current_action_progress() : 0;
}

void NpcBase::do_animation_sequency(std::vector<Step> steps, std::function<void()> on_complete,
                                    bool need_fade_out) {
  auto sequence =
      std::make_shared<Sequence>(Sequence{std::move(steps), std::move(on_complete), need_fade_out});
  run_step(sequence, 0);
  // Tested again because `run_step` can already have reached `on_complete`, for instance with an
  // empty list, and that callback may destroy the character.
  if (object_) object_->start();
}

// Starts the step at `index` and arranges for the next one. Past the end it calls `on_complete`,
// without asking whether the character still exists; with steps left on a destroyed character it
// stops and does not call it.
void NpcBase::run_step(const std::shared_ptr<Sequence>& sequence, std::size_t index) {
  if (index >= sequence->steps.size()) {
    if (sequence->on_complete) sequence->on_complete();
    return;
  }
  if (!object_) return;
  const Step& step = sequence->steps[index];
  set_animation("main", step.animation.name, step.animation.loop);
  if (step.fade_in_time) object_->fade_in(*step.fade_in_time);

  // The callbacks below are handed to the host object, which this character owns. A strong
  // reference there would make a cycle and keep both alive.
  std::weak_ptr<NpcBase> weak = weak_from_this();
  const bool last = index + 1 == sequence->steps.size();
  auto continuation = [weak, sequence, index] {
    if (auto self = weak.lock()) self->run_step(sequence, index + 1);
  };
  // Installed before the task is queued, so it is in place whenever that task ends.
  object_->set_complete_callback(script::Function([continuation](script::Args) {
    continuation();
    return script::Value();
  }));

  try {
    if (step.spline) {
      add_spline(*step.spline, step.is_point, track_prefix_);
    } else if (step.animation.loop) {
      // A looping animation has no end to wait for, so the next step follows at once. As the last
      // step it keeps playing while `on_complete` runs: after a walk and then a looped idle,
      // completion is reported as the idle begins. The return also skips the fade-out set-up.
      continuation();
      return;
    } else {
      // Without a track, a task that waits for the animation on "main" takes its place, at the
      // present transform.
      object_->add_animation_wait_task("main", object_->get_transform());
    }
  } catch (const script::ScriptError& e) {
    layer_.print(e.what());
    return;
  }

  // Either the whole sequence or this step can ask for a fade; the step's own time wins over the
  // default length.
  if (sequence->need_fade_out || step.fade_out_time) {
    const double fade = step.fade_out_time.value_or(kDefaultFadeMs);
    object_->set_precomplete_callback(script::Function([weak, last, fade](script::Args) {
      auto self = weak.lock();
      // Only the last step fades: of three steps, the one with index 2. The character may also
      // have been destroyed since the callback was set.
      if (!self || !last || !self->object_) return script::Value();
      // Replaces itself with a callback that does nothing, so the fade is not started a second
      // time.
      self->object_->set_precomplete_callback(
          script::Function([](script::Args) { return script::Value(); }));
      self->object_->fade_out(fade);
      return script::Value();
    }));
  }
}

namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;

std::string text_arg(Args args, std::size_t i) {
  // A missing argument, or one that is not text, counts as empty text.
  return script::arg(args, i).as_string().value_or("");
}

// Makes the list {x, y, z} that `position_of` reads back.
Value position_list(const std::array<double, 3>& p) {
  auto t = script::Table::make();
  for (double c : p) t->push(Value(c));
  return Value(t);
}

// A list {x, y, z}; missing coordinates are 0.
std::array<double, 3> position_of(const Value& v) {
  std::array<double, 3> p{0, 0, 0};
  if (TableRef t = v.as_table()) {
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = t->get(static_cast<std::int64_t>(i + 1)).as_number().value_or(0);
  }
  return p;
}

// A track file name, or a track record {file, reverse, from_current}.
std::optional<Track> track_of(const Value& v) {
  // A bare name leaves the other fields of the track at their defaults.
  if (auto name = v.as_string()) return Track{std::string(*name)};
  TableRef t = v.as_table();
  if (!t) return std::nullopt;
  return Track{t->get_string("file").value_or(""), t->get("reverse").truthy(),
               t->get("from_current").truthy()};
}

// The steps of a list of step records; entries that are no records are left
// out.
std::vector<Step> steps_of(const TableRef& list) {
  std::vector<Step> steps;
  if (!list) return steps;
  steps.reserve(static_cast<std::size_t>(list->length()));
  for (std::int64_t i = 1; i <= list->length(); ++i) {
    TableRef s = list->get(i).as_table();
    if (!s) continue;
    Step step;
    if (TableRef a = s->get_table("animation")) {
      step.animation = {a->get_string("name").value_or(""), a->get("loop").truthy()};
    }
    // Stays empty when the record names no track; `run_step` then waits for the animation or, for
    // a looped one, goes straight on.
    step.spline = track_of(s->get("spline"));
    step.is_point = s->get("is_point").truthy();
    step.fade_in_time = s->get_number("fade_in_time");
    step.fade_out_time = s->get_number("fade_out_time");
    steps.push_back(std::move(step));
  }
  return steps;
}

// The host object of a character record; null once it is destroyed.
std::shared_ptr<host::NpcInteractiveObject> object_of(const Value& record) {
  TableRef t = record.as_table();
  return t ? script::object_as<host::NpcInteractiveObject>(t->get("object")) : nullptr;
}

// The record of a new character. Its own operations hold the character, so
// the record keeps it alive; they take the record as their first argument.
TableRef record_of(const std::shared_ptr<NpcBase>& npc) {
  auto r = script::Table::make();
  r->set("object", Value(script::ObjectRef(npc->object())));
  r->set("model", Value(npc->model()));
  if (npc->sex()) r->set("sex", Value(*npc->sex()));
  r->set("track_prefix", Value(npc->track_prefix()));
  r->set("move_counter", Value(0));
  r->set("get_world_position",
         Value(Function([npc](Args) { return position_list(npc->get_world_position()); })));
  r->set("destroy", Value(Function([npc](Args args) {
           npc->destroy();
           // The shared operations find the character through this field, so clearing it makes
           // them see it as destroyed.
           if (TableRef self = script::arg(args, 0).as_table()) self->set("object", Value());
           return Value();
         })));
  r->set("current_action_progress",
         Value(Function([npc](Args) { return Value(npc->current_action_progress()); })));
  r->set("do_animation_sequency", Value(Function([npc](Args args) {
           std::function<void()> done;
           // Wrapped only when a function was given. Otherwise `done` stays empty, which
           // `run_step` tests before calling.
           if (Function fn = script::arg(args, 2).as_function()) done = [fn] { fn(); };
           npc->do_animation_sequency(steps_of(script::arg(args, 1).as_table()), std::move(done),
                                      script::arg(args, 3).truthy());
           return Value();
         })));
  return r;
}

// `npc_base`: the operations every character record shares.
TableRef shared_operations(core::Layer& layer) {
  // These functions capture no character but take its record as the first argument, so one table
  // serves every record.
  auto t = script::Table::make();
  t->set("set_animation", Value(Function([&layer](Args a) {
           play_animation(layer, object_of(script::arg(a, 0)).get(), text_arg(a, 1), text_arg(a, 2),
                          script::arg(a, 3).truthy(), script::arg(a, 4).as_function());
           return Value();
         })));
  t->set("append_animation", Value(Function([](Args a) {
           queue_animation(object_of(script::arg(a, 0)).get(), text_arg(a, 1), text_arg(a, 2),
                           script::arg(a, 3).truthy(), script::arg(a, 4).as_function());
           return Value();
         })));
  t->set("reset_animation", Value(Function([&layer](Args a) {
           reset_model_animation(layer, object_of(script::arg(a, 0)).get(), text_arg(a, 1),
                                 script::arg(a, 2).truthy());
           return Value();
         })));
  t->set("add_spline", Value(Function([&layer](Args a) {
           // Arguments are the record, the track, the point flag and the track prefix.
           const Value record = script::arg(a, 0);
           const Track track = track_of(script::arg(a, 1)).value_or(Track{});
           const std::optional<std::string> prefix = script::arg(a, 3).as_string();
           // The record's own `get_world_position`, which its user may have replaced.
           auto position = [&record] {
             TableRef self = record.as_table();
             Function own = self ? self->get_function("get_world_position") : Function();
             // A record without that function starts from {0, 0, 0}.
             return position_of(own ? script::call(own, record) : Value());
           };
           // Buffers for this call alone; a record has no place to keep them as the C++ object
           // does.
           std::string file;
           std::string data;
           // Errors in the track are not caught here and go on to the calling script, unlike those
           // in a sequence.
           load_spline(layer, object_of(record).get(), track, script::arg(a, 2).truthy(), prefix,
                       position, file, data);
           return Value();
         })));
  return t;
}

}  // namespace

// The registered functions keep a reference to `layer`, so it has to outlive the table and the
// environments they are loaded into.
void register_npc_base(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("npc_base", [&layer](script::ModuleLoad& load) {
    // Loading twice is harmless: the maker and the shared table stay.
    if (load.env.get("create_npc_base").is_nil()) {
      load.env.set("create_npc_base", Value(Function([&layer](Args args) {
                     NpcCreation creation;
                     // Without a record the creation stays empty, and `init` refuses it for want
                     // of a model.
                     if (TableRef r = script::arg(args, 0).as_table()) {
                       creation.model = r->get_string("model").value_or("");
                       creation.npc_type = r->get_string("npc_type").value_or("");
                       creation.sex = r->get_string("sex");
                       creation.track_prefix = r->get_string("track_prefix").value_or("");
                       if (Function make = r->get_function("create")) {
                         // Copies the script function, so it remains callable after this block. A
                         // result that is no host object becomes null, which `init` reports as a
                         // failed creation.
                         creation.create = [make] {
                           return script::object_as<host::NpcInteractiveObject>(make());
                         };
                       }
                     }
                     return Value(record_of(NpcBase::create(layer, creation)));
                   })));
      load.env.set("npc_base", Value(shared_operations(layer)));
    }
    return Value();
  });
}

}  // namespace moravale::visitors
