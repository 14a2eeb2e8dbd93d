/*
 * Shows a calendar strip of daily gifts, with a panel for today's gift that flies to the player
 * when collected. Initialization reads the cycle lengths and today's index before the strip gets
 * its delegate, because the cells are styled from them. Today's cell asks for the presentation,
 * and the timer starts it and also scrolls the strip once. Collecting creates a payout shared by
 * the closing animation and the dialog's destroy callback: whichever comes first settles it, and
 * the rewards are paid once. Days count from 0 here and from 1 in the host's calendar.
 */
#include "shop/daily_gift_dialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/enums.h"
#include "host/host.h"
#include "shop/reward_claim.h"
#include "ui/animation_table.h"
#include "ui/dialog_module.h"
#include "ui/generic_animators.h"
#include "ui/progress_format.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using ui::AnimationEntry;
using ui::AnimationKey;
using ui::AnimationTrack;
using ui::WidgetAnimation;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_daily_gift_dlg] ";
constexpr std::string_view kCellLayout = "ui_daily_gift_cell";
// These two lengths apply when the configuration has no usable number: 30 cells, with every fifth
// day marked.
constexpr int kDefaultCycle = 30;
constexpr int kDefaultMicrocycle = 5;
// Day caption and amount colours of a marked day and of any other.
constexpr double kMarkedColor[] = {0.35, 0.05, 0, 1.0};
constexpr double kPlainColor[] = {0.03, 0.2, 0.402, 1.0};

// The first pair is the time span, the second the values: tween(0.1, 2.0, 0, 1) rises from 0 at
// 0.1 to 1 at 2.0.
AnimationEntry tween(double begin, double end, double from, double to) {
  return {begin, end, ui::TweenValue{from, to}};
}
// Without an end time the entry acts at one moment instead of over a span.
AnimationEntry shown(double at, bool visible) {
  return {at, std::nullopt, ui::VisibleValue{visible}};
}
AnimationEntry event(double at, script::Function fn) {
  return {at, std::nullopt, ui::EventValue{std::move(fn), {}}};
}
// The movement starts from a zero offset, so `to` is a displacement from where the widget stands,
// not a point on the screen.
AnimationEntry moved(double begin, double end, host::Point to) {
  return {begin, end, ui::PositionValue{{0, 0}, to, {0, 0}, to}};
}

Value color_value(const double (&c)[4]) {
  TableRef t = script::Table::make();
  for (double v : c) t->push(Value(v));
  return Value(t);
}

// A missing amount leaves a bare "+", not "+0".
std::string plus_text(std::optional<double> amount) {
  return "+" + (amount ? script::number_to_text(*amount) : std::string());
}

// The whole part of a host number, `fallback` when it is missing; one that is
// no number an int holds is logged and counts as missing.
int whole_or(host::Log& log, const Value& v, std::string_view name, int fallback) {
  const std::optional<double> n = v.as_number();
  if (!n) return fallback;
  return core::checked_integer_or(
      log, *n, {kPrefix, name, core::kIntRange, core::Fraction::kTruncate}, fallback);
}

// A collected gift's payment: the flight when it has a reward list, and the
// deferred rewards paid once, whether or not a flight ends.
class GiftPayout {
 public:
  // The reward list is registered as soon as the payout exists, so each payout must end in
  // `release` or `abandon`; `close_action` arranges for both.
  GiftPayout(core::Layer& layer, TableRef simple, TableRef list)
      : layer_(layer),
        simple_(std::move(simple)),
        claim_(RewardClaim::register_list(layer.host(), std::move(list))) {}

