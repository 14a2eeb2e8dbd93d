/*
 * Runs two referral dialogs: a visitor's card on which a friend is invited or declined, and a
 * panel that flies one reward to the counters. Both bind their handlers by name in install, and
 * on_init_dialog then reads the opener's parameters and fills the widgets. On the card the button
 * handlers share one answered flag, so the first press decides. On the reward panel, what
 * on_init_dialog registers with the country view must end in a flight or in a cancel, and two
 * flags tell end_dialog which of them is due.
 */
#include "social/referral_dialogs.h"

#include <array>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "core/services/friends.h"
#include "host/json_ui_manager.h"
#include "social/profile_dialog.h"

namespace moravale::social {
namespace {

using script::Args;
using script::Function;
using script::Value;

constexpr std::string_view kReferralDialog = "ui_referral_npc_dlg";
constexpr std::string_view kReferralPrefix = "[ui_referral_npc_dlg] ";
constexpr std::string_view kRewardDialog = "ui_referral_reward";
constexpr std::string_view kWhence = "invite_friend_npc";
// Used for the invite caption when the friend is not in the directory or the record has no numeric
// gender.
constexpr double kDefaultGender = 1;

class ReferralDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    layer().load_script("users.lua", env());
    bind("on_init_dialog", &ReferralDialog::on_init_dialog);
    bind("on_btn1_action", &ReferralDialog::invite);
    bind("on_btn2_action", &ReferralDialog::decline);
    bind("on_window_button_action", &ReferralDialog::leave);
  }

 private:
  // The referral's friend: the id the visitor controller took from its
  // referral record and handed over as `friend_id`.
  std::string friend_id() const { return script::text_or_number(param("friend_id")).value_or(""); }

  // Takes the gold amount from the "extract" rewards of the gold_referrer_reward type. An unknown
  // type, missing rewards, no gold entry or a gold entry without a quantity gives "1". For coins
  // 500 followed by gold 15 the result is "15".
  std::string reward_amount() {
    host::Framework& fw = host().framework();
    script::TableRef info =
        fw.object_factory().get_object_info_by_type_name("gold_referrer_reward");
    if (!info) return "1";
    script::TableRef rewards = profile().get_rewards(info, 0, "extract");
    if (!rewards) return "1";
    // Script lists count from 1, so the loop includes length(). An entry that is no table is
    // passed over.
    for (std::int64_t i = 1; i <= rewards->length(); ++i) {
      script::TableRef entry = rewards->get(i).as_table();
      if (entry && entry->get_string("type_name") == "gold") {
        return script::text_or_number(entry->get("min_quantity")).value_or("1");
      }
    }
    return "1";
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kReferralDialog);
    if (WidgetRef avatar = find("avatar")) {
      avatar->set("item_id", Value(friend_id()));
      avatar->layout_controls();
    }
    // The offsets need the dialog's own size, so they are computed before set_rect(screen) below;
    // afterwards both would be 0. A 1024 x 768 desktop and an 800 x 600 dialog give dx 112 and dy
    // 84, and an odd surplus is rounded up.
    const host::Rect screen = desktop_rect();
    const host::Rect own = d->rect().value_or(host::Rect{});
    const double dx = std::ceil((screen.w - own.w) / 2);
    const double dy = std::ceil((screen.h - own.h) / 2);
    // These panels are placed relative to the dialog, so they shift by the same offsets to stay in
    // the middle once the dialog covers the desktop. A missing panel is logged and the rest still
    // move.
    for (std::string_view tag : {"tail_shadow", "tail", "bg", "person_image"}) {
      WidgetRef panel = find(tag);
      if (!panel) {
        layer().print({"can not find widget ", tag});
        continue;
      }
      host::Rect r = panel->rect().value_or(host::Rect{});
      r.x += dx;
      r.y += dy;
      panel->set_rect(r);
    }
    d->set_rect(screen);

    // A missing directory and an unknown friend are handled alike: the card opens with the default
    // gender and no name.
    auto users = services::friend_directory_of(env());
    script::TableRef user = users ? users->get_user_info(friend_id()) : nullptr;
    const double gender =
        user ? user->get_number("gender").value_or(kDefaultGender) : kDefaultGender;
    set_if(d, "btn1_text", "caption",
           Value(host().framework().get_gender_str(gender, "*MoraRefferalNpcInvite",
                                                   "Invite friend")));
    set_if(d, "friend_name", "caption",
           Value(user ? user->get_string("full_name").value_or("") : std::string()));
    set_if(d, "buck_count_text", "caption", Value(reward_amount()));

