/*
 * Shows the guide's farewell and reports the end of the tutorial. The camera move is awaited, the
 * line goes up, and the quest event, the funnel step and the milestone are sent at once; waiting
 * for the tap comes last and affects nothing but the dialog.
 */
#include "stages/stage_65.h"

#include <memory>
#include <string_view>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/script/scope_exit.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/stage_script.h"

namespace moravale::stages {
namespace {

constexpr StageText kTexts[] = {
    {"*final", "You know the basics now. The rest of this land is yours to discover!"},
};
// The last step of the mill stage's funnel.
constexpr std::string_view kFunnel = "tutorial_quest1012";

class Stage65 final : public tutorial::StageScript {
 public:
  explicit Stage65(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    // The camera base is asked for with 12 and 2, not with this stage's own number.
    co_await run_camera(ctx, stage_camera_base(12, 2));
    DialogRef dialog =
        ctx.show_system_dialog(texts_.get(ctx, "*final"), kGuidePortrait, true, true);
    // Sent while the line is up: a player who leaves without tapping has
    // ended the tutorial all the same.
    layer_of(ctx).host().framework().fire_quest_event("tutorial:final", 1);
    funnel(ctx, kFunnel, "step7_free_game");
    milestone(ctx, "tutorial_ended");
    // Placed after the reports, so they go out even when no dialog could be shown.
    if (!dialog) co_return;
    // Covers a coroutine dropped while it waits for the tap.
    const script::ScopeExit drop_dialog([&dialog] { close_dialog(dialog); });
    co_await dialog->wait_for_click();
    close_dialog(dialog);
  }

 private:
  StageTexts texts_;
};

}  // namespace

void register_stage_65(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_65", "tutorial_stage_final", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage65>(sandbox); }});
}

}  // namespace moravale::stages