  // The panel has gone: the reward list flies and is paid when it lands;
  // without one the rewards are paid now.
  void release(const host::Point& from, const std::shared_ptr<GiftPayout>& self) {
    // `release` and `abandon` share this flag and the first call wins. After a release the
    // dialog's destruction still calls `abandon`, which then must not cancel the running flight.
    if (released_) return;
    released_ = true;
    if (!claim_->held()) {
      pay();
      return;
    }
    // The landing callback owns the payout, which keeps it alive after the dialog and its
    // animation have gone.
    claim_->fly(from, std::nullopt, script::Function([self](script::Args) {
                  self->pay();
                  return Value();
                }));
  }
  // The dialog went before the panel did: nothing flies, the rewards are paid.
  void abandon() {
    if (released_) return;
    released_ = true;
    claim_->cancel();
    pay();
  }

 private:
  void pay() {
    // Kept apart from `released_`, because a released payout is not paid until its flight lands;
    // should the landing be reported twice, the second call pays nothing.
    if (paid_) return;
    paid_ = true;
    layer_.host().gift_services().pay_deferred_rewards(simple_);
    layer_.host().reward_display().update_top_gui();
  }

  core::Layer& layer_;
  TableRef simple_;
  RewardClaimRef claim_;
  bool released_ = false;
  bool paid_ = false;
};

class DailyGiftDialog;

// Passes the strip's questions on to the dialog. Both references are weak: the dialog holds the
// strip and the strip its delegate, so a strong one back would keep them all alive.
class GiftCells final : public host::CellDelegate {
 public:
  explicit GiftCells(std::weak_ptr<DailyGiftDialog> dialog) : dialog_(std::move(dialog)) {}
  void set_owner(const WidgetRef& owner) override { owner_ = owner; }
  int get_cell_count() override;
  WidgetRef create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<DailyGiftDialog> dialog_;
  std::weak_ptr<host::Widget> owner_;
};

class DailyGiftDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    // The animator script goes into this module's environment, which is where `animate` and
    // `close_action` look the animators up.
    for (std::string_view m : {"ui_base.lua", "generic_animators.lua"})
      layer().load_script(m, env());
    bind("get_dialog_init_arg", &DailyGiftDialog::get_dialog_init_arg);
    bind("on_init_dialog", &DailyGiftDialog::on_init_dialog);
    bind("on_post_init_dialog", &DailyGiftDialog::on_post_init_dialog);
    bind("on_timer", &DailyGiftDialog::on_timer);
    bind("close_action", &DailyGiftDialog::close_action);
  }

  int cycle() const { return cycle_; }

  // Fills one cell for the day `index`. It relies on `today_` and `microcycle_` being set already
  // and leaves the look to one of three methods, for days before, on and after today.
  WidgetRef create_cell(const WidgetRef& strip, int index, const host::Rect& rect) {
    WidgetRef cell = strip->create_child(rect);
    if (!cell) return nullptr;
    h().framework().json_ui_manager().build_from_resource(kCellLayout, cell);
    // The index makes the tag unique, and other steps depend on it: `present` finds today's cell
    // by it, and `scroll_to_today` looks for number 0. With the layout's name as tag, index 3
    // becomes "ui_daily_gift_cell_3".
    cell->set("tag",
              Value(cell->tag().value_or(std::string(kCellLayout)) + "_" + std::to_string(index)));
    ui::UiUtils& u = utils();
    std::string caption;
    // With today at index 4, cell 3 reads "Day 4", cell 4 "Today", cell 5 "Tomorrow" and cell 6
    // "Day 7".
    if (index == today_) {
      caption = load("*TolvDailyGiftToday", "Today");
    } else if (index == today_ + 1) {
      caption = load("*TolvDailyGiftTomorrow", "Tomorrow");
    } else {
      caption = ui::format_progress_text(load("*TolvDailyGiftDay", "Day %d"), index + 1);
    }
    u.set_caption("day_number", caption, cell);
    const std::optional<double> amount = day_amount(index);
    u.set_caption("plus_label", plus_text(amount), cell);
    const bool marked = is_marked_day(index, microcycle_);
    if (marked) {
      const Value triple(static_cast<int>(host::vorn::vorn_font_outline_type::triple));
      u.set_prop("plus_label", "outline_type", triple, cell);
      u.set_prop("day_number", "outline_type", triple, cell);
    }
    wire_popup(cell, index);
    if (index < today_) {
      update_day_before(cell, index);
    } else if (index == today_) {
      update_day_current(cell, index, marked);
    } else {
      update_day_behind(cell, index, marked);
    }
    return cell;
  }

 private:
  host::Host& h() { return layer().host(); }
  host::GiftServices& gifts() { return h().gift_services(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  std::string load(std::string_view key, std::string_view def) {
    return h().framework().strings().load(key, def);
  }
  void log(std::string_view message) { layer().print(std::string(kPrefix) + std::string(message)); }
  TableRef object_info(std::string_view type) {
    return h().framework().object_factory().get_object_info_by_type_name(type);
  }
  // Whatever is not a tablet counts as a phone for the animators.
  bool phone() { return !h().device().is_tablet(); }

  // --- Configuration of a day (index from 0): the info's, else the
  // configuration's.
  host::DailyGifts* source() {
    // The choice is made for the source as a whole: once the info exists, the configuration is not
    // asked, even for a day the info has no item for.
    if (host::DailyGifts* info = gifts().daily_gifts_info()) return info;
    return gifts().daily_gifts_config();
  }
  std::optional<std::string> day_type(int index) {
    host::DailyGifts* s = source();
    // The host numbers the days from 1, so index 0 asks for item 1.
    return s ? s->get_item_type(index + 1) : std::nullopt;
  }
  std::optional<double> day_amount(int index) {
    host::DailyGifts* s = source();
    return s ? s->get_item_amount(index + 1) : std::nullopt;
  }

  std::string image_of_type(std::string_view type) {
    // Variants are folded first, so "coins_by_level" gets the coins icon and "custom_random_feed"
    // is looked up as "random_feed". A type without object info gives an empty name.
    const std::string_view image = gift_image_type(type);
    if (image == "coins") return "coins_icon";
    if (image == "gold") return "gold_icon";
    TableRef info = object_info(image);
    return info ? info->get_string("shop_image_path").value_or("") : "";
  }
  std::string gift_image(int index) {
    const std::optional<std::string> type = day_type(index);
    return type ? image_of_type(*type) : "";
  }
  // Today's image from the gift the host grants, else from the calendar.
  std::string today_image() {
    const std::string gift = param_string("gift_dlg").value_or("");
    std::string image;
    if (gift == "coins") {
      image = "coins_icon";
    } else if (gift == "gold") {
      image = "gold_icon";
    } else if (TableRef info = object_info(gift)) {
      image = info->get_string("shop_image_path").value_or("");
    }
    return image.empty() ? gift_image(today_) : image;
  }

  void set_image(const WidgetRef& parent, const std::string& texture) {
    WidgetRef image = utils().find_el("item_image", parent, kPrefix);
    // An empty name leaves the picture the widget already has.
    if (!image || texture.empty()) return;
    image->set("texture_name", Value(texture));
    image->set_ready_progress_as_indicator();
  }

  Value get_dialog_init_arg(script::Args) {
    TableRef arg = script::Table::make();
    arg->set("right_button",
             Value(static_cast<int>(
                 host::vexa::vexa_dialog_button_type::vexa_dialog_button_type_close)));
    return Value(arg);
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_daily_gift");
    // The configuration is required even when the info supplies the days, because both cycle
    // lengths are read from it alone.
    host::DailyGifts* config = gifts().daily_gifts_config();
    if (!config) {
      log("no daily gifts config");
      d->delay_destroy_dialog();
      return;
    }
    host::Log& host_log = h().log();
    // A negative length becomes 0 and the strip stays empty. The marking interval needs no such
    // limit, since `is_marked_day` marks nothing for values below 1.
    cycle_ = std::max(0, whole_or(host_log, config->cycle_lenght(), "cycle_lenght", kDefaultCycle));
    microcycle_ =
        whole_or(host_log, config->microcycle_lenght(), "microcycle_lenght", kDefaultMicrocycle);
    today_ = whole_or(host_log, param("day_count_dlg"), "day_count_dlg", 0);
    // This is only logged and the dialog goes on. With a cycle of 30 and today at 30, cells 0 to
    // 29 are all drawn as past days and none counts as today.
    if (today_ < 0 || today_ >= cycle_)
      log("today " + std::to_string(today_) + " outside the cycle");
    ui::UiUtils& u = utils();
    if (WidgetRef strip = u.find_el("gift_spinboard", d, kPrefix)) {
      // The strip gets the same hiding action as the hints, so that a popup opened from a cell
      // also goes when the strip ends the touch.
      script::Function hide = ui::hide_popup_action(layer());
      h().profile_services().set_cancel_popup_callback(strip, hide);
      gifts().set_touch_up_callback(strip, hide);
      // From here on the strip can ask for cells, so everything `create_cell` reads must have been
      // set above.
      strip->set_delegate(std::make_shared<GiftCells>(
          std::static_pointer_cast<DailyGiftDialog>(shared_from_this())));
      strip->on_create();
    }
    if (WidgetRef panel = u.find_el("today_gift_bg", d, kPrefix)) {
      set_image(panel, today_image());
      wire_popup(panel, today_);
      u.set_caption("plus_label", plus_text(day_amount(today_)), panel);
    }
    // The button and the frame's close share one action: closing by the frame collects the gift as
    // well. The action is weak, so the widgets do not keep the dialog alive.
    const Value collect(weak_action(&DailyGiftDialog::close_action));
    if (WidgetRef button = u.find_el("upgrade_button", d, kPrefix)) button->set("action", collect);
    d->set("close_button_action", collect);
    d->set("caption", Value(std::string()));
    u.set_caption("button_label", load("*MoraDailyGiftCollect", "Collect"), d);
  }

  void on_post_init_dialog() {
    auto d = dialog();
    // Done after initialization, when the strip and its cells exist, so that the button ends up
    // above them.
    if (WidgetRef button = d ? utils().find_el("upgrade_button", d, kPrefix) : nullptr)
      button->raise();
  }

  void wire_popup(const WidgetRef& parent, int index) {
    WidgetRef hint = utils().find_el("hint_widget", parent, kPrefix);
    if (!hint) return;
    std::string type;
    // For today the hint describes the gift the host really grants; other days follow the
    // calendar, where "coins_by_level" is looked up as plain coins.
    if (index == today_) {
      type = param_string("gift_dlg").value_or("");
    } else {
      type = day_type(index).value_or("");
      if (type == "coins_by_level") type = "coins";
    }
    TableRef info = object_info(type);
    // The hint owns its press action, so the action holds the hint weakly; a strong reference
    // would make a cycle. The object info is looked up once, when the cell is wired.
    std::weak_ptr<host::Widget> weak = hint;
    core::Layer* l = &layer();
    hint->set("press_action", Value(script::Function([l, weak, info](script::Args) {
                if (WidgetRef w = weak.lock()) ui::ui_utils_of(*l).show_popup(w, info);
                return Value();
              })));
    const Value hide(ui::hide_popup_action(layer()));
    hint->set("release_action", hide);
    hint->set("long_release_action", hide);
  }

  // Past days do not go through `style_coming`, so their caption colours, background texture and
  // glow texture stay those of the layout, on marked days too.
  void update_day_before(const WidgetRef& cell, int index) {
    ui::UiUtils& u = utils();
    u.show("check_image", true, cell);
    u.show("bg_today", false, cell);
    u.show("glow", false, cell);
    u.set_prop("grayscaled", "enabled", Value(false), cell);
    set_image(cell, gift_image(index));
    u.show("plus_label", true, cell);
    u.set_caption("plus_label", plus_text(day_amount(index)), cell);
  }

  // Shared by today and the days after it. An unmarked day keeps the layout's background but has
  // its glow texture emptied and hidden.
  void style_coming(const WidgetRef& cell, bool marked) {
    ui::UiUtils& u = utils();
    const host::Device& device = h().device();
    if (marked)
      u.set_prop("bg", "texture_name", Value(device_image_name(device, "daily_gift_bg_yellow")),
                 cell);
    u.set_prop("glow", "texture_name",
               Value(marked ? device_image_name(device, "daily_gift_yellow_glow") : std::string()),
               cell);
    u.show("glow", marked, cell);
    const Value color = color_value(marked ? kMarkedColor : kPlainColor);
    u.set_prop("day_number", "color", color, cell);
    u.set_prop("plus_label", "color", color, cell);
  }

  void update_day_current(const WidgetRef& cell, int index, bool marked) {
    ui::UiUtils& u = utils();
    u.set_prop("grayscaled", "enabled", Value(true), cell);
    u.show("plus_label", true, cell);
    u.set_caption("plus_label", plus_text(day_amount(index)), cell);
    // Uses the granted gift's picture, so the cell matches the panel and the copy that flies
    // between them.
    set_image(cell, today_image());
    u.show("bg_today", true, cell);
    style_coming(cell, marked);
    u.show("check_image", true, cell);
    // The presentation cannot start here, as `present` finds this cell through the dialog and the
    // cell is still being built; the timer picks the request up. If the strip builds the cell
    // again, the flag is raised again, but the first part of the presentation does not repeat.
    presentation_requested_ = true;
  }

  // Despite the name, these are the days that follow today.
  void update_day_behind(const WidgetRef& cell, int index, bool marked) {
    ui::UiUtils& u = utils();
    u.set_prop("grayscaled", "enabled", Value(true), cell);
    set_image(cell, gift_image(index));
    u.set_caption("plus_label", plus_text(day_amount(index)), cell);
    style_coming(cell, marked);
    u.show("check_image", false, cell);
  }

  // --- Timer: the presentation, then the one scroll to today.
  void on_timer() {
    if (presentation_requested_) present();
    if (scroll_pending_) scroll_to_today();
  }

  void scroll_to_today() {
    auto d = dialog();
    WidgetRef strip = d ? d->find_child("gift_spinboard", true, false) : nullptr;
    // The cell with index 0 is the sign that the strip has been filled. Until it is found the
    // request stays pending and the next timer call tries again.
    if (!strip || !strip->find_child(std::string(kCellLayout) + "_0", true, false)) return;
    const double width = strip->rect().value_or(host::Rect{}).w;
    const double cell_width = strip->get("cell_width").as_number().value_or(0);
    const double spacing = strip->get("item_spacing").as_number().value_or(0);
    strip->set("scroll_pos",
               host::to_value(host::Point{gift_scroll_x(width, cell_width, spacing, today_), 0}));
    scroll_pending_ = false;
  }

  void animate(const WidgetRef& widget, WidgetAnimation animation) {
    auto animators = ui::generic_animators(env());
    if (!animators || !widget) return;
    ui::AnimationTable table;
    table.widgets.push_back(std::move(animation));
    animators->animate_widget(widget, false, phone(), &table);
  }

  // The flight to the panel and the check mark's entrance run once, guarded by
  // `first_presentation_done_`; the rays and the button's pulse start anew on each request.
  void present() {
    auto d = dialog();
    if (!d) return;
    if (!first_presentation_done_) {
      WidgetRef cell =
          d->find_child(std::string(kCellLayout) + "_" + std::to_string(today_), true, false);
      if (cell) {
        WidgetRef check = cell->find_child("check_image", true, false);
        // Returns with the request still set, so the next timer call tries again.
        if (!check) return;
        fly_today_copy(d, cell);
        // Hidden at once, because the animation turns it visible only at 0.1, where its opacity
        // starts from 0. It fades in until 2.0 and then pulses twice, up to 1.05 and back each
        // time.
        check->set("visible", Value(false));
        animate(cell, WidgetAnimation{
                          "check_image",
                          true,
                          {AnimationTrack{AnimationKey::visible, {shown(0.1, true)}},
                           AnimationTrack{AnimationKey::opacity, {tween(0.1, 2.0, 0, 1)}},
                           AnimationTrack{AnimationKey::scale,
                                          {tween(2.1, 2.15, 1.0, 1.05), tween(2.15, 2.2, 1.05, 1.0),
                                           tween(2.2, 2.4, 1.0, 1.0), tween(2.4, 2.45, 1.0, 1.05),
                                           tween(2.45, 2.5, 1.05, 1.0)}}}});
      }
      first_presentation_done_ = true;
    }
    // One full turn takes 4.0 and its last event requests the presentation again, so turn and
    // pulse repeat in rounds. The turn ends at 360 degrees, where it looks as it did at 0, so the
    // rounds join without a jump.
    if (WidgetRef rays = d->find_child("rays", true, false)) {
      animate(
          rays,
          WidgetAnimation{
              "rays",
              true,
              {AnimationTrack{AnimationKey::rotation, {tween(0, 4.0, 0, 360)}},
               AnimationTrack{AnimationKey::event,
                              {event(4.0, weak_action(&DailyGiftDialog::request_presentation))}}}});
    }
    if (WidgetRef button = d->find_child("upgrade_button", true, false)) {
      animate(button, WidgetAnimation{
                          "upgrade_button",
                          true,
                          {AnimationTrack{AnimationKey::scale,
                                          {tween(0.1, 0.15, 1.0, 1.05), tween(0.15, 0.2, 1.05, 1.0),
                                           tween(0.2, 0.4, 1.0, 1.0), tween(0.4, 0.45, 1.0, 1.05),
                                           tween(0.45, 0.5, 1.05, 1.0)}}}});
    }
    // Cleared last, after the animations have been started; the event at the end of the rays' turn
    // sets it for the next round.
    presentation_requested_ = false;
  }

  void request_presentation() { presentation_requested_ = true; }

  // Flies a copy of today's picture from its cell to the panel. The copy is a child of the dialog,
  // not of the strip, so it can cross the whole dialog while the cell's own picture stays in
  // place.
  void fly_today_copy(const std::shared_ptr<host::Dialog>& d, const WidgetRef& cell) {
    WidgetRef image = cell->find_child("item_image", true, false);
    if (!image) return;
    const host::Rect image_rect = image->rect().value_or(host::Rect{});
    WidgetRef copy =
        h().framework().json_ui_manager().create_widget(d, "kel_proxy_texture_widget", image_rect);
    if (!copy) return;
    copy->set("tag", Value("reward_copy"));
    std::string name = image->get("image_name").as_string().value_or("");
    // `set_image` writes "texture_name", so that property serves when "image_name" is empty.
    if (name.empty()) name = image->get("texture_name").as_string().value_or("");
    copy->set("image_name", Value(name));
    const host::Rect screen = host::rect_of(image->get("screen_rect")).value_or(image_rect);
    const host::Rect dlg = host::rect_of(d->get("screen_rect")).value_or(host::Rect{});
    // Screen coordinates are turned into the dialog's own: a picture at screen x 300 in a dialog
    // at x 100 is placed at 200.
    copy->set_rect(host::Rect{screen.x - dlg.x, screen.y - dlg.y, image_rect.w, image_rect.h});
    const host::Point from = screen.center();
    WidgetRef panel = d->find_child("today_gift_bg", true, false);
    // Without a panel the target is the starting point, and the copy only changes its size on the
    // spot.
    const host::Point to =
        panel ? host::rect_of(panel->get("screen_rect")).value_or(host::Rect{}).center() : from;
    // The smaller ratio keeps the whole picture inside the target: 100 by 80 going into 150 by 100
    // gives 1.5 and 1.25, so 1.25 is used. A picture without a size keeps 1.0, which also avoids a
    // division by zero.
    double s = 1.0;
    if (WidgetRef target = panel ? panel->find_child("item_image", true, false) : nullptr) {
      const host::Rect t = target->rect().value_or(host::Rect{});
      if (image_rect.w > 0 && image_rect.h > 0)
        s = std::min(t.w / image_rect.w, t.h / image_rect.h);
    }
    std::weak_ptr<host::Widget> weak_panel = panel;
    // Runs at 0.82, the moment the copy is hidden, so the panel takes over where the copy landed.
    script::Function show_panel([weak_panel](script::Args) {
      if (WidgetRef p = weak_panel.lock()) p->set("visible", Value(true));
      return Value();
    });
    // The copy grows from half size to `s` during the flight and then swings around it, to 1.15,
    // 0.95 and 1.05 of `s`, before it settles.
    animate(copy,
            WidgetAnimation{"reward_copy",
                            true,
                            {AnimationTrack{AnimationKey::position,
                                            {moved(0, 0.5, {to.x - from.x, to.y - from.y})}},
                             AnimationTrack{AnimationKey::scale,
                                            {tween(0, 0.5, 0.5, s), tween(0.5, 0.6, s, 1.15 * s),
                                             tween(0.6, 0.7, 1.15 * s, 0.95 * s),
                                             tween(0.7, 0.77, 0.95 * s, 1.05 * s),
                                             tween(0.77, 0.82, 1.05 * s, s)}},
                             AnimationTrack{AnimationKey::visible, {shown(0.82, false)}},
                             AnimationTrack{AnimationKey::event, {event(0.82, show_panel)}}}});
  }

  // --- Collecting: once, by the button or the frame's close.
  void close_action() {
    auto d = dialog();
    if (!d || collected_) return;
    ui::UiUtils& u = utils();
    WidgetRef button = d->find_child("upgrade_button", true, false);
    if (!button) return;
    if (auto animators = ui::generic_animators(env())) animators->stop_animate(button);
    const std::string gift = param_string("gift_dlg").value_or("");
    TableRef info = object_info(gift);
    // Without object info there is no reward to build: the dialog closes, and neither a payout nor
    // the statistics come into being.
    if (!info) {
      log("no object info for " + gift);
      d->delay_destroy_dialog();
      return;
    }
    button->set("active", Value(false));
    // Set after the checks that can still leave and before the payout is made, so a second tap
    // during the closing animation cannot create another payout.
    collected_ = true;
    // Today's amount as configured; 1 when the calendar has none.
    TableRef simple = script::Table::make();
    // A single entry from type name to amount, for example "coins" to 50. The payout pays from
    // this table; the list converted from it serves the flight and the statistics.
    simple->set(info->get_string("type_name").value_or(gift),
                Value(day_amount(today_).value_or(1)));
    TableRef list = h().reward_display().convert_rewards(simple);
    auto payout = std::make_shared<GiftPayout>(layer(), simple, list);
    gifts().send_statistics_daily_gift(list);
    // The action names the calendar's type, not the granted one, so it can read
    // "daily_gift:receive_coins_by_level". A day without a type sends nothing.
    if (std::optional<std::string> type = day_type(today_))
      h().framework().fire_tolv_social_action("daily_gift:receive_" + *type, "og_daily_gift",
                                              nullptr);
    WidgetRef panel = u.find_el("today_gift_bg", d, kPrefix);
    const host::Point from =
        panel ? host::rect_of(panel->get("screen_rect")).value_or(host::Rect{}).center()
              : host::Point{0, 0};
    // Drops a round already requested, so that the next timer call does not start the button
    // pulsing again after it was stopped above.
    presentation_requested_ = false;
    // Installed before the animation starts: if the dialog is destroyed before the half second is
    // over, `at_end` may not run, and this callback then pays the rewards. After a release it
    // changes nothing.
    d->destroy_callback(script::Function([payout](script::Args) {
      payout->abandon();
      return Value();
    }));
    std::weak_ptr<host::Dialog> weak_dialog = d;
    script::Function at_end([payout, from, weak_dialog](script::Args) {
      // The release has to come before the dialog is told to go, because the dialog's destruction
      // abandons a payout that is not yet released and the flight would be lost.
      payout->release(from, payout);
      if (auto dlg = weak_dialog.lock()) dlg->delay_destroy_dialog();
      return Value();
    });
    if (panel) {
      // The panel dips to 0.95 and back within 0.25 and disappears at 0.5, the same moment the
      // reward starts to fly from its centre.
      animate(panel, WidgetAnimation{
                         "today_gift_bg",
                         true,
                         {AnimationTrack{AnimationKey::scale,
                                         {tween(0, 0.15, 1.0, 0.95), tween(0.15, 0.25, 0.95, 1.0)}},
                          AnimationTrack{AnimationKey::visible, {shown(0.5, false)}},
                          AnimationTrack{AnimationKey::event, {event(0.5, at_end)}}}});
    } else {
      // No panel to hide: the button carries the half second.
      animate(button, WidgetAnimation{"upgrade_button",
                                      true,
                                      {AnimationTrack{AnimationKey::event, {event(0.5, at_end)}}}});
    }
  }

  int cycle_ = kDefaultCycle;
  int microcycle_ = kDefaultMicrocycle;
  // Index of today's cell, from 0; it may lie outside the cycle, and then no cell is styled as
  // today.
  int today_ = 0;
  bool collected_ = false;
  // Raised by today's cell and by the end of each turn of the rays; lowered by `present` and by
  // collecting.
  bool presentation_requested_ = false;
  bool first_presentation_done_ = false;
  bool scroll_pending_ = true;
};

int GiftCells::get_cell_count() {
  auto d = dialog_.lock();
  // With the dialog gone the strip is told it has no cells, and a cell asked for anyway comes back
  // null.
  return d ? d->cycle() : 0;
}

WidgetRef GiftCells::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  auto owner = owner_.lock();
  return d && owner ? d->create_cell(owner, index, rect) : nullptr;
}

}  // namespace

