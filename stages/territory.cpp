#include "stages/territory.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/script/error.h"
#include "host/script/scope_exit.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/territory.h"
#include "host/tutorial_kit.h"
#include "host/widget.h"
#include "host/windows.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/kit_npc.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Table;
using script::TableRef;
using script::Value;

constexpr std::string_view kLog = "tutorial cluster_stage_1 ";
constexpr std::string_view kLog2 = "tutorial cluster_stage_2 ";
constexpr std::string_view kFeature = "territory";

constexpr std::string_view kNextStep = "tutorial:next_step";
constexpr std::string_view kFinal = "tutorial:final";
constexpr std::string_view kDialogShown = "cluster:show_unlock_cluster_dlg";
constexpr std::string_view kUnlocked = "cluster:unlock_cluster";
constexpr std::string_view kUnlockFailed = "cluster:unlock_cluster_failed";
constexpr std::string_view kCloseFinalDialog = "tutorial:close_final_dialog";
constexpr std::string_view kUnlockDialog = "ui_unlock_cluster";
constexpr std::string_view kUnlockButton = "unlock_cluster_button";
constexpr std::string_view kFinalDialogTag = "ui_final_tutorial_dlg";
constexpr double kFinalPart = 5;

constexpr std::string_view kPemblePortrait = "pemble_1";
constexpr std::string_view kDruvoPortrait = "druvo_1";
constexpr std::string_view kPembleTrack = "mora_tutorial_npc_track_stage_cluster_1_pemble.xml";
constexpr std::string_view kPembleMoveTrack =
    "mora_tutorial_npc_track_stage_cluster_1_pemble_move.xml";

constexpr std::string_view kCameraPemble = "mora_camera_stage_cluster_1_pemble";
constexpr std::string_view kCameraGarrow = "mora_camera_stage_cluster_1_garrow";
constexpr std::string_view kCameraObstacle = "mora_camera_stage_cluster_1_garrow_show_obstacle";
constexpr std::string_view kCameraCave = "mora_camera_stage_cluster_1_pemble_show_cave";
constexpr std::string_view kCameraStage2 = "mora_camera_stage_cluster_2";

constexpr StageText kTexts1[] = {
    {"*pemble_dialog", "Help! Help! The whole forest has turned against me!"},
    {"*garrow_dialog_text",
     "Pemble is stuck behind that log. Let us get him out, though a little fright does a "
     "know-it-all good."},
    {"*help_pemble_bubble", "Tap the log to help Pemble."},
    {"*pemble_thanks_dialog_text",
     "Thank you, friends! So much that is new lies behind this forest!"},
};

constexpr StageText kTexts2[] = {
    {"*dialog_1", "Unconquered land is the way to riches and fame! Clear it, and it is ours."},
    {"*dialog_2", "With my sense for trade, this new land will make us all rich."},
    {"*dialog_3", "I saw ruins out there, and a cave whose entrance has fallen in. It needs work."},
    {"*dialog_4", "Not all at once, though: later, with resources and experience."},
    {"*dialog_5", "Pemble is right. Go on, the new land is waiting for you!"},
};

// The second stage's five lines, in the order spoken, with their speakers.
struct Line {
  std::string_view key;
  std::string_view portrait;
};
constexpr Line kTalk[] = {
    {"*dialog_1", kDruvoPortrait},  {"*dialog_2", kDruvoPortrait}, {"*dialog_3", kPemblePortrait},
    {"*dialog_4", kPemblePortrait}, {"*dialog_5", kGuidePortrait},
};

void log(core::Layer& layer, std::string_view prefix, std::string_view line) {
  layer.print(std::string(prefix) + std::string(line));
}

void fire(core::Layer& layer, std::string_view event) {
  layer.host().framework().fire_quest_event(event, 1);
}

