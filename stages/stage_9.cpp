/*
 * Runs the coconut lesson as one coroutine. It opens the stage, gates input to picking, then
 * repeats a round until the quest progress reaches a target fixed beforehand: find a bubble icon,
 * point the arrow at it, wait for a bubble to be removed. Afterwards it sends the funnel step,
 * closes the gate, ends the tutorial and lifts the pause.
 */
#include "stages/stage_9.h"

#include <algorithm>
#include <memory>

#include "core/layer.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "stages/palms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;
namespace state = host::kel_object_state;

constexpr std::string_view kQuestKey = "tutorial_quest1009";
constexpr std::string_view kCoconutIcon = "coconut_icon";
constexpr std::string_view kBubbleRemoved = "tutorial:product_bubble_removed";
constexpr std::string_view kCoconutEvent = "coconut:tutorial";
constexpr std::string_view kYardObject = "in_yard_object";
constexpr double kPalmsToPick = 3;

// Null while there is no desktop or no such child on it, so the caller has to poll.
std::shared_ptr<host::Widget> coconut_icon(core::Layer& layer) {
  const std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
  return desktop ? desktop->find_child(kCoconutIcon) : nullptr;
}

class Stage9 final : public tutorial::StageScript {
 public:
  script::Task<> process(tutorial::Ctx& ctx) override {
    core::Layer& layer = ctx.services().layer();
    tutorial::Kit& kit = ctx.utils();
    // Stage 8's camera path serves this stage too.
    co_await open_palm_stage(ctx, true, 8);
    layer.host().palm_stages().close_tools_gui();
    tutorial::Arrow& arrow = kit.get_arrow();
    kit.stop_and_hide_arrow(&arrow);

    GateStep gate(ctx);
    gate.action("action_pick").tag(kYardObject).tag(kReadyBubbleTag);

    // Fewer ripe palms lower the goal, and earlier progress counts towards it: with 1 picked and 1
    // ripe it is min(3, 1 + 1) = 2, so one more pick ends the loop; with 0 and 0 the loop is
    // skipped.
    const double target =
        std::min(kPalmsToPick, palm_count(layer, state::animal_state_product_ready) +
                                   ctx.get_tutorial_quest_progress());
    while (ctx.get_tutorial_quest_progress() < target) {
      kit.stop_and_hide_arrow(&arrow);
      co_await ctx.services().wait_camera_animation();
      kit.arrow_raise(&arrow);
      std::shared_ptr<host::Widget> icon = coconut_icon(layer);
      // The icon may not be up yet, so it is looked for again at every tick. Progress is tested
      // too, or a pick that reaches the target meanwhile could leave the stage waiting here.
      while (!icon && ctx.get_tutorial_quest_progress() < target) {
        co_await script::next_tick();
        icon = coconut_icon(layer);
      }
      // Still null only if the progress reached the target during the wait.
      if (!icon) break;
      ctx.fader().focus_on_widgets_with_tag(kReadyBubbleTag);
      const std::optional<host::Rect> r = host::rect_of(icon->get("screen_rect"));
      kit.animate_arrow_pointing(&arrow, r ? r->center() : host::Point{});
      co_await ctx.wait_single_event(std::string(kBubbleRemoved));
    }

    funnel(ctx, kQuestKey, "step1_pick_coconuts");
    // Hidden, not destroyed: the next block takes the arrow over.
    kit.stop_and_hide_arrow(&arrow);
    gate.close();

    host::Framework& framework = layer.host().framework();
    framework.fire_quest_event(kCoconutEvent, 1);
    co_await ctx.services().wait_release_capture();
    tutorial_end(ctx, "palm_tree");
    framework.fire_quest_event(kCoconutEvent, 1);

    ctx.unset_pause();
    ctx.close_all(false);
  }
};

}  // namespace

void register_stage_9(script::ModuleTable& table) {
  register_stage(table,
                 {kStage9Module, "tutorial_stage_harvesting_coconut", {}, [](const script::Env&) {
                    return std::make_shared<Stage9>();
                  }});
}

}  // namespace moravale::stages
