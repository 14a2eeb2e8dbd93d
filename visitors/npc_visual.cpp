/*
 * Runs a visitor as a chain of queued animation legs in which the callback that ends one leg
 * starts the next: move_in, cross_in, park_in, the idle rounds, then move_out, run_out, cross_out
 * and destroy. The stop flag is read at the entrance of each crossing, and stopped_in or
 * stopped_out remembers which crossing resume_from_cross has to restart. Callbacks given to the
 * host object hold weak pointers, so a late one finds no visitor and does nothing. Stages can end
 * with the host object gone, so they test object() before using it.
 */
#include "visitors/npc_visual.h"

#include "core/layer.h"
#include "host/script/env.h"
#include "host/script/error.h"

namespace moravale::visitors {
namespace {

// The `force` mode that brings the queued tasks to their end at once: an
// immediate arrival skips the walk.
constexpr int kForceToEnd = 2;
// A visitor that walks while idling waits up to this many milliseconds
// longer at each pause.
constexpr std::int64_t kMaxExtraIdleWaitMs = 5000;

}  // namespace

NpcVisual::NpcVisual(core::Layer& layer, NpcVisualConfig config,
                     std::shared_ptr<NpcDelegate> delegate)
    : NpcBase(layer), config_(std::move(config)), delegate_(std::move(delegate)) {}

std::shared_ptr<NpcVisual> NpcVisual::create(core::Layer& layer, NpcVisualConfig config,
                                             std::shared_ptr<NpcDelegate> delegate) {
  // The creation data is copied out of config first, because the next line moves config into the
  // visitor.
  NpcCreation creation{config.model, config.npc_type, config.sex, config.track_prefix, {}};
  std::shared_ptr<NpcVisual> npc(new NpcVisual(layer, std::move(config), std::move(delegate)));
  npc->init(creation);
  return npc;
}

// The function captures a weak pointer because idle_call keeps it in a member of the same visitor;
// a shared pointer there would form a cycle and the visitor would never be freed.
script::Function NpcVisual::weak_call(void (NpcVisual::*fn)()) {
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  return script::Function([weak, fn](script::Args) {
    if (auto self = weak.lock()) ((*self).*fn)();
    return script::Value();
  });
}

// Once the slot is filled, fn is ignored, so a slot must be paired with the same method at every
// call.
const script::Function& NpcVisual::idle_call(script::Function& slot, void (NpcVisual::*fn)()) {
  if (!slot) slot = weak_call(fn);
  return slot;
}

// A configured init wins on every call, and the events list is drawn from only while init is
// empty. The result refers into config_ or to the static empty string, so it stays valid while the
// visitor and its config are unchanged.
const std::string& NpcVisual::random_event() {
  if (!config_.idle.init.empty()) return config_.idle.init;
  static const std::string kNone;
  if (config_.idle.events.empty()) return kNone;
  const auto n = static_cast<std::int64_t>(config_.idle.events.size());
  // The draw is one-based: with three events, 1 to 3 become indexes 0 to 2.
  return config_.idle
      .events[static_cast<std::size_t>(layer().host().random().random_int(1, n) - 1)];
}

// Clears any earlier stop request, so stop_at_cross has an effect on this arrival only when it is
// called after move_in.
void NpcVisual::move_in(bool immediate_flag) {
  immediate = immediate_flag;
  stopped_in = false;
  stop = false;
  if (!object()) return;
  layer().host().field_native().add_interactive_object(object());
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  do_animation_sequency(
      config_.move_in,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The delegate runs before cross_in reads the stop flag, so a stop_at_cross made inside
        // on_move_in still holds the visitor at the crossing.
        if (self->delegate_) self->delegate_->on_move_in();
        self->cross_in();
      },
      false);
  // The general fade applies only when the first step brings no fade_in_time of its own; an empty
  // leg gets no fade.
  if (!config_.move_in.empty() && !config_.move_in.front().fade_in_time && object()) {
    object()->fade_in(config_.fade_in_time.value_or(kDefaultFadeMs));
  }
  // Forcing comes last because it acts on tasks that are already queued.
  if (immediate && object()) object()->force(kForceToEnd);
}

void NpcVisual::go_to_start(const Step& step) {
  if (!step.spline) return;
  object()->go_to_spline_start(config_.track_prefix + step.spline->file);
  set_animation("main", step.animation.name, step.animation.loop);
}

