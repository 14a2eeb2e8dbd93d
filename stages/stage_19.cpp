/*
 * Runs the mailbox lesson as a single coroutine: find the mailbox, play the camera, speak, open
 * the gate, point the arrow, wait for the tap, clean up and fire the final event. The final event
 * is fired on both ways out, with and without a mailbox, because the quest counts on it. Scope
 * guards undo the layout, the instruction and the arrow if the run is dropped midway. On the
 * normal path the same cleanup is done by hand first, so those calls must bear being made twice.
 */
#include "stages/stage_19.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/field_native.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/script/scope_exit.h"
#include "host/script/value.h"
#include "host/tutorial_kit.h"
#include "stages/camera.h"
#include "stages/idioms.h"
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

constexpr std::string_view kMailbox = "mailbox";
constexpr std::string_view kTapped = "tutorial:tap_on_mailbox";
constexpr std::string_view kFinal = "tutorial:final";
constexpr std::string_view kLog = "tutorial stage 19: ";

constexpr StageText kTexts[] = {
    {"*begin",
     "Other settlers often have things to spare. The newspaper shows what they offer on their "
     "markets."},
    {"*do", "Open the mailbox to read the newspaper."},
};

class Stage19 final : public tutorial::StageScript {
 public:
  explicit Stage19(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    host::Host& host = layer_of(ctx).host();
    const std::shared_ptr<host::FieldObject> mailbox =
        host.field_native().find_interactive_object(kMailbox);
    // Leaves before the camera and the speech; without the event here the quest would wait for a
    // tap that cannot come.
    if (!mailbox) {
      layer_of(ctx).print(std::string(kLog) + "no mailbox on the field");
      host.framework().fire_quest_event(kFinal, 1);
      co_return;
    }
    co_await run_camera(ctx, "mora_camera_stage_19");
    co_await say(ctx, texts_.get(ctx, "*begin"));

    // Dialogs after this stage, or after a reset that drops it, are laid
    // out from the left again.
    const script::ScopeExit back_left(
        [&ctx] { ctx.set_bubble_orientation(BubbleOrientation::left); });
    // Has to precede instruct, so that the instruction is laid out centred.
    ctx.set_bubble_orientation(BubbleOrientation::center);
    DialogRef instruction = instruct(ctx, texts_.get(ctx, "*do"), std::nullopt);
    // Declared after the instruction it refers to, so it runs while that variable still exists.
    const script::ScopeExit drop_instruction([&instruction] { close_dialog(instruction); });

    // Left open when the stage ends; the next stage's start resets it.
    ctx.fader().grab_field();
    // Opened after the speech has been tapped away, which is why a tap on the mailbox during the
    // speech is refused.
    ctx.allowed_actions()->set("action_enter_house", Value(true));
    ctx.allowed_interactive()->set(kMailbox, Value(true));
    ctx.allowed_tags()->set(kMailbox, Value(true));

    tutorial::Arrow& arrow = take_arrow(ctx);
    // A reset that drops the run takes the arrow along.
    const script::ScopeExit drop_arrow([&ctx] { destroy_arrow(ctx); });
    const std::optional<host::Rect> rect =
        host.tutorial_kit().get_screen_rect(Value(script::ObjectRef(mailbox)), std::nullopt);
    if (rect) {
      ctx.utils().animate_arrow_pointing(&arrow, above_top_of(*rect));
    } else {
      layer_of(ctx).print(std::string(kLog) +
                          "the mailbox has no screen rect, nothing to point at");
    }

    // Waited for with or without an arrow: a missing rect costs the player the pointer, not the
    // lesson.
    co_await ctx.wait_single_event(std::string(kTapped));
    // Everything on screen is taken down before the final event, so what that event sets off does
    // not meet a leftover arrow or instruction.
    hide_arrow(ctx);
    destroy_arrow(ctx);
    if (instruction) instruction->hide();
    close_dialog(instruction);
    ctx.set_bubble_orientation(BubbleOrientation::left);
    host.framework().fire_quest_event(kFinal, 1);
  }

 private:
  StageTexts texts_;
};

}  // namespace

host::Point above_top_of(const host::Rect& rect) {
  // Here y grows upwards, so the top edge is at y + h. For {400, 300, 60, 80} the point is 400 +
  // 30 = 430 and 300 + 88 = 388.
  return {rect.x + rect.w / 2, rect.y + rect.h * 1.1};
}

void register_stage_19(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_19", "tutorial_stage_mailbox", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage19>(sandbox); }});
}

}  // namespace moravale::stages
