/*
 * Runs the whale loading dialog: the script module answers the host's dialog events and timer, and
 * the `PlatformDialog` it creates mediates between the box list, the offer panel, the send button
 * and the notifier that talks to the server. A load goes from try_load_box() to the notifier, and
 * its answer comes back through callbacks that close the box, refresh the grid and select the next
 * box. Callbacks hold the dialog weakly, because an answer can arrive after it has closed. Init
 * may end the dialog early, so `ended_` is tested before anything more is built.
 */
#include "whale/platform_dialog.h"

#include <cmath>
#include <utility>

#include "core/layer.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "whale/offer_panel.h"
#include "whale/platform_box.h"
#include "whale/platform_messages.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kPrefix = "[ui_platform_dlg]";

// The library scripts of the prologue, in their order; the dialog uses the
// generic animators, the toolkit, the messages and the platform libraries,
// and the others only need to load.
constexpr std::string_view kPrologue[] = {"set_scale_on_press.lua",
                                          "generic_animators.lua",
                                          "print_table.lua",
                                          "users.lua",
                                          "ui_base.lua",
                                          "focus_on_manufacture.lua",
                                          "ui_platform_messages.lua",
                                          "ui_mora_platform_utils.lua",
                                          "print_table.lua",
                                          "ui_platform_barn_emulator.lua",
                                          "ui_platform_animator_manager.lua"};

// The centre of the screen: where a box's rewards fly from once its widget
// is gone.
host::Point screen_centre(core::Layer& layer) {
  // A missing desktop or rectangle gives a default point, so callers need no check of their own.
  auto desktop = layer.host().framework().windows().desktop();
  const std::optional<host::Rect> r = desktop ? desktop->rect() : std::nullopt;
  return r ? r->center() : host::Point{};
}

// Falls back to the screen centre both when the widget is null and when its "screen_rect" is not a
// rectangle.
host::Point centre_of(const std::shared_ptr<host::Widget>& w, core::Layer& layer) {
  const std::optional<host::Rect> r = w ? host::rect_of(w->get("screen_rect")) : std::nullopt;
  return r ? r->center() : screen_centre(layer);
}

void set_visible(const std::weak_ptr<host::Widget>& w, bool visible) {
  // A label that was never found or has since been destroyed is skipped.
  if (auto widget = w.lock()) widget->set("visible", script::Value(visible));
}

class PlatformDialogModule final : public ui::DialogModule {
 public:
  // `shared_` is initialised before `scope_`, and the scope is built from the member: the
  // parameter of the same purpose has already been moved from.
  PlatformDialogModule(core::Layer& layer, script::Env& env, std::shared_ptr<WhaleShared> shared)
      : DialogModule(layer, env),
        shared_(std::move(shared)),
        scope_(layer, env, shared_->offer, shared_->vehicle) {}

  void install() override {
    // The libraries are loaded in list order into the dialog's own environment; print_table.lua is
    // listed twice and so is asked for twice.
    for (std::string_view file : kPrologue) layer().load_script(file, env());
    scope_.ipad_sign = ipad_sign(layer());
    bind("on_init_dialog", &PlatformDialogModule::on_init_dialog);
    bind("on_post_init_dialog", &PlatformDialogModule::on_post_init_dialog);
    bind("on_timer", &PlatformDialogModule::on_timer);
    bind("on_close_button_action", &PlatformDialogModule::on_close_button_action);
    bind("notify_callback", &PlatformDialogModule::notify_callback);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    auto& host = layer().host();
    d->set("caption",
           script::Value(host.framework().strings().load("*MoraPlatformDlgTitle", "Whale")));
    const script::TableRef data = host.whale_native().get_locomotive_data();
    // Without offer data there is no departure time. on_timer() then counts from 0, finds no time
    // remaining and closes the dialog.
    scope_.departure_time = data ? number_of(data->get("process_end")) : std::nullopt;
    dlg_ = PlatformDialog::create(scope_);
    // Published before init(), so script code that looks up "dlg" finds the mediator while its
    // parts are being built.
    env().set("dlg", script::Value(script::ObjectRef(dlg_)));
    dlg_->init();
    // init() may have ended the dialog through force_close(); update() must not then draw into it.
    if (dlg_->ended()) return;
    dlg_->update();
    host.framework().sound().play_sample("Whale_water_splash");
  }