TableRef step(std::string_view animation, std::optional<std::string_view> track, bool is_point) {
  auto anim = Table::make();
  anim->set("name", Value(animation));
  anim->set("loop", Value(true));
  auto s = Table::make();
  s->set("animation", Value(anim));
  if (track) s->set("spline", Value(*track));
  if (is_point) s->set("is_point", Value(true));
  auto action = Table::make();
  action->push(Value(s));
  return action;
}

TableRef pemble_base() {
  auto npc = Table::make();
  npc->set("type", Value("pemble"));
  npc->set("idle_animation", Value("idle_1"));
  npc->set("idle", Value(step("idle_1", std::nullopt, false)));
  return npc;
}

// Pemble in the first stage: put at the end of his track, then in danger,
// then running along the way the log blocked.
TableRef pemble_stage_1() {
  TableRef npc = pemble_base();
  npc->set("show", Value(step("idle_1", kPembleTrack, true)));
  npc->set("move", Value(step("run", kPembleMoveTrack, false)));
  npc->set("danger", Value(step("danger", std::nullopt, false)));
  return npc;
}

// Pemble in the second stage: where the first one left him.
TableRef pemble_stage_2() {
  TableRef npc = pemble_base();
  npc->set("show", Value(step("move", kPembleMoveTrack, true)));
  return npc;
}

// `show_npc` with no camera (true) and background mode (true). With
// `hand_config` a Pemble the processor already holds is given `config`
// first: a character it finds keeps the action table it had, and would
// play that one's show. A host that cannot make him (no such character, or
// an error making his object) leaves the stage without him: logged, null.
script::Task<NpcRef> show_pemble(Ctx& ctx, TableRef config, bool skipifexist, bool hand_config,
                                 std::string_view prefix) {
  try {
    if (hand_config) {
      if (const NpcRef held = ctx.get_npc(config)) held->data = config;
    }
    NpcRef npc = co_await ctx.show_npc(std::move(config), true, skipifexist, true);
    co_return npc;
  } catch (const script::ScriptError& e) {
    log(layer_of(ctx), prefix, std::string("pemble not made: ") + e.what());
  }
  co_return nullptr;
}

std::shared_ptr<host::Widget> desktop_child(core::Layer& layer, std::string_view tag) {
  const std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
  return desktop ? desktop->find_child(tag, true, false) : nullptr;
}