    // The hook is optional. Without a game, or with create_npc_widget unset, the card opens
    // without this step.
    if (layer().has_game() && layer().game().create_npc_widget) {
      static const std::array<std::string, 3> kTags = {"tail", "tail_shadow", "bg"};
      layer().game().create_npc_widget(param_string("person_model").value_or(""), d, kTags);
    }
    // The button spans the whole desktop like the dialog, so a tap beside the card lands on it and
    // runs leave.
    if (WidgetRef window = find_logged("window_button", "")) window->set_rect(screen);
  }

  // The opener's delegate gets itself as the only argument.
  void delegate_call(std::string_view name) {
    // Args points at this local value, so it has to live until the function returns. A missing
    // delegate or a missing function is passed over silently.
    const Value delegate = param("delegate");
    const script::TableRef table = delegate.as_table();
    if (!table) return;
    if (Function f = table->get_function(name)) f(Args(&delegate, 1));
  }

  // Keeps one preference entry for each user, with the user id in its name: for user 1001 on day
  // 20454, "last_generate_referral_id_date_1001" gets day = 20454. A fractional day is truncated
  // first.
  void store_day() {
    host::ProfileServices& p = profile();
    // A day that is no day number is not stored.
    const std::optional<int> day = core::checked_integer(
        host().log(), p.day_no(),
        {kReferralPrefix, "day_no", core::kIntRange, core::Fraction::kTruncate});
    if (!day) return;
    host().framework().preferences().set_int("last_generate_referral_id_date_" + p.get_user_id(),
                                             "day", *day);
  }

  // The flag goes up before the sound, the invitation and the close, so another press that arrives
  // before the dialog is gone does nothing. The dialog closes even when send_invitation returns
  // early.
  void invite() {
    if (answered_) return;
    answered_ = true;
    if (auto d = dialog()) d->play_sound("button_click");
    send_invitation();
    close();
  }

  // Without a friends manager this returns at once: the delegate is not told and no day is stored.
  // The other paths, including the one that only logs a missing friend id, reach both steps at the
  // end.
  void send_invitation() {
    host::FriendInvitations* manager = profile().friends_manager();
    if (!manager) return;
    const std::string id = friend_id();
    const bool google_play =
        param_flag("is_GC_friend") &&
        profile().is_secondary_network_logged(host::kel::kel_network_google_play_services);
    // Tested ahead of the id because this call takes no id, so a missing friend does not block it.
    // A secondary friend without that login falls through to the invitation by id.
    if (google_play) {
      manager->google_play_show_invite_friends_with_whence_param(kWhence);
    } else if (id.empty()) {
      // A referral without a friend names nobody to invite.
      layer().print("[ui_referral_npc_dlg] no friend id to invite");
    } else if (param_flag("is_GC_friend")) {
      manager->secondary_invite_friend_with_whence_param(id, kWhence);
    } else {
      manager->social_invite_friend_with_whence_param(id, kWhence);
    }
    delegate_call("on_btn1_action");
    store_day();
  }

  // The one answer that overwrites the new referral id on the native side; invite and leave do not
  // touch it. The delegate is called before the change.
  void decline() {
    if (answered_) return;
    answered_ = true;
    if (auto d = dialog()) d->play_sound("button_click");
    delegate_call("on_btn2_action");
    host().native().npc_orders().set_new_referral_id("");
    store_day();
    close();
  }

  // A tap outside the card leaves the referral as it was; a button pressed
  // in the same moment no longer acts.
  void leave() {
    if (answered_) return;
    answered_ = true;
    close();
  }

  // Raised by the first of invite, decline and leave, and not lowered again here, so one instance
  // takes a single answer.
  bool answered_ = false;
};

class ReferralRewardDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    // Defaults for an opener that leaves a parameter out: a nil referral_id or nil rewards makes
    // on_init_dialog close at once.
    env().set("referral_id", Value());
    env().set("rewards", Value());
    env().set("full_name", Value(""));
    bind("on_init_dialog", &ReferralRewardDialog::on_init_dialog);
    // Both buttons collect the reward, so the close button flies it just as the reward button
    // does.
    bind("on_reward_button_action", &ReferralRewardDialog::fly_and_close);
    bind("on_close_button_action", &ReferralRewardDialog::fly_and_close);
    bind("end_dialog", &ReferralRewardDialog::end_dialog);
  }

 private:
  // The first reward of a type the factory knows and shows.
  script::TableRef first_visible_reward(const script::TableRef& rewards) {
    // Entries without a text type, of an unknown type or of a hidden one are passed over. With
    // coins hidden, the list coins 100, gold 5, exp 7 gives the gold entry.
    host::ObjectFactory& factory = host().framework().object_factory();
    for (std::int64_t i = 1; i <= rewards->length(); ++i) {
      script::TableRef entry = rewards->get(i).as_table();
      if (!entry) continue;
      const std::optional<std::string> type = entry->get_string("type_name");
      script::TableRef info = type ? factory.get_object_info_by_type_name(*type) : nullptr;
      if (info && !info->get("hidden").truthy()) return entry;
    }
    return nullptr;
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // These checks come before load_content, so a dialog with nothing to show closes without
    // building widgets or registering a reward.
    const script::TableRef rewards = param_table("rewards");
    if (param("referral_id").is_nil() || !rewards || rewards->length() == 0) return close();
    script::TableRef reward = first_visible_reward(rewards);
    if (!reward) return close();
    // A list of one, because the register, flight and cancel calls each take a list. They share
    // this same table.
    shown_ = script::Table::make();
    shown_->push(Value(reward));

    d->load_content("ui_cross_promo_own_reward");
    d->set("caption", Value(text("*MoraLevelUpTitle", "CONGRATULATIONS!")));
    // The list holds one entry, so the tag is "reward_bg_1".
    const std::string container_tag = "reward_bg_" + std::to_string(shown_->length());
    WidgetRef container = find(container_tag);
    if (!container) return;
    container->set("visible", Value(true));
    set_if(d, "text_label", "caption", Value(text("*MoraReceiveGift", "You receive a gift:")));
    if (WidgetRef cell = container->find_child("reward_1", true, false)) {
      // Building the content can change the cell's rect. The new size is kept but the old corner
      // is put back, so a cell at 20,30 stays at 20,30.
      const host::Rect before = cell->rect().value_or(host::Rect{});
      host().framework().json_ui_manager().build_from_resource("ui_cross_promo_own_reward_item",
                                                               cell);
      host::Rect after = cell->rect().value_or(before);
      after.x = before.x;
      after.y = before.y;
      cell->set_rect(after);
      set_if(cell, "reward_label", "caption",
             Value(script::text_or_number(reward->get("min_quantity")).value_or("")));
      if (WidgetRef image = cell->find_child("reward_image", true, false)) {
        const std::optional<std::string> type = reward->get_string("type_name");
        script::TableRef info =
            host().framework().object_factory().get_object_info_by_type_name(type.value_or(""));
        image->set("texture_name",
                   Value(info ? info->get_string("shop_image_path").value_or("") : ""));
        image->set_ready_progress_as_indicator();
      }
    } else {
      layer().print("failed to create reward widget 1");
    }
    // Runs even when the reward cell was not found. From here on the reward is held, and
    // end_dialog has to release it unless it has flown.
    host().framework().country_view().register_artifacts_list(shown_);
    registered_ = true;
  }

  // Flies from the middle of the reward button, then closes in any case. The flag is set before
  // the flight starts, so a second press starts no other flight and end_dialog cancels nothing.
  // Without the button there is no flight, and end_dialog cancels the registration.
  void fly_and_close() {
    if (!flown_ && shown_) {
      if (WidgetRef button = find("reward_button")) {
        const std::optional<host::Rect> r = host::rect_of(button->get("screen_rect"));
        flown_ = true;
        layer().host().reward_display().show_artifacts_drop_on_screen(
            shown_, r.value_or(host::Rect{}).center(), std::nullopt, script::Function());
      }
    }
    close();
  }

  // A reward held back for a flight that never came is given up, so the
  // counters do not wait for it for ever.
  void end_dialog() {
    // Only a reward that was registered but not flown needs the cancel. Clearing the flag keeps a
    // second call from cancelling again.
    if (registered_ && !flown_) {
      host().framework().country_view().cancel_artifacts_list(shown_);
      registered_ = false;
    }
  }

  // Null until on_init_dialog has found a reward to show, which fly_and_close checks before it
  // uses the list.
  script::TableRef shown_;
  bool registered_ = false;
  bool flown_ = false;
};

}  // namespace

// These are the names openers use. For the reward dialog the name differs from that of its layout,
// "ui_cross_promo_own_reward".
void register_referral_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<ReferralDialog>(table, layer, kReferralDialog);
  ui::register_dialog_module<ReferralRewardDialog>(table, layer, kRewardDialog);
}

}  // namespace moravale::social
