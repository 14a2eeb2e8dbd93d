/*
 * Drives one coroutine, process, that awaits its steps in turn: reach the friend's field,
 * market_step, press_home, and at_home once the player's own field has loaded. market_step hands
 * the market dialog to buy_tools and decides from the event name it returns whether close_step
 * runs. Two fields pass between the steps: hud_locked_, raised by block_field and read by the
 * guard in process, and market_, through which press_home ends a dialog still open. Event watches
 * are created before the act that can fire their event, since a watch made later would miss it.
 */
#include "stages/stage_17.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/dialog.h"
#include "host/framework.h"
#include "host/game_native.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "host/visit_stages_host.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_16_visit.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "tutorial/stage_services.h"
#include "tutorial/tool_hints.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;

// Stands in front of the stage's log lines and is handed over at registration together with
// kTexts; kFunnel goes with the visit_funnel calls instead.
constexpr std::string_view kPrefix = "tutorial_stage_back_home";
constexpr std::string_view kFunnel = "tutorial_quest17";
constexpr std::string_view kFriend = "-42";
// "_tablet" is added on tablets.
constexpr std::string_view kCamera = "mora_camera_stage_17";
constexpr std::string_view kLoader = "background_loader";
constexpr std::string_view kMarketDialog = "ui_market";
constexpr std::string_view kMarketObject = "market";
constexpr std::string_view kScrollbar = "items_scrollbar";
constexpr std::string_view kCloseButton = "close_button";
constexpr std::string_view kHomeButton = "button_home";
constexpr std::string_view kClick = "action_click";
constexpr std::string_view kEnterHouse = "action_enter_house";
constexpr std::string_view kBuyPressed = "tutorial:buy_button_pressed";
constexpr std::string_view kMarketClosed = "tutorial:close_market_dlg";
constexpr std::string_view kFinalClosed = "tutorial:close_final_dialog";
constexpr std::string_view kFinalDialog = "ui_final_tutorial_dlg";
constexpr double kFinalPart = 4;
constexpr double kRightArrowAngle = 90;
constexpr double kHomeArrowAngle = -45;
constexpr double kHomeArrowAt = 0.4;

// The steps ask texts_ for these keys, so a key renamed here must be renamed there too. Dialog
// lines go through say, which is awaited; bubble lines go through instruct, whose returned
// reference the step closes itself.
constexpr StageText kTexts[] = {
    {"*dialog", "Your friend's camp is well settled. Maybe they have something to offer!"},
    {"*bubble_1", "Tap the market to see what is for sale."},
    {"*bubble_2", "Buy an item."},
    {"*bubble_3", "Close the market window."},
    {"*dialog_1", "Time to go home."},
    {"*bubble_4", "Press the home button to return to your camp."},
};

// The gate for one widget of a dialog: taps reach only the widget, the
// HUD stays locked until the way home.
void block_field(tutorial::Ctx& ctx, GateStep& gate, std::string_view tag,
                 std::vector<std::string> path, bool& hud_locked) {
  // The caller owns the gate, so it outlives this helper and covers the caller's wait. hud_locked
  // is the stage's own field, taken by reference because the lock is undone long after the step
  // has ended.
  register_fader_click(ctx);
  activate_fader(ctx, Fade::on);
  ctx.services().lock_ui_main_out(true);
  // Goes together with the lock: the guard in process unlocks the HUD when this flag is true, so a
  // lock without it would outlast a run that ends early.
  hud_locked = true;
  ui::Fader& fader = ctx.fader();
  fader.focus_on_widget(ui::WidgetPath{std::move(path)}, false, true);
  gate.tag(tag).action(kClick);
  // Both click hooks are emptied last, so that nothing the calls above put there remains.
  fader.set_on_click(script::Function());
  fader.set_click_action(std::nullopt);
}

// The horizontal scroll position of the dialog's list; 0 without one.
double scroll_x(const std::shared_ptr<host::Widget>& market) {
  const std::shared_ptr<host::Widget> bar =
      market ? market->find_child(kScrollbar, true, false) : nullptr;
  // Each missing link gives 0: no market, no list, or a scroll_pos that is no point. buy_tools can
  // therefore subtract the result unchecked.
  const std::optional<host::Point> pos =
      bar ? host::point_of(bar->get("scroll_pos")) : std::nullopt;
  return pos ? pos->x : 0;
}

