/*
 * Leads the player through three taps: the friends button, a friend's cell and the visit button.
 * Each stage of the path focuses the fader on one widget and then waits for a widget or a quest
 * event to show that the tap took effect. EventWatch objects are created before the tap they watch
 * for becomes possible, so a quick answer is not missed. GateStep objects admit the click on the
 * cell and then on the visit button, the first being closed before the second is set up. Widget
 * lookups may come back empty, and the optional touches such as arrows and blinking are then left
 * out.
 */
#include "stages/stage_16.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "stages/stage_16_visit.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;

constexpr std::string_view kFunnel = "tutorial_quest16";
constexpr std::string_view kHud = "ui_main";
constexpr std::string_view kFriendsButton = "button_friends";
constexpr std::string_view kBlinking = "friends_button_blinking";
constexpr std::string_view kPanel = "ui_friends_panel";
// The cell and avatar tags end in the same -42 and so name parts of the same entry; they have to
// change together.
constexpr std::string_view kCell = "touch_rect-42";
constexpr std::string_view kAvatar = "avatar_widget_-42";
constexpr std::string_view kVisitButton = "visit_friend_button";
constexpr std::string_view kClick = "action_click";
constexpr std::string_view kPanelShown = "tutorial:end_show_friends_panel";
constexpr std::string_view kBubbleShown = "tutorial:show_friend_bubble";
constexpr std::string_view kVisitTouched = "tutorial:touch_quenby_icon";
constexpr double kButtonArrowAngle = 45;

constexpr StageText kTexts[] = {
    {"*dialog_text", "There is another camp nearby. Let us go and see it!"},
    {"*bubble", "Tap the friends button, then a friend's picture."},
};

// Looks the HUD up on each call and does nothing if it is not there.
void set_blinking(tutorial::Ctx& ctx, bool on) {
  if (const std::shared_ptr<host::Widget> hud = desktop_widget(ctx, kHud))
    hud->set(kBlinking, Value(on));
}

// Accepts a null panel and a missing child, so callers need no checks of their own.
void set_active(const std::shared_ptr<host::Widget>& panel, std::string_view tag, bool on) {
  if (const std::shared_ptr<host::Widget> w = panel ? panel->find_child(tag, true, false) : nullptr)
    w->set("active", Value(on));
}

ui::WidgetPath path_of(std::string_view a, std::string_view b) {
  return ui::WidgetPath{std::vector<std::string>{std::string(a), std::string(b)}};
}

