/*
 * Keeps an advisor figure on the player's own field in step with the quest service. Every fifth
 * process() call creates the figure if needed, takes the first quest state whose check passes and,
 * when the state or its quest changed, switches the effect above the figure; once walking is
 * allowed it also runs the animation timers. Taps do not ask for the state again: they act on the
 * state and quest id the last such tick stored. Callbacks handed to the figure are tied to it, so
 * they go quiet once it is replaced.
 */
#include "quests/npc_advisor.h"

#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/character.h"
#include "host/matrix4x4.h"
#include "host/npc_object.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;
using GS = services::GarrowState;

constexpr std::string_view kNpcName = "garrow_1";
constexpr std::string_view kType = "advisor";
constexpr std::string_view kMainModel = "main";
constexpr std::string_view kAnimationIdle2 = "idle_2";
constexpr std::string_view kAnimationKnockKnock = "knock";
// The mesh that carries the quest icon; its skin is swapped in states 4 and 5.
constexpr std::string_view kFxMesh = "geom-Trecker_for_building_shell-skin1";
constexpr int kTickPeriod = 5;

}  // namespace

// Order is priority, and the position plus one is the state number that enter_state casts to
// GarrowState and on_clicked switches on, so a row cannot move without changing both. The flag
// says whether the first quest's id is stored with the state. An empty animation name means a
// random one is drawn.
const std::array<NpcAdvisor::State, 7> NpcAdvisor::kStates = {{
    {&services::TaskQuests::check_garrow_quest_completed, true, "attention"},
    {&services::TaskQuests::check_can_garrow_take_quest, true, "dance"},
    {&services::TaskQuests::check_npc_quest_completed, true, "dance"},
    {&services::TaskQuests::check_can_npc_take_quest, true, {}},
    {&services::TaskQuests::check_garrow_quest_in_progress, true, {}},
    {&services::TaskQuests::check_npc_quest_in_progress, false, {}},
    {&services::TaskQuests::check_no_available_quests, false, {}},
}};

// Wraps `fn` so that it runs only while the figure current at wrapping time is still the
// advisor's. Both captures are weak, so a stored callback keeps neither alive, and the locked
// advisor keeps a `this` inside `fn` valid during the call. Call it after `object_` is set: with
// none, the wrapper never runs `fn`.
script::Function NpcAdvisor::while_current(std::function<void()> fn) {
  std::weak_ptr<NpcAdvisor> self = weak_from_this();
  std::weak_ptr<host::AdvisorObject> weak = object_;
  return script::Function([self, weak, fn = std::move(fn)](script::Args) {
    const auto advisor = self.lock();
    const auto o = weak.lock();
    if (advisor && o && o == advisor->object_) fn();
    return Value();
  });
}

// --- The tick -------------------------------------------------------------------------

void NpcAdvisor::process() {
  // The counter runs 1 to 5 and starts again; only the fifth call goes on,
  // and the four others cost no more than the count.
  if (++calls_ < kTickPeriod) return;
  calls_ = 0;
  act();
}

void NpcAdvisor::act() {
  host::GameNative& native = layer_.host().native();
  if (native.owner_id() != native.user_id()) return;
  const std::optional<host::QuestRecord> gate =
      layer_.host().quests_processor().get_quest(kRequireAdvisorQuestId);
  if (!gate || !gate->requires_met) return;
  if (!object_) create_model();
  services::TaskQuests* quests = layer_.game().npc_order_new_quests.get();
  if (!object_ || !quests) return;
  // Reopens the advisor for taps, so at most one tap counts between two acting ticks; during a
  // camera flight the block stays.
  if (!flying_) tapped_ = false;

  for (std::size_t i = 0; i < kStates.size(); ++i) {
    const State& state = kStates[i];
    if (!(quests->*state.check)()) continue;
    std::optional<double> quest_id;
    if (state.records_quest) {
      if (const auto first = quests->get_first_quest()) quest_id = first->id;
    }
    const int index = static_cast<int>(i) + 1;
    // The id counts as well as the state: going from quest 7 to quest 9 within state 4 must enter
    // again to change the icon. Both fields are stored first because enter_state reads the id.
    if (index != cur_state_ || quest_id != cur_quest_id_) {
      cur_state_ = index;
      cur_quest_id_ = quest_id;
      enter_state(index);
    }
    break;
  }

  // Holds back the animations only; effects and taps already work before this point.
  if (!can_start_walk(*quests)) return;
  process_animation_logic();
}