void NpcVisual::go_to_start(const std::vector<Step>& leg) {
  if (!leg.empty()) go_to_start(leg.front());
}

// Plays one event, if there is one, and then loops the main animation. It sets no callback that
// leads onward; resume_from_cross is what moves a held visitor on.
void NpcVisual::wait() {
  const std::string& event = random_event();
  if (!event.empty()) set_animation("main", event, false);
  append_animation("main", config_.idle.main, true);
}

void NpcVisual::cross_in() {
  if (!object()) return;
  // This is the one place where the way in looks at the flag; a stop requested after this point
  // does not interrupt the crossing.
  if (stop) {
    stopped_in = true;
    layer().print("[npc_visual] " + config_.npc_type + " waits before the crossing");
    wait();
    return;
  }
  is_crossing = true;
  go_to_start(config_.cross_in);
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  // The host runs the queued go-to-start task first, then the sequence's own.
  do_animation_sequency(
      config_.cross_in,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->object()) return;
        self->is_crossing = false;
        self->go_to_start(self->config_.move_in_1);
        if (!self->immediate) {
          std::weak_ptr<NpcVisual> w = self;
          self->do_animation_sequency(
              self->config_.move_in_1,
              [w] {
                if (auto s = w.lock()) s->park_in();
              },
              false);
        } else {
          // An immediate arrival leaves out the move_in_1 sequence, queues the parking step
          // directly and forces it. This is the second force call, after the one in move_in.
          self->park_in();
          if (self->object()) self->object()->force(kForceToEnd);
        }
      },
      false);
}

void NpcVisual::park_in() {
  if (!object()) return;
  is_parking_in = true;
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  do_animation_sequency(
      {config_.final_position.park_in},
      [weak] {
        if (auto self = weak.lock()) self->park_in_cb();
      },
      false);
}

void NpcVisual::park_in_cb() {
  is_idle = true;
  is_parking_in = false;
  if (delegate_) delegate_->on_park_in();
  // The flags are already updated when on_park_in runs, so the delegate sees is_active() as true.
  // It may also have destroyed the visitor, hence this test after the call.
  if (!object()) return;
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  object()->set_click_callback(script::Function([weak](script::Args) {
    auto self = weak.lock();
    if (self && self->delegate_) self->delegate_->on_click();
    return script::Value();
  }));
  set_animation("main", config_.idle.main, true);
  show_marker();
  start_idle();
}

// Shows one marker by priority: the effect, then the offered object's shop image, then the icon. A
// hidden model gets none, so the idle rounds do not bring back a marker on a hidden visitor.
void NpcVisual::show_marker() {
  if (!object() || !object()->is_model_visible("main")) return;
  if (!config_.fx.empty()) {
    object()->show_fx(config_.fx);
  } else if (config_.offer_object) {
    auto info = layer().host().framework().object_factory().get_object_info_by_type_name(
        *config_.offer_object);
    object()->show_bubble(info ? info->get_string("shop_image_path").value_or("") : "");
  } else {
    object()->show_bubble(config_.icon);
  }
}

void NpcVisual::hide_marker() {
  if (!object()) return;
  object()->hide_fx();
  object()->hide_bubble();
}

// One idle round: an optional event, the looped main animation, a pause, and a callback for what
// follows. With walks configured, rounds alternate with start_idle_iteration; without them this
// method calls itself again after each pause.
void NpcVisual::start_idle() {
  if (!object()) return;
  const std::string& event = random_event();
  if (!event.empty()) set_animation("main", event, false);
  append_animation("main", config_.idle.main, true);
  show_marker();
  const bool walks =
      config_.final_position.idle_move && !config_.final_position.idle_move->splines.empty();
  // With a wait_time of 5000, draws of 1 and 5000 give pauses of 5001 and 10000 ms.
  const double extra =
      walks ? static_cast<double>(layer().host().random().random_int(1, kMaxExtraIdleWaitMs)) : 0;
  object()->add_wait_time_task(config_.idle.wait_time + extra, object()->get_transform());
  object()->set_complete_callback(
      walks ? idle_call(idle_iteration_cb_, &NpcVisual::start_idle_iteration)
            : idle_call(idle_cb_, &NpcVisual::start_idle));
  object()->start();
}