bool is_marked_day(int index, int microcycle) {
  // With an interval of 5 the indices 4, 9 and 14 are marked, which are days 5, 10 and 15. The
  // first test also keeps the remainder from dividing by zero.
  return microcycle >= 1 && (index + 1) % microcycle == 0;
}

std::string_view gift_image_type(std::string_view type) {
  if (type == "custom_random_feed" || type == "random_feed") return "random_feed";
  if (type == "coins_by_level" || type == "coins") return "coins";
  // A type that is not folded comes back as a view of the caller's own text, so that text must
  // outlive the result.
  return type;
}

std::string device_image_name(const host::Device& device, std::string_view base) {
  std::string name(base);
  // An empty name stays empty, so a suffix never stands alone as a texture name.
  if (name.empty()) return name;
  // These phones have their own suffix and return before the general ones are added. Otherwise
  // suffixes combine, as in "daily_gift_bg_yellow_ipad@2x" for a high-density tablet.
  if (device.is_phone_6() || device.is_phone_6plus()) return name + "_iphone6@2x";
  if (device.is_tablet()) name += "_ipad";
  if (device.is_hdpi()) name += "@2x";
  return name;
}

// Scroll position that centres today's cell. With a width of 500, cells of 90 and a spacing of 10,
// a step is 100 and the gap on either side 200: day index 5 starts at 500 and scrolls to 300.
// Index 1 starts at 100, within the gap, so the strip stays at 0 and does not move past its
// beginning.
double gift_scroll_x(double strip_width, double cell_width, double spacing, int today) {
  const double step = cell_width + spacing;
  const double half_gap = (strip_width - step) * 0.5;
  const double offset = step * today;
  return offset > half_gap ? offset - half_gap : 0;
}

void register_daily_gift_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<DailyGiftDialog>(table, layer, "ui_daily_gift_dlg");
}

}  // namespace moravale::shop
