#include "stages/stage_15.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "stages/drag_lesson.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/kit_npc.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr double kGoal = 3;
constexpr std::string_view kFunnel = "tutorial_quest1015";

constexpr std::array<std::string_view, 2> kTags{"energy_farm_plot_base",
                                                 "multi_button#camomile_seed"};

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

class Stage15 final : public tutorial::StageScript {
 public:
  explicit Stage15(script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    register_fader_click(ctx);
    ctx.fader().activate(false);
    ctx.fader().set_hole_all();
    // The camera follows the guide, whose walk the stage waits out.
    const std::shared_ptr<tutorial::ScriptedNpc> npc =
        co_await ctx.show_npc(guide_config(), false, true, false);
    if (!npc) ctx.services().layer().print("tutorial: the guide did not come");
    ctx.fader().set_click_action(std::string(ui::kFaderClick));
    ctx.services().play_camera_animation(camera_file(ctx, "mora_camera_new_stage_15"));
    co_await ctx.services().wait_camera_animation();

    send_funnel(ctx, kFunnel, "step1_propose_put_camomile");
    std::shared_ptr<services::SystemDialog> instruction = ctx.show_system_dialog(
        stage_text(sandbox_, "*begin_camomilies_new"), kGuidePortrait, false, false);
    const script::ScopeExit drop_dialog([&instruction] {
      if (instruction) instruction->destroy();
    });

    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_arrow(&kit.get_arrow());
    DragLesson lesson(ctx, kCamomile);
    ctx.fader().grab_field();
    lesson.open_gate_and_tool();
    co_await lesson.run(capped_target(ctx, kGoal, kPlotEmpty));

    ctx.fader().block_all(false);
    send_funnel(ctx, kFunnel, "step2_all_camomile_put");
    kit.stop_and_hide_cursor(lesson.cursor());
    kit.arrow().destroy();
    lesson.close_gate();
    if (instruction) instruction->destroy();
    co_await ctx.services().wait_release_capture();

    send_funnel(ctx, kFunnel, "step3_crop_diagram");
    co_await final_dialog(ctx, "crops", 1);
    co_await ctx.services().wait_release_capture();
    send_window_end(ctx, "crops");
  }

 private:
  script::Env& sandbox_;
};

}  // namespace

script::Value load_stage_15(script::ModuleLoad& load) {
  load.env.set("texts_prefix", script::Value("tutorial_stage_plant_camomile_seed"));
  load.env.set("texts", script::Value(make_texts({
                            {"*begin_camomilies_new",
                             "A varied diet keeps one healthy. Drag camomile onto a plot."},
                        })));
  tutorial::install_stage_process(load.env, std::make_shared<Stage15>(load.env));
  return script::Value();
}

}  // namespace moravale::stages