bool NpcAdvisor::can_start_walk(services::TaskQuests& quests) {
  // Once open the gate stays open: the host's list is not scanned again.
  if (!can_walk_flag_ && quests.any_new_quest_started()) can_walk_flag_ = true;
  return can_walk_flag_;
}

void NpcAdvisor::enter_state(int state) {
  if (!object_) return;
  switch (static_cast<GS>(state)) {
    case GS::garrow_quest_completed:
    case GS::npc_quest_completed:
      object_->show_fx("ready_fx");
      break;
    case GS::garrow_can_take_quest:
      object_->show_fx("ready_assistance_fx");
      break;
    case GS::npc_can_take_quest: {
      object_->show_fx("npc_fx");
      services::TaskQuests* quests = layer_.game().npc_order_new_quests.get();
      const std::optional<std::string> icon =
          quests && cur_quest_id_ ? quests->get_quest_target_npc_icon(*cur_quest_id_)
                                  : std::nullopt;
      // Without an icon the mesh keeps the skin it had.
      if (icon) object_->set_fx_mesh_skin(kFxMesh, *icon);
      break;
    }
    case GS::garrow_quest_in_progress:
      object_->show_fx("npc_fx");
      update_quest_bubble_icon();
      break;
    case GS::npc_quest_in_progress:
    case GS::none:
      object_->hide_fx();
      break;
  }
}

// --- The object -------------------------------------------------------------------------

void NpcAdvisor::create_model() {
  host::Matrix4x4 transform = host::Matrix4x4::mul(host::Matrix4x4::translate(-2.15, 9.1, 0),
                                                   host::Matrix4x4::rotate_z(-0.7));
  // The tutorial's garrow hands over where he stood.
  if (auto& tutorial = layer_.game().tutorial) {
    // The transform is read before destroy() removes its source; without a tutorial figure the
    // fixed spot above is used.
    if (auto garrow = tutorial->get_npc_from_tutorial("garrow")) {
      if (auto o = garrow->object()) {
        transform = o->get_transform();
        garrow->destroy();
      }
    }
  }
  auto object = layer_.host().quests_guide().new_advisor_object(kNpcName, kType);
  // A host without the class places no advisor.
  if (!object) return;
  object_ = object;
  object->set_name("advisor");
  object->set_scripting(Value(script::ObjectRef(shared_from_this())));
  object->set_transform(transform);
  layer_.host().field_native().add_interactive_object(object);
  // The figure stands still until the end of a set_animation call lifts the pause.
  object->set_walk_pause(true);
  inited_ = true;
  // Comes after `object_` is assigned, because while_current captures it.
  object->set_click_callback(while_current([this] { on_clicked(); }));
}

void NpcAdvisor::reset_advisor() {
  if (!object_) return;
  layer_.print("reset_advisor");
  // Matches no state: the next state found runs its entering action on the
  // new object.
  cur_state_ = -1;
  // `object_` is emptied before the host removes the figure, so callbacks fired during the removal
  // are already ignored. The next acting tick creates a new one.
  const auto object = std::move(object_);
  object_.reset();
  layer_.host().field_native().remove_interactive_object(object);
}

// --- Animations -----------------------------------------------------------------------

void NpcAdvisor::set_animation(std::string_view name) {
  if (!object_) return;
  object_->set_walk_pause(true);
  // Lifts the walk pause. Each early exit below must call it, or the figure would stay paused.
  auto done = while_current([this] { object_->set_walk_pause(false); });
  if (layer_.host().whale_framework().is_playing_in_autotest_mode()) {
    done();
    return;
  }
  auto model = object_->get_model(kMainModel);
  if (!model || !model->has_animation(name)) {
    done();
    return;
  }
  model->set_animation(name, false, done);
}