class ClusterStage1 final : public tutorial::StageScript {
 public:
  explicit ClusterStage1(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    tutorial_start(ctx, kFeature);
    if (!layer.host().territory_services().get_interactive_object_by_name(kClusterObstacle)) {
      log(layer, kLog, "no " + std::string(kClusterObstacle) + " on field");
      fire(layer, kNextStep);
      co_return;
    }

    const TableRef config = pemble_stage_1();
    NpcRef pemble = co_await show_pemble(ctx, config, false, false, kLog);
    if (!pemble) log(layer, kLog, "no pemble: going on without him");
    co_await run_camera(ctx, std::string(kCameraPemble));
    co_await wait_action_complete(pemble);
    if (pemble) pemble->do_action("danger");

    co_await say(ctx, texts_.get(ctx, "*pemble_dialog"), std::string(kPemblePortrait));
    co_await run_camera(ctx, std::string(kCameraGarrow));
    co_await say(ctx, texts_.get(ctx, "*garrow_dialog_text"));
    co_await run_camera(ctx, std::string(kCameraObstacle));

    // What the unlock steps change goes back however the run ends; a reset
    // while the unlock dialog is up leaves that dialog to the host.
    DialogRef instruction;
    bool dialog_up = false;
    const script::ScopeExit restore([&ctx, &layer, &instruction, &dialog_up] {
      close_dialog(instruction);
      ctx.set_bubble_orientation(tutorial::BubbleOrientation::left);
      destroy_arrow(ctx);
      for (std::string_view e : {kDialogShown, kUnlocked, kUnlockFailed, kObstacleRemoved})
        ctx.events().erase(e);
      if (dialog_up) log(layer, kLog, "run ended while the unlock dialog is up");
    });
    GateStep log_gate(ctx);
    GateStep button_gate(ctx);

    // Until the host has removed the log: the way to the log, the unlock
    // dialog, its button. A failed unlock (or a dialog gone without one)
    // opens the way to the log again.
    for (;;) {
      point_at_log(ctx, layer);
      ctx.set_bubble_orientation(tutorial::BubbleOrientation::center);
      instruction = instruct(ctx, texts_.get(ctx, "*help_pemble_bubble"), std::nullopt);
      log_gate.grab_field()
          .tag(kClusterObstacle)
          .interactive(kClusterObstacle)
          .action("action_enter_house");
      co_await ctx.wait_single_event(std::string(kDialogShown));
      event(ctx, "window", "open", "cluster_window");
      close_dialog(instruction);
      ctx.set_bubble_orientation(tutorial::BubbleOrientation::left);

      ctx.set_pause();
      log_gate.close();
      // Held weakly: the host owns the dialog and may end it meanwhile.
      const std::weak_ptr<host::Widget> dialog =
          co_await wait_for_dialog(ctx, std::string(kUnlockDialog));
      dialog_up = true;
      guard_dialog(ctx, kUnlockDialog);
      ctx.fader().set_hole_all();
      ctx.set_pause();
      button_gate.tag(kUnlockButton).action("action_click");
      // Counted from now on: the unlock's answer may come within the tap's
      // own call, before the stage looks again.
      const std::shared_ptr<tutorial::EventRecord> unlocked = ctx.events().set(kUnlocked);
      const std::shared_ptr<tutorial::EventRecord> failed = ctx.events().set(kUnlockFailed);
      const std::shared_ptr<tutorial::EventRecord> removed = ctx.events().set(kObstacleRemoved);
      point_at_button(ctx, layer, dialog.lock());

      while (unlocked->counter < 1 && is_up(dialog)) co_await script::next_tick();
      dialog_up = false;
      ctx.events().erase(kUnlocked);
      hide_arrow(ctx);
      destroy_arrow(ctx);
      ctx.unset_pause();
      button_gate.close();
      if (unlocked->counter < 1 && removed->counter < 1) {
        log(layer, kLog, "unlock dialog closed without an unlock: back to the log");
        ctx.events().erase(kUnlockFailed);
        ctx.events().erase(kObstacleRemoved);
        continue;
      }

      while (removed->counter < 1 && failed->counter < 1) co_await script::next_tick();
      ctx.events().erase(kUnlockFailed);
      ctx.events().erase(kObstacleRemoved);
      if (removed->counter >= 1) break;
      log(layer, kLog, "unlock failed: back to the log");
    }

    // Pemble runs on only now that the log is gone. One whose actions were
    // replaced (or who was taken off the field, or never made) is shown
    // again from the stage's config.
    if (!pemble || !pemble->has_scene_object() || !pemble->has_action("move")) {
      pemble = co_await show_pemble(ctx, config, false, pemble != nullptr, kLog);
      if (!pemble) log(layer, kLog, "no pemble: his run is left out");
    }
    if (pemble) {
      while (!pemble->has_action("move") || !pemble->action_complete.value_or(false))
        co_await script::next_tick();
      pemble->do_action("move");
    }
    co_await run_camera(ctx, std::string(kCameraCave));
    if (pemble) {
      co_await wait_action_complete(pemble);
      pemble->do_action("idle");
    }
    event(ctx, "unlock", "territory", "", "cluster", 1);

    co_await say(ctx, texts_.get(ctx, "*pemble_thanks_dialog_text"), std::string(kPemblePortrait));
    co_await final_dialog_with_next_step(ctx, layer);
    end_stage(ctx);
  }

