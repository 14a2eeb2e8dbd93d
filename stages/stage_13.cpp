/*
 * Runs one scripted board lesson as a single coroutine, with BoardSteps doing the work on the
 * board and the free helpers driving the fader, arrow and camera. The reward and send steps run
 * only while slot 0 still holds the lesson's preset. The rest of the sequence runs either way, so
 * a rerun after the order has gone still reaches the final dialog. The in-tutor flag set early on
 * is cleared after that dialog.
 */
#include "stages/stage_13.h"

#include <memory>
#include <utility>

#include "stages/analytics.h"
#include "stages/board_steps.h"
#include "stages/camera.h"
#include "stages/stage_module.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kPrefix = "tutorial_stage_order_board_3";
constexpr StageText kTexts[] = {
    {"*dialog", "The dodo is back with the reward! Tap it, and tap harder if it holds on."},
    {"*dialog1", "We have grown so many coconuts! They can be exchanged for shells."},
};
constexpr std::string_view kFunnel = "tutorial_quest1013";
// The preset order the lesson sends from slot 0.
constexpr double kLessonPreset = 2;
constexpr double kFinalPart = 2;

class Stage13 final : public tutorial::StageScript {
 public:
  explicit Stage13(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    BoardSteps board(ctx, sandbox_, kStage13, kFunnel);
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    NpcRef guide = co_await board.show_guide();
    co_await wait_action_complete(guide);
    board.set_in_tutor(true);
    take_arrow(ctx);
    co_await run_camera(ctx, stage_camera_base(13));

    // With any other preset in the slot, both steps and their funnel keys are skipped, and control
    // goes straight to the board event below.
    if (board.slot_preset() == kLessonPreset) {
      // The reward comes first and is optional: with none waiting, the send step follows at once
      // and step1_order_reward is not reported.
      if (board.reward_waiting()) {
        co_await board.collect_step(
            {.opening_funnel_step = "step1_order_reward", .early_line_key = "*dialog"});
      }
      co_await board.send_step({.opening_line_key = "*dialog1",
                                .opening_funnel_step = "step2_someone_needs_coconuts",
                                .marked_funnel_step = "step3_order_send",
                                .unpause = false});
    }
    board.fire("orders_board:board_order_start_3");
    co_await final_dialog(
        ctx, kFinalPart, "palm_tree",
        {.after_pause = {}, .before_unpause = [&ctx] { tutorial_end(ctx, "palm_tree"); }});

    board.send_complete_preset();
    board.set_in_tutor(false);
    co_await board.wait_messages_released();
    destroy_arrow(ctx);
    ctx.fader().deactivate();
    ctx.fader().set_hole_all();
    board.funnel("step4_production_diagram");
  }

 private:
  // Held by reference, so the environment must outlive the stage object.
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_13(script::ModuleTable& table) {
  register_stage(table, {kStage13, kPrefix, kTexts, [](const script::Env& sandbox) {
                           return std::make_shared<Stage13>(sandbox);
                         }});
}

}  // namespace moravale::stages
