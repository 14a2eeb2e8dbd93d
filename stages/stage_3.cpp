#include "stages/stage_3.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/market.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "stages/drag_lesson.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr double kGoal = 6;
constexpr std::string_view kFunnel = "tutorial_quest1003";
constexpr std::string_view kSeed = "dandelion_seed";

constexpr std::array<std::string_view, 3> kTags{"energy_farm_plot_base",
                                                 "multi_button#dandelion_seed", "tool_bubble"};

const DragLessonParams kSow = [] {
  DragLessonParams p;
  p.plot_state = kPlotEmpty;
  p.action = "action_put";
  p.tags = kTags;
  p.fan_texture = "dandelion_seed_icon";
  p.bubble_tag = "ui_seeding_bubble";
  p.funnel_gate = FunnelGate::while_instruction;
  p.funnel_key = kFunnel;
  p.open_step = "step3_put_dandelions";
  p.closed_step = "step2_click_on_plot";
  p.no_plots = NoPlots::complete_quest;
  p.complete_event = "farm_plot:put";
  p.complete_count = 6;
  p.logs_crop_point = true;
  return p;
}();

class Stage3 final : public tutorial::StageScript {
 public:
  explicit Stage3(script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    const double target = get_need_progress(ctx, kGoal);
    register_fader_click(ctx);
    ctx.fader().activate(false);
    ctx.fader().set_hole_all();

    co_await guide_arrives(ctx, camera_file(ctx, "mora_camera_new_stage_3"));
    ctx.fader().set_click_action(std::string(ui::kFaderClick));

    send_funnel(ctx, kFunnel, "step1_one_makes_two");
    co_await speak(ctx, stage_text(sandbox_, "*begin_new"));

    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_arrow(&kit.get_arrow());
    DragLesson lesson(ctx, kSow);
    const std::string instruction_text = stage_text(sandbox_, "*do_new");
    std::shared_ptr<services::SystemDialog> bubble =
        ctx.show_system_dialog(instruction_text, kGuidePortrait, false, false);
    const script::ScopeExit drop_dialog([&bubble] {
      if (bubble) bubble->destroy();
    });
    lesson.set_instruction(bubble, instruction_text);

    ctx.fader().grab_field();
    lesson.open_gate_and_tool();
    co_await lesson.run(target);

    ctx.fader().block_all(false);
    kit.stop_and_hide_cursor(lesson.cursor());
    kit.arrow().destroy();
    lesson.close_gate();
    if (bubble) bubble->destroy();
    co_await ctx.services().wait_release_capture();
  }

 private:
  script::Env& sandbox_;
};

}  // namespace

double get_need_progress(tutorial::Ctx& ctx, double goal) {
  const double progress = ctx.get_tutorial_quest_progress();
  double target = goal;
  const double empty = plots_in_state(ctx, kPlotEmpty);
  if (empty < target) target = empty + progress;
  const double seeds = ctx.services().layer().host().market_services().storage().get_silo_item_count(
                           kSeed)
                           .value_or(0);
  if (seeds < target) target = seeds + progress;
  return target;
}

script::Value load_stage_3(script::ModuleLoad& load) {
  load.env.set("texts_prefix", script::Value("tutorial_stage_seeding_dandelion"));
  load.env.set("texts", script::Value(make_texts({
                            {"*begin_new", "Plant one dandelion and you will harvest two!"},
                            {"*do_new",
                             "Tap an empty plot, drag a dandelion onto it and on over all the "
                             "remaining plots."},
                        })));
  tutorial::install_stage_process(load.env, std::make_shared<Stage3>(load.env));
  return script::Value();
}

}  // namespace moravale::stages
