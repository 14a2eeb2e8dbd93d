/*
 * Runs the boatman's object on the farm as a small state machine. On every fifth tick act()
 * removes or creates the object, arms its walk-in and computes a state, and a change of state runs
 * that state's entry effect. The walks set is_stay_ and the moving flags, which compute_state()
 * reads back, so the state is none until he stands. Taps come in through on_clicked(), which gives
 * hints until he has a delegate and stands; then on_delegate_click() collects a ready reward or
 * opens a dialog by the stored state.
 */
#include "boatman/npc_boatman.h"

#include <string>
#include <utility>
#include <vector>

#include "boatman/dialog_support.h"
#include "core/layer.h"
#include "host/matrix4x4.h"
#include "host/script/error.h"
#include "ui/ui_utils.h"

namespace moravale::boatman {
namespace {

constexpr std::string_view kPrefix = "[npc_boatman] ";
constexpr std::string_view kMainModel = "main";
constexpr std::string_view kBoatmanType = "boatman";
// The object type whose info feeds the locked-content announcement.
constexpr std::string_view kAnnouncedType = "boat";
// The berth on the farm.
constexpr double kBerthX = 44;
constexpr double kBerthY = 66;
// The boatman acts on every fifth call of the tick.
constexpr int kTickPeriod = 5;
constexpr std::array<double, 4> kTooltipColour = {0, 0, 0, 255};

constexpr std::string_view kAnimationIdle = "idle";
constexpr std::string_view kAnimationMoveIn = "walk_in";
constexpr std::string_view kAnimationMoveOut = "walk_away";
constexpr std::string_view kAnimationSleepIn = "sleep_in";
constexpr std::string_view kAnimationSleep = "sleep";
constexpr std::string_view kAnimationSleepOut = "sleep_out";
constexpr std::string_view kAnimationHello = "hello";
constexpr std::string_view kAnimationEmptyBerth = "without_wolf";

std::string module_file(std::string_view tag) { return std::string(tag) + ".lua"; }

}  // namespace

host::BoatmanHost& NpcBoatman::boatman_host() { return layer_.host().boatman(); }

// --- The tick -------------------------------------------------------------------------

void NpcBoatman::process() {
  // Calls one to four return with the counter at 1 to 4; the fifth reaches 5, resets it and acts.
  if (++processed_calls_ < kTickPeriod) return;
  processed_calls_ = 0;
  act();
}

void NpcBoatman::act() {
  auto& host = layer_.host();
  host::Networks* networks = host.framework().networks();
  const double network = networks ? static_cast<double>(networks->current_network()) : -1;
  const bool network_changed = network != current_network_;
  current_network_ = network;
  // A change ends the pass at once. With network 1 the first pass sees -1 become 1 and returns, so
  // an object can appear on the second pass at the earliest.
  if (network_changed || host.native().room_id() != 0) {
    if (object_) destroy();
    return;
  }
  if (allow_start_) {
    if (!object_) create_model();
    // The host is asked again on each pass until it agrees. inited_ then keeps the loaded callback
    // from being set twice on one object.
    if (object_ && !inited_ && boatman_host().allow_start_boatman_npc()) {
      object_->set_loaded_callback(while_current([this] { move_in(); }));
      inited_ = true;
    }
  }
  const int state = compute_state();
  if (state != cur_state_) on_state_changed(state);
}

// A value that is no number counts as 0, that is, as no rest. A good reading clears the flag, so a
// later bad one is logged again.
double NpcBoatman::rest_time(host::TolvBoatman& record) {
  const std::optional<double> t = record.time_to_free_search();
  if (!t && !bad_rest_time_) log_line(layer_, {kPrefix, "time_to_free_search is not a number"});
  bad_rest_time_ = !t;
  return t.value_or(0);
}

double NpcBoatman::product_id(host::BoatmanInfo* info) {
  if (!info) return 0;
  const std::optional<double> id = info->search_product_id();
  if (!id && !bad_product_id_) log_line(layer_, {kPrefix, "search_product_id is not a number"});
  bad_product_id_ = !id;
  return id.value_or(0);
}

// Read on taps and not on the tick, so it needs no flag against repeated log lines.
double NpcBoatman::required_level(host::TolvBoatman& record) {
  const std::optional<double> level = record.level();
  if (!level) log_line(layer_, {kPrefix, "boatman level is not a number"});
  return level.value_or(0);
}

int NpcBoatman::compute_state() {
  host::TolvBoatman* record = boatman_host().tolv_boatman();
  host::BoatmanInfo* info = boatman_host().boatman_info();
  // While he does not stand the result is none. What is decided here is whether to call him back:
  // he must be out, in neither walk, and have a found product or a ready reward.
  if (!is_stay_) {
    if (record && !is_moving_in_ && !is_moving_out_ && record->is_out()) {
      const bool found = record->is_product_found() && info && product_id(info) != 0;
      if (found || record->reward_ready()) move_in();
    }
    return fisher_state_none;
  }
  if (!record || !info) return fisher_state_none;
  // The order of the rules from here on decides: a ready reward wins even with a rest time of 50
  // and a product id of 71.
  if (record->reward_ready()) return fisher_state_reward_ready;
  const double t = rest_time(*record);
  const double p = product_id(info);
  const bool hired = record->is_hire();
  // The rest must be exactly 0 here, while the no-hire rule below also takes a negative one. Hired
  // with -1 and product 0 passes neither rule nor the rest rule and ends as product ready.
  if (t == 0 && p <= 0 && hired) return fisher_state_ready_to_go;
  if (p <= 0 && !hired && t <= 0) return fisher_state_no_hire;
  if (t > 0) return fisher_state_rest;
  return fisher_state_product_ready;
}

void NpcBoatman::on_state_changed(int state) {
  const int previous = cur_state_;
  cur_state_ = state;
  switch (state) {
    case fisher_state_ready_to_go:
    case fisher_state_no_hire: {
      auto mark = state == fisher_state_ready_to_go ? &NpcBoatman::show_attention_bubble
                                                    : &NpcBoatman::show_no_hire;
      // Out of a rest he wakes first: the mark is the end callback of sleep_out, and idle is
      // queued behind it. From any other state the mark shows at once.
      if (previous == fisher_state_rest) {
        set_animation(kAnimationSleepOut, false, [this, mark] { (this->*mark)(); });
        append_animation(kAnimationIdle, true);
      } else {
        (this->*mark)();
      }
      break;
    }
    case fisher_state_product_ready:
      show_product_bubble();
      break;
    case fisher_state_reward_ready:
      show_reward_fx();
      break;
    case fisher_state_rest:
      hide_marks();
      set_animation(kAnimationSleepIn, false);
      append_animation(kAnimationSleep, true);
      break;
    default:
      break;
  }
}

// --- The object -------------------------------------------------------------------------

void NpcBoatman::create_model() {
  auto object = boatman_host().new_boatman_object("boatman_1", kBoatmanType);
  // A host without the class places no boatman.
  if (!object) return;
  inited_ = false;
  // object_ has to be set before the steps below, since set_animation() works on it and
  // while_current() ties its callback to it.
  object_ = object;
  object->set_name(kBoatmanType);
  object->set_object_info_type_name("wolf");
  object->set_scripting(script::Value(script::ObjectRef(shared_from_this())));
  object->set_transform(host::Matrix4x4::translate(kBerthX, kBerthY, 0));
  object->add_timer_bubble_model();
  object->add_model("ready_click_fx", "ready_fx");
  object->set_model_visible("ready_click_fx", false);
  layer_.host().field_native().add_interactive_object(object);
  set_animation(kAnimationEmptyBerth, true);
  object->set_click_callback(while_current([this] { on_clicked(); }));
}

// Resets the standing flag and the state even when there is no object. The state is written
// without on_state_changed(), so the next one he reaches counts as a change and gets its entry
// effect.
void NpcBoatman::destroy() {
  is_stay_ = false;
  set_is_out(true);
  cur_state_ = fisher_state_none;
  if (!object_) return;
  // The local keeps the object alive for the removal call, and object_ is already empty by then,
  // so a callback fired during the removal fails the check in while_current().
  const auto object = std::move(object_);
  object_.reset();
  layer_.host().field_native().remove_interactive_object(object);
}

void NpcBoatman::reset_boatman() {
  if (object_) object_->remove_sound_source();
  destroy();
}

void NpcBoatman::set_is_out(bool out) {
  if (host::TolvBoatman* record = boatman_host().tolv_boatman()) record->set_is_out(out);
}

script::Function NpcBoatman::while_current(std::function<void()> fn) {
  // Held weakly, because the object stores the callback and a strong pointer would make it keep
  // itself alive. Being alive is not enough either: the object must still equal object_, which
  // fails once a successor is in place.
  std::weak_ptr<host::BoatmanObject> weak = object_;
  return script::Function([this, weak, fn = std::move(fn)](script::Args) {
    const auto o = weak.lock();
    if (o && o == object_) fn();
    return script::Value();
  });
}

void NpcBoatman::set_animation(std::string_view name, bool loop, std::function<void()> done) {
  if (!object_) return;
  // Automated play skips an animation that has an end callback and runs the callback inside this
  // call, so callers set their flags first. An animation without one, such as the idle loop, is
  // still set.
  if (done && layer_.host().whale_framework().is_playing_in_autotest_mode()) {
    done();
    return;
  }
  auto model = object_->get_model(kMainModel);
  if (!model) return;
  model->set_animation(name, loop, false,
                       done ? while_current(std::move(done)) : script::Function());
}

void NpcBoatman::append_animation(std::string_view name, bool loop, std::function<void()> done) {
  if (!object_) return;
  if (done && layer_.host().whale_framework().is_playing_in_autotest_mode()) {
    done();
    return;
  }
  auto model = object_->get_model(kMainModel);
  if (!model) return;
  model->append_animation(name, loop, false,
                          done ? while_current(std::move(done)) : script::Function());
}

void NpcBoatman::hide_marks() {
  if (!object_) return;
  object_->hide_bubble();
  object_->hide_fx();
}

void NpcBoatman::show_attention_bubble() {
  // The flag is false from a successful search until show_product_bubble() runs; meanwhile neither
  // the mark nor the idle animation is set here.
  if (!object_ || !can_show_search_bubble_) return;
  set_animation(kAnimationIdle, true);
  hide_marks();
  object_->show_fx("question_fx");
  layer_.host().boatman().update_top_gui();
}

void NpcBoatman::show_no_hire() {
  if (!object_) return;
  hide_marks();
  object_->show_fx("ready_assistance_fx");
}

void NpcBoatman::show_product_bubble() {
  if (!object_) return;
  // Set before the product is looked up, so the search opens again even if the id is 0 or less or
  // has no object info.
  can_show_search_bubble_ = true;
  host::BoatmanInfo* info = boatman_host().boatman_info();
  const double p = product_id(info);
  if (p <= 0) return;
  const script::TableRef product = boatman_host().get_object_info_by_type_id(p);
  if (!product) {
    log_line(layer_, {kPrefix, "no object info of the product ", script::number_to_text(p)});
    return;
  }
  hide_marks();
  object_->show_bubble(product->get_string("shop_image_path").value_or(""));
}

void NpcBoatman::show_reward_fx() {
  if (!object_) return;
  set_animation(kAnimationHello, true);
  object_->show_fx("ready_fx");
}

// --- Walks ------------------------------------------------------------------------------

// The flags are set before the walk plays: in automated play it ends at once.
void NpcBoatman::move_in() {
  is_moving_in_ = true;
  if (!object_) return;
  // An empty function takes the object's own tap callback away for the walk. A tap through
  // on_object_clicked() still arrives and gets a hint, because is_stay_ is false.
  object_->set_click_callback(script::Function());
  is_stay_ = false;
  set_is_out(true);
  set_animation(kAnimationMoveIn, false, [this] { on_moved_in(); });
}

// Runs as the end of a walk-in, either through while_current() or straight from set_animation()
// after its check, so object_ is set here.
void NpcBoatman::on_moved_in() {
  set_animation(kAnimationIdle, true);
  object_->set_click_callback(while_current([this] { on_clicked(); }));
  is_stay_ = true;
  is_moving_in_ = false;
  // Generation 1 is the first arrival, 2 the next. No code here clears delegate_, so on_clicked()
  // asks for is_stay_ as well.
  delegate_ = Delegate{++delegates_made_};
  set_is_out(false);
}

void NpcBoatman::move_out() {
  if (!object_) return;
  is_moving_out_ = true;
  hide_marks();
  object_->set_click_callback(script::Function());
  is_stay_ = false;
  set_is_out(true);
  // The way back starts in the end callback of the way out, and on_moved_in() ends it. In
  // automated play both legs finish before move_out() returns, so he stands again by then.
  set_animation(kAnimationMoveOut, false, [this] {
    is_moving_out_ = false;
    set_animation(kAnimationMoveIn, false, [this] { on_moved_in(); });
  });
}

// --- Taps -------------------------------------------------------------------------------

void NpcBoatman::on_object_clicked(const script::Value& object) {
  std::optional<std::string> type;
  // Takes a record table or the host's object. Any other value leaves type empty, and an empty
  // optional equals no string, so it is ignored.
  if (const script::TableRef record = object.as_table()) {
    type = record->get_string("type");
  } else if (auto field_object = script::object_as<host::BoatmanObject>(object)) {
    type = std::string(field_object->type());
  }
  if (type == kBoatmanType) on_clicked();
}

void NpcBoatman::on_clicked() {
  auto& native = layer_.host().native();
  host::TolvBoatman* record = boatman_host().tolv_boatman();
  if (native.owner_id() != native.user_id() || !record || !object_) return;
  const double level = required_level(*record);
  const bool locked = native.level() < level;
  auto& strings = layer_.host().framework().strings();
  if (!object_->available()) {
    if (locked) {
      show_announcing_dialog(level);
    } else {
      show_tooltip(strings.load("*TolvUnlockPreviousClusters", "Open previous terrytories"));
    }
    return;
  }
  if (delegate_ && is_stay_) {
    on_delegate_click();
    return;
  }
  std::string text;
  if (record->reward_ready()) {
    text = strings.load("*TolvHunterInDeliveryState", "Boatman sailed item ...");
  } else if (product_id(boatman_host().boatman_info()) > 0) {
    text = strings.load("*TolvHunterInSearchState", "Boatman sailed in search of ...");
  } else {
    text = strings.load("*TolvHunterInWayState", "Boatman on the way, will soon be ...");
  }
  if (locked) {
    show_announcing_dialog(level);
  } else {
    show_tooltip(text);
  }
}

void NpcBoatman::on_delegate_click() {
  auto& host = layer_.host();
  // Fired before any check, so a tap counts for quests even when no dialog opens or the level is
  // too low.
  host.framework().fire_quest_event("boatman:clicked", 1);
  host::TolvBoatman* record = boatman_host().tolv_boatman();
  if (!record || !object_) return;
  if (host.native().level() < required_level(*record)) {
    const host::Rect rect = object_->rect();
    boatman_host().show_field_tooltip(host.framework().strings().load("*TolvRequiredLevel", ""),
                                      rect.x, rect.y, kTooltipColour);
    return;
  }
  if (cur_state_ == fisher_state_rest) {
    object_->play_sound("boat_sleep_" + std::to_string(host.random().random_int(1, 2)));
  }
  // Asks the record and not cur_state_, which is renewed on every fifth tick, so a reward that has
  // just become ready is collected on this tap.
  if (record->reward_ready()) {
    collect_reward(*record);
    return;
  }
  switch (cur_state_) {
    case fisher_state_ready_to_go:
      show_search_dialog(false);
      break;
    case fisher_state_product_ready:
      show_ready_dialog();
      break;
    case fisher_state_no_hire:
      show_hire_dialog();
      break;
    case fisher_state_rest:
      show_rest_dialog();
      break;
    default:
      break;
  }
}

void NpcBoatman::collect_reward(host::TolvBoatman& record) {
  if (collecting_reward_) {
    log_line(layer_, {kPrefix, "product reward already being collected"});
    return;
  }
  if (!record.check_empty_slot_for_reward()) return;
  script::TableRef rewards = record.get_product_obtained_rewards();
  if (!rewards) {
    log_line(layer_, {kPrefix, "no product rewards"});
    rewards = script::Table::make();
  }
  collecting_reward_ = true;
  CommandCallbacks callbacks;
  // The same table goes to the command, the drop and the cancel, so the list registered is the one
  // later shown or withdrawn.
  callbacks.rewards = rewards;
  callbacks.success = [this, rewards] {
    collecting_reward_ = false;
    auto& statistics = layer_.host().native().statistics();
    for (std::int64_t i = 1; i <= rewards->length(); ++i) {
      const script::TableRef entry = rewards->get(i).as_table();
      const std::optional<std::string> type_name =
          entry ? entry->get_string("type_name") : std::nullopt;
      const std::optional<double> quantity =
          entry ? entry->get_number("min_quantity") : std::nullopt;
      // A bad entry is left out of the statistics only; the whole list is still dropped below.
      if (!type_name || !quantity) {
        log_line(layer_, {kPrefix, "reward entry without type_name or min_quantity"});
        continue;
      }
      // Milk 10 is reported; exp 5 and bread 0 are not.
      if (*quantity > 0 && *type_name != "exp") {
        statistics.send_statistics_consumables_gain("boatman", *type_name, *quantity);
      }
    }
    drop_rewards(rewards);
  };
  callbacks.error = [this, rewards] {
    collecting_reward_ = false;
    layer_.host().framework().country_view().cancel_artifacts_list(rewards);
  };
  product_obtained_command(std::move(callbacks));
}

void NpcBoatman::show_announcing_dialog(double level) {
  const script::TableRef info =
      layer_.host().framework().object_factory().get_object_info_by_type_name(kAnnouncedType);
  if (!info) {
    log_line(layer_, {kPrefix, "no object info of type boat"});
    return;
  }
  boatman_host().show_content_announcing_dialog(
      kAnnouncedType, info->get_string("description").value_or(""), level);
}

void NpcBoatman::show_tooltip(std::string_view text) {
  if (!object_) return;
  const host::Rect r = object_->get_screen_rect();
  layer_.host().framework().show_tooltip(text, {r.x + r.w * 0.5, r.y + r.h * 0.5}, std::nullopt);
}

void NpcBoatman::on_item_bought() {
  if (object_) object_->hide_bubble();
  on_clicked();
}

// --- Dialogs ----------------------------------------------------------------------------

void NpcBoatman::open_once(std::string_view tag) {
  // The tag is looked up among the desktop's windows and, with .lua added, names the module to
  // open. A second tap therefore finds the first dialog and opens nothing.
  auto desktop = layer_.host().framework().windows().desktop();
  if (desktop && desktop->find_child(tag, true, false)) return;
  if (ui::UiUtils* ui = layer_.ui_utils()) ui->open_dialog(module_file(tag));
}

void NpcBoatman::show_hire_dialog() { open_once(kHireDialog); }
void NpcBoatman::show_rest_dialog() { open_once(kRestDialog); }
void NpcBoatman::show_ready_dialog() { open_once(kNpcDialog); }

void NpcBoatman::show_search_dialog(bool force) {
  // force passes the tutorial check alone; the flag below also stops a forced call.
  if (layer_.host().framework().is_tutorial_mode() && !force) return;
  if (!can_show_search_bubble_) return;
  open_once(kSearchDialog);
}

std::optional<host::Rect> NpcBoatman::object_screen_rect() {
  if (!object_) return std::nullopt;
  return object_->get_screen_rect();
}

std::optional<std::array<double, 3>> NpcBoatman::get_world_position() {
  if (!object_) return std::nullopt;
  return object_->get_world_position();
}

std::optional<std::array<double, 3>> NpcBoatman::get_camera_position() {
  if (!object_) return std::nullopt;
  return object_->get_world_position_for_placeholder(kMainModel, "bubble");
}

void NpcBoatman::drop_rewards(const script::TableRef& rewards) {
  auto& view = layer_.host().framework().country_view();
  // The object can go while the command waits for its answer, for example when the player changes
  // rooms; the registered list is then cancelled.
  if (object_) {
    view.show_artifacts_drop(rewards, object_->get_world_position());
  } else {
    view.cancel_artifacts_list(rewards);
  }
}

// --- Commands ---------------------------------------------------------------------------

void NpcBoatman::run_npc_command(std::string_view name, std::optional<double> parameter,
                                 CommandCallbacks callbacks) {
  auto& host = layer_.host();
  const std::string class_name = "tolv_" + std::string(name) + "_command";
  std::vector<script::Value> args;
  // The number, if there is one, goes before the room: hiring for 7 days in room 0 gives 7 0,
  // collecting a product gives 0 alone.
  if (parameter) args.emplace_back(*parameter);
  args.emplace_back(host.native().room_id());
  auto command = host.cclasses().new_command(class_name, script::Args(args));
  if (!command) throw script::ScriptError("not found command class " + class_name);
  if (callbacks.rewards) host.framework().country_view().register_artifacts_list(callbacks.rewards);
  if (callbacks.success) {
    // Not wrapped in while_current(): the answer must be handled even after the object has gone,
    // or a reward collection would stay marked as in flight.
    command->append_complete_callback(script::Function([fn = callbacks.success](script::Args) {
      fn();
      return script::Value();
    }));
  }
  if (callbacks.error) {
    command->append_error_callback(script::Function([fn = callbacks.error](script::Args) {
      fn();
      return script::Value();
    }));
  }
  host.framework().cmd_processor().schedule(command, 0);
}

void NpcBoatman::hire_command(double days, CommandCallbacks callbacks) {
  run_npc_command("boatman_hire", days, std::move(callbacks));
}

void NpcBoatman::buy_command(double group_number, CommandCallbacks callbacks) {
  run_npc_command("boatman_buy_product", group_number, std::move(callbacks));
}

void NpcBoatman::product_obtained_command(CommandCallbacks callbacks) {
  run_npc_command("boatman_product_obtained", std::nullopt, std::move(callbacks));
}

void register_npc_boatman(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("npc_boatman", [&layer](script::ModuleLoad& load) {
    auto boatman = layer.adopt(std::make_shared<NpcBoatman>(layer));
    load.env.set("npc_boatman", script::Value(script::ObjectRef(boatman)));
    return script::Value();
  });
}

}  // namespace moravale::boatman