// The arrow swung right of a point, turned to point left at it.
void swing_left_of(tutorial::Ctx& ctx, const host::Point& p) {
  // With an arrow 40 wide and p.x = 300 the swing runs between x = 260 and x = 220 at an unchanged
  // y. Without the arrow's widget the width is 0 and both ends fall on p.
  const double w = arrow_size(ctx).width;
  ctx.utils().play_custom_arrow_animation({p.x - w, p.y}, {p.x - 2 * w, p.y}, kRightArrowAngle);
}

class Stage17 final : public tutorial::StageScript {
 public:
  explicit Stage17(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    host::Host& host = layer_of(ctx).host();
    host::VisitStagesHost& visit = host.visit_stages();
    host::GameNative& native = host.native();
    // Declared before the guard, so it still exists when the guard's destructor reads it, also
    // when the coroutine is destroyed at one of its waits.
    bool smooth_off = false;
    // However the run ends (a reset the close step allowed, the layer
    // going): the camera eases again and the HUD slides out. The host
    // outlives the run.
    const script::ScopeExit restore([&host, &visit, &smooth_off, this] {
      if (smooth_off) visit.set_smooth(true);
      if (!hud_locked_) return;
      if (const std::shared_ptr<host::Widget> hud = desktop_widget(host, "ui_main"))
        hud->set("lock_ui_out", Value(false));
    });

    visit_funnel(ctx, kFunnel, "step1_tutorial_step_begin");
    // The owner is asked for at each call, so the loop below notices the change once a visit has
    // loaded.
    const auto away_from_friend = [&native] {
      return native.owner_id() == native.user_id() || native.owner_id() != kFriend;
    };
    // The field is judged once a field change under way has loaded: the
    // visit the friends panel started needs no second request, and a run
    // that starts while the way home loads is not taken for one on the
    // friend's field.
    co_await wait_loader(ctx);
    // A visit that ends on another field is requested again, with one begin line in the funnel per
    // request. If the player is already at the friend's, the loop is skipped and the camera's
    // easing is left alone.
    while (away_from_friend()) {
      visit.set_smooth(false);
      smooth_off = true;
      visit.visit_friend(kFriend);
      visit_funnel(ctx, kFunnel, "begin_transition_to_friend_field");
      co_await wait_loader(ctx);
    }
    // Sent without a begin line when no visit was needed. The loader widget being gone is not
    // enough: loader_active is waited out as well before the HUD and the camera are used.
    visit_funnel(ctx, kFunnel, "end_transition_to_friend_field");
    while (visit.loader_active()) co_await script::next_tick();

    if (const std::shared_ptr<host::Widget> hud = desktop_widget(ctx, "ui_main"))
      hud->set("friends_button_blinking", Value(false));
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    set_fader_click_action(ctx);
    // Easing returns before the camera run, and clearing the flag tells the guard that nothing is
    // left to restore.
    visit.set_smooth(true);
    smooth_off = false;
    co_await run_camera(ctx, std::string(kCamera));
    take_arrow(ctx);

    // Slot 0 is the one buy_tools later points at as "box_1". With no such slot, or one already
    // bought, the run goes straight to the way home, and the funnel still gets its stage5 line.
    if (const script::TableRef slot = host.market_services().market().get_slot_info(0);
        slot && !slot->get("is_buyed").truthy()) {
      // False ends the run on the friend's field: no way home is started and the quest event of
      // at_home is not fired.
      if (!co_await market_step(ctx, slot)) {
        destroy_arrow(ctx);
        co_return;
      }
    }

    ctx.set_bubble_orientation(tutorial::BubbleOrientation::left);
    visit_funnel(ctx, kFunnel, "stage5_market_closed");
    co_await say(ctx, texts_.get(ctx, "*dialog_1"));
    co_await press_home(ctx);

    ctx.remove_all_npc();
    ctx.services().lock_ui_main_out(false);
    hud_locked_ = false;
    visit.back_home();
    co_await wait_loader(ctx);
    // The end of the loader does not prove arrival, so the owner is compared before the final
    // dialog and the quest event.
    if (native.owner_id() == native.user_id()) {
      co_await at_home(ctx);
    } else {
      // The quest stays open: the next run visits the friend again.
      layer_of(ctx).print(std::string(kPrefix) + ": still not at home, the stage runs again");
    }
    destroy_arrow(ctx);
  }

