/*
 * Teaches sowing by dragging, and works out how many plots the lesson can ask for. The coroutine
 * fixes its target first, lets the guide arrive and speak, then hands the instruction bubble to a
 * DragLesson set up by kSow and waits for it. Afterwards the block is lifted and the gate and
 * bubble are closed before the wait for the capture to be released.
 */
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
#include "stages/analytics.h"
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
  // Written apart from kGoal, so a change to one six does not reach the other.
  p.complete_count = 6;
  p.logs_crop_point = true;
  return p;
}();

constexpr StageText kTexts[] = {
    {"*begin_new", "Plant one dandelion and you will harvest two!"},
    {"*do_new", "Tap an empty plot, drag a dandelion onto it and on over all the remaining plots."},
};

class Stage3 final : public tutorial::StageScript {
 public:
  explicit Stage3(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    // Read before the first suspension and kept, so plots or seeds that change during the guide's
    // speech do not move the target.
    const double target = get_need_progress(ctx, kGoal);
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    ctx.fader().set_hole_all();

    co_await arrive(ctx, guide_config(), camera_file(ctx, stage_camera_base(3)));
    set_fader_click_action(ctx);

    funnel(ctx, kFunnel, "step1_one_makes_two");
    const std::string begin = stage_text(sandbox_, "*begin_new");
    co_await say(ctx, begin);

    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_arrow(&kit.get_arrow());
    DragLesson lesson(ctx, kSow);
    const std::string instruction_text = stage_text(sandbox_, "*do_new");
    DialogRef bubble = instruct(ctx, instruction_text);
    // Closes the bubble if the coroutine is dropped or throws during the lesson; it is declared
    // after the bubble it refers to, so it runs while that still exists.
    const script::ScopeExit drop_dialog([&bubble] { close_dialog(bubble); });
    lesson.set_instruction(bubble, instruction_text);

    ctx.fader().grab_field();
    lesson.open_gate_and_tool();
    co_await lesson.run(target);

    ctx.fader().block_all(false);
    kit.stop_and_hide_cursor(lesson.cursor());
    kit.arrow().destroy();
    lesson.close_gate();
    close_dialog(bubble);
    co_await ctx.services().wait_release_capture();
  }

 private:
  const script::Env& sandbox_;
};

}  // namespace

// With a goal of 6, progress 2, three empty plots and one seed, the plots give 3 + 2 = 5 and the
// seed then gives 1 + 2 = 3. Progress is added because the target counts from the quest's start,
// not from now.
double get_need_progress(tutorial::Ctx& ctx, double goal) {
  const double progress = ctx.get_tutorial_quest_progress();
  double target = goal;
  const double empty = plots_in_state(ctx, kPlotEmpty);
  if (empty < target) target = empty + progress;
  // A missing silo count is taken as zero seeds, which sets the target to the progress already
  // made.
  const double seeds =
      ctx.services().layer().host().market_services().storage().get_silo_item_count(kSeed).value_or(
          0);
  if (seeds < target) target = seeds + progress;
  return target;
}

void register_stage_3(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_3", "tutorial_stage_seeding_dandelion", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage3>(sandbox); }});
}

}  // namespace moravale::stages
