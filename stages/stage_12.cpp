/*
 * Takes the mill from whatever state it is found in to a finished production and the closing
 * dialog. A mill still under construction is completed first, then the factory is looked up again
 * and handed to the shared Production helper, which runs the guided steps. The quest event follows
 * the release of the capture, and the feature's end is reported from inside the final dialog. If
 * no mill is found, the coroutine ends early.
 */
#include "stages/stage_12.h"

#include <memory>
#include <string>

#include "core/layer.h"
#include "host/framework.h"
#include "host/host.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/production.h"
#include "stages/stage_module.h"
#include "tutorial/guided_routines.h"
#include "tutorial/stage_services.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kSite = "coconut_mill_buildsite";
constexpr std::string_view kFeature = "factory";
constexpr double kFinalDialogPart = 3;

// `*bubble` and `*build` are the texts of the construction this stage
// finishes when the mill is still a building site: without them both of its
// instruction dialogs would be empty.
constexpr StageText kTexts[] = {
    {"*bubble_start_new",
     "Coconut shells are the best use of our coconuts! Tap the mill and drag the shells into an "
     "empty slot."},
    {"*bubble_force_new", "Good things come to those who hurry. Speed it up!"},
    {"*bubble", "The mill is still being built. Speed the building up!"},
    {"*build", "The mill is ready! Tap it to open it."},
};

class MillProductionStage final : public tutorial::StageScript {
 public:
  explicit MillProductionStage(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    Production production(layer, ctx, sandbox_, kMillProduction);
    const script::TableRef npc = guide_config();
    ctx.unset_pause();
    ctx.services().play_camera_animation(camera_file(ctx, stage_camera_base(12)));
    co_await ctx.services().wait_camera_animation();

    // Construction runs only when there is no mill but a site in state 1 or 2 exists. An existing
    // mill goes straight on to production.
    if (!production.find_factory() && has_site(ctx)) co_await finish_construction(ctx, npc);

    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    co_await ctx.show_npc(npc, true, true, false);
    set_fader_click_action(ctx);
    ctx.fader().grab_field();

    // Looked up afresh, because the mill may have come into being during finish_construction; the
    // result of the earlier check would then be out of date.
    const script::TableRef mill = production.find_factory();
    if (!mill) {
      layer.print("tutorial stage 12,  check point 4: not found coconut_mill");
      // Leaving here skips the quest event, the final dialog and tutorial_end. The guide has
      // already been shown by then.
      co_return;
    }
    co_await production.run(mill);
    co_await ctx.services().wait_release_capture();
    layer.host().framework().fire_quest_event(kMillProduction.collected_event, 1);

    // Sent once the dialog has closed, while the processor is still paused.
    const auto diagram_and_end = [&ctx] {
      // The diagram step must go out before tutorial_end, so that it is still recorded as part of
      // the feature's run.
      funnel(ctx, kMillProduction.quest_key, "step6_factory_diagram");
      tutorial_end(ctx, kFeature);
    };
    co_await final_dialog(ctx, kFinalDialogPart, std::string(kFeature),
                          {.after_pause = {}, .before_unpause = diagram_and_end});
  }

 private:
  // The guided construction of the mill still a building site.
  script::Task<> finish_construction(Ctx& ctx, script::TableRef npc) {
    tutorial::BuildConfig build;
    build.npc_config = std::move(npc);
    build.buildsite = std::string(kSite);
    build.object_type = std::string(kMillProduction.factory_type);
    build.text_first = stage_text(ctx, sandbox_, "*bubble");
    build.text_second = stage_text(ctx, sandbox_, "*build");
    co_await ctx.services().do_factory_building(std::move(build));
  }

  // A building site in state 1, else one in state 2.
  static bool has_site(Ctx& ctx) {
    return !ctx.services().get_objects(kSite, 1).empty() ||
           !ctx.services().get_objects(kSite, 2).empty();
  }

  const script::Env& sandbox_;
};

}  // namespace

void register_stage_12(script::ModuleTable& table) {
  register_stage(table, {kMillProductionStage, "tutorial_stage_produce_coconut_mill", kTexts,
                         [](const script::Env& sandbox) {
                           return std::make_shared<MillProductionStage>(sandbox);
                         }});
}

}  // namespace moravale::stages
