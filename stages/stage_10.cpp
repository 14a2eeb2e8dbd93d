/*
 * Leads the player through a second board order in one coroutine, whose board steps go through one
 * shared BoardSteps object. The guide, the camera, the opening of the board, the sending of the
 * order and the quest progress are awaited in that order. The tutorial flag set before the guide
 * appears stays up until the progress has arrived, and everything is closed only after the
 * messages are released.
 */
#include "stages/stage_10.h"

#include <memory>
#include <utility>

#include "core/layer.h"
#include "stages/board_steps.h"
#include "stages/camera.h"
#include "stages/stage_module.h"
#include "tutorial/stage_script.h"
#include "tutorial/stage_services.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kPrefix = "tutorial_stage_order_board_2";
constexpr StageText kTexts[] = {
    {"*dialog", "Someone needs our help! Open the order board."},
    {"*dialog2",
     "The dodo is off with the order. Meanwhile we can do something useful, no need to wait!"},
};
constexpr std::string_view kFunnel = "tutorial_quest1010";
// The quest progress the sent order gives.
constexpr double kSentProgress = 1;

class Stage10 final : public tutorial::StageScript {
 public:
  // Only a reference is kept, so the sandbox must outlive the stage, including the time process()
  // spends suspended.
  explicit Stage10(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    layer.host().board().save_game();
    BoardSteps board(ctx, sandbox_, kStage10, kFunnel);
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    board.set_in_tutor(true);

    NpcRef guide = co_await board.show_guide();
    // The camera starts before the guide's action has been awaited, so the two may overlap; both
    // waits must end before the board step begins.
    ctx.services().play_camera_animation(camera_file(ctx, stage_camera_base(10)));
    co_await wait_action_complete(guide);
    co_await ctx.services().wait_camera_animation();

    co_await board.board_step({.invitation_key = "*dialog", .arrow_after_gate = true});
    co_await board.send_step({.pointed_funnel_step = "step2_order_send",
                              .sent_event = "orders_board:board_order_start_2"});

    board.funnel("step3_no_time_to_wait_dodo");
    co_await board.say_line("*dialog2", BoardSteps::Gray::on);
    co_await wait_progress(ctx, kSentProgress);

    board.send_complete_preset();
    destroy_arrow(ctx);
    board.set_in_tutor(false);
    co_await board.wait_messages_released();
    ctx.close_all(false);
  }

 private:
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_10(script::ModuleTable& table) {
  register_stage(table, {kStage10, kPrefix, kTexts, [](const script::Env& sandbox) {
                           return std::make_shared<Stage10>(sandbox);
                         }});
}

}  // namespace moravale::stages
