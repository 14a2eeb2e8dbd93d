#include "stages/stage_2.h"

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
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kPrefix = "[tolv_tutorial_stage_2] ";
constexpr double kGoal = 3;

constexpr std::array<std::string_view, 4> kTags{"energy_farm_plot_base",
                                                 "multi_button#icon_tool_sickle",
                                                 "multi_button#sickle", "tool_bubble"};

const DragLessonParams kHarvest = [] {
  DragLessonParams p;
  p.plot_state = kPlotRipe;
  p.action = "action_pick";
  p.tags = kTags;
  p.fan_texture = "sickle_icon";
  p.bubble_tag = "ui_harvesting_bubble";
  p.funnel_gate = FunnelGate::always;
  p.funnel_key = "tutorial_quest1002";
  p.open_step = "step4_pick_dandelions";
  p.closed_step = "step3_click_dandelion";
  p.no_plots = NoPlots::log_and_end;
  p.no_plots_line = "[tolv_tutorial_stage_2] tutor stage 2 no farm_plots in state 1";
  p.closed_waits_on_cursor = true;
  return p;
}();

class Stage2 final : public tutorial::StageScript {
 public:
  explicit Stage2(script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    core::Layer& layer = ctx.services().layer();
    auto log = [&layer](const std::string& line) { layer.print(std::string(kPrefix) + line); };
    log("started");
    register_fader_click(ctx);
    ctx.fader().activate(false);
    ctx.fader().set_hole_all();

    co_await guide_arrives(ctx, camera_file(ctx, "mora_camera_new_stage_2"));
    ctx.fader().set_click_action(std::string(ui::kFaderClick));
    ctx.fader().set_hole_all();
    ctx.fader().grab_field();

    std::shared_ptr<services::SystemDialog> instruction =
        ctx.show_system_dialog(stage_text(sandbox_, "*dialog_new"), kGuidePortrait, false, false);
    const script::ScopeExit drop_dialog([&instruction] {
      if (instruction) instruction->destroy();
    });

    DragLesson lesson(ctx, kHarvest);
    lesson.open_gate_and_tool();
    const double target = capped_target(ctx, kGoal, kPlotRipe);
    log("required_progress = " + script::number_to_text(target));
    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_arrow(&kit.get_arrow());

    co_await lesson.run(target);

    if (instruction) instruction->destroy();
    kit.stop_and_hide_cursor(lesson.cursor());
    kit.arrow().destroy();
    lesson.close_gate();
    co_await ctx.services().wait_release_capture();
  }

 private:
  script::Env& sandbox_;
};

}  // namespace

script::Value load_stage_2(script::ModuleLoad& load) {
  load.env.set("texts_prefix", script::Value("tutorial_stage_harvesting_dandelions"));
  load.env.set("texts", script::Value(make_texts({
                            {"*dialog_new",
                             "The dandelions are in bloom! Tap one of them, then drag the knife "
                             "over all the plants."},
                        })));
  tutorial::install_stage_process(load.env, std::make_shared<Stage2>(load.env));
  return script::Value();
}

}  // namespace moravale::stages