void NpcAdvisor::process_animation_logic() {
  host::QuestsGuideHost& host = layer_.host().quests_guide();
  const double now = host.tick_count();
  double touch = host.last_touch_tick();
  // A touch stamped later than the clock counts as 0, which keeps the idle time from going
  // negative.
  if (touch > now) touch = 0;
  if (now > 0 && touch >= 0) {
    const double idle = now - touch;
    // With a limit of L and n plays so far, the next play needs idle > (n + 1) * L: the first
    // comes after L, the second after 2L.
    if (idle > kAfkTimeForKnockKnockMs &&
        idle - kAfkTimeForKnockKnockMs * afk_animation_played_times_ > kAfkTimeForKnockKnockMs) {
      ++afk_animation_played_times_;
      // Restarts the interval of the action animations below, so they do not replace this one
      // straight away.
      last_action_animation_time_ = now;
      set_animation(kAnimationIdle2);
      show_knock_knock_animation();
    } else if (idle <= kAfkTimeForKnockKnockMs && afk_animation_played_times_ > 0) {
      afk_animation_played_times_ = 0;
    }
  }
  if (now - last_action_animation_time_ > kActionAnimationsIntervalMs) {
    last_action_animation_time_ = now;
    std::string_view animation;
    // State 2 reads index 1, `dance`. The -1 left by a reset fails the range check and leads to a
    // random animation.
    if (cur_state_ >= 1 && cur_state_ <= static_cast<int>(kStates.size())) {
      animation = kStates[static_cast<std::size_t>(cur_state_ - 1)].action_animation;
    }
    if (animation.empty()) {
      const auto n = static_cast<std::int64_t>(kAllActionAnimations.size());
      animation = kAllActionAnimations[static_cast<std::size_t>(
          layer_.host().random().random_int(1, n) - 1)];
    }
    set_animation(animation);
  }
}

bool NpcAdvisor::can_show_afk_animation() {
  if (!object_) return false;
  auto model = object_->get_model(kMainModel);
  if (!model || !model->has_animation(kAnimationKnockKnock)) return false;
  auto& fw = layer_.host().framework();
  if (fw.is_tutorial_mode()) return false;
  if (fw.windows().get_active_modal_dialog()) return false;
  const WidgetRef desktop = fw.windows().desktop();
  if (!desktop) return false;
  if (desktop->find_child("tool_bubble", false)) return false;
  if (const WidgetRef shop = desktop->find_child("ui_shop")) {
    // The property may be a function or a plain value. A hidden shop does not block the animation,
    // while the chat and the friends panel block it just by existing.
    const Value visible = shop->get("is_shop_visible");
    const script::Function ask = visible.as_function();
    if (ask ? ask().truthy() : visible.truthy()) return false;
  }
  if (desktop->find_child("ui_chat") || desktop->find_child("ui_friends_panel")) return false;
  const WidgetRef top = fw.windows().top_desktop();
  return !(top && top->find_child("ui_tutorial_system_dialog"));
}

void NpcAdvisor::show_knock_knock_animation() {
  if (!can_show_afk_animation()) return;
  auto& fw = layer_.host().framework();
  const WidgetRef desktop = fw.windows().desktop();
  WidgetRef container =
      fw.json_ui_manager().create_widget(desktop, "vexa_widget", host::Rect{0, 0, 0, 0});
  if (!container) return;
  container->set("tag", Value("afk_view_container"));
  if (auto& factory = layer_.game().create_npc_widget) {
    const std::string anchor[] = {"ui_tutorial_npc_bubble"};
    factory(kNpcName, container, anchor);
  }
  const WidgetRef person = container->find_child("person_image");
  if (!person) return;
  const host::Rect screen = desktop->rect().value_or(host::Rect{});
  host::Rect r = person->rect().value_or(host::Rect{});
  // The width is doubled before centring: on a 1000 wide screen a 200 wide person becomes 400 and
  // starts at x = 300.
  r.w *= 2;
  r.x = (screen.w - r.w) * 0.5;
  r.y = (screen.y - r.h) * 0.2;
  person->set_rect(r);
  person->set("model_zoom", Value(person->get("model_zoom").as_number().value_or(0) * 2));
  person->set("start_animation", Value(kAnimationKnockKnock));
  // Weak, because the callback is stored on a child of this container and would otherwise keep its
  // own parent alive.
  std::weak_ptr<host::Widget> weak = container;
  person->set("start_animation_callback", Value(script::Function([weak](script::Args) {
                if (auto c = weak.lock()) c->destroy();
                return Value();
              })));
}