 private:
  // The market step; false when the friend's field has no market (the
  // stage ends, logged).
  script::Task<bool> market_step(tutorial::Ctx& ctx, script::TableRef slot) {
    tutorial::Kit& kit = ctx.utils();
    co_await say(ctx, texts_.get(ctx, "*dialog"));
    visit_funnel(ctx, kFunnel, "stage2_garrow_said_about_market");
    const std::vector<script::TableRef> markets = ctx.services().get_objects(kMarketObject);
    if (markets.empty()) {
      layer_of(ctx).print(std::string(kPrefix) + ": not found market object on field!!!");
      co_return false;
    }
    ctx.set_bubble_orientation(tutorial::BubbleOrientation::center);
    DialogRef bubble = instruct(ctx, texts_.get(ctx, "*bubble_1"), std::nullopt);
    visit_funnel(ctx, kFunnel, "stage3_garrow_said_open_market");

    GateStep market_gate(ctx);
    market_gate.grab_field().tag(kMarketObject).action(kEnterHouse);
    point_arrow(ctx, kit.get_factory_center(Value(markets.front())));

    std::shared_ptr<host::Widget> market =
        co_await wait_for_dialog(ctx, std::string(kMarketDialog));
    // Kept for press_home; being weak, the field does not hold a closed dialog alive.
    market_ = market;
    guard_dialog(ctx, kMarketDialog);
    event(ctx, "window", "buddies", "open", "market", 0);
    visit_funnel(ctx, kFunnel, "stage4_market_opened");

    hide_arrow(ctx);
    close_dialog(bubble);
    // Closed by hand, because the object lives until the step returns while buy_tools and
    // close_step open gates of their own.
    market_gate.close();
    ctx.allowed_tags()->set(kCloseButton, Value(false));

    // A price equal to the balance skips the purchase too.
    const double price = slot->get_number("price").value_or(0);
    // At a price of 50, 50 coins skip the purchase and 51 ask for it. A slot without a price
    // counts as 0, so a single coin is enough to ask.
    const bool skipped = price >= layer_of(ctx).host().visit_stages().coins();
    std::string fired;
    if (!skipped) {
      bubble = instruct(ctx, texts_.get(ctx, "*bubble_2"), std::nullopt);
      fired = co_await buy_tools(ctx, market, 0);
      close_dialog(bubble);
    }
    market.reset();

    // buy_tools may also answer the closing event or an empty string, and neither leads to the
    // close step. A dialog left open that way is ended in press_home.
    if (desktop_widget(ctx, kMarketDialog) && (fired == kBuyPressed || skipped)) {
      bubble = instruct(ctx, texts_.get(ctx, "*bubble_3"), std::nullopt);
      co_await close_step(ctx);
    }
    hide_arrow(ctx);
    tutorial::hide_bubble(layer_of(ctx));
    close_dialog(bubble);
    co_return true;
  }

  // Points at the box of slot `index` and waits for the purchase or the
  // market's closing: the name of the event that ended the wait, "" when
  // there is no such box.
  script::Task<std::string> buy_tools(tutorial::Ctx& ctx, std::shared_ptr<host::Widget> market,
                                      int index) {
    if (index < 0 || !market) co_return std::string();
    // Slots count from 0 and box tags from 1, so index 0 is "box_1". The list is scrolled before
    // the box is measured for the arrow.
    const std::string tag = "box_" + std::to_string(index + 1);
    scroll_to_box(index, market);
    const std::shared_ptr<host::Widget> box = market->find_child(tag, true, false);
    if (!box) co_return std::string();
    // Counted from the gate's opening: a tap's event is not lost.
    EventWatch closed(ctx, std::string(kMarketClosed));
    EventWatch bought(ctx, std::string(kBuyPressed));
    GateStep gate(ctx);
    // Gate and focus name the whole dialog, not the box; the arrow alone marks the box.
    block_field(ctx, gate, kMarketDialog, {std::string(kMarketDialog)}, hud_locked_);
    take_arrow(ctx);
    // The box's middle is moved back by the list's scroll: a box at x = 120, 80 wide, with a
    // scroll of 30, is pointed at in x = 130.
    if (const std::optional<host::Rect> r = screen_rect_of(box)) {
      swing_left_of(ctx, {r->x + r->w / 2 - scroll_x(market), r->y + r->h / 2});
    }
    market.reset();
    do {
      co_await script::next_tick();
    } while (!closed.fired() && !bought.fired());
    hide_arrow(ctx);
    // If both events came within the same tick the closing wins, and market_step then leaves out
    // its close step.
    co_return std::string(closed.fired() ? kMarketClosed : kBuyPressed);
  }

