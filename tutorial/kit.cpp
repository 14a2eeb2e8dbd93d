/*
 * Turns guidance requests into calls on the host's windows, animators, scripts and dialogs, all
 * reached through one layer. The arrow record lives as long as the kit while its widget may be
 * missing, so pointing calls go through get_arrow, which builds it, and the dialog code through
 * get_arrow_nocreate, which does not. The dialog is held only weakly and looked up afresh on each
 * use; showing it hides the arrow and closing it shows the arrow again, so the two calls belong
 * together. Room checks are coroutines that poll for the loading screen.
 */
#include "tutorial/kit.h"

#include <memory>
#include <string>
#include <utility>

#include "core/layer.h"
#include "core/services/visitors.h"
#include "host/framework.h"
#include "host/script/error.h"
#include "tutorial/npc_dialog.h"

namespace moravale::tutorial {
namespace {

using script::Function;
using script::TableRef;
using script::Value;

constexpr std::string_view kLoaderTag = "background_loader";
constexpr double kLoaderPollSeconds = 0.1;
constexpr double kRoomLoaderPollSeconds = 0.5;

}  // namespace

// npc_env_ stays null until the first character is created, while npc_configs runs its script
// right here, so the layer must already be able to load scripts.
Kit::Kit(core::Layer& layer)
    : layer_(layer),
      cursor_(layer),
      arrow_(std::make_shared<Arrow>(layer)),
      npc_configs_(script::Env::make(layer.globals_ref())) {
  layer_.load_script(script::module_file_name("npc_configs"), *npc_configs_);
}

// --- Arrow.

Arrow& Kit::get_arrow(const std::shared_ptr<host::Widget>& parent) {
  arrow_->build(parent);
  return *arrow_;
}

Arrow* Kit::get_arrow_nocreate() { return arrow_->widget() ? arrow_.get() : nullptr; }

Arrow& Kit::point_to_object(const Value& field_object) {
  Arrow& arrow = get_arrow();
  // A missing rectangle becomes an empty one at the origin, and the arrow is pointed at (0, 0). A
  // rectangle {300, 200, 100, 80} gives (350, 240).
  const host::Rect r =
      layer_.host().tutorial_kit().get_screen_rect(field_object, true).value_or(host::Rect{});
  arrow.point_to({r.x + r.w / 2, r.y + r.h * 0.5});
  return arrow;
}

void Kit::play_custom_arrow_animation(const host::Point& p1, const host::Point& p2, double angle) {
  Arrow& arrow = get_arrow();
  auto transform = arrow.transform();
  if (!arrow.widget() || !transform) return;
  host::Animation& animation = layer_.host().framework().windows().animation();
  // Clears the motion of an earlier call first, so that two slides do not drive one transform.
  // show() comes before the new motion because the round's event below cancels it when it finds
  // the arrow invisible.
  animation.cancel_animation(transform);
  arrow.show();

  host::CClasses& classes = layer_.host().cclasses();
  const Value no_loop[] = {Value(false)};
  const Value there_args[] = {host::to_value(p1), host::to_value(p2), Value(0.5)};
  const Value back_args[] = {host::to_value(p2), host::to_value(p1), Value(0.5)};
  // Equal start and end angles hold the tilt for 1.0 s, which matches the two 0.5 s legs it runs
  // beside in the group.
  const Value rotate_args[] = {Value(angle), Value(angle), Value(1.0)};
  auto trip = classes.new_animator("animation_animator_sequency", no_loop);
  auto there = classes.new_animator("animation_animator_translate", there_args);
  auto back = classes.new_animator("animation_animator_translate", back_args);
  auto group = classes.new_animator("animation_animator_group", no_loop);
  auto rotate = classes.new_animator("animation_animator_rotate", rotate_args);
  // If the host cannot make an animator, the arrow stays visible but does not slide.
  if (!trip || !there || !back || !group || !rotate) return;
  trip->add(there);
  trip->add(back);
  group->add(rotate);
  group->add(trip);

  // A looping round: the trip, then an event that ends the motion once the
  // arrow is hidden (the running round plays to its end). The animators are
  // made once, so a round costs the host nothing new.
  std::weak_ptr<Arrow> weak = arrow_;
  // The layer is used only after the arrow has been locked, so the plain pointer must stay valid
  // as long as the arrow lives.
  core::Layer* layer = &layer_;
  const Value event_args[] = {Value(Function([weak, layer](script::Args) {
    auto self = weak.lock();
    auto w = self ? self->widget() : nullptr;
    auto t = self ? self->transform() : nullptr;
    if (w && t && w->get("visible").as_bool() == false)
      layer->host().framework().windows().animation().cancel_animation(t);
    return Value();
  }))};
  const Value loop[] = {Value(true)};
  auto round = classes.new_animator("animation_animator_sequency", loop);
  auto event = classes.new_animator("animation_animator_event", event_args);
  if (!round || !event) return;
  round->add(group);
  round->add(event);
  animation.add_animator(transform, round);
}

void Kit::animate_arrow_pointing(Arrow* arrow, const host::Point& p) {
  if (!arrow) return;
  // An earlier play_custom_arrow_animation may have left the transform turned.
  if (auto t = arrow->transform(); t && arrow->widget()) t->set("rotation", Value(0));
  arrow->show();
  arrow->point_to(p);
}

void Kit::stop_and_hide_arrow(Arrow* arrow) {
  if (!arrow) return;
  // Hiding also ends a slide started by play_custom_arrow_animation, at the close of its running
  // round.
  arrow->hide();
  arrow->stop_pointing_animation();
}

void Kit::arrow_raise(Arrow* arrow) {
  if (!arrow) return;
  if (auto w = arrow->widget()) w->raise();
}

host::Point Kit::get_factory_center(const Value& field_object) {
  if (field_object.is_nil()) return {0, 0};
  const std::optional<host::Rect> r =
      layer_.host().tutorial_kit().get_screen_rect(field_object, std::nullopt);
  if (!r) return {0, 0};
  return r->center();
}

// --- Scripted characters.

script::Env& Kit::npc_env() {
  // One environment serves all characters, so whatever npc_base keeps in its globals is shared
  // between them.
  if (!npc_env_) {
    npc_env_ = script::Env::make(layer_.globals_ref());
    layer_.load_script(script::module_file_name("npc_base"), *npc_env_);
  }
  return *npc_env_;
}

// Fails in two ways: missing game data (no object info, no model_path) is logged and gives null,
// while an empty type or an npc_base script that yields no character throws.
std::shared_ptr<ScriptedNpc> Kit::create_npc(const NpcCreateConfig& config) {
  if (config.npc_type.empty()) throw script::ScriptError("tutorial create_npc: no npc_type");
  TableRef info =
      layer_.host().framework().object_factory().get_object_info_by_type_name(config.npc_type);
  if (!info) {
    layer_.print("tutorial create_npc: no object info for " + config.npc_type);
    return nullptr;
  }
  const std::optional<std::string> model = info->get_string("model_path");
  if (!model || model->empty()) {
    layer_.print("tutorial create_npc: no model_path for " + config.npc_type);
    return nullptr;
  }
  const Function create = npc_env().get("create_npc_base").as_function();
  if (!create) throw script::ScriptError("tutorial create_npc: npc_base has no create_npc_base");
  auto creation = script::Table::make();
  creation->set("model", Value(*model));
  creation->set("npc_type", Value(config.npc_type));
  TableRef record = script::call(create, creation).as_table();
  if (!record) throw script::ScriptError("tutorial create_npc: no character object");
  // The record is known to be non-null here, so extend_npc returns a character. Only this path
  // registers the object as interactive; a direct extend_npc call leaves that out.
  auto npc = extend_npc(record, config);
  if (auto obj = npc->object()) layer_.host().field_native().add_interactive_object(obj);
  return npc;
}

std::shared_ptr<ScriptedNpc> Kit::extend_npc(const TableRef& character,
                                             const NpcCreateConfig& config) {
  if (!character) return nullptr;
  return std::make_shared<ScriptedNpc>(layer_, character, config.npc_type, config.data);
}

KitCamera Kit::create_camera() { return KitCamera(layer_); }

bool Kit::loader_shown() {
  host::Windows& windows = layer_.host().framework().windows();
  for (const auto& root : {windows.desktop(), windows.top_desktop()}) {
    if (root && root->find_child(kLoaderTag, true, false)) return true;
  }
  return false;
}

script::Task<void> Kit::wait_loader(double poll_seconds) {
  while (loader_shown()) co_await script::wait_seconds(poll_seconds);
}

script::Task<bool> Kit::check_room(double room) {
  // The ids are read after the loading screen has gone, so that a room change in progress is not
  // judged by the room being left.
  co_await wait_loader(kLoaderPollSeconds);
  host::GameNative& native = layer_.host().native();
  if (native.room_id() == room || native.owner_id() != native.user_id()) co_return false;
  layer_.host().tutorial_kit().visit_room(room);
  co_await wait_loader(kRoomLoaderPollSeconds);
  co_return true;
}

// --- The kit's character dialog.

std::shared_ptr<host::Dialog> Kit::npc_dialog() const {
  // Both checks matter: another holder may keep an ended dialog alive, and such a dialog no longer
  // counts once it is detached.
  auto d = npc_dialog_.lock();
  return d && d->is_attached() ? d : nullptr;
}

std::optional<std::string> Kit::visitor_model(std::string_view npc_type) {
  auto visitors = layer_.global_object<services::Visitors>("npc_logic");
  return visitors ? visitors->active_visitor_model(npc_type) : std::nullopt;
}

std::shared_ptr<host::Widget> Kit::show_ext_npc_dialog(const ExtNpcDialogConfig& config) {
  std::shared_ptr<host::Dialog> dialog = npc_dialog();
  const bool fresh = !dialog;
  if (fresh) dialog = layer_.host().tutorial_kit().create_script_dialog(kNpcDialogModule, false);
  if (!dialog) {
    layer_.print("tutorial show_ext_npc_dialog: no dialog");
    return nullptr;
  }

  std::optional<std::string> model;
  // A given dlg_npc makes npc_type ignored; npc_model is used only when no model came from these
  // two.
  if (config.dlg_npc) {
    model = config.dlg_npc->model();
  } else if (config.npc_type) {
    model = visitor_model(*config.npc_type);
  }
  if (!model) model = config.npc_model;

  auto record = script::Table::make();
  if (model) record->set("model", Value(*model));
  if (config.title) record->set("title", Value(*config.title));
  if (config.text) record->set("text", Value(*config.text));
  if (config.button_text) record->set("button_text", Value(*config.button_text));
  if (config.close_btn_action) record->set("close_btn_action", Value(config.close_btn_action));
  if (config.add_close_btn) record->set("add_close_btn", Value(true));
  if (config.content) record->set("content", Value(*config.content));

  script::Env& env = dialog->scripting_object();
  // A new dialog gets its content from `config`, so this comes before do_modal; an open one is
  // refilled through set_content.
  env.set("config", Value(record));
  if (fresh) {
    dialog->set_parent(layer_.host().framework().windows().top_desktop());
    env.set("dont_close_by_back_button", Value(true));
    dialog->do_modal();
    npc_dialog_ = dialog;
  } else {
    env.call_with("set_content", record);
  }

  if (Arrow* arrow = get_arrow_nocreate()) arrow->hide();

  if (auto next = dialog->find_child("next_button", true, false)) {
    // Only an explicit false hides the button: an empty optional differs from false, so it shows.
    // The value is written on each call, so a refill can bring back a hidden button.
    next->set("visible", Value(config.next_button != false));
    if (config.button_caption) next->set("caption", Value(*config.button_caption));
    return next;
  }
  auto window = dialog->find_child("window_button", true, false);
  if (window && dialog->find_child("next_label", true, false)) return window;
  return nullptr;
}

void Kit::close_ext_npc_dialog(bool force) {
  layer_.print("close_ext_npc_dialog");
  std::shared_ptr<host::Dialog> dialog = npc_dialog();
  // Forgotten before it is ended, so that code run by the closing already finds npc_dialog()
  // empty.
  npc_dialog_.reset();
  if (!dialog) return;
  if (force) {
    dialog->destroy();
  } else {
    dialog->end_dialog();
  }
  // Undoes the hide in show_ext_npc_dialog, whether or not the arrow was visible before the
  // dialog. With no kept dialog the arrow is left as it is.
  if (Arrow* arrow = get_arrow_nocreate()) arrow->show();
}

}  // namespace moravale::tutorial