void NpcAdvisor::update_quest_bubble_icon() {
  services::TaskQuests* quests = layer_.game().npc_order_new_quests.get();
  if (!quests || !object_) return;
  const std::optional<services::TaskListItem> first = quests->get_first_quest();
  if (!first) return;
  const std::optional<std::string> image = quests->next_goal_bubble_image(first->id);
  // An empty image name is treated like none: the current skin stays.
  if (image && !image->empty()) object_->set_fx_mesh_skin(kFxMesh, *image);
}

void NpcAdvisor::on_notification_received(const script::Value& provider_id,
                                          const script::Value& event_id,
                                          const script::Value& value) {
  if (provider_id.as_string() != std::optional<std::string_view>("quests_provider_id")) return;
  if (event_id.as_string() != std::optional<std::string_view>("quests_goal_complete")) return;
  const std::optional<double> id = value.as_number();
  // The test for a missing id is needed: two empty optionals compare equal and would pass as a
  // match.
  if (!id || id != cur_quest_id_) return;
  update_quest_bubble_icon();
}

// --- Taps -------------------------------------------------------------------------------

void NpcAdvisor::on_clicked() {
  services::TaskQuests* quests = layer_.game().npc_order_new_quests.get();
  if (!quests || tapped_ || flying_) return;
  tapped_ = true;
  const std::optional<double> id = cur_quest_id_;
  switch (cur_state_) {
    case 1:
    case 3:
      if (id) quests->show_complete_quest_dialog(*id);
      break;
    case 2:
      if (id) quests->take_quest(*id);
      break;
    case 4: {
      if (!id) break;
      const std::optional<services::TaskListItem> item = quests->get_quest(*id);
      if (!item) break;
      // An npc `tom` is looked up as `tom_1`. Without that object or a camera the quest is taken
      // at once, with no flight.
      auto object = std::dynamic_pointer_cast<host::NpcInteractiveObject>(
          layer_.host().field_native().find_interactive_object(item->npc + "_1"));
      auto& camera = layer_.game().camera_utils;
      if (!object || !camera) {
        quests->take_quest(*id);
        break;
      }
      const std::array<double, 3> p = object->get_world_position();
      // Set before move_to, so that a callback run inside that call would not have its reset
      // overwritten.
      flying_ = true;
      std::weak_ptr<NpcAdvisor> self = weak_from_this();
      // Copied so that the quest tapped is the one taken, even if a tick changes `cur_quest_id_`
      // during the flight.
      const double quest_id = *id;
      camera->move_to(services::FlightRequest{host::Point{p[0], p[1]},
                                              script::number_to_text(quest_id), std::nullopt, true,
                                              script::Function([self, quest_id](script::Args) {
                                                if (auto advisor = self.lock())
                                                  advisor->take_after_flight(quest_id);
                                                return Value();
                                              })});
      break;
    }
    case 5:
      quests->show_npc_tasks_dialog(id, true);
      break;
    default:
      quests->show_npc_tasks_dialog(std::nullopt, std::nullopt);
      break;
  }
}

void NpcAdvisor::take_after_flight(double quest_id) {
  // Cleared before the service is looked up, so taps come back even when there is none.
  flying_ = false;
  if (auto* quests = layer_.game().npc_order_new_quests.get()) quests->take_quest(quest_id);
}

void register_npc_advisor(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("npc_advisor", [&layer](script::ModuleLoad& load) {
    // The advisor must be owned by a shared_ptr, since create_model calls shared_from_this. The
    // loader holds `layer` by reference, so the layer has to outlive it.
    auto advisor = layer.adopt(std::make_shared<NpcAdvisor>(layer));
    load.env.set("npc_advisor", Value(script::ObjectRef(advisor)));
    return Value();
  });
}

}  // namespace moravale::quests