 private:
  // The arrow over the middle of the log on the screen; a log without a
  // screen rect is logged and not pointed at.
  static void point_at_log(Ctx& ctx, core::Layer& layer) {
    const TableRef log_object =
        layer.host().territory_services().get_interactive_object_by_name(kClusterObstacle);
    const std::optional<host::Rect> rect =
        log_object ? layer.host().tutorial_kit().get_screen_rect(Value(log_object), true)
                   : std::nullopt;
    if (!rect) {
      log(layer, kLog, "no screen rect of " + std::string(kClusterObstacle) + ": no arrow");
      return;
    }
    ctx.utils().get_arrow().point_to(centre_of(*rect));
  }

  static bool is_up(const std::weak_ptr<host::Widget>& dialog) {
    const std::shared_ptr<host::Widget> d = dialog.lock();
    return d && d->is_attached();
  }

  // The arrow, upright and shown, bobbing over the top of the unlock
  // button and above the dialog.
  static void point_at_button(Ctx& ctx, core::Layer& layer,
                              const std::shared_ptr<host::Widget>& dialog) {
    const std::shared_ptr<host::Widget> button =
        dialog ? dialog->find_child(kUnlockButton, true, false) : nullptr;
    const std::optional<host::Rect> rect =
        button ? host::rect_of(button->get("screen_rect")) : std::nullopt;
    if (!rect) {
      log(layer, kLog, "no " + std::string(kUnlockButton) + " to point at");
      return;
    }
    tutorial::Arrow& arrow = ctx.utils().get_arrow();
    ctx.utils().animate_arrow_pointing(&arrow, top_of(*rect));
    ctx.utils().arrow_raise(&arrow);
  }

  // The final dialog of part 5 with "tutorial:next_step" fired while it is
  // up. A dialog the host cannot make (or that goes without its event)
  // counts as closed.
  static script::Task<> final_dialog_with_next_step(Ctx& ctx, core::Layer& layer) {
    ctx.set_pause();
    event(ctx, "window", "open", "tutorial_" + std::string(kFeature));
    const std::shared_ptr<tutorial::EventRecord> closed = ctx.events().set(kCloseFinalDialog);
    const script::ScopeExit forget([&ctx] { ctx.events().erase(kCloseFinalDialog); });
    ctx.show_final_dialog(kFinalPart);
    fire(layer, kNextStep);
    const std::weak_ptr<host::Widget> dialog = desktop_child(layer, kFinalDialogTag);
    if (dialog.expired() && closed->counter < 1) {
      log(layer, kLog, "final dialog not opened: going on as if it was closed");
    } else {
      while (closed->counter < 1 && !dialog.expired()) co_await script::next_tick();
    }
    ctx.unset_pause();
  }

  StageTexts texts_;
};

class ClusterStage2 final : public tutorial::StageScript {
 public:
  explicit ClusterStage2(const script::Env& sandbox) : texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    // Not awaited: his show only puts him where the first stage left him.
    const NpcRef pemble = co_await show_pemble(ctx, pemble_stage_2(), true, true, kLog2);
    if (!pemble) log(layer, kLog2, "no pemble: the talk goes on without him");
    co_await run_camera(ctx, std::string(kCameraStage2));
    for (const Line& line : kTalk)
      co_await say(ctx, texts_.get(ctx, line.key), std::string(line.portrait));
    fire(layer, kFinal);
    tutorial_end(ctx, kFeature);
    end_stage(ctx, CloseAll::keep_characters);
  }

 private:
  StageTexts texts_;
};

}  // namespace

void register_territory_stages(script::ModuleTable& table) {
  register_stage(table, {kClusterStage1, "tutorial_stage_cluster_remove_obstacle", kTexts1,
                         [](const script::Env& s) { return std::make_shared<ClusterStage1>(s); }});
  register_stage(table, {kClusterStage2, "tutorial_stage_cluster_remove_obstacle_final", kTexts2,
                         [](const script::Env& s) { return std::make_shared<ClusterStage2>(s); }});
}

}  // namespace moravale::stages