  void on_post_init_dialog() {
    if (auto d = dialog()) {
      if (auto cover = d->find_child("theme_frame_cover_background"))
        cover->set("visible", script::Value(false));
    }
  }

  void on_timer() {
    AnimatorManager& animations = scope_.animator_manager;
    // Starts one waiting animation per widget and call, so several jolts queued for one box play
    // one after another.
    for (const auto& widget : animations.queued_widgets()) animations.lounch_next_animation(widget);
    auto& host = layer().host();
    // The server time is rounded up, so the countdown shows whole seconds: with departure at
    // 1767229200 and a server time of 1767229139.2, it is 1767229200 - 1767229140 = 60.
    const double remaining =
        scope_.departure_time.value_or(0) - std::ceil(host.native().get_server_time_sec());
    if (remaining <= 0) {
      // Closing does not return from the function; callbacks that are due below still run in the
      // same call.
      on_close_button_action();
    } else if (auto d = dialog()) {
      if (auto label = d->find_child("sending_time_label")) {
        // The translated pattern is loaded once and kept, while the date put into it is made anew
        // on each call.
        if (!departure_text_) {
          departure_text_ = host.framework().strings().load("*MoraPlatformDlgWhaleDepartureAfter",
                                                            "Whale will depart in {date}");
        }
        const std::string date =
            host.framework().formats().format_time_as_flash(remaining, true, false);
        label->set("caption",
                   script::Value(ui::replace_field(*departure_text_, "date", date).text));
      }
    }
    if (!scope_.do_after_animate.empty() && host.whale_framework().is_fly_artifacts_finished()) {
      // The list is taken out before it is run, because a callback may append to
      // `do_after_animate`. Appending to the vector being walked could invalidate the loop; this
      // way the new entry waits for a later timer call.
      std::vector<std::function<void()>> due = std::move(scope_.do_after_animate);
      scope_.do_after_animate.clear();
      for (const auto& fn : due) fn();
    }
  }

  void on_close_button_action() {
    auto d = dialog();
    if (!d) return;
    if (param_flag("delay_destroy_dialog")) {
      d->delay_destroy_dialog();
    } else {
      d->end_dialog();
    }
  }

  void notify_callback() {
    // `dlg_` is null until on_init_dialog() has run, and a notification may also arrive when the
    // dialog is no longer alive.
    if (dlg_ && dlg_->alive()) dlg_->notifier().notify_callback();
  }

  std::shared_ptr<WhaleShared> shared_;
  // Declared before `dlg_`, since the mediator is built on this scope: members are destroyed in
  // reverse order, so the module lets go of the dialog first.
  PlatformScope scope_;
  std::shared_ptr<PlatformDialog> dlg_;
  std::optional<std::string> departure_text_;
};

}  // namespace

// The notifier receives a dialog that is still being constructed, so its constructor may keep the
// reference but must not call back through it.
PlatformDialog::PlatformDialog(PlatformScope& scope) : scope_(scope), notifier_(scope, *this) {}
PlatformDialog::~PlatformDialog() = default;

std::shared_ptr<PlatformDialog> PlatformDialog::create(PlatformScope& scope) {
  core::Layer& layer = scope.layer;
  // The options script runs in an environment of its own, so its globals do not end up among the
  // dialog's. A bundled options file takes precedence over the default one.
  script::EnvRef sandbox = script::Env::make();
  if (layer.host().framework().open_file_from_bundle("locomotive_dlg_options.lua")) {
    layer.load_script("locomotive_dlg_options.lua", *sandbox);
  } else {
    layer.load_script("locomotive_dlg_options_default.lua", *sandbox);
  }
  scope.options = read_reward_options(layer, *sandbox);
  if (auto d = scope.dialog()) d->load_content("ui_platform_dlg");
  // The dialog must be owned by a shared pointer: the request methods take weak_from_this(), and
  // without an owner that pointer would be empty and each answer would be treated as coming after
  // the dialog closed.
  return std::make_shared<PlatformDialog>(scope);
}

