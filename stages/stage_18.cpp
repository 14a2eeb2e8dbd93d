#include "stages/stage_18.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/layer.h"
#include "host/cclasses.h"
#include "host/dialog.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "host/windows.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/kit_npc.h"
#include "tutorial/stage_script.h"

namespace moravale::stages {
namespace {

using script::Table;
using script::TableRef;
using script::Value;

constexpr std::string_view kFunnel = "tutorial_quest1018";
constexpr std::string_view kPromptFile = "ui_ask_farm_rename_dlg.lua";
constexpr std::string_view kRenameEvent = "tutorial:rename";
constexpr std::string_view kTrack = "mora_npc_oder_track_garrow_1.xml";

// One looping "idle_1" step, put at the end of `spline` when one is given.
TableRef idle_action(std::string_view spline = {}) {
  auto animation = Table::make();
  animation->set("name", Value("idle_1"));
  animation->set("loop", Value(true));
  auto step = Table::make();
  step->set("animation", Value(animation));
  if (!spline.empty()) {
    step->set("spline", Value(spline));
    step->set("is_point", Value(true));
  }
  auto action = Table::make();
  action->push(Value(step));
  return action;
}

// The guide, put at the end of his order track.
TableRef guide() {
  auto npc = Table::make();
  npc->set("type", Value("garrow"));
  npc->set("idle_animation", Value("idle_1"));
  npc->set("show", Value(idle_action(kTrack)));
  npc->set("idle", Value(idle_action()));
  return npc;
}

// Opens the rename prompt with no parameters. A prompt the host cannot make
// would leave the quest without its event: the stage fires it as the
// prompt's end would.
void open_rename_prompt(Ctx& ctx) {
  host::Host& host = layer_of(ctx).host();
  const std::shared_ptr<host::Dialog> prompt =
      host.cclasses().create_scriptable_dialog(host.framework().windows().desktop(), kPromptFile);
  if (prompt) {
    prompt->do_modal();
    return;
  }
  layer_of(ctx).print("tutorial stage 18: no rename prompt, " + std::string(kRenameEvent) +
                      " fired in its place");
  host.framework().fire_quest_event(kRenameEvent, 1);
}

class Stage18 final : public tutorial::StageScript {
 public:
  script::Task<> process(Ctx& ctx) override {
    register_fader_click(ctx);
    activate_fader(ctx, Fade::off);
    set_fader_click_action(ctx);
    const NpcRef npc =
        co_await ctx.show_npc_with_wating_action_complete(guide(), true, false, true);
    if (!npc) layer_of(ctx).print("tutorial stage 18: the guide did not come");
    co_await run_camera(ctx, "mora_camera_new_stage_18");
    co_await wait_action_complete(npc);

    funnel(ctx, kFunnel, "step1_rename_farm");
    open_rename_prompt(ctx);
    // The fader goes off so the prompt and the farm name dialog take taps.
    ctx.set_pause();
    co_await wait_progress(ctx, 1);
    ctx.unset_pause();
    ctx.close_all(false);
  }
};

}  // namespace

void register_stage_18(script::ModuleTable& table) {
  register_stage(table, {"mora_tutorial_new_stage_18", std::nullopt, std::span<const StageText>{},
                         [](const script::Env&) { return std::make_shared<Stage18>(); }});
}

}  // namespace moravale::stages
