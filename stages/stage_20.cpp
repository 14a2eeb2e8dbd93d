/*
 * Plays the reward pickup of a board order as one coroutine and registers it in the module table
 * with its text and a factory. The guide's entrance is awaited before the arrow is taken,
 * BoardSteps then leads the pickup, and the order start event and the completion preset go out
 * once it returns. Arrow, cursor and fader are cleared after the message wait, so until then they
 * stay as collect_step left them.
 */
#include "stages/stage_20.h"

#include <memory>
#include <utility>

#include "stages/board_steps.h"
#include "stages/camera.h"
#include "stages/stage_module.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kPrefix = "tutorial_stage_order_board_4";
constexpr StageText kTexts[] = {
    {"*dialog", "The dodo is back with the rewards! Tap it, and push harder if it holds on."},
};
constexpr std::string_view kFunnel = "tutorial_quest1020";

class Stage20 final : public tutorial::StageScript {
 public:
  explicit Stage20(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    BoardSteps board(ctx, sandbox_, kStage20, kFunnel);
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    NpcRef guide = co_await board.show_guide();
    co_await wait_action_complete(guide);
    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_cursor(kit.get_cursor());
    take_arrow(ctx);
    // Started without a wait, so collect_step begins while the camera may still be moving.
    ctx.services().play_camera_animation(camera_file(ctx, stage_camera_base(20)));

    co_await board.collect_step({.wait_model_ready = true,
                                 .pointing_line_key = "*dialog",
                                 .pointing_line_gray = true,
                                 .hide_cursor = true});
    board.fire("orders_board:board_order_start_4");
    board.send_complete_preset();
    board.funnel("step1_order_reward");
    co_await board.wait_messages_released();

    destroy_arrow(ctx);
    kit.destroy_cursor();
    ctx.fader().deactivate();
    ctx.fader().set_hole_all();
    board.funnel("step2_level_4");
  }

 private:
  // Held by reference, so the environment has to outlive the stage.
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_20(script::ModuleTable& table) {
  register_stage(table, {kStage20, kPrefix, kTexts, [](const script::Env& sandbox) {
                           return std::make_shared<Stage20>(sandbox);
                         }});
}

}  // namespace moravale::stages
