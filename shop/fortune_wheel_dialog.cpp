/*
 * Runs a prize-wheel dialog from opening to the arrival of the prize. A spin goes through a chain
 * of callbacks: the wheel control reports the launch, a server command draws the prize, the wheel
 * turns to the drawn sector, and a tap or the timer sends a second command that applies it. The
 * matching presentation then plays and hands the dialog back for the next spin. The prize is held
 * as a reward claim from the draw on, and its handling must also work when an answer arrives after
 * the dialog has ended. Two flags, one for closing and one for a running spin, decide together
 * when the dialog may go.
 */
#include "shop/fortune_wheel_dialog.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/host.h"
#include "host/tutorial_kit.h"
#include "shop/fortune_wheel_prizes.h"
#include "shop/reward_claim.h"
#include "ui/animation_table.h"
#include "ui/animators.h"
#include "ui/dialog_module.h"
#include "ui/generic_animators.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kModule = "ui_fortune_wheel";
constexpr std::string_view kPrefix = "[ui_fortune_wheel] ";
constexpr std::string_view kGenerateCommand = "tolv_fortune_wheel_generate_prize_command";
constexpr std::string_view kApplyCommand = "tolv_fortune_wheel_apply_prize_command";
constexpr std::string_view kApplyEvent = "fortune_wheel:fortune_wheel_apply_prize";
// Wait between the stop of the wheel and the automatic collect. The comparison in on_timer is
// strict: stopped at 12000, a tick at 17000 does nothing yet and one at 17001 collects.
constexpr double kCollectAfterMs = 5000;
constexpr double kPi = 3.14159265358979323846;
constexpr std::string_view kPrefSection = "fortune";
constexpr std::string_view kPrefKey = "tutorial_was_shown";

// Price of the next spin as the wheel record gives it. A price is stored as a negative amount, so
// the readers negate it: -3 means 3 to pay.
struct Cost {
  std::string currency;
  double amount = 0;
};

// Returns an owned copy, so the text stays valid after the script value it was viewed in is gone.
// A value that is no text gives nullopt.
std::optional<std::string> text_of(const script::Value& v) {
  std::optional<std::string_view> s = v.as_string();
  return s ? std::optional<std::string>(std::string(*s)) : std::nullopt;
}

// Gives nullopt for a missing widget or one without a readable rectangle; the callers then fall
// back to a default point.
std::optional<host::Point> center_of(const WidgetRef& w) {
  if (!w) return std::nullopt;
  std::optional<host::Rect> r = host::rect_of(w->get("screen_rect"));
  if (!r) return std::nullopt;
  return r->center();
}

