/*
 * Builds the controls around the boxes of the loading dialog and wires their taps to the offer,
 * the barn and the help requests. The selected box's record enters through set_order_info, stays
 * in record_ and drives the counters, the rewards and both buttons; a press then goes back to the
 * dialog as a load or a help request. Widgets are held by weak pointers, while the scope and the
 * dialog are plain references that must outlive the controls. Widget actions find their control
 * again through the dialog when they run, so the dialog must own the control by then.
 */
#include "whale/offer_panel.h"

#include <string>

#include "core/layer.h"
#include "whale/platform_box.h"
#include "whale/platform_dialog.h"
#include "whale/platform_messages.h"

namespace moravale::whale {
namespace {

// `kel_male` of `kel_gender`: the form when the player's gender is unknown.
constexpr double kMale = 0;

// A null parent gives null, so a lookup inside a missing widget needs no check of its own.
std::shared_ptr<host::Widget> find(const std::shared_ptr<host::Widget>& parent,
                                   std::string_view tag) {
  return parent ? parent->find_child(tag, true) : nullptr;
}

// Does nothing for null, which lets callers pass the result of lock() or find() directly.
void show_widget(const std::shared_ptr<host::Widget>& w, bool visible) {
  if (w) w->set("visible", script::Value(visible));
}

void set_caption(const std::shared_ptr<host::Widget>& w, std::string_view caption) {
  if (w) w->set("caption", script::Value(caption));
}

// A widget action that runs `fn` on the live mediator of a live dialog.
script::Value action(PlatformDialog& dlg, std::function<void(PlatformDialog&)> fn) {
  // The function is stored in a widget and may run after the dialog has ended. The weak pointer
  // keeps it from holding the dialog in memory, and alive() also stops it on a dialog that still
  // exists but is finished.
  std::weak_ptr<PlatformDialog> weak = dlg.weak_from_this();
  return script::Value(script::Function([weak, fn = std::move(fn)](script::Args) {
    auto d = weak.lock();
    if (d && d->alive()) fn(*d);
    return script::Value();
  }));
}

// The centre of the widget's screen rectangle.
host::Point centre_of(const std::shared_ptr<host::Widget>& w) {
  // A missing widget or an unreadable rectangle gives the default point, so a tooltip can still be
  // placed.
  const std::optional<host::Rect> r = w ? host::rect_of(w->get("screen_rect")) : std::nullopt;
  return r ? r->center() : host::Point{};
}

std::string icon_name(const PlatformScope& scope, const RewardOption& option) {
  return option.use_ipad_sign ? option.icon + scope.ipad_sign : option.icon;
}

// The amount a reward row shows: "coins_by_level" as the coins it is worth.
std::optional<double> shown_amount(PlatformScope& scope, const SimpleRewards& rewards,
                                   const RewardOption& option) {
  // An absent reward and a zero one are treated alike: no amount, so the row takes no place. Zero
  // is tested before the conversion, on the stored value and not on the coins it becomes.
  std::optional<double> amount = rewards.get(option.name);
  if (!amount || *amount == 0) return std::nullopt;
  if (option.name == "coins_by_level") {
    amount = scope.layer.host().whale_native().get_coins_by_bucks_amount_for_current_level(*amount);
  }
  return amount;
}

}  // namespace

// --- Load button ---------------------------------------------------------------

std::unique_ptr<OfferLoadButton> OfferLoadButton::make(PlatformScope& scope) {
  auto widget = find(scope.dialog(), "send_button");
  if (!widget) return nullptr;
  return std::unique_ptr<OfferLoadButton>(new OfferLoadButton(widget));
}

void OfferLoadButton::enable(bool flag) {
  if (auto w = widget_.lock()) w->set("active", script::Value(flag));
}

void OfferLoadButton::visible(bool flag) { show_widget(widget_.lock(), flag); }

void OfferLoadButton::set_action(script::Function fn) {
  if (auto w = widget_.lock()) w->set("action", script::Value(std::move(fn)));
}

// --- Help button ---------------------------------------------------------------

OfferHelpButton::OfferHelpButton(PlatformScope& scope, PlatformDialog& dlg,
                                 std::shared_ptr<host::Widget> button)
    : scope_(scope),
      dlg_(dlg),
      button_(button),
      label_(find(button, "help_label")),
      label_gray_(find(button, "help_label_gray")),
      counter_bg_(find(button, "help_button_counter_bg")),
      count_label_(find(button, "help_count_label")) {}

// Only the inactive tap is set here; the normal action comes later through set_action. The tap
// goes through the dialog's offer panel, as the panel takes over the button made here.
std::unique_ptr<OfferHelpButton> OfferHelpButton::make(PlatformScope& scope, PlatformDialog& dlg) {
  auto button = find(scope.dialog(), "help_button");
  if (!button) return nullptr;
  std::unique_ptr<OfferHelpButton> b(new OfferHelpButton(scope, dlg, button));
  button->set("unactive_action", action(dlg, [](PlatformDialog& d) {
                if (auto* panel = d.offer_panel()) panel->press_help_button_inactive();
              }));
  return b;
}

// Without a rights manager the answer is no.
bool OfferHelpButton::social() const {
  host::RightsManager* rights = scope_.layer.host().native().rights_manager();
  return rights && rights->can_use_social_mechanics();
}

// The two labels are opposites: one of them is shown for either state, and missing rights give the
// grey one even for true.
void OfferHelpButton::enable(bool flag) {
  const bool on = flag && social();
  if (auto b = button_.lock()) b->set("active", script::Value(on));
  show_widget(label_.lock(), on);
  show_widget(label_gray_.lock(), !on);
}

void OfferHelpButton::visible(bool flag) { show_widget(button_.lock(), flag && social()); }

void OfferHelpButton::set_action(script::Function fn) {
  if (!social()) return;
  if (auto b = button_.lock()) b->set("action", script::Value(std::move(fn)));
}

// At 0 the caption is still written, but its background is hidden.
void OfferHelpButton::set_counter(int count) {
  set_caption(count_label_.lock(), std::to_string(count));
  show_widget(counter_bg_.lock(), count != 0);
}

// Having a neighbourhood or having used its help adds one request, not two. Counting the used help
// keeps the limit at 4 if has_own_neighborhood() turns false afterwards; otherwise the count of
// requests left would drop by one.
int OfferHelpButton::max_requests() const {
  host::NeighborhoodManager* neighborhoods =
      scope_.layer.host().whale_framework().neighborhood_manager();
  const bool extra = (neighborhoods && neighborhoods->has_own_neighborhood()) ||
                     scope_.offer.is_platform_neighborhood_help_used();
  return kMaxOrdinaryHelpRequestCount + (extra ? 1 : 0);
}

// With a limit of 4, 1 request asked and 2 boxes helped, 1 is left. With a limit of 3, 2 asked and
// 2 helped the difference is -1, and the result is held at 0.
int OfferHelpButton::get_help_amount() {
  const int asked = get_unused_help_amount(dlg_.notifier().get_help_data());
  const int left = max_requests() - asked - scope_.offer.get_helped_box_count();
  return left > 0 ? left : 0;
}

// Looks in two places, as the help may be known to either: first the notifier's help data, then
// the slots of the orders in the host's locomotive data. The flag is compared by its text, and
// missing tables count as not used.
bool OfferHelpButton::neighborhood_help_in_use() {
  for (const auto& [slot, help] : dlg_.notifier().get_help_data()) {
    if (help.neighborhood.to_text() == "true") return true;
  }
  const script::TableRef data = scope_.layer.host().whale_native().get_locomotive_data();
  const script::TableRef orders = data ? data->get_table("orders") : nullptr;
  bool used = false;
  if (orders) {
    // for_each visits the remaining orders even after a match, so the result is gathered in a flag
    // that is set and not cleared.
    orders->for_each([&](const script::Key&, const script::Value& v) {
      const script::TableRef order = v.as_table();
      const script::TableRef slots = order ? order->get_table("slots") : nullptr;
      // Slots are numbered from 1. The null test sits in the loop condition, so an order without
      // slots is passed over.
      for (std::int64_t i = 1; slots && i <= slots->length(); ++i) {
        const script::TableRef slot = slots->get(i).as_table();
        if (slot && slot->get("neighborhood").to_text() == "true") used = true;
      }
    });
  }
  return used;
}

// The neighbourhood's request comes last. With a limit of 4 and 1 left it is true, unless
// neighbourhood help is already in use; with a limit of 3 the final request is an ordinary one.
bool OfferHelpButton::is_last_neighborhood_request() {
  return max_requests() > kMaxOrdinaryHelpRequestCount && get_help_amount() == 1 &&
         !neighborhood_help_in_use();
}

// Both labels get the same text because enable() merely swaps which of them is seen. Call this
// before enable() when the help data has changed, as set_order_info does.
void OfferHelpButton::update() {
  set_counter(get_help_amount());
  auto& strings = scope_.layer.host().framework().strings();
  const std::string text =
      is_last_neighborhood_request()
          ? strings.load("*MoraPlatformDlgAskNeighborhoodHelpButtonText", "Tribe help")
          : strings.load("*MoraPlatformDlgAskHelpButtonText", "Ask help");
  set_caption(label_.lock(), text);
  set_caption(label_gray_.lock(), text);
}

void OfferHelpButton::inactive_action() {
  auto& fw = scope_.layer.host().framework();
  fw.show_tooltip(fw.strings().load("*MoraPlatformTooltipAllHelpAsked", "All requests are sent"),
                  centre_of(button_.lock()), host::TooltipArgs{0, true});
}

// --- Offer panel ---------------------------------------------------------------

PlatformOfferPanel::PlatformOfferPanel(PlatformScope& scope, PlatformDialog& dlg,
                                       std::shared_ptr<host::Widget> panel)
    : scope_(scope), dlg_(dlg), panel_(panel) {}

std::unique_ptr<PlatformOfferPanel> PlatformOfferPanel::make(PlatformScope& scope,
                                                             PlatformDialog& dlg) {
  auto dialog = scope.dialog();
  const bool own = scope.own();
  std::shared_ptr<host::Widget> panel;
  // The panel is built from the resource inside its place, so the search for box_info_panel has to
  // follow the build. A missing place and a resource without that widget both end in the failure
  // below.
  if (auto place = find(dialog, own ? "bg_items" : "bg_items_friend")) {
    scope.layer.host().framework().json_ui_manager().build_from_resource(
        "ui_platform_box_reward_panel", place);
    panel = find(place, "box_info_panel");
    show_widget(find(place, own ? "reward_bg" : "reward_friend_bg"), true);
  }
  if (!panel) {
    scope.layer.print("create offer panel fails");
    return nullptr;
  }
  std::unique_ptr<PlatformOfferPanel> p(new PlatformOfferPanel(scope, dlg, panel));
  p->help_asked_label_ = find(dialog, "help_asked_label");
  // The two buttons are looked up in the whole dialog, not in the panel, so hiding the panel
  // widget alone doesn't hide them; set_visible handles them separately.
  p->load_button_ = OfferLoadButton::make(scope);
  p->help_button_ = OfferHelpButton::make(scope, dlg);
  // The record is read at the time of the touch, so these actions are set once and follow the
  // selection. The popup needs a selected record and a visible goods image.
  if (auto touch = p->child("goods_touch")) {
    touch->set("press_action", action(dlg, [](PlatformDialog& d) {
                 PlatformOfferPanel* self = d.offer_panel();
                 if (!self || !self->record_) return;
                 auto image = self->child("goods_image");
                 if (image && image->get("visible").truthy())
                   d.scope().offer.show_popup(image, self->record_->cargo_id);
               }));
    touch->set("release_action",
               action(dlg, [](PlatformDialog& d) { d.scope().offer.hide_popup(); }));
  }
  if (!own && p->help_button_) p->help_button_->visible(false);
  // Starts with nothing selected, which hides the panel and the buttons. With a help button this
  // already reads the notifier's help data, so the dialog must be able to give its notifier while
  // the panel is being made.
  p->set_order_info(nullptr);
  if (p->load_button_) {
    p->load_button_->set_action(action(dlg, [](PlatformDialog& d) {
                                  if (auto* self = d.offer_panel()) self->press_load_button();
                                }).as_function());
  }
  if (p->help_button_) {
    p->help_button_->set_action(action(dlg, [](PlatformDialog& d) {
                                  if (auto* self = d.offer_panel()) self->press_help_button();
                                }).as_function());
  }
  return p;
}

std::shared_ptr<host::Widget> PlatformOfferPanel::child(std::string_view tag) const {
  return find(panel_.lock(), tag);
}

// The record is stored first because set_visible, update_counters and fill_rewards read it from
// the field. Null is allowed and clears the selection.
void PlatformOfferPanel::set_order_info(BoxRef record) {
  record_ = std::move(record);
  const bool own = scope_.own();
  auto asked = help_asked_label_.lock();
  // The notice belongs to a box waiting for help on the player's own farm; elsewhere the label is
  // hidden.
  const bool help_asked = record_ && record_->type == BoxType::help && own;
  show_widget(asked, help_asked);
  if (asked && help_asked) {
    auto& host = scope_.layer.host();
    double gender = kMale;
    if (host::PlayerInfoManager* players = host.whale_framework().player_info_manager()) {
      if (auto info = players->get_player_info(host.native().user_id(), script::Function())) {
        gender = info->get_number("gender").value_or(kMale);
      }
    }
    const std::string text = host.framework().strings().load(
        "*MoraPlatformDlgAskedHelpButtonText", "Your friend is on the way! Wait or load yourself.");
    set_caption(asked, host.whale_framework().get_gender_formatted_string(text, gender));
  }
  // Done ahead of the early return below, so the counter is refreshed and the button disabled even
  // when no box is selected.
  if (help_button_) {
    help_button_->update();
    // Help can be asked for a selected box that is not waiting for help, not barred from it and
    // not closed, and then only while requests are left.
    const bool helpable = record_ && record_->type != BoxType::help &&
                          record_->type != BoxType::help_unable && record_->type != BoxType::closed;
    help_button_->enable(helpable && help_button_->get_help_amount() > 0);
  }
  if (!record_ || record_->is_closed()) {
    set_visible(false);
    return;
  }
  // Showing the panel also enables the load button again, which ends an earlier disable_load().
  set_visible(true);
  set_texture_widget_image(scope_.layer, child("goods_image"), record_->picture);
  update_counters();
  fill_rewards();
}

// The load button follows the flag alone. The help button also needs the player's own farm and a
// record whose help has not been asked yet, so set record_ before calling this.
void PlatformOfferPanel::set_visible(bool flag) {
  show_widget(panel_.lock(), flag);
  if (help_button_)
    help_button_->visible(flag && scope_.own() && record_ && record_->type != BoxType::help);
  if (load_button_) {
    load_button_->visible(flag);
    load_button_->enable(flag);
  }
}

void PlatformOfferPanel::update_counters() {
  if (!record_) return;
  set_caption(child("goods_need_label"), "/" + script::number_to_text(record_->count));
  // The amount comes from the barn emulator, the same source press_load_button checks, so the
  // label and the press judge by one number.
  const double available = scope_.barn_emulator.get_items_count_in_barn(record_->cargo_id);
  const std::string text = script::number_to_text(available);
  // Both labels carry the same number and one of them is shown. With 3 in the barn and 5 needed it
  // is the second; with exactly 5 it is the first, matching the test in press_load_button.
  auto enough = child("goods_available_label");
  auto short_of = child("goods_available_label_not_enoght");
  set_caption(enough, text);
  set_caption(short_of, text);
  show_widget(enough, available >= record_->count);
  show_widget(short_of, available < record_->count);
}

void PlatformOfferPanel::fill_rewards() {
  const std::optional<SimpleRewards> rewards =
      scope_.offer.make_rewards_simplified(record_->rewards);
  auto dialog = scope_.dialog();
  // Places are counted by rewards shown, not by options: if the first option has no amount, the
  // second one takes place 1.
  int place = 1;
  for (const RewardOption& option : scope_.options) {
    const std::optional<double> amount =
        rewards ? shown_amount(scope_, *rewards, option) : std::nullopt;
    if (!amount) continue;
    const std::string n = std::to_string(place);
    if (auto label = child("offer_panel_reward_" + n)) {
      label->set("visible", script::Value(true));
      label->set(
          "caption",
          script::Value(scope_.layer.host().whale_framework().format_thousands_separator(*amount)));
    }
    if (auto image = child("offer_panel_reward_image_" + n)) {
      image->set("visible", script::Value(true));
      image->set("image_name", script::Value(icon_name(scope_, option)));
    }
    if (auto hint = dialog ? dialog->find_child(n) : nullptr) {
      // The action runs long after the loop, so it keeps its own copy of the option. The hint
      // widget is held weakly because it stores this function itself; a strong pointer would make
      // it keep itself alive.
      const RewardOption row = option;
      hint->set("press_action", action(dlg_, [row, weak = std::weak_ptr(hint)](PlatformDialog& d) {
                  if (!d.scope().own()) return;
                  const std::string text =
                      d.scope().layer.host().framework().strings().load(row.hint, row.default_hint);
                  show_popup_text(d.scope().layer, weak.lock(), text);
                }));
    }
    ++place;
  }
  // Hides what an earlier box may have left: after one reward place 2 is cleared, after none both
  // places are.
  for (; place <= 2; ++place) {
    const std::string n = std::to_string(place);
    show_widget(child("offer_panel_reward_" + n), false);
    show_widget(child("offer_panel_reward_image_" + n), false);
  }
}

// A record without a slot can't be loaded, so the press is ignored.
void PlatformOfferPanel::press_load_button() {
  if (!record_ || !record_->slot_id) return;
  // Copied because the load may run after a further dialog, when another box may be selected; it
  // must still go to the slot that was pressed.
  const std::string slot = *record_->slot_id;
  std::weak_ptr<PlatformDialog> weak = dlg_.weak_from_this();
  std::function<void()> load = [weak, slot] {
    auto d = weak.lock();
    if (d && d->alive()) d->try_load_box(slot);
  };
  const double available = scope_.barn_emulator.get_items_count_in_barn(record_->cargo_id);
  if (available >= record_->count) {
    auto& whale_fw = scope_.layer.host().whale_framework();
    const script::Value last =
        whale_fw.get_last_crops(record_->cargo_id.value_or(0), record_->count);
    // True means the proposal has taken over and its callback does the loading. False means
    // nothing was asked, so the load runs at once below; running it in both cases would load
    // twice.
    const bool proposed =
        whale_fw.propose_use_last_resources(last, script::Function([load](script::Args) {
                                              load();
                                              return script::Value();
                                            }));
    if (!proposed) load();
  } else {
    // Too few goods: the load is handed over with the record and the amount at hand, not started
    // here.
    not_enough_money_dialog(scope_.layer, *record_, available, load);
  }
}

void PlatformOfferPanel::press_help_button() {
  if (!record_ || !record_->slot_id) return;
  const std::string slot = *record_->slot_id;
  // Tested before the request is sent, since the answer depends on the help data. Without a help
  // button the request is an ordinary one.
  if (help_button_ && help_button_->is_last_neighborhood_request()) {
    dlg_.request_neighborhood_help(slot);
  } else {
    dlg_.request_help(slot);
  }
  update_counters();
}

void PlatformOfferPanel::press_help_button_inactive() {
  if (help_button_) help_button_->inactive_action();
}

// Lasts until the next set_order_info, which works out the state afresh.
void PlatformOfferPanel::disable_help() {
  if (help_button_) help_button_->enable(false);
}

void PlatformOfferPanel::disable_load() {
  if (load_button_) load_button_->enable(false);
}

void PlatformOfferPanel::disable_buttons() {
  disable_help();
  disable_load();
}

void PlatformOfferPanel::friend_display_mode() {
  if (help_button_) help_button_->visible(false);
}

// Works one way: on the player's own farm it changes nothing and doesn't bring a hidden help
// button back.
void PlatformOfferPanel::update_display_mode() {
  if (!scope_.own()) friend_display_mode();
}

// --- Reward panel --------------------------------------------------------------

void platform_reward_panel(PlatformScope& scope, const SimpleRewards* rewards) {
  // Null rewards are allowed: no amount is found, and the labels and images of the four places are
  // hidden at the end.
  auto dialog = scope.dialog();
  const bool own = scope.own();
  show_widget(find(dialog, "whale_reward_panel"), own);
  show_widget(find(dialog, "whale_reward_label"), own);
  show_widget(find(dialog, "friend_needs_help_label"), !own);
  core::Layer& layer = scope.layer;
  int place = 1;
  for (const RewardOption& option : scope.options) {
    const std::optional<double> amount =
        rewards ? shown_amount(scope, *rewards, option) : std::nullopt;
    if (!amount) continue;
    // The place is used up even if its container is missing, so later rewards keep their numbers.
    const std::string n = std::to_string(place++);
    auto container = find(dialog, "whale_reward_panel_" + n);
    if (!container) continue;
    container->set("visible", script::Value(true));
    if (auto label = find(dialog, "reward_label_" + n)) {
      label->set("visible", script::Value(true));
      label->set("caption",
                 script::Value(layer.host().whale_framework().format_thousands_separator(*amount)));
    }
    if (auto image = find(dialog, "reward_image_" + n)) {
      image->set("visible", script::Value(true));
      image->set("image_name", script::Value(icon_name(scope, option)));
    }
    if (auto hint = find(dialog, "reward_info_widget_" + n)) {
      std::weak_ptr<host::Widget> weak = hint;
      const RewardOption row = option;
      // There is no dialog to go through here, so the functions hold the layer by reference, and
      // it must outlive these widgets. Whose field it is gets checked at the touch, not when the
      // panel is filled.
      hint->set("press_action", script::Value(script::Function([&layer, weak, row](script::Args) {
                  if (!is_own_field(layer)) return script::Value();
                  show_popup_text(
                      layer, weak.lock(),
                      layer.host().framework().strings().load(row.hint, row.default_hint));
                  return script::Value();
                })));
      hint->set("release_action", script::Value(script::Function([&layer](script::Args) {
                  if (is_own_field(layer)) layer.host().framework().dialogs().hide_popup();
                  return script::Value();
                })));
    }
  }
  // With 2 rewards shown, places 3 and 4 lose their label and image; their containers are left as
  // they are.
  for (; place <= kMainRewardCountMax; ++place) {
    const std::string n = std::to_string(place);
    show_widget(find(dialog, "reward_label_" + n), false);
    show_widget(find(dialog, "reward_image_" + n), false);
  }
}

// --- Send button ---------------------------------------------------------------

std::unique_ptr<SendTrainButton> SendTrainButton::make(PlatformScope& scope, PlatformDialog& dlg) {
  auto button = find(scope.dialog(), "train_button");
  if (!button) return nullptr;
  std::unique_ptr<SendTrainButton> b(new SendTrainButton(scope, dlg, button));
  if (scope.own()) {
    button->set("visible", script::Value(true));
    button->set("action", action(dlg, [](PlatformDialog& d) {
                  if (auto* sb = d.send_button()) sb->press();
                }));
    button->set("unactive_action", action(dlg, [](PlatformDialog& d) {
                  if (auto* sb = d.send_button()) sb->inactive_action();
                }));
  }
  // Sets the first state on a friend's farm too, where the button has been given no actions.
  b->update();
  return b;
}

// A train that is gone gives no value, which equals none of the results: update() then enables the
// button, and try_send_train finds no state to send in.
std::optional<CompleteResult> SendTrainButton::state() {
  auto train = scope_.train.lock();
  return train ? train->is_offer_completed() : std::nullopt;
}

void SendTrainButton::update() {
  // Only a partly loaded offer can disable the button. With its boxes closed but help still to
  // apply on one it stays disabled; a full or an empty offer enables it whatever the boxes show.
  const bool enabled = state() != CompleteResult::partially_complete ||
                       (dlg_.are_all_boxes_closed() && dlg_.are_all_boxes_help_closed());
  auto button = button_.lock();
  if (!button) return;
  button->set("active", script::Value(enabled));
  show_widget(find(button, "train_label"), enabled);
  show_widget(find(button, "train_label_unactive"), !enabled);
}

void SendTrainButton::press() {
  if (already_sent_) return;
  // Help is applied first and the decision is put off until the queued animations are over, so
  // try_send_train reads the state as it is then, not as it was at the press.
  dlg_.auto_apply_help();
  std::weak_ptr<PlatformDialog> weak = dlg_.weak_from_this();
  scope_.do_after_animate.push_back([weak] {
    if (auto d = weak.lock()) {
      if (auto* b = d->send_button()) b->try_send_train();
    }
  });
}

void SendTrainButton::try_send_train() {
  auto& host = scope_.layer.host();
  // A full offer is sent only when the boxes are closed too; with one still open it falls through
  // to the loading tooltip. An empty offer asks for confirmation first.
  if (state() == CompleteResult::full_complete && dlg_.are_all_boxes_closed() && !already_sent_) {
    // Set before the command, so a second call arriving meanwhile can't send again.
    already_sent_ = true;
    scope_.offer.run_whale_send_train_command();
    host.framework().sound().play_sample("Fountain");
    if (auto train = scope_.train.lock()) train->train_departure_waiting();
    scope_.animator_manager.remove_all_animation();
    dlg_.force_close();
  } else if (state() == CompleteResult::not_complete && !already_sent_) {
    auto desktop = host.framework().windows().desktop();
    // One confirmation at a time, however often the button is pressed.
    if (!desktop || desktop->find_child("ui_send_whale_empty")) return;
    auto confirm = host.cclasses().create_scriptable_dialog(desktop, "ui_send_whale_empty.lua");
    if (!confirm) return;
    // This tag is what the search above looks for, so it is needed to keep a second confirmation
    // from opening.
    confirm->set("tag", script::Value("ui_send_whale_empty"));
    std::weak_ptr<PlatformDialog> weak = dlg_.weak_from_this();
    // Set before do_modal, so the callback is there when the player can first answer. The dialog
    // may end while the question is open, hence the weak pointer and the alive() test.
    confirm->scripting_object().set("send_button_callback",
                                    script::Value(script::Function([weak](script::Args) {
                                      auto d = weak.lock();
                                      if (!d || !d->alive()) return script::Value();
                                      if (auto* b = d->send_button()) b->send_empty();
                                      return script::Value();
                                    })));
    confirm->do_modal();
  } else if ((state() == CompleteResult::partially_complete && !already_sent_) ||
             !dlg_.are_all_boxes_closed()) {
    inactive_action();
  } else if (already_sent_) {
    dlg_.close();
  }
}

// Keeps its own flag: a repeated confirmation does nothing, and already_sent() stays false after
// an empty send.
void SendTrainButton::send_empty() {
  if (empty_sent_) return;
  empty_sent_ = true;
  scope_.offer.run_empty_locomotive_send_train_command();
  scope_.animator_manager.remove_all_animation();
  dlg_.force_close();
}

// Uses the same test as the last branches of try_send_train. While loading goes on the tooltip
// wins, even after sending if a box is still open; the dialog closes once it is sent and the boxes
// are closed.
void SendTrainButton::inactive_action() {
  if (!scope_.own()) return;
  if ((state() == CompleteResult::partially_complete && !already_sent_) ||
      !dlg_.are_all_boxes_closed()) {
    auto& fw = scope_.layer.host().framework();
    fw.show_tooltip(fw.strings().load("*MoraPlatformTooltipWhaleLoad", "Whale is loading"),
                    centre_of(button_.lock()), host::TooltipArgs{0, true});
  } else if (already_sent_) {
    dlg_.close();
  }
}

}  // namespace moravale::whale