class Stage16 final : public tutorial::StageScript {
 public:
  explicit Stage16(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    tutorial::StageServices& services = ctx.services();
    ui::Fader& fader = ctx.fader();
    tutorial::Kit& kit = ctx.utils();
    // A run that ends while the button blinks (a field reset) stops it.
    // The host outlives the run; the layer may be going.
    host::Host& host = layer_of(ctx).host();
    // True only between switching the blinking on and off. The guard below reads it by reference,
    // so a run that never blinked, or has already stopped, leaves the HUD property alone.
    bool blinking = false;
    const script::ScopeExit stop_blinking([&host, &blinking] {
      if (!blinking) return;
      if (const std::shared_ptr<host::Widget> hud = desktop_widget(host, kHud))
        hud->set(kBlinking, Value(false));
    });

    ctx.allowed_npc() = script::Table::make();
    event(ctx, "tutorial", "start", "market");
    register_fader_click(ctx);
    activate_fader(ctx, Fade::on);
    co_await say(ctx, texts_.get(ctx, "*dialog_text"));

    visit_funnel(ctx, kFunnel, "stage1_back_invited_to_visit");
    services.lock_ui_main_out(false);
    take_arrow(ctx);

    // Set before the bubble is created, and put back to left once the bubble has been closed.
    ctx.set_bubble_orientation(tutorial::BubbleOrientation::right);
    DialogRef bubble = instruct(ctx, texts_.get(ctx, "*bubble"), std::nullopt);
    if (bubble) hide_gradient(bubble->widget());
    const std::shared_ptr<host::Widget> hud = desktop_widget(ctx, kHud);
    const std::shared_ptr<host::Widget> button =
        hud ? hud->find_child(kFriendsButton, true, false) : nullptr;
    if (const std::optional<host::Rect> r = screen_rect_of(button)) {
      const host::Size arrow = arrow_size(ctx);
      // The middle of the button's left edge. For a button at (800, 100) of height 60 and an arrow
      // of 50 by 40, this is (800, 130), and the animation's other point is (750, 170).
      const host::Point from{r->x, r->y + r->h / 2};
      kit.play_custom_arrow_animation(from, {from.x - arrow.width, from.y + arrow.height},
                                      kButtonArrowAngle);
      kit.arrow_raise(&kit.get_arrow());
      set_blinking(ctx, true);
      blinking = true;
    } else {
      // Without the button there is no arrow or blinking, but the stage still goes on to wait for
      // the panel.
      layer_of(ctx).print("friends button not found!!");
    }
    // Counted from here: the panel may report its opening in the tick it
    // appears.
    EventWatch panel_shown(ctx, std::string(kPanelShown));
    fader.focus_on_widget(path_of(kHud, kFriendsButton), false, true);

    // No parent is given, so the panel is looked for on the desktop itself. Focus and bubble stay
    // until it appears.
    co_await poll_child(ctx, std::nullopt, std::string(kPanel));
    fader.reset_focus_widget();
    close_dialog(bubble);
    ctx.set_bubble_orientation(tutorial::BubbleOrientation::left);

    visit_funnel(ctx, kFunnel, "stage2_friends_panel_opened");
    hide_arrow(ctx);
    // Finding the panel widget is not enough; its end-of-show event must have come too before the
    // blinking stops and the cells are looked up.
    co_await panel_shown.wait();
    set_blinking(ctx, false);
    blinking = false;

    const std::string panel_tag(kPanel);
    co_await poll_child(ctx, panel_tag, std::string(kCell));
    co_await poll_child(ctx, panel_tag, std::string(kAvatar));
    // The panel as it stands once the avatar is there.
    const std::shared_ptr<host::Widget> panel = desktop_widget(ctx, kPanel);
    const std::shared_ptr<host::Widget> cell =
        panel ? panel->find_child(kCell, true, false) : nullptr;
    // The arrow is optional here: without a cell rectangle the step still opens and waits for the
    // bubble.
    if (const std::optional<host::Rect> r = screen_rect_of(cell)) point_arrow(ctx, top_of(*r));

    if (const std::shared_ptr<host::Widget> block =
            panel ? panel->find_child("block_touch_button", true, false) : nullptr)
      block->set("visible", Value(false));
    set_active(panel, "add_friends_button", false);
    set_active(panel, "facebook_btn", false);

    // Created before the gate admits the cell, since the tap may bring up the bubble at once.
    EventWatch bubble_shown(ctx, std::string(kBubbleShown));
    GateStep cell_gate(ctx);
    // The lock is held while focus and gate are being changed and released when both are in place;
    // the visit button step below follows the same pattern.
    services.lock_ui_main_out(true);
    cell_gate.grab_field();
    fader.focus_on_widget(path_of(kPanel, kCell), false, true);
    cell_gate.tag(kCell).action(kClick);
    // Takes away the fader's click function and its click action, so from here on the player
    // advances by tapping the focused widgets.
    fader.set_on_click(script::Function());
    fader.set_click_action(std::nullopt);
    services.lock_ui_main_out(false);

    co_await bubble_shown.wait();
    fader.reset_focus_widget();
    visit_funnel(ctx, kFunnel, "stage3_friend_on_panel_selected");

    // The button is polled for because it may not be in the panel yet when the bubble event
    // arrives.
    const std::shared_ptr<host::Widget> visit =
        co_await poll_child(ctx, panel_tag, std::string(kVisitButton));
    EventWatch visit_touched(ctx, std::string(kVisitTouched));
    services.lock_ui_main_out(true);
    fader.focus_on_widget(path_of(kPanel, kVisitButton), false, true);
    // Closed only after focus has moved to the visit button, and before the next gate is set up,
    // so the cell's gate does not stay open beside the new one.
    cell_gate.close();
    GateStep visit_gate(ctx);
    visit_gate.tag(kVisitButton).action(kClick);
    services.lock_ui_main_out(false);
    if (const std::optional<host::Rect> r = screen_rect_of(visit)) point_arrow(ctx, top_of(*r));

    co_await visit_touched.wait();
    fader.reset_focus_widget();
    hide_arrow(ctx);
    services.lock_ui_main_out(false);

    // Uses the pointer found at the beginning, which is null if the HUD had no such button.
    if (button) button->set("visible", Value(true));
    // Looked up again rather than reusing the earlier pointer, as the panel may have left the
    // desktop after the touch.
    if (const std::shared_ptr<host::Widget> live = desktop_widget(ctx, kPanel))
      live->set("disabled", Value(true));

    layer_of(ctx).host().framework().fire_quest_event("tutorial:visit_friend", 1);
    event(ctx, "buddies", "entrance", "friend");
    end_stage(ctx, CloseAll::remove_characters);
  }

 private:
  StageTexts texts_;
};

}  // namespace

void register_stage_16(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_16", "tutorial_stage_visit_friend", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage16>(sandbox); }});
}

}  // namespace moravale::stages
