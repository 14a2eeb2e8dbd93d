/*
 * Runs the camomile planting lesson: the guide arrives, an instruction stays up while DragLesson
 * takes the player through the drags, and a final dialog closes the part. The lesson's behaviour
 * comes from the constant parameter set, while process() arranges what surrounds it. Gate, cursor,
 * arrow and instruction are all cleared, and the pointer capture released, before the final dialog
 * opens.
 */
#include "stages/stage_15.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/drag_lesson.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/kit_npc.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

// Not given to the lesson directly: it passes through capped_target together with the empty plot
// state.
constexpr double kGoal = 3;
constexpr std::string_view kFunnel = "tutorial_quest1015";

constexpr std::array<std::string_view, 2> kTags{"energy_farm_plot_base",
                                                "multi_button#camomile_seed"};

// Built by a lambda called on the spot, so the fields can be set by name and the result still be
// const.
const DragLessonParams kCamomile = [] {
  DragLessonParams p;
  p.plot_state = kPlotEmpty;
  p.action = "action_put";
  p.tags = kTags;
  p.fan_texture = "camomile_seed_icon";
  p.bubble_tag = "ui_seeding_bubble";
  p.drag_time = 1.0;
  p.no_plots = NoPlots::point_nowhere;
  return p;
}();

constexpr StageText kTexts[] = {
    {"*begin_camomilies_new", "A varied diet keeps one healthy. Drag camomile onto a plot."},
};

class Stage15 final : public tutorial::StageScript {
 public:
  explicit Stage15(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    ctx.fader().set_hole_all();
    // The camera follows the guide, whose walk the stage waits out.
    const std::shared_ptr<tutorial::ScriptedNpc> npc =
        co_await ctx.show_npc(guide_config(), false, true, false);
    // A missing guide is only logged; the lesson goes on without it.
    if (!npc) layer_of(ctx).print("tutorial: the guide did not come");
    set_fader_click_action(ctx);
    co_await run_camera(ctx, stage_camera_base(15));

    funnel(ctx, kFunnel, "step1_propose_put_camomile");
    const std::string text = stage_text(sandbox_, "*begin_camomilies_new");
    DialogRef instruction = instruct(ctx, text);
    // Covers a run that ends during the drags. It captures the reference variable itself, which is
    // declared earlier and so still exists when the guard fires. On the normal path the
    // instruction has already been closed further down, and close_dialog is called a second time.
    const script::ScopeExit drop_dialog([&instruction] { close_dialog(instruction); });

    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_arrow(&kit.get_arrow());
    DragLesson lesson(ctx, kCamomile);
    ctx.fader().grab_field();
    lesson.open_gate_and_tool();
    // Suspends here until the lesson is done; the step2 key must stay below it, as it reports the
    // planting as finished.
    co_await lesson.run(capped_target(ctx, kGoal, kPlotEmpty));

    ctx.fader().block_all(false);
    funnel(ctx, kFunnel, "step2_all_camomile_put");
    kit.stop_and_hide_cursor(lesson.cursor());
    kit.arrow().destroy();
    lesson.close_gate();
    close_dialog(instruction);
    // Keeps the final dialog from opening while the capture from the last drag is still held.
    co_await ctx.services().wait_release_capture();

    co_await final_dialog(ctx, 1, "crops",
                          {.after_pause = [&ctx] { funnel(ctx, kFunnel, "step3_crop_diagram"); },
                           .before_unpause = {}});
    co_await ctx.services().wait_release_capture();
    // Sent only after the dialog has finished and the capture has been released, so it marks the
    // real end of the part.
    event(ctx, "window", "end", "crops");
  }

 private:
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_15(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_15", "tutorial_stage_plant_camomile_seed", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage15>(sandbox); }});
}

}  // namespace moravale::stages
