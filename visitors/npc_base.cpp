#include "visitors/npc_base.h"

#include "host/script/env.h"
#include "host/script/error.h"
#include "host/script/table.h"
#include "runtime/layer.h"

namespace moravale::visitors {

struct NpcBase::Sequence {
  std::vector<Step> steps;
  std::function<void()> on_complete;
  bool need_fade_out = false;
};

std::string one_point_spline(const std::array<double, 3>& p) {
  return "<spline><point pos='" + script::number_to_text(p[0]) + ";" + script::number_to_text(p[1]) +
         ";" + script::number_to_text(p[2]) + "' /></spline>";
}

std::shared_ptr<NpcBase> NpcBase::create(runtime::Layer& layer, const NpcCreation& creation) {
  std::shared_ptr<NpcBase> npc(new NpcBase(layer));
  npc->init(creation);
  return npc;
}

void NpcBase::init(const NpcCreation& creation) {
  sex_ = creation.sex;
  track_prefix_ = creation.track_prefix;
  std::shared_ptr<host::NpcInteractiveObject> object =
      creation.create ? creation.create()
                      : layer_.host().cclasses().new_npc_interactive_object(creation.model, creation.npc_type);
  if (!object) throw script::ScriptError("failed create tolv_npc_interactive_object");
  object->hide_bubble();
  if (creation.model.empty()) throw script::ScriptError("config not cpecified model");
  model_ = creation.model;
  layer_.print("created npc with model " + model_);
  object_ = std::move(object);
}

void NpcBase::set_animation(std::string_view model, std::string_view name, bool loop,
                            script::Function callback) {
  auto m = object_ ? object_->get_model(model) : nullptr;
  if (!m) {
    layer_.print("npc:set_animation model not found");
    return;
  }
  m->set_animation(name, loop, false, std::move(callback));
}

void NpcBase::append_animation(std::string_view model, std::string_view name, bool loop,
                               script::Function callback) {
  auto m = object_ ? object_->get_model(model) : nullptr;
  if (m) m->append_animation(name, loop, false, std::move(callback));
}

void NpcBase::reset_animation(std::string_view model, bool hard) {
  auto m = object_ ? object_->get_model(model) : nullptr;
  if (!m) {
    layer_.print("npc:reset_animation model not found");
    return;
  }
  m->reset_animation(hard);
}

void NpcBase::add_spline(const Track& track, bool is_point, std::optional<std::string_view> prefix) {
  const std::string file = prefix ? std::string(*prefix) + track.file : track.file;
  auto spline = layer_.host().cclasses().new_3d_spline();
  std::optional<std::string> data = layer_.host().framework().open_file_from_bundle(file);
  if (!data || !spline) throw script::ScriptError("failed load rout xml " + file);
  auto ground = [&] {
    std::array<double, 3> p = get_world_position();
    p[2] = 0;
    return one_point_spline(p);
  };
  if (track.from_current && !track.reverse) spline->append_data(ground());
  if (!spline->append_data_stream(*data)) throw script::ScriptError("failed load spline data " + file);
  if (track.from_current && track.reverse) spline->append_data(ground());
  if (track.reverse) spline->reverse();
  if (!spline->bake()) throw script::ScriptError("failed bake spline data " + file);
  if (!object_) return;
  if (is_point) {
    object_->got_to_spline_end(spline);
  } else {
    object_->add_spline_task(spline);
  }
}

std::array<double, 3> NpcBase::get_world_position() {
  return object_ ? object_->get_world_position() : std::array<double, 3>{0, 0, 0};
}

void NpcBase::destroy() {
  if (!object_) return;
  layer_.host().field_native().remove_interactive_object(object_);
  object_.reset();
}

double NpcBase::current_action_progress() { return object_ ? object_->current_action_progress() : 0; }

void NpcBase::do_animation_sequency(std::vector<Step> steps, std::function<void()> on_complete,
                                    bool need_fade_out) {
  auto sequence = std::make_shared<Sequence>(Sequence{std::move(steps), std::move(on_complete), need_fade_out});
  run_step(sequence, 0);
  if (object_) object_->start();
}

void NpcBase::run_step(const std::shared_ptr<Sequence>& sequence, std::size_t index) {
  if (index >= sequence->steps.size()) {
    if (sequence->on_complete) sequence->on_complete();
    return;
  }
  if (!object_) return;
  const Step& step = sequence->steps[index];
  set_animation("main", step.animation.name, step.animation.loop);
  if (step.fade_in_time) object_->fade_in(*step.fade_in_time);

  std::weak_ptr<NpcBase> weak = weak_from_this();
  const bool last = index + 1 == sequence->steps.size();
  auto continuation = [weak, sequence, index] {
    if (auto self = weak.lock()) self->run_step(sequence, index + 1);
  };
  object_->set_complete_callback(script::Function([continuation](script::Args) {
    continuation();
    return script::Value();
  }));

  try {
    if (step.spline) {
      add_spline(*step.spline, step.is_point, track_prefix_);
    } else if (step.animation.loop) {
      continuation();
      return;
    } else {
      object_->add_animation_wait_task("main", object_->get_transform());
    }
  } catch (const script::ScriptError& e) {
    layer_.print(e.what());
    return;
  }

  if (sequence->need_fade_out || step.fade_out_time) {
    const double fade = step.fade_out_time.value_or(kDefaultFadeMs);
    object_->set_precomplete_callback(script::Function([weak, last, fade](script::Args) {
      auto self = weak.lock();
      if (!self || !last || !self->object_) return script::Value();
      self->object_->set_precomplete_callback(script::Function([](script::Args) { return script::Value(); }));
      self->object_->fade_out(fade);
      return script::Value();
    }));
  }
}

namespace {

// The global `create_npc_base`: makes character objects for other modules.
class NpcBaseMaker final : public script::Object {
 public:
  std::string_view class_name() const override { return "create_npc_base"; }
};

}  // namespace

void register_npc_base(runtime::Layer& layer, script::ModuleTable& table) {
  table.register_module("npc_base", [&layer](script::ModuleLoad& load) {
    // Loading twice is harmless: the maker and the shared table stay.
    if (load.env.get("create_npc_base").is_nil()) {
      auto maker = layer.adopt(std::make_shared<NpcBaseMaker>());
      load.env.set("create_npc_base", script::Value(script::ObjectRef(maker)));
      load.env.set("npc_base", script::Value(script::Table::make()));
    }
    return script::Value();
  });
}

}  // namespace moravale::visitors