void PlatformDialog::init() {
  offer_panel_ = PlatformOfferPanel::make(scope_, *this);
  const std::optional<WagonBoxes> records = notifier_.get_orders();
  box_list_ = std::make_unique<PlatformBoxList>(*this, records ? &*records : nullptr);
  // Offer data without orders has ended the dialog: nothing more is built
  // into it.
  if (ended_) return;
  const std::optional<SimpleRewards> rewards = notifier_.get_rewards();
  platform_reward_panel(scope_, rewards ? &*rewards : nullptr);
  // Reading the rewards can end the dialog just as reading the orders can, hence the second test.
  // After either early return `send_button_` is still null and the labels are unset, which the
  // methods below allow for.
  if (ended_) return;
  send_button_ = SendTrainButton::make(scope_, *this);
  if (auto d = scope_.dialog()) {
    send_whale_label_ = d->find_child("send_whale_label", true);
    apply_help_and_send_whale_label_ = d->find_child("apply_help_and_send_whale_label", true);
  }
}

void PlatformDialog::update() {
  if (!box_list_) return;
  const std::optional<WagonBoxes> records = notifier_.get_orders();
  box_list_->update(records ? &*records : nullptr);
  if (send_button_) send_button_->update();
  // Comes last because the choice depends on the records the boxes have just received.
  box_list_->set_active_next_available_box();
}

void PlatformDialog::active_box_was_changed() {
  const bool own = scope_.own();
  // Both conditions are needed: a grid can have nothing left to load and still hold help that has
  // not been applied.
  const bool all_done = are_all_boxes_closed() && are_all_boxes_help_closed();
  if (PlatformBox* active = box_list_ ? box_list_->get_active_box() : nullptr) {
    const BoxRecord& record = *active->get_order_data();
    if (offer_panel_) {
      offer_panel_->set_order_info(active->get_order_data());
      // An own-farm load is tracked in `direct_pending_` from sending. Selecting that box again
      // before its answer must show its order with the buttons off, or the slot could be sent
      // twice.
      const bool pending = record.slot_id && direct_pending_.contains(*record.slot_id);
      if (notifier_.is_order_in_progress(record) || pending) offer_panel_->disable_buttons();
    }
  } else {
    if (offer_panel_) offer_panel_->set_visible(false);
    // With no box left to select, the own farm shows one of two labels: the plain send label when
    // all is done, otherwise the one that also mentions applying help.
    if (own) set_visible(all_done ? send_whale_label_ : apply_help_and_send_whale_label_, true);
  }
  // On a friend's farm the visit is over once no box can be helped, so the dialog closes itself,
  // with the delayed form of closing.
  if (!own && box_list_ && !box_list_->are_available_boxes()) {
    if (auto d = scope_.dialog()) d->delay_destroy_dialog();
  }
  // Repeated outside the branch above because a box can still be active when the last one is done;
  // the two labels must not show together.
  if (own && all_done) {
    set_visible(send_whale_label_, true);
    set_visible(apply_help_and_send_whale_label_, false);
  }
  if (send_button_) send_button_->update();
}

