/*
 * Teaches harvesting by setting up the shared drag lesson for ripe plots and running it inside one
 * coroutine. kHarvest holds what is particular to this lesson, and Stage2 supplies the frame: the
 * guide's arrival, the instruction, the target and the cleanup. The gate and the tool are opened
 * before the lesson runs and the gate is closed after it, so the order of the calls matters.
 */
#include "stages/stage_2.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "stages/camera.h"
#include "stages/drag_lesson.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kPrefix = "[tolv_tutorial_stage_2] ";
constexpr double kGoal = 3;

constexpr std::array<std::string_view, 4> kTags{
    "energy_farm_plot_base", "multi_button#icon_tool_sickle", "multi_button#sickle", "tool_bubble"};

// Filled in by a lambda called on the spot, so the fields can be set by name and the result still
// be const. kTags is constexpr and therefore ready before this runs at start-up.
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
  // Carries the prefix in its own text, unlike the lines given to the log helper in process, which
  // adds kPrefix.
  p.no_plots_line = "[tolv_tutorial_stage_2] tutor stage 2 no farm_plots in state 1";
  p.closed_waits_on_cursor = true;
  return p;
}();

constexpr StageText kTexts[] = {
    {"*dialog_new",
     "The dandelions are in bloom! Tap one of them, then drag the knife over all the plants."},
};

class Stage2 final : public tutorial::StageScript {
 public:
  explicit Stage2(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    core::Layer& layer = ctx.services().layer();
    auto log = [&layer](const std::string& line) { layer.print(std::string(kPrefix) + line); };
    log("started");
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    ctx.fader().set_hole_all();

    co_await arrive(ctx, guide_config(), camera_file(ctx, stage_camera_base(2)));
    set_fader_click_action(ctx);
    ctx.fader().set_hole_all();
    ctx.fader().grab_field();

    const std::string text = stage_text(sandbox_, "*dialog_new");
    DialogRef instruction = instruct(ctx, text);
    // Covers a run dropped while the lesson waits; on the normal path the dialog is closed by hand
    // first and this call comes second.
    const script::ScopeExit drop_dialog([&instruction] { close_dialog(instruction); });

    DragLesson lesson(ctx, kHarvest);
    lesson.open_gate_and_tool();
    // The target is worked out once, before the lesson runs, and the same number is logged and
    // handed to run.
    const double target = capped_target(ctx, kGoal, kPlotRipe);
    log("required_progress = " + script::number_to_text(target));
    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_arrow(&kit.get_arrow());

    co_await lesson.run(target);

    close_dialog(instruction);
    kit.stop_and_hide_cursor(lesson.cursor());
    kit.arrow().destroy();
    lesson.close_gate();
    // The stage does not count as ended until this wait is over, by which time its dialog, cursor
    // and arrow have been dealt with and its gate closed.
    co_await ctx.services().wait_release_capture();
  }

 private:
  // A reference, not a copy: the environment has to outlive the stage, which reads its text from
  // it after the guide has arrived.
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_2(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_2", "tutorial_stage_harvesting_dandelions", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage2>(sandbox); }});
}

}  // namespace moravale::stages