// Relies on start_idle choosing it only when idle_move exists and has splines; otherwise the
// dereference and the modulo below would be invalid.
void NpcVisual::start_idle_iteration() {
  if (!object()) return;
  hide_marker();
  const IdleMove& move = *config_.final_position.idle_move;
  const auto count = static_cast<int>(move.splines.size());
  try {
    idle_track_.file.assign(move.splines[static_cast<std::size_t>(move_counter)]);
    add_spline(idle_track_, false, config_.track_prefix);
  } catch (const script::ScriptError& e) {
    // A track that cannot be added is logged, and the method returns before the counter moves or
    // another round is set up.
    layer().print(e.what());
    return;
  }
  set_animation("main", move.animation.name, move.animation.loop);
  // The counter names the next track: with three splines it runs 0, 1, 2, 0.
  move_counter = (move_counter + 1) % count;
  object()->set_complete_callback(idle_call(idle_cb_, &NpcVisual::start_idle));
  object()->start();
}

void NpcVisual::stop_at_cross() { stop = true; }

void NpcVisual::resume_from_cross() {
  // Cleared before the crossing is entered again, or cross_in and cross_out would go straight back
  // to waiting.
  stop = false;
  if (stopped_in) {
    stopped_in = false;
    cross_in();
  } else if (stopped_out) {
    stopped_out = false;
    cross_out();
  }
}

void NpcVisual::set_active(bool active) {
  if (active) return;
  is_idle = false;
  if (object()) object()->set_click_callback(script::Function());
}

void NpcVisual::move_out(bool success, double wait_ms) {
  stopped_out = false;
  stop = false;
  hide_marker();
  is_idle = false;
  is_parking_in = false;
  if (!object()) return;
  object()->set_click_callback(script::Function());
  if (success) {
    object()->reset();
    std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
    // The thanks animation plays once and its end starts run_out, so wait_ms begins only after the
    // thanks.
    set_animation("main", config_.accept, false, script::Function([weak, wait_ms](script::Args) {
                    if (auto self = weak.lock()) self->run_out(wait_ms);
                    return script::Value();
                  }));
  } else {
    run_out(wait_ms);
  }
}

void NpcVisual::run_out(double wait_ms) {
  if (!object()) return;
  // Drops whatever is still queued, such as an idle walk, so the visitor leaves from where it
  // stands.
  object()->reset();
  object()->add_wait_time_task(wait_ms, object()->get_transform());
  const Step& park_out = config_.final_position.park_out;
  go_to_start(park_out);
  // Parking out and the move_out leg form one sequence, so cross_out is called once, after both.
  std::vector<Step> steps{park_out};
  steps.insert(steps.end(), config_.move_out.begin(), config_.move_out.end());
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  do_animation_sequency(
      std::move(steps),
      [weak] {
        if (auto self = weak.lock()) self->cross_out();
      },
      false);
}

void NpcVisual::cross_out() {
  if (!object()) return;
  if (stop) {
    stopped_out = true;
    layer().print("[npc_visual] " + config_.npc_type + " waits before the crossing");
    wait();
    return;
  }
  is_crossing = true;
  go_to_start(config_.cross_out);
  std::weak_ptr<NpcVisual> weak = std::static_pointer_cast<NpcVisual>(shared_from_this());
  do_animation_sequency(
      config_.cross_out,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->object()) return;
        self->is_crossing = false;
        self->go_to_start(self->config_.move_out_1);
        std::weak_ptr<NpcVisual> w = self;
        self->do_animation_sequency(
            self->config_.move_out_1,
            [w] {
              if (auto s = w.lock()) s->destroy();
            },
            true);
      },
      false);
}

void NpcVisual::destroy() {
  is_idle = false;
  is_parking_in = false;
  if (!object()) return;
  // Done before forget_object, while object() can still supply the object to remove.
  layer().host().field_native().remove_interactive_object(object());
  forget_object();
  // The delegate may drop the last owner of this visitor.
  auto keep = shared_from_this();
  if (delegate_) delegate_->on_removed();
}

void register_npc_visual(core::Layer& layer, script::ModuleTable& table) {
  // The loader captures the layer by reference, so the layer must outlive the module table's use
  // of it.
  table.register_module("npc_visual", [&layer](script::ModuleLoad& load) {
    layer.load_script("npc_base.lua", load.env);
    auto maker = layer.adopt(std::make_shared<NpcVisualMaker>(layer));
    load.env.set("create_npc_visual", script::Value(script::ObjectRef(maker)));
    return script::Value();
  });
}

}  // namespace moravale::visitors