// Owns the state of one opened dialog. Widgets are held weakly and locked at each use, since the
// dialog's content can go before this object does.
class FortuneWheelDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // Loads the scripts into this module's environment and binds the handlers by name.
  // play_hide_animation later looks up the generic animators in the same environment, and gives up
  // the animation if they are not found.
  void install() override {
    layer().load_script("ui_base.lua", env());
    layer().load_script("generic_animators.lua", env());
    bind("on_init_dialog", &FortuneWheelDialog::on_init_dialog);
    bind("on_timer", &FortuneWheelDialog::on_timer);
    bind("on_close_button_pressed", &FortuneWheelDialog::on_close_button_pressed);
    bind("on_end_dialog", &FortuneWheelDialog::on_end_dialog);
    bind("end_dialog", &FortuneWheelDialog::end_dialog);
  }

 private:
  host::Host& h() { return layer().host(); }
  host::FortuneWheelHost& wheel_host() { return h().fortune_wheel(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  void log(std::string_view message) { layer().print(std::string(kPrefix) + std::string(message)); }
  // Null when the dialog is gone or has no such tag. The show overloads accept that null, so an
  // absent widget is skipped.
  WidgetRef child(std::string_view tag) {
    auto d = dialog();
    return d ? d->find_child(tag, true, false) : nullptr;
  }
  void show(const WidgetRef& w, bool visible) {
    if (w) w->set("visible", Value(visible));
  }
  void show(std::string_view tag, bool visible) { show(child(tag), visible); }
  void send_statistics(std::string_view a, std::string_view b, std::string_view c,
                       std::string_view d, double value) {
    if (host::ShopStatistics* s = h().shop_services().statistics()) {
      s->send_statistics(a, b, c, d, value);
    } else {
      log("no statistics service");
    }
  }

  // --- The wheel record, read afresh at every use.
  host::FortuneWheelInfo* info() {
    if (!h().shop_services().get_promotions()) return nullptr;
    return wheel_host().get_fortune_wheel_info();
  }
  // A negative slot means that no draw can be shown; the button then gives the connection tooltip,
  // and blocked_unblocked_wheel blocks the wheel.
  double drawn_slot() {
    host::FortuneWheelInfo* i = info();
    return i ? i->prize_slot_id() : -1;
  }
  // True while a drawn prize waits to be applied. Such a prize makes the next launch skip the
  // draw, and it is the precondition for collecting.
  bool prize_pending() {
    host::FortuneWheelInfo* i = info();
    return i && i->ready();
  }
  std::optional<Cost> cost() {
    host::FortuneWheelInfo* i = info();
    TableRef pair = i ? i->get_cost() : nullptr;
    // The "?" used for a missing currency matches no known one, so blocked_unblocked_wheel blocks
    // the wheel and logs it, unless a prize is pending.
    if (!pair) return std::nullopt;
    // A cost that is no pair of a text and a number is a faulty currency.
    return Cost{std::string(pair->get(1).as_string().value_or("?")),
                pair->get(2).as_number().value_or(0)};
  }
  TableRef jackpot_record() {
    host::FortuneWheelInfo* i = info();
    return i ? i->get_custom_reward("jack_pot") : nullptr;
  }
  // Takes the first usable item of the jackpot, counting from 1 as script tables do. Pairs without
  // a name, without a number or with a count of 0 or less are passed over, so {"a", 0}, {"b", 2}
  // gives 2 of "b".
  std::optional<WheelPrize> jackpot_reward() {
    TableRef record = jackpot_record();
    TableRef items = record ? record->get_table("items") : nullptr;
    for (std::int64_t k = 1, n = items ? items->length() : 0; k <= n; ++k) {
      TableRef pair = items->get(k).as_table();
      std::optional<std::string> name = pair ? text_of(pair->get(1)) : std::nullopt;
      std::optional<double> count = pair ? pair->get(2).as_number() : std::nullopt;
      if (name && count && *count > 0) return WheelPrize{*name, *count};
    }
    return std::nullopt;
  }
  bool jackpot_won() {
    TableRef record = jackpot_record();
    return record && record->get("prize_got").truthy();
  }
  // A won jackpot counts as a full row of stars whatever the counter says. Otherwise the counter
  // is checked as a whole number, and a bad one is logged and read as 0.
  int star_count() {
    if (jackpot_won()) return kMaxStarCount;
    host::FortuneWheelInfo* i = info();
    std::optional<double> v = i ? i->get_counter(kJackpotName) : std::nullopt;
    // A counter that is no count of stars counts as a missing one.
    return v ? core::checked_integer_or(layer().host().log(), *v,
                                        {kPrefix, "fortune_jack_pot", core::kCountRange}, 0)
             : 0;
  }
  TableRef object_info(std::string_view name) {
    return h().framework().object_factory().get_object_info_by_type_name(name);
  }

  // --- Opening.
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_fortune_wheel");
    send_statistics("window", "fortune", "", "open", 1);
    d->set("theme_flags", Value(2));
    d->set("caption", Value(h().framework().strings().load("*MoraFortuneTitle", "FROSTY WHEEL")));
    d->set("close_button_action", Value(call_later("on_close_button_pressed")));
    // The callback holds the dialog weakly, because a strong reference kept by the widget would
    // keep this object alive along with it.
    std::weak_ptr<FortuneWheelDialog> weak = self();
    d->destroy_callback(script::Function([weak](script::Args) {
      if (auto s = weak.lock()) s->on_dialog_gone();
      return Value();
    }));
    const host::Device& device = h().device();
    // Ending of the image names that depend on the device. A high-density tablet gets "_ipad@2x",
    // an ordinary phone an empty ending. It must be set before the prizes are assigned, since
    // prize_image appends it.
    suffix_ = std::string(device.is_tablet() ? "_ipad" : "") + (device.is_hdpi() ? "@2x" : "");
    phone_ = !device.is_tablet();

    // The item widgets come before the prizes: assign_prize_by_wheel_index searches under the
    // anchors for the icon, rotator and hint, and skips what it does not find.
    create_fortune_wheel_item_widgets();
    init_fortune_wheel_prizes();

    if (WidgetRef w = child("wheel_widget")) wheel_ = wheel_host().wheel_control(w);
    if (wheel_) {
      wheel_->set_sector_count(kWheelSectionsCount);
      wheel_->set_current_sector(0);
      // Losing the connection removes the cursor without saving the tutorial as shown, so it is
      // due again at the next opening.
      wheel_->set_on_connection_error(weak_action(&FortuneWheelDialog::remove_cursor));
      wheel_->set_on_wheel_lounched(weak_action(&FortuneWheelDialog::on_wheel_lounched));
    } else {
      log("no wheel control");
    }
    waiting_ = child("waiting");
    prize_touch_ = child("prize_touch");
    if (WidgetRef touch = prize_touch_.lock()) {
      touch->set("action", Value(weak_action(&FortuneWheelDialog::on_prize_touch)));
      touch->set("action_confirm", Value(weak_action(&FortuneWheelDialog::on_prize_confirm)));
      prize_icon_ = touch->find_child("prize_icon", false, false);
    }
    // The icon's visibility is also state: while it shows, a tap on the button collects instead of
    // spinning, so it has to start hidden.
    show(prize_icon_.lock(), false);

    set_up_jackpot_panel();
    blocked_unblocked_wheel();
    if (is_tutorial_due()) show_fortune_wheel_tutorial();
  }

  // Needs the object to be owned by a shared_ptr already, as shared_from_this does; it cannot be
  // used during construction.
  std::shared_ptr<FortuneWheelDialog> self() {
    return std::static_pointer_cast<FortuneWheelDialog>(shared_from_this());
  }

  // --- The prize table and the sector items.
  void init_fortune_wheel_prizes() {
    need_update_prizes_ = false;
    host::FortuneWheelInfo* i = info();
    table_ = build_wheel_sectors(i ? i->get_prizes() : nullptr,
                                 [this](const std::string& line) { log(line); });
    for (int n = 1; n <= kWheelSectionsCount; ++n) {
      // Anchors count from 1 and the table from 0. A sector without an entry keeps the look it
      // had.
      if (table_[n - 1]) assign_prize_by_wheel_index(n, table_[n - 1]->prize);
    }
    update_hints();
  }

  WidgetRef anchor(int n) { return child("point_bg" + std::to_string(n)); }

  // Builds one item inside each anchor found, with the anchor's own screen rectangle. It runs
  // once, at opening; later updates only change the items' properties.
  void create_fortune_wheel_item_widgets() {
    for (int n = 1; n <= kWheelSectionsCount; ++n) {
      WidgetRef a = anchor(n);
      if (!a) continue;
      WidgetRef item = a->create_child(host::rect_of(a->get("screen_rect")).value_or(host::Rect{}));
      if (item)
        h().framework().json_ui_manager().build_from_resource("ui_fortune_wheel_item", item);
    }
  }

  // The image of a prize; nothing keeps the image a widget already has.
  std::optional<std::string> prize_image(const std::string& name) {
    if (name == kFreeSpinName) return "fortune_wheel_respin" + suffix_;
    if (name == kJackpotName) return std::string("exp_icon");
    TableRef i = object_info(name);
    return i ? i->get_string("shop_image_path") : std::nullopt;
  }

  void assign_prize_by_wheel_index(int n, const WheelPrize& prize) {
    WidgetRef a = anchor(n);
    if (!a) return;
    if (WidgetRef rotator = a->find_child("rotator", true, false)) {
      rotator->set("set_rotate_type", Value(1));
      // Turns the item by its place on the wheel: the first gets angle 0 and each next one a
      // further sector's width in the negative direction.
      rotator->set("set_angle", Value(-(2 * kPi / kWheelSectionsCount) * (n - 1)));
    }
    // Before the first draw, an anchor's hint belongs to its own sector. Afterwards the hints are
    // shifted by the sector the wheel stands on, and update_hints sets them instead.
    if (!current_dropdown_sector_) set_hint(a, prize.name);
    if (WidgetRef icon = a->find_child("item_prize_icon", true, false)) {
      if (std::optional<std::string> image = prize_image(prize.name))
        icon->set("image_name", Value(*image));
    }
  }

  // Looks the object up now and stores the record in the press action, so the hint must be set
  // again when the prize of an anchor changes. A prize without a record gets a press that shows
  // nothing.
  void set_hint(const WidgetRef& a, const std::string& prize_name) {
    WidgetRef hint = a->find_child("hint_widget", true, false);
    if (!hint) return;
    // The action is stored on the hint itself, so it refers to the widget weakly; a strong
    // reference would make the widget hold itself.
    std::weak_ptr<host::Widget> weak_hint = hint;
    core::Layer* l = &layer();
    TableRef i = object_info(prize_name);
    hint->set("press_action", Value(script::Function([l, weak_hint, i](script::Args) {
                if (WidgetRef w = weak_hint.lock(); w && i) ui::ui_utils_of(*l).show_popup(w, i);
                return Value();
              })));
    script::Function hide([l](script::Args) {
      l->host().framework().dialogs().hide_popup();
      return Value();
    });
    hint->set("move_action", Value(hide));
    hint->set("release_action", Value(hide));
  }

  // Shifts the hints to fit the wheel after a stop, while the icons stay with their own anchors.
  // Does nothing before the first draw.
  void update_hints() {
    if (!current_dropdown_sector_) return;
    const int k = *current_dropdown_sector_;
    for (int j = 1; j <= kWheelSectionsCount; ++j) {
      WidgetRef a = anchor(j);
      // Anchor 1 gets the drawn sector and the others follow, wrapping at the end of the table.
      // With sector 3 drawn, anchor 1 takes table_[3], anchor 2 table_[4], and the anchor after
      // the last entry's goes on with table_[0].
      const auto& entry = table_[(k + j - 1) % kWheelSectionsCount];
      if (a) set_hint(a, entry ? entry->prize.name : std::string());
    }
  }

  // --- The jackpot panel and its stars.
  void set_up_jackpot_panel() {
    if (WidgetRef goods = child("goods_image")) {
      std::optional<WheelPrize> reward = jackpot_reward();
      TableRef i = reward ? object_info(reward->name) : nullptr;
      if (i) {
        if (std::optional<std::string> image = i->get_string("shop_image_path"))
          goods->set("image_name", Value(*image));
        WidgetRef panel = child("jackpot_panel");
        WidgetRef hint = panel ? panel->find_child("hint_widget", true, false) : nullptr;
        if (hint) make_hint_overlay(hint, i);
      }
      const bool won = jackpot_won();
      show("received_label", won);
      if (won) goods->set("alpha", Value(0.5));
    }
    update_jackpot_stars();
  }

  // Lays a touch widget over the hint to show the popup. It is created on the top desktop and not
  // inside the dialog, so it does not go with the dialog's children: on_dialog_gone has to destroy
  // it. Its rectangle is read once, here.
  void make_hint_overlay(const WidgetRef& hint, const TableRef& info) {
    host::Framework& fw = h().framework();
    WidgetRef overlay = fw.json_ui_manager().create_widget(
        fw.windows().top_desktop(), "vexa_touch_widget",
        host::rect_of(hint->get("screen_rect")).value_or(host::Rect{}));
    if (!overlay) return;
    overlay->set("tag", Value("main_prize_hint_widget"));
    std::weak_ptr<host::Widget> weak = overlay;
    core::Layer* l = &layer();
    overlay->set("press_action", Value(script::Function([l, weak, info](script::Args) {
                   if (WidgetRef w = weak.lock()) ui::ui_utils_of(*l).show_popup(w, info);
                   return Value();
                 })));
    script::Function hide([l](script::Args) {
      l->host().framework().dialogs().hide_popup();
      return Value();
    });
    overlay->set("move_action", Value(hide));
    overlay->set("release_action", Value(hide));
    hint_overlay_ = overlay;
  }

  WidgetRef star(int i) { return child("star" + std::to_string(i) + "_image"); }

  void update_jackpot_stars() {
    const int stars = star_count();
    for (int i = 1; i <= kMaxStarCount; ++i) show(star(i), i <= stars);
  }

  // --- The wheel state.
  void set_pulse(bool pulse) {
    if (pulse_ == pulse) return;
    WidgetRef touch = prize_touch_.lock();
    // Leaves before pulse_ is stored, so a later call with the same value tries again once the
    // button is there.
    if (!touch) return;
    pulse_ = pulse;
    touch->set("need_pulse", Value(pulse));
  }

  // Brings the wheel, the labels and the pulse in line with the current cost. A pending prize
  // counts as free whatever the currency, since its draw has already happened. With no cost at all
  // the labels stay as they are, and only the check of the drawn slot remains.
  void blocked_unblocked_wheel() {
    std::optional<Cost> c = cost();
    if (c) {
      if (prize_pending() || c->currency.empty() || c->currency == kFreeSpinName) {
        if (wheel_) wheel_->reset_state();
        show("play_free_label", true);
        show("play_for_gold", false);
        set_pulse(false);
      } else if (c->currency == kBucksName) {
        if (wheel_) wheel_->block_wheel();
        show("play_free_label", false);
        show("play_for_gold", true);
        set_pulse(true);
        if (WidgetRef label = child("amount_gold_label")) {
          // The amount is negated for display and rounded down: -3 shows as 3.
          label->set("caption", Value(ui::replace_fields(
                                    "{count}  {mb_icon}",
                                    {{"count", script::number_to_text(std::floor(-c->amount))}})));
        }
      } else {
        if (wheel_) wheel_->block_wheel();
        log("blocked_unblocked_wheel: cost_spin error");
        return;
      }
    }
    // Comes last so that it overrides the free case above: without a drawn slot the wheel stays
    // blocked even if the spin costs nothing.
    if (drawn_slot() < 0 && wheel_) wheel_->block_wheel();
  }

  // --- The prize button.
  bool prize_icon_visible() {
    WidgetRef icon = prize_icon_.lock();
    // Only an explicit false counts as hidden; a "visible" without a boolean value is taken as
    // shown.
    return icon && icon->get("visible").as_bool() != false;
  }

  // One button for two jobs, told apart by the prize icon: shown means a prize to collect, hidden
  // means a new spin. Collecting is tested first, so it does not depend on the drawn slot.
  void on_prize_touch() {
    if (prize_icon_visible()) {
      collect_reward();
    } else if (drawn_slot() < 0) {
      show_tooltip_need_connection();
    } else {
      lounch_wheel();
    }
  }

  void on_prize_confirm() {
    if (drawn_slot() < 0) {
      show_tooltip_need_connection();
    } else {
      utils().show_confirm(dialog(), "prize_touch");
    }
  }

  void show_tooltip_need_connection() {
    host::Framework& fw = h().framework();
    const std::string text =
        fw.strings().load("*MoraFortuneConnectionError", "Необходимо подключение к интернету");
    fw.show_tooltip(text, center_of(prize_touch_.lock()).value_or(host::Point{}),
                    host::TooltipArgs{0, true});
  }

  void lounch_wheel() {
    std::optional<Cost> c = cost();
    // The purse is compared with the negated amount: for -3, a player with 2 is turned away and
    // one with 3 may spin. Turning away ends this dialog before the other one opens.
    if (c && c->currency == kBucksName && wheel_host().get_gold() < -c->amount) {
      const double price = -c->amount;
      if (auto d = dialog()) d->end_dialog();
      h().framework().dialogs().show_not_enought_gold_dialog(price);
      return;
    }
    // Only starts the turning. The draw is asked for in on_wheel_lounched, the callback given to
    // the wheel control, so a launch from the wheel itself takes the same path.
    if (wheel_) wheel_->rotating_simulate();
  }

  // --- A spin.
  void set_input_disabled(bool disabled) {
    if (auto d = dialog()) d->set("disabled", Value(disabled));
  }

  void on_wheel_lounched() {
    on_pay_for_spin();
    if (cursor_) {
      // A cursor still present means this is the player's first spin with the tutorial, and only
      // then is it saved as shown. Closing without a spin brings it back next time.
      save_fortune_tutorial_shown();
      remove_cursor();
    }
    enable_close_button_ = false;
    set_input_disabled(true);
    fortune_wheel_blocked_ = true;
  }

  // Gets a drawn prize for the turning wheel. One left from an earlier draw is used as it is, with
  // no second draw command.
  void on_pay_for_spin() {
    if (prize_pending()) {
      lounch_fortune_wheel();
      return;
    }
    const Value args[] = {Value(h().native().room_id())};
    std::shared_ptr<host::Command> command = h().cclasses().new_command(kGenerateCommand, args);
    if (!command) {
      log("unknown command class " + std::string(kGenerateCommand));
      abandon_spin();
      return;
    }
    show(prize_touch_.lock(), false);
    show(waiting_.lock(), true);
    std::weak_ptr<FortuneWheelDialog> weak = self();
    // The layer is captured on its own because the callbacks need it for the log when the dialog
    // object is already gone.
    core::Layer* l = &layer();
    command->append_complete_callback(script::Function([weak, l](script::Args) {
      auto s = weak.lock();
      if (!s || s->ended_) {
        l->print(std::string(kPrefix) + "prize drawn after the dialog ended");
        return Value();
      }
      // The prize is set up before the button is shown again, so the button reappears with the
      // question mark in place.
      s->lounch_fortune_wheel();
      s->show(s->prize_touch_.lock(), true);
      s->show(s->waiting_.lock(), false);
      return Value();
    }));
    command->append_error_callback(script::Function([weak, l](script::Args) {
      auto s = weak.lock();
      if (!s || s->ended_) {
        l->print(std::string(kPrefix) + "generate error after the dialog ended");
        return Value();
      }
      s->abandon_spin();
      return Value();
    }));
    h().framework().cmd_processor().schedule(command, 0);
  }

  // The spin is given up: the wheel stops turning, closing and input are
  // enabled again; the labels stay as they were.
  void abandon_spin() {
    if (wheel_) wheel_->reset();
    enable_close_button_ = true;
    set_input_disabled(false);
    fortune_wheel_blocked_ = false;
    show(prize_touch_.lock(), true);
    show(waiting_.lock(), false);
  }

  // Turns the drawn slot into a target sector and a reward claim, then lets the wheel run out
  // there. Called once a draw exists, whether it is fresh or left over.
  void lounch_fortune_wheel() {
    const double slot = drawn_slot();
    WidgetRef icon = prize_icon_.lock();
    if (icon) {
      // From here on the button is in its collecting state; the question mark hides the prize
      // until on_wheel_stoped puts the real image in.
      icon->set("visible", Value(true));
      icon->set("image_name", Value("icon_question" + suffix_));
    }
    show("play_free_label", false);
    show("play_for_gold", false);
    set_pulse(false);
    std::optional<int> sector = sector_of_slot(table_, slot);
    // A slot that is on no sector cannot be shown: the icon is hidden again so that a tap spins,
    // and the labels hidden above are restored from the cost.
    if (!sector) {
      log("drawn slot " + script::number_to_text(slot) + " is on no sector");
      show(icon, false);
      abandon_spin();
      blocked_unblocked_wheel();
      return;
    }
    current_dropdown_sector_ = *sector;
    WheelPrize reward = table_[*sector]->prize;
    // A jackpot star stands for the jackpot's item, so that item is what gets claimed. If this
    // star does not complete the row, update_animated_jackpot_stars cancels the claim.
    if (reward.name == kJackpotName) {
      if (std::optional<WheelPrize> jackpot = jackpot_reward()) reward = *jackpot;
    }
    TableRef simple = script::Table::make();
    simple->set(reward.name, Value(reward.count));
    // Withdraws whatever an earlier spin left behind, such as the list of a free spin, which
    // on_animate_spin does not clear.
    if (current_rewards_) current_rewards_->cancel();
    TableRef list = h().reward_display().convert_rewards(simple);
    // Only real objects are registered and put under claims_. A free spin, or a name without an
    // object record, is carried as an unregistered list that never flies in.
    if (list && reward.name != kFreeSpinName && object_info(reward.name)) {
      current_rewards_ = claims_.add(RewardClaim::register_list(h(), list));
    } else {
      current_rewards_ = list ? RewardClaim::unregistered(h(), list) : nullptr;
    }
    if (wheel_) {
      // The stop callback is set before the target sector, so it is in place when the wheel is
      // told where to stop.
      wheel_->set_on_wheel_stoped(weak_action<FortuneWheelDialog>([](FortuneWheelDialog& s) {
        s.on_wheel_stoped();
        s.enable_close_button_ = true;
      }));
      wheel_->set_dropdown_sector(*sector);
    }
  }

  // Enables input, reveals the prize and starts the wait for the automatic collect. The spin still
  // counts as running, so a close asked for now is only remembered until the prize has been
  // presented.
  void on_wheel_stoped() {
    set_input_disabled(false);
    show("play_for_gold", false);
    show("play_free_label", false);
    if (current_dropdown_sector_ && table_[*current_dropdown_sector_]) {
      if (WidgetRef icon = prize_icon_.lock()) {
        icon->set("visible", Value(true));
        if (std::optional<std::string> image =
                prize_image(table_[*current_dropdown_sector_]->prize.name))
          icon->set("image_name", Value(*image));
      }
    }
    update_hints();
    stop_time_ms_ = wheel_host().tick_count_msec();
  }

  // --- Collecting and applying.
  void collect_reward() {
    // Every collect ends the wait for the automatic one.
    stop_time_ms_.reset();
    // applying_ keeps a second tap from sending the apply command twice while the first is under
    // way.
    if (!prize_pending() || applying_) return;
    send_statistics("fortune", "prize_click", "", "click", 1);
    on_get_reward();
  }

  // Sends the apply command. The callbacks hold the claim themselves, so the prize is settled even
  // if the dialog ends first: flown in on success, cancelled on an error.
  void on_get_reward() {
    const Value args[] = {Value(h().native().room_id())};
    std::shared_ptr<host::Command> command = h().cclasses().new_command(kApplyCommand, args);
    if (!command) {
      log("unknown command class " + std::string(kApplyCommand));
      return;
    }
    applying_ = true;
    std::weak_ptr<FortuneWheelDialog> weak = self();
    core::Layer* l = &layer();
    // The prize registered at the draw is the apply's to answer.
    RewardClaimRef prize =
        current_rewards_ && current_rewards_->registered() ? current_rewards_ : nullptr;
    if (prize) prize->await_answer();
    command->append_complete_callback(script::Function([weak, l, prize](script::Args) {
      // Fired before the check of the dialog, so the quest event counts even when the player has
      // already left.
      l->host().framework().fire_quest_event(kApplyEvent, 1);
      auto s = weak.lock();
      if (!s || s->ended_) {
        // The server has applied the prize: it flies in without the wheel.
        l->print(std::string(kPrefix) + "prize applied after the dialog ended");
        if (prize) prize->fly_from_screen_centre(0);
        return Value();
      }
      s->applying_ = false;
      s->on_prize_applied();
      return Value();
    }));
    command->append_error_callback(script::Function([weak, l, prize](script::Args) {
      auto s = weak.lock();
      if (!s || s->ended_) {
        l->print(std::string(kPrefix) + "apply error after the dialog ended");
        if (prize) prize->cancel();
        return Value();
      }
      s->applying_ = false;
      // After a failed apply the claim is withdrawn and the dialog released. The wait was ended in
      // collect_reward, so no automatic retry follows.
      if (s->current_rewards_) {
        s->current_rewards_->cancel();
        s->current_rewards_.reset();
      }
      s->blocked_unblocked_wheel();
      s->fortune_wheel_blocked_ = false;
      return Value();
    }));
    h().framework().cmd_processor().schedule(command, 0);
  }

  // Names what the spin cost for the statistics, from the cost and gold at the time of the call. A
  // cost of -3 with 3 gold or more gives "3_bucks"; other prices, or less gold than the price,
  // give an empty tag.
  std::string spend_tag() {
    std::optional<Cost> c = cost();
    if (!c) return "";
    const double price = -c->amount;
    const double gold = wheel_host().get_gold();
    if (c->currency == kBucksName && price == 1 && gold >= price) return "1_buck";
    if (c->currency == kBucksName && price == 3 && gold >= price) return "3_bucks";
    if (c->currency == kFreeSpinName) return "free";
    return "";
  }

  void send_statistics_ext(std::string_view category, std::string_view detail,
                           std::string_view type, double count) {
    wheel_host().send_statistics_ext(category, "fortune", detail, type, count, spend_tag());
  }

  // Picks the presentation by the kind of prize and reports it. The entry is that of the sector,
  // so a jackpot star is still a star here, although the claim holds the jackpot's item.
  void on_prize_applied() {
    const auto& entry =
        current_dropdown_sector_ ? table_[*current_dropdown_sector_] : std::optional<WheelEntry>();
    // Name and count are copied because the presentation may end at once and rebuild table_, while
    // the statistics below still need the old prize.
    const std::string name = entry ? entry->prize.name : "";
    const double count = entry ? entry->prize.count : 0;
    if (name == kJackpotName) {
      update_animated_jackpot_stars();
      const int stars = star_count();
      send_statistics("fortune", "other_rewards", "jackpot", script::number_to_text(stars), 1);
      std::optional<WheelPrize> reward = jackpot_reward();
      // The jackpot's item is reported only when the row of stars is full; earlier stars send just
      // their number.
      if (reward && stars >= kMaxStarCount) {
        if (reward->name == kBucksName) {
          send_statistics_ext("donat_gain", "jackpot", "bucks", reward->count);
        } else {
          send_statistics_ext("decor", "jackpot", reward->name, reward->count);
        }
      }
    } else if (name == kFreeSpinName) {
      on_animate_spin();
      send_statistics("fortune", "other_rewards", "respin", "respin", 1);
    } else {
      on_animate_prize();
      if (name == kBucksName) {
        send_statistics_ext("donat_gain", "reward", "bucks", count);
      } else if (name == kCoinsName) {
        wheel_host().send_statistics_ext("gold_gain", "fortune", "", "coins", count, spend_tag());
      } else if (TableRef i = object_info(name)) {
        send_statistics_ext("consumables_gain", i->get_string("get_stat_st3_fortune").value_or(""),
                            name, count);
      }
    }
  }

  // --- The presentations.
  void set_touch_active(bool active) {
    if (WidgetRef touch = prize_touch_.lock()) touch->set("active", Value(active));
  }

  // A presentation that cannot play hands the dialog back at once. The
  // server has applied the prize, so a registered one still flies in, from
  // the centre of the screen; an unregistered list (a free spin) is dropped.
  // The prize icon goes as the hide animation would have taken it: the wheel
  // is idle again and a tap spins.
  void end_presentation_now() {
    if (current_rewards_) {
      pay_from_screen_centre();
      current_rewards_.reset();
    }
    in_stars_animation_ = false;
    show(prize_icon_.lock(), false);
    on_presentation_end();
  }

  // The applied prize without its presentation.
  void pay_from_screen_centre() {
    // The caller must have checked that current_rewards_ is set; it is used here without a test.
    if (!current_rewards_->registered()) {
      current_rewards_->cancel();
      return;
    }
    core::Layer* l = &layer();
    current_rewards_->fly_from_screen_centre(0, script::Function([l](script::Args) {
                                               l->host().reward_display().update_top_gui();
                                               return Value();
                                             }));
  }

  // Flies the prize from the icon and fades the icon out. Without a wheel in its prize state or
  // without the icon, end_presentation_now takes over.
  void on_animate_prize() {
    set_touch_active(false);
    WidgetRef icon = prize_icon_.lock();
    if (!wheel_ || !wheel_->state_is_show_prize() || !icon) {
      end_presentation_now();
      return;
    }
    if (current_rewards_) {
      core::Layer* l = &layer();
      current_rewards_->fly(center_of(icon).value_or(host::Point{}), 0,
                            script::Function([l](script::Args) {
                              l->host().reward_display().update_top_gui();
                              return Value();
                            }));
      // The flight has been started, so the dialog lets go of the claim and the next draw finds
      // nothing to cancel.
      current_rewards_.reset();
    }
    play_hide_animation(icon);
  }

  void on_animate_spin() {
    WidgetRef icon = prize_icon_.lock();
    if (!icon || !wheel_ || !wheel_->state_is_show_prize()) {
      end_presentation_now();
      return;
    }
    play_hide_animation(icon);
  }

  // Shows the newly won star flying from the button to its place. Two animations run side by side,
  // the star's flight and the icon's fade, and in_stars_animation_ keeps the button inactive until
  // the star has landed.
  void update_animated_jackpot_stars() {
    set_touch_active(false);
    in_stars_animation_ = true;
    const int c = star_count();
    // A star that does not win leaves nothing to fly in.
    if (!jackpot_won() && current_rewards_) {
      current_rewards_->cancel();
      current_rewards_.reset();
    }
    WidgetRef icon = prize_icon_.lock();
    // The newest star has the number of the count: with 3 stars, "star3_image" flies. A count
    // above the maximum has no widget and ends the presentation at once.
    WidgetRef s = c <= kMaxStarCount ? star(c) : nullptr;
    if (!wheel_ || !wheel_->state_is_show_prize() || !icon || !s) {
      end_presentation_now();
      return;
    }
    s->raise();
    s->set("visible", Value(true));
    play_star_flight(s, icon);
    play_hide_animation(icon);
  }

  void play_star_flight(const WidgetRef& s, const WidgetRef& icon) {
    const host::Point from = center_of(icon).value_or(host::Point{});
    const host::Point to = center_of(s).value_or(host::Point{});
    // The star already sits at its final place, so the flight is made of offsets from there. With
    // the icon at (100, 300) and the star at (400, 50) the offset is (-300, 250), and the move
    // back to (0, 0) brings it home.
    const host::Point offset{from.x - to.x, from.y - to.y};
    ui::Animators a(layer(), kPrefix);
    ui::AnimatorRef seq = a.sequence();
    // A very short first move puts the star on the icon, and the fade-in follows, so it appears to
    // come from there. The steps add up to 2.06 before the landing event, against 0.8 for the end
    // event of the icon's fade.
    ui::Animators::add(seq, a.translate({0, 0}, offset, 0.01));
    ui::Animators::add(seq, a.tween(ui::Tween::alpha, 0, 1, 0.05));
    ui::Animators::add(seq, a.translate(offset, {0, 0}, 1));
    ui::Animators::add(seq, a.tween(ui::Tween::scale, 1, 1.2, 0.5));
    ui::Animators::add(seq, a.tween(ui::Tween::scale, 1.2, 1, 0.5));
    ui::Animators::add(seq, a.event(weak_action(&FortuneWheelDialog::on_star_landed)));
    ui::set_anchor(s, 0.5, 0.5);
    ui::add_animator(layer(), s, seq);
    star_flight_ = seq;
  }

  // Either goes on with the jackpot's own prize or gives the button back and carries out a close
  // that was asked for meanwhile.
  void on_star_landed() {
    star_flight_.reset();
    if (ended_) return;
    if (jackpot_won()) {
      animate_main_prize();
      return;
    }
    in_stars_animation_ = false;
    set_touch_active(true);
    fortune_wheel_blocked_ = false;
    check_need_close();
  }

  // Flies the jackpot's item from its picture, which is dimmed as received. Without the picture
  // the prize comes from the centre of the screen, so it is not lost with the widget.
  void animate_main_prize() {
    WidgetRef goods = child("goods_image");
    if (goods) goods->set("alpha", Value(0.5));
    if (current_rewards_) {
      if (goods) {
        current_rewards_->fly(center_of(goods).value_or(host::Point{}), 0,
                              weak_action<FortuneWheelDialog>([](FortuneWheelDialog& s) {
                                if (s.ended_) return;
                                s.fortune_wheel_blocked_ = false;
                                s.check_need_close();
                              }));
      } else {
        pay_from_screen_centre();
      }
      current_rewards_.reset();
    }
    show("received_label", true);
    in_stars_animation_ = false;
    blocked_unblocked_wheel();
    set_touch_active(true);
  }

  // Fades the button's icon and ends the presentation by an event. Without the animators the end
  // is called directly, as otherwise the spin would stay marked as running.
  void play_hide_animation(const WidgetRef& icon) {
    std::shared_ptr<ui::GenericAnimators> animators = ui::generic_animators(env());
    if (!animators) {
      log("no generic_animators");
      on_presentation_end();
      return;
    }
    ui::WidgetAnimation w;
    w.tag = "prize_icon";
    w.has_keys = true;
    w.tracks.push_back({ui::AnimationKey::opacity, {{0, 1.2, ui::TweenValue{1, 0}}}});
    // The fade is laid out to 1.2, but the icon is hidden at 0.8, the same time as the end event.
    // It has to be hidden by then, because a visible icon makes the next tap collect.
    w.tracks.push_back({ui::AnimationKey::visible, {{0.8, std::nullopt, ui::VisibleValue{false}}}});
    w.tracks.push_back(
        {ui::AnimationKey::event,
         {{0.8, std::nullopt,
           ui::EventValue{weak_action(&FortuneWheelDialog::on_presentation_end), {}}}}});
    ui::AnimationTable table;
    table.widgets.push_back(std::move(w));
    animators->animate_widget(icon, false, phone_, &table);
  }

  // Releases the wheel for the next spin and reloads the prizes.
  void on_presentation_end() {
    if (ended_) return;
    fortune_wheel_blocked_ = false;
    blocked_unblocked_wheel();
    check_need_close();
    // The close just above may have ended the dialog, and then there is nothing left to refresh.
    if (ended_) return;
    init_fortune_wheel_prizes();
    // While a star is still flying the button stays off; on_star_landed or animate_main_prize
    // turns it on.
    if (!in_stars_animation_) set_touch_active(true);
  }

  // --- The timer.
  void on_timer() {
    if (ended_) return;
    const double slot = drawn_slot();
    if (slot < 0) {
      need_update_prizes_ = true;
      set_pulse(false);
    }
    if (need_update_prizes_ && slot >= 0) {
      set_pulse(true);
      init_fortune_wheel_prizes();
    }
    if (stop_time_ms_ && wheel_ && wheel_->state_is_show_prize()) {
      // A remembered close collects without the wait, so the dialog can go as soon as the prize
      // has been presented.
      if (wheel_host().tick_count_msec() - *stop_time_ms_ > kCollectAfterMs || need_close_dialog_)
        collect_reward();
    }
  }

  // --- Closing.
  Value on_end_dialog(script::Args) { return Value(may_close()); }

  // Answers whether the dialog may end and also remembers the request. While the wheel turns the
  // request is dropped; after the stop it is kept, on_timer collects the prize, and
  // check_need_close closes when the presentation is over.
  bool may_close() {
    if (enable_close_button_) need_close_dialog_ = true;
    return enable_close_button_ && !fortune_wheel_blocked_;
  }

  void on_close_button_pressed() {
    if (!may_close()) return;
    if (auto d = dialog()) d->end_dialog();
  }

  void check_need_close() {
    if (need_close_dialog_) on_close_button_pressed();
  }

  void end_dialog() { on_dialog_gone(); }

  // The dialog has ended or gone: the overlays leave the top desktop, and
  // what is still registered is withdrawn.
  void on_dialog_gone() {
    ended_ = true;
    if (WidgetRef overlay = hint_overlay_.lock()) overlay->destroy();
    hint_overlay_.reset();
    remove_cursor();
    const ClaimsAtEnd at_end = claims_.end();
    current_rewards_.reset();
    if (at_end.cancelled > 0)
      log("cancelled a registered prize: the dialog ended before it flew in");
  }

  // --- The first-time cursor.
  bool is_tutorial_due() {
    return h().framework().preferences().get_int(kPrefSection, kPrefKey, 0) != 1;
  }

  void save_fortune_tutorial_shown() {
    h().framework().preferences().set_int(kPrefSection, kPrefKey, 1);
  }

  void show_fortune_wheel_tutorial() {
    host::Framework& fw = h().framework();
    WidgetRef built =
        fw.json_ui_manager().create_from_resource("tutorial_cursor", fw.windows().top_desktop());
    auto cursor = std::dynamic_pointer_cast<host::TutorialCursor>(built);
    if (!cursor) {
      // A widget of another type cannot serve as the cursor; it was already built on the top
      // desktop, so it is destroyed here.
      if (built) built->destroy();
      return;
    }
    cursor_ = cursor;
    // Queue mode goes on before the steps. Those between begin_cycle and end_cycle form one round:
    // go to the wheel's centre, press, release, fade and move off.
    cursor->queue_mode_on();
    WidgetRef wheel_widget = child("wheel_widget");
    const host::Point target = center_of(wheel_widget).value_or(host::Point{});
    if (cursor->get("visible").as_bool() == false) cursor->show_cursor();
    cursor->begin_cycle(-1);
    cursor->set_position_on_point(target);
    cursor->raise();
    cursor->press(0.05);
    cursor->play_animation("touch");
    cursor->release(0.05);
    cursor->fade_cursor(0.75, std::nullopt);
    cursor->offset(cursor->click_offset(), 1.125);
    cursor->end_cycle();
  }

  void remove_cursor() {
    // The member is emptied before the cursor is touched, so a further call finds nothing to
    // remove. One that is no longer attached is just let go.
    std::shared_ptr<host::TutorialCursor> cursor = std::move(cursor_);
    cursor_.reset();
    if (!cursor || !cursor->is_attached()) return;
    cursor->hide_cursor(true);
    cursor->stop();
    cursor->destroy();
  }

  WheelSectors table_;
  std::shared_ptr<host::WheelControl> wheel_;
  std::weak_ptr<host::Widget> prize_touch_;
  std::weak_ptr<host::Widget> prize_icon_;
  std::weak_ptr<host::Widget> waiting_;
  std::weak_ptr<host::Widget> hint_overlay_;
  std::shared_ptr<host::TutorialCursor> cursor_;
  ui::AnimatorRef star_flight_;
  RewardClaims claims_;
  // The prize of the current draw, held from lounch_fortune_wheel until its flight starts or it is
  // cancelled. Null when there is nothing to present.
  RewardClaimRef current_rewards_;
  // Index into table_, from 0, of the last drawn sector. It is not cleared after a spin, as the
  // hints stay shifted by it.
  std::optional<int> current_dropdown_sector_;
  // Tick count at the stop of the wheel; empty when no automatic collect is due.
  std::optional<double> stop_time_ms_;
  std::optional<bool> pulse_;
  std::string suffix_;
  bool phone_ = true;
  // False from the launch until the wheel has stopped or the spin is given up.
  bool enable_close_button_ = true;
  // True from the launch until the prize is presented, the apply fails or the spin is given up. It
  // outlasts the stop of the wheel, unlike enable_close_button_.
  bool fortune_wheel_blocked_ = false;
  bool need_close_dialog_ = false;
  bool in_stars_animation_ = false;
  bool need_update_prizes_ = false;
  bool applying_ = false;
  // Set once and not taken back; late callbacks and the timer test it before they touch the
  // dialog.
  bool ended_ = false;
};

}  // namespace

void register_fortune_wheel_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<FortuneWheelDialog>(table, layer, kModule);
}

}  // namespace moravale::shop