void PlatformDialog::try_load_box(const std::string& slot_id) {
  core::Layer& layer = scope_.layer;
  if (direct_pending_.contains(slot_id)) {
    layer.print(
        {std::string(kPrefix) + " try_load_box: the load of the slot is unanswered", slot_id});
    return;
  }
  if (locked_slot_ == slot_id)
    layer.print({std::string(kPrefix) + " try_load_box: slot is locked", slot_id});
  const HelpMap help = notifier_.get_help_data();
  // A status other than 0 means the help request has been answered. Nothing is sent; the player is
  // told, and update() redraws the box from the current records.
  if (auto it = help.find(slot_id); it != help.end() && it->second.status != 0) {
    friend_helped_you_dialog(layer);
    update();
    return;
  }
  locked_slot_ = slot_id;
  PlatformBox* box = box_list_ ? box_list_->find_box_by_slot(slot_id) : nullptr;
  if (!box) return;
  const BoxRef record = box->get_order_data();
  if (notifier_.is_order_in_progress(*record)) {
    layer.print(
        {std::string(kPrefix) + " try_load_box: the load of the slot is unanswered", slot_id});
    return;
  }
  const bool own = scope_.own();
  const bool help_requested = box->is_help_requested();
  const bool help_unable = record->type == BoxType::help_unable;
  // False only for an own-farm box without a help request. Such a load goes out directly; the
  // others take their cargo out of the barn emulator and show the box as waiting until the answer.
  const bool reserves = !own || help_requested;
  if (reserves) {
    if (!help_unable) scope_.barn_emulator.reduce(*record);
    box->show_waiting_on_slot(true);
  }
  // `box_list_` needs no test here, since `box` was found through it.
  if (box == box_list_->get_active_box() && offer_panel_) offer_panel_->disable_buttons();
  // The rewards are worked out at sending and captured by value, so the callback can still show
  // them when the dialog and its record are gone. Rewards that cannot be simplified become an
  // empty table.
  const std::optional<SimpleRewards> simple = scope_.offer.make_rewards_simplified(record->rewards);
  const script::TableRef rewards = layer.host().reward_display().convert_rewards(
      simple ? simple->to_table() : script::Table::make());
  const bool direct = own && !help_requested;
  if (direct) direct_pending_.insert(slot_id);

  std::weak_ptr<PlatformDialog> weak = weak_from_this();
  std::weak_ptr<host::Widget> box_widget = box->get_widget();
  // The success callback captures the layer and this offer object by reference, so both must
  // outlive the request. The dialog, its box widget and the train are held weakly and checked on
  // arrival.
  LocomotiveData& offer = scope_.offer;
  std::weak_ptr<Whale> train = scope_.train;
  LoadCallbacks callbacks;
  // Kept at sending: a direct load the server completes after the dialog
  // closed still reports the loaded box.
  callbacks.success = [&layer, &offer, weak, train, box_widget, record, rewards, slot_id, own] {
    auto& view = layer.host().framework().country_view();
    auto& display = layer.host().reward_display();
    auto d = weak.lock();
    // The dialog has closed: the rewards fly from the screen centre, and the reports that
    // close_box() would have made are made here instead. Each branch reports the load once.
    if (!d || !d->alive()) {
      view.register_artifacts_list(rewards);
      display.show_artifacts_drop_on_screen(rewards, screen_centre(layer), 0, script::Function());
      report_spent_cargo(layer, *record);
      report_loaded_slot(layer, offer, *record, own);
      if (auto t = train.lock()) t->update_cargos(nullptr);
      return;
    }
    // Cleared before close_box() and update(), which may select a box again;
    // active_box_was_changed() would otherwise still find the slot pending and switch its buttons
    // off.
    d->direct_pending_.erase(slot_id);
    view.register_artifacts_list(rewards);
    display.show_artifacts_drop_on_screen(rewards, centre_of(box_widget.lock(), layer), 0,
                                          script::Function());
    // The box is closed before update() runs, so that the search for the next available box no
    // longer counts it as loadable.
    d->close_box(slot_id);
    d->locked_slot_.reset();
    d->update();
  };
  callbacks.failure = [weak, slot_id](bool message) {
    auto d = weak.lock();
    if (!d || !d->alive()) return;
    d->locked_slot_.reset();
    // Undoes what try_load_box() did to the barn and the box; `message` only decides whether the
    // player is also told.
    d->cant_close_box(slot_id);
    if (message) cant_close_box_dialog(d->scope_.layer);
  };
  callbacks.network_error = [weak, slot_id] {
    if (auto d = weak.lock()) d->direct_pending_.erase(slot_id);
  };
  notifier_.send_load_request(slot_id, std::move(callbacks), help_requested, help_unable);
}

namespace {

std::string type_name_of(const script::TableRef& info) {
  // A null table and a table without the name both give an empty string.
  return info ? info->get_string("type_name").value_or("") : "";
}

}  // namespace

