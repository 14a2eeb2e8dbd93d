/*
 * Leads the player through production at the glacier, with Production doing the guided work and
 * this coroutine framing it. The glacier is looked for before the camera, guide or fader are
 * touched, so leaving early has nothing to undo. Otherwise the camera settles first, the guide
 * appears over the fader, and the field is grabbed before the production run starts.
 */
#include "stages/stage_4.h"

#include <memory>
#include <string>

#include "core/layer.h"
#include "host/framework.h"
#include "host/host.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/production.h"
#include "stages/stage_module.h"
#include "tutorial/stage_services.h"

namespace moravale::stages {
namespace {

constexpr StageText kTexts[] = {
    {"*dialog_start2",
     "The glacier gives us fresh water for the whole camp. Tap it and put it to work!"},
    {"*dialog_force_new", "Melting takes ages. Let's hurry it up!"},
    {"*bubble_force", "Speed the water up!"},
};

class GlacierStage final : public tutorial::StageScript {
 public:
  explicit GlacierStage(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    Production production(layer, ctx, sandbox_, kGlacierProduction);
    const std::string_view collected = kGlacierProduction.collected_event;
    if (!production.find_factory()) {
      layer.print("tutorial stage 4, check_point 4: not found glacier");
      // The collected event is fired without any water, so a field with no glacier does not hold
      // up the quest.
      layer.host().framework().fire_quest_event(collected, 1);
      co_return;
    }
    ctx.services().play_camera_animation(camera_file(ctx, stage_camera_base(4)));
    co_await ctx.services().wait_camera_animation();
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    co_await ctx.show_npc(guide_config(), true, true, false);
    set_fader_click_action(ctx);
    ctx.fader().grab_field();

    // Looked up again because the first check is two waits old and the field may have changed
    // since.
    const script::TableRef glacier = production.find_factory();
    if (!glacier) {
      layer.print("tutorial stage 4,  check point 4: not found glacier");
      co_return;
    }
    co_await production.run(glacier);
    co_await ctx.services().wait_release_capture();
    layer.host().framework().fire_quest_event(collected, 1);
  }

 private:
  const script::Env& sandbox_;
};

}  // namespace

void register_stage_4(script::ModuleTable& table) {
  register_stage(
      table, {kGlacierStage, "tutorial_stage_produce_water", kTexts,
              [](const script::Env& sandbox) { return std::make_shared<GlacierStage>(sandbox); }});
}

}  // namespace moravale::stages
