/*
 * Takes the player through a whole board order, from the guide's invitation to the level-up, as
 * one coroutine over BoardSteps. The in-tutor flag is raised before the first wait and lowered
 * near the end, so the board steps run with it set. After the reward is collected, the start event
 * and the completion preset go out, and the messages are waited for before the level check is
 * forced.
 */
#include "stages/stage_5.h"

#include <memory>
#include <utility>

#include "core/layer.h"
#include "stages/board_steps.h"
#include "stages/camera.h"
#include "stages/stage_module.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kPrefix = "tutorial_stage_order_board_1";
constexpr StageText kTexts[] = {
    {"*dialog_new",
     "This is the order board. Helping others pays a reward in shells! Let's help with "
     "dandelions first."},
    {"*dialog_dodo",
     "Dodos deliver the goods. Sometimes you have to wait a little until one comes back."},
    {"*bubble_dodo", "The reward has arrived! Tap the dodo to pick it up."},
};
constexpr std::string_view kFunnel = "tutorial_quest1005";
constexpr std::string_view kLevelChecker = "m_next_level_checker";

class Stage5 final : public tutorial::StageScript {
 public:
  explicit Stage5(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    BoardSteps board(ctx, sandbox_, kStage5, kFunnel);
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    board.set_in_tutor(true);
    take_arrow(ctx);
    co_await run_camera(ctx, stage_camera_base(5));

    // A run that starts with the reward already waiting skips the invitation and the sending and
    // goes straight to the pickup; otherwise a second order would be asked for.
    if (!board.reward_waiting()) {
      co_await board.board_step({.invitation_key = "*dialog_new", .show_guide = true});
      co_await board.send_step({.pointed_funnel_step = "step2_order_send"});
    }
    co_await board.collect_step({
        .opening_funnel_step = "step3_dodo_runs_out",
        .early_line_key = "*dialog_dodo",
        .early_line_tapped = true,
        .gate_before_delivery_wait = true,
        .wait_delivery_time = true,
        .pointing_line_key = "*bubble_dodo",
        .pointing_funnel_step = "step4_order_reward",
    });
    board.fire("orders_board:board_order_start_1");
    board.send_complete_preset();
    co_await board.wait_messages_released();

    destroy_arrow(ctx);
    board.funnel("step5_level_2");
    // Forced by name after the message wait, while the in-tutor flag is still up and before the
    // fader is deactivated.
    layer_of(ctx).host().framework().message_queue().force_execute_queue_item_by_name(
        kLevelChecker);
    board.set_in_tutor(false);
    ctx.fader().deactivate();
    ctx.fader().set_hole_all();
  }

 private:
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_5(script::ModuleTable& table) {
  register_stage(table, {kStage5, kPrefix, kTexts, [](const script::Env& sandbox) {
                           return std::make_shared<Stage5>(sandbox);
                         }});
}

}  // namespace moravale::stages