void report_spent_cargo(core::Layer& layer, const BoxRecord& record) {
  auto& host = layer.host();
  const script::TableRef info =
      record.cargo_id ? host.whale_framework().get_object_info_by_type_id(*record.cargo_id)
                      : nullptr;
  // A record without a cargo id, or with one the host does not know, is not reported.
  if (info) {
    host.whale_native().whale_statistics().send_statistics_consumables_spend(
        "train", type_name_of(info), record.count);
  }
}

void report_loaded_slot(core::Layer& layer, LocomotiveData& offer, const BoxRecord& record,
                        bool own_farm) {
  auto& host = layer.host();
  auto& fw = host.framework();
  const std::optional<SimpleRewards> simple = offer.make_rewards_simplified(record.rewards);
  const double exp = simple ? simple->amount("exp") : 0;
  const script::TableRef info =
      record.cargo_id ? host.whale_framework().get_object_info_by_type_id(*record.cargo_id)
                      : nullptr;
  auto& stats = host.native().npc_orders().statistics();
  // A friend's load earns rating and experience only. The return at the end of this branch keeps
  // the train's quest events and coins for the own farm.
  if (!own_farm) {
    // The rating the help earns: the box's own "locomotive_rating" amount.
    if (std::optional<double> rating = simple ? simple->get("locomotive_rating") : std::nullopt) {
      fw.fire_quest_event(":locomotive_get_rating", *rating);
    }
    if (auto desktop = fw.windows().desktop()) {
      if (auto main = desktop->find_child("ui_main", true)) {
        if (auto refresh = main->get("on_update_gui_commands_ok").as_function()) refresh();
      }
    }
    if (info) stats.send_statistics_exp_obtaining("friends_help", type_name_of(info), exp);
    return;
  }
  // Absent rewards count as 0 coins, and the coin events are still fired with that 0; the rating
  // event above is left out when the amount is missing.
  const double coins = simple ? simple->amount("coins") : 0;
  fw.fire_quest_event("train:locomotive_complete_slot", 1);
  fw.fire_quest_event(":locomotive_get_coins", coins);
  fw.fire_quest_event("train:locomotive_get_coins", coins);
  host.native().statistics().send_statistics_coins_obtaining("order_train", coins, "coins");
  if (info) stats.send_statistics_exp_obtaining("order_train", type_name_of(info), exp);
}

void PlatformDialog::close_box(const std::string& slot_id) {
  const std::optional<WagonBoxes> records = notifier_.get_orders();
  PlatformBox* box = box_list_ ? box_list_->find_box_by_slot(slot_id) : nullptr;
  if (!box) return;
  // This refers to the record the box holds now. update_box_order() below gives the box another
  // one, so the reference must not be used after that call.
  const BoxRecord& record = *box->get_order_data();
  const bool own = scope_.own();
  report_spent_cargo(scope_.layer, record);
  // Has to run before box->close_box(), which changes the record's type: is_help_requested()
  // compares that type and would no longer recognise a helped box.
  if (!own || box->is_help_requested()) {
    scope_.barn_emulator.restore(record);
    box->show_waiting_on_slot(false);
  }
  report_loaded_slot(scope_.layer, scope_.offer, record, own);
  box->close_box();
  box_list_->update_box_order(slot_id, records ? &*records : nullptr);
  // Empties the panel if it still shows the loaded order. A different active box keeps its order
  // there; the caller's update() then settles the selection.
  if (box == box_list_->get_active_box() && offer_panel_) offer_panel_->set_order_info(nullptr);
  if (auto train = scope_.train.lock()) train->update_cargos(records ? &*records : nullptr);
}

void PlatformDialog::request_help(const std::string& slot_id) {
  if (offer_panel_) offer_panel_->disable_help();
  std::weak_ptr<PlatformDialog> weak = weak_from_this();
  notifier_.send_help_request(
      slot_id,
      [weak, slot_id] {
        auto d = weak.lock();
        if (!d || !d->alive() || !d->box_list_) return;
        // The box is looked up again by slot id when the answer comes, so no box pointer is kept
        // across the request.
        if (PlatformBox* box = d->box_list_->find_box_by_slot(slot_id)) box->set_help_request();
      },
      false);
}