  script::Task<> close_step(tutorial::Ctx& ctx) {
    {
      // These references end with the block, so none of them is held across the waits below.
      const std::shared_ptr<host::Widget> market = desktop_widget(ctx, kMarketDialog);
      if (const std::shared_ptr<host::Widget> button =
              market ? market->find_child(kCloseButton, true, false) : nullptr) {
        button->raise();
        if (const std::optional<host::Rect> r = screen_rect_of(button))
          swing_left_of(ctx, r->center());
      }
    }
    // Paused (the connection lost): a field reset may end the run meanwhile.
    while (!ctx.is_active()) {
      co_await script::wait_seconds(kDialogPollSeconds);
      ctx.set_can_reset(true);
    }
    EventWatch closed(ctx, std::string(kMarketClosed));
    GateStep gate(ctx);
    block_field(ctx, gate, kCloseButton,
                {std::string(kMarketDialog), "frame", std::string(kCloseButton)}, hud_locked_);
    // The watch counts from its creation, so a market closed during the pause above would never
    // fire it; the lookup avoids waiting for that event.
    if (desktop_widget(ctx, kMarketDialog)) co_await closed.wait();
    hide_arrow(ctx);
    while (desktop_widget(ctx, kMarketDialog)) co_await script::wait_seconds(kDialogPollSeconds);
  }

  script::Task<> press_home(tutorial::Ctx& ctx) {
    tutorial::Kit& kit = ctx.utils();
    DialogRef bubble = instruct(ctx, texts_.get(ctx, "*bubble_4"), std::nullopt);
    if (bubble) hide_gradient(bubble->widget());
    std::shared_ptr<host::Widget> home = desktop_widget(ctx, kHomeButton);
    // A button at x = 200, 100 wide, gives a start at x = 240, half way down its height. The swing
    // ends one arrow width and height further on.
    if (const std::optional<host::Rect> r = home ? home->rect() : std::nullopt) {
      const host::Size arrow = arrow_size(ctx);
      const host::Point from{r->x + kHomeArrowAt * r->w, r->y + r->h / 2};
      kit.play_custom_arrow_animation(from, {from.x + arrow.width, from.y + arrow.height},
                                      kHomeArrowAngle);
      kit.arrow_raise(&kit.get_arrow());
    }
    GateStep gate(ctx);
    gate.grab_field();
    ctx.fader().focus_on_widget(ui::WidgetPath{std::string(kHomeButton)}, false, true);
    gate.tag(kHomeButton).action(kClick);

    if (home) {
      // The press only notes itself; the stage sends the player home. The
      // button's own action comes back however the wait ends (a reset the
      // close step allowed ends the run here).
      auto pressed = std::make_shared<bool>(false);
      // The button's function holds the flag weakly, so a press after this run has gone finds no
      // flag and does nothing.
      const std::weak_ptr<bool> flag = pressed;
      const Value own = home->get("action");
      const script::Function note([flag](script::Args) {
        if (const std::shared_ptr<bool> p = flag.lock()) *p = true;
        return Value();
      });
      const std::weak_ptr<host::Widget> weak_home = home;
      // The action is put back just when the button still holds note; one set by somebody else in
      // the meantime is left in place. This happens at the end of the branch, before process
      // starts the way home.
      const script::ScopeExit put_back([weak_home, own, note] {
        const std::shared_ptr<host::Widget> h = weak_home.lock();
        if (h && h->get("action").as_function() == note) h->set("action", own);
      });
      home->set("action", Value(note));
      // The strong reference is dropped so that weak_home can expire; otherwise a button removed
      // from the screen would keep the loop below waiting.
      home.reset();
      while (!*pressed && !weak_home.expired()) co_await script::next_tick();
      if (!*pressed) layer_of(ctx).print(std::string(kPrefix) + ": the home button went");
    } else {
      layer_of(ctx).print(std::string(kPrefix) + ": no home button, going home");
    }

    hide_arrow(ctx);
    visit_funnel(ctx, kFunnel, "stage6_home_button_pressed");
    // Matters when the market step ended without its close step; an expired or detached dialog is
    // left alone.
    if (const std::shared_ptr<host::Dialog> market =
            std::dynamic_pointer_cast<host::Dialog>(market_.lock());
        market && market->is_attached()) {
      market->end_dialog();
    }
    tutorial::hide_bubble(layer_of(ctx));
    close_dialog(bubble);
  }

