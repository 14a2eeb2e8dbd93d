#include "stages/stage_boatman.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/boatman.h"
#include "core/services/system_dialog.h"
#include "host/field_native.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/script/scope_exit.h"
#include "host/script/value.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_19.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;
using tutorial::BubbleOrientation;

constexpr std::string_view kBoatman = "boatman";
constexpr std::string_view kFinal = "boatman:final";
constexpr std::string_view kSearchDialog = "ui_boatman_search_dialog";
// `cur_state`: 0 while he is not at his berth, 1 ready for the free search.
constexpr int kNotThere = 0;
constexpr int kReadyToGo = 1;

constexpr StageText kTexts[] = {
    {"*hire_dialog",
     "The wolf works for free today! He finds any product on other players' markets."},
    {"*do_tap", "His nose finds anything. Tap the wolf!"},
    {"*search_dialog", "Choose any product: the wolf brings it at a good price."},
};

void hide_and_close(DialogRef& dialog) {
  if (dialog) dialog->hide();
  close_dialog(dialog);
}

class StageBoatman final : public tutorial::StageScript {
 public:
  explicit StageBoatman(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    while (!layer.host().field_native().find_interactive_object(kBoatman))
      co_await script::next_tick();
    const std::shared_ptr<services::Boatman> boatman =
        layer.has_game() ? layer.game().npc_boatman : nullptr;
    if (!boatman) {
      // Without his logic the lesson cannot happen; its quest would start
      // the stage again at every tick, so it is completed as the other
      // stages complete theirs when the field lacks what they teach.
      layer.print("tutorial no npc_boatman logic");
      layer.host().framework().fire_quest_event(kFinal, 1);
      co_return;
    }
    co_await run_camera(ctx, "mora_camera_stage_boatman_1");
    while (boatman->cur_state() <= kNotThere) co_await script::next_tick();
    if (boatman->cur_state() == kReadyToGo)
      co_await say(ctx, texts_.get(ctx, "*hire_dialog"), std::string("boatman_1"));

    // Left open when the stage ends: the end of the run resets it.
    ctx.fader().grab_field();
    ctx.allowed_tags()->set(kBoatman, Value(true));
    ctx.allowed_interactive()->set(kBoatman, Value(true));
    ctx.allowed_npc()->set(kBoatman, Value(true));
    ctx.allowed_actions()->set("action_enter_house", Value(true));

    tutorial::Arrow& arrow = take_arrow(ctx);
    // A reset that drops the run takes the arrow along.
    const script::ScopeExit drop_arrow([&ctx] { destroy_arrow(ctx); });
    if (const std::optional<host::Rect> rect = boatman->object_screen_rect()) {
      ctx.utils().animate_arrow_pointing(&arrow, above_top_of(*rect));
    } else {
      layer.print("tutorial boatman: no screen rect of the boatman, nothing to point at");
    }

    const script::ScopeExit back_left(
        [&ctx] { ctx.set_bubble_orientation(BubbleOrientation::left); });
    ctx.set_bubble_orientation(BubbleOrientation::center);
    DialogRef instruction = instruct(ctx, texts_.get(ctx, "*do_tap"), std::nullopt);
    const script::ScopeExit drop_instruction([&instruction] { close_dialog(instruction); });

    // His own tap handler fires it on every tap; in the tutorial it opens
    // no search dialog by itself.
    co_await ctx.wait_single_event("boatman:clicked");
    hide_arrow(ctx);
    hide_and_close(instruction);
    destroy_arrow(ctx);

    if (boatman->cur_state() == kReadyToGo) {
      instruction = instruct(ctx, texts_.get(ctx, "*search_dialog"), std::nullopt);
      boatman->show_search_dialog(true);
      guard_dialog(ctx, kSearchDialog);
      // The fader goes down so the dialog's own widgets take taps.
      ctx.set_pause();
      // Fired by a search started and by the dialog's close button alike.
      co_await ctx.wait_single_event("npc_boatman:search_product");
    }
    hide_and_close(instruction);
    ctx.set_bubble_orientation(BubbleOrientation::left);
    layer.host().framework().fire_quest_event(kFinal, 1);
  }

 private:
  StageTexts texts_;
};

}  // namespace

void register_stage_boatman(script::ModuleTable& table) {
  register_stage(
      table, {"mora_tutorial_new_boatman", "tutorial_boatman", kTexts,
              [](const script::Env& sandbox) { return std::make_shared<StageBoatman>(sandbox); }});
}

}  // namespace moravale::stages