void PlatformDialog::request_neighborhood_help(const std::string& slot_id) {
  // Switches off all of the panel's buttons, where a request to friends switches off only the
  // help.
  if (offer_panel_) offer_panel_->disable_buttons();
  std::weak_ptr<PlatformDialog> weak = weak_from_this();
  notifier_.send_help_request(
      slot_id,
      [weak, slot_id] {
        auto d = weak.lock();
        if (!d || !d->alive() || !d->box_list_) return;
        if (PlatformBox* box = d->box_list_->find_box_by_slot(slot_id))
          box->set_neighborhood_help_request();
      },
      true);
}

void PlatformDialog::active_box_apply_help() {
  PlatformBox* active = box_list_ ? box_list_->get_active_box() : nullptr;
  if (active) apply_help(*active->get_order_data());
}

void PlatformDialog::apply_help(const BoxRecord& record) {
  // One apply-help per box, however often the player taps or sends.
  if (!record.slot_id || !help_applied_.insert(*record.slot_id).second) return;
  notifier_.send_apply_help(*record.slot_id, record.helper_id);
}

void PlatformDialog::auto_apply_help() {
  if (box_list_) box_list_->apply_help();
}

void PlatformDialog::cant_close_box(const std::string& slot_id) {
  PlatformBox* box = box_list_ ? box_list_->find_box_by_slot(slot_id) : nullptr;
  if (!box) return;
  // The same condition as `reserves` in try_load_box(). A direct own-farm load took nothing from
  // the emulator, so there is nothing to give back.
  if (!scope_.own() || box->is_help_requested()) {
    scope_.barn_emulator.restore(*box->get_order_data());
    box->show_waiting_on_slot(false);
  }
}

bool PlatformDialog::are_all_boxes_closed() const {
  // A missing list counts as closed, and likewise for help below. The box list is null while its
  // own constructor runs, so callers during that time get true.
  return !box_list_ || box_list_->are_all_closed();
}

bool PlatformDialog::are_all_boxes_help_closed() const {
  return !box_list_ || box_list_->are_all_help_closed();
}

bool PlatformDialog::are_animations_done() const {
  return scope_.layer.host().whale_framework().is_fly_artifacts_finished();
}

void PlatformDialog::close() {
  // Refuses while reward artifacts are still flying; the request is not remembered, so the caller
  // has to ask again.
  if (!are_animations_done()) return;
  if (auto d = scope_.dialog()) d->delay_destroy_dialog();
}

void PlatformDialog::force_close() {
  // Set at once, because init() and on_init_dialog() test it to stop building. Unlike close(),
  // this does not wait for flying rewards.
  ended_ = true;
  if (auto d = scope_.dialog()) d->end_dialog();
}

script::TableRef PlatformDialog::get_rewards_by_slot(std::string_view slot_id) const {
  return box_list_ ? box_list_->get_rewards_by_slot(slot_id) : nullptr;
}

void register_platform_dialog(core::Layer& layer, script::ModuleTable& table,
                              std::shared_ptr<WhaleShared> shared) {
  // `shared` is copied into the loader, so each load makes a new module, while the offer and
  // vehicle state stays common to them.
  table.register_module("ui_platform_dlg", [&layer, shared](script::ModuleLoad& load) {
    auto module = std::make_shared<PlatformDialogModule>(layer, load.env, shared);
    module->install();
    return script::Value();
  });
  // The platform libraries are compiled in; the dialog's components call
  // them directly, so loading them only needs them present.
  for (std::string_view name :
       {"ui_platform_utils", "ui_platform_barn_emulator", "ui_platform_animator_manager"}) {
    table.register_module(name, [](script::ModuleLoad&) { return script::Value(); });
  }
  // The prologue asks for the library under this name; the load is passed on to
  // ui_platform_utils.lua in the same environment.
  table.register_module("ui_mora_platform_utils", [&layer](script::ModuleLoad& load) {
    layer.load_script("ui_platform_utils.lua", load.env);
    return script::Value();
  });
}

}  // namespace moravale::whale