  static script::Task<> at_home(tutorial::Ctx& ctx) {
    visit_funnel(ctx, kFunnel, "stage7_transition_to_player_field_completed");
    event(ctx, "buddies", "exit", "friend");
    ctx.fader().grab_field();
    co_await ctx.services().wait_release_capture();
    ctx.set_pause();
    event(ctx, "window", "open", "", "tutorial_market", 0);
    // Created before the dialog is shown, so a closing that happens at once is counted too.
    EventWatch closed(ctx, std::string(kFinalClosed));
    ctx.show_final_dialog(kFinalPart);
    // Fired before the wait, so the quest does not depend on when the player closes the dialog.
    layer_of(ctx).host().framework().fire_quest_event("friends:back_home", 1);
    const std::weak_ptr<host::Widget> dialog = desktop_widget(ctx, kFinalDialog);
    if (dialog.expired() && !closed.fired()) {
      layer_of(ctx).print(std::string(kPrefix) + ": final dialog not opened: going on");
    } else {
      // A dialog destroyed without its event counts as closed.
      while (!closed.fired() && !dialog.expired()) co_await script::next_tick();
    }
    ctx.unset_pause();
    event(ctx, "tutorial", "end", "", "market", 0);
  }

  StageTexts texts_;
  // `block_field` locked the HUD; the way home unlocks it.
  bool hud_locked_ = false;
  // The market dialog the market step found (ended at the home press).
  std::weak_ptr<host::Widget> market_;
};

}  // namespace

// Does not wait for a loader to appear, so a caller must have started the field change first. No
// widget is held between ticks.
script::Task<> wait_loader(tutorial::Ctx& ctx) {
  while (any_desktop_widget(ctx, kLoader)) co_await script::next_tick();
}

void scroll_to_box(int index, const std::shared_ptr<host::Widget>& market) {
  const std::shared_ptr<host::Widget> bar =
      market ? market->find_child(kScrollbar, true, false) : nullptr;
  // The box is searched under the list, not under the whole dialog.
  const std::shared_ptr<host::Widget> box =
      bar ? bar->find_child("box_" + std::to_string(index + 1), true, false) : nullptr;
  if (!box) return;
  const std::optional<host::Rect> b = box->rect();
  const std::optional<host::Rect> list = bar->rect();
  if (!b || !list) return;
  host::Point pos = host::point_of(bar->get("scroll_pos")).value_or(host::Point{0, 0});
  // With the list at x = 100, 300 wide, and a scroll of 50: a box at x = 60 is 40 short, giving
  // 10; a box at x = 250, 80 wide, ends at 330, which is 30 past 300, giving 80.
  if (b->x < list->x) {
    pos.x -= list->x - b->x;
  } else if (list->w < b->x + b->w) {
    pos.x += b->x + b->w - list->w;
  }
  // Written back also when the box already fits, with the value unchanged; a missing scroll_pos
  // was taken as 0.
  bar->set("scroll_pos", host::to_value(pos));
}

void register_stage_17(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_17", kPrefix, kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage17>(sandbox); }});
}

}  // namespace moravale::stages
