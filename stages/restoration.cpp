/*
 * Runs one repair lesson for two buildings, with the differences held in a constant Restoration.
 * The register function puts both into the module table, where a row's factory makes a
 * RestorationStage from its constant and a sandbox. process then awaits the guide's arrival, hands
 * the repair to the processor and sends its statistics before and after it, so their order follows
 * the order of its statements.
 */
#include "stages/restoration.h"

#include <memory>
#include <string>

#include "core/layer.h"
#include "host/framework.h"
#include "host/host.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/guided_routines.h"
#include "tutorial/stage_services.h"

namespace moravale::stages {
namespace {

// What tells the two repairs apart.
struct Restoration {
  // The object type of the finished building; the build site's type is made from it, so "silo"
  // gives "silo_buildsite".
  std::string_view house;
  std::string_view camera;
  std::string_view funnel;
  std::string_view step1;
  std::string_view step2;
  // The "unlock" statistics' label.
  std::string_view unlock_label;
  // The barn's frame: its "tutorial"/"start", quest event and last step.
  std::optional<std::string_view> feature_started;
  std::optional<std::string_view> restored_event;
  std::optional<std::string_view> step3;
};

constexpr Restoration kSilo{
    .house = "silo",
    .camera = "mora_camera_new_stage_restore_storerooms",
    .funnel = "tutorial_quest1002",
    .step1 = "step1_click_repair_borrow",
    .step2 = "step2_finish_repair_borrow",
    .unlock_label = "cannopy",
    .feature_started = std::nullopt,
    .restored_event = std::nullopt,
    .step3 = std::nullopt,
};

constexpr Restoration kBarn{
    .house = "barn",
    .camera = "mora_camera_new_stage_restore_tent",
    .funnel = "tutorial_quest1021",
    .step1 = "step1_click_repair_canopy",
    .step2 = "step2_finish_repair_canopy",
    .unlock_label = "shed",
    .feature_started = "palm_tree",
    .restored_event = "barn_buildsite:restore",
    .step3 = "step3_level_3",
};

constexpr StageText kSiloTexts[] = {
    {"*dialog_new",
     "Food must be kept safe! A meteorite damaged the old burrow over there. Tap the burrow "
     "to repair it."},
};

constexpr StageText kBarnTexts[] = {
    {"*dialog_new",
     "Fine repairs! Now mend the canopy before the rodents carry off our supplies. And no, "
     "I am not a rodent!"},
};

class RestorationStage final : public tutorial::StageScript {
 public:
  RestorationStage(const Restoration& r, const script::Env& sandbox) : r_(r), texts_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    // Set for the barn alone, whose start is reported before the guide is shown.
    if (r_.feature_started) tutorial_start(ctx, *r_.feature_started);
    const script::TableRef npc = guide_config();
    co_await arrive(ctx, npc, camera_file(ctx, r_.camera));
    funnel(ctx, r_.funnel, r_.step1);
    event(ctx, "unlock", "start", r_.unlock_label);

    tutorial::RestoreConfig config;
    config.npc_config = npc;
    config.object_type = std::string(r_.house);
    config.buildsite = config.object_type + "_buildsite";
    config.text_first = texts_.get(ctx, "*dialog_new");
    // Suspends until the repair is over, so the second funnel step and the events below cannot
    // come early. The config is moved in and must not be read afterwards.
    co_await ctx.services().do_restore_building(std::move(config));

    funnel(ctx, r_.funnel, r_.step2);
    // For the barn the quest event goes out between the second step and the unlock's end; the silo
    // skips it.
    if (r_.restored_event)
      ctx.services().layer().host().framework().fire_quest_event(*r_.restored_event, 1);
    event(ctx, "unlock", "end", r_.unlock_label);
    if (r_.step3) funnel(ctx, r_.funnel, *r_.step3);
  }

 private:
  // A reference, so the Restoration passed in must outlive the stage; kSilo and kBarn are
  // constants at namespace scope and do.
  const Restoration& r_;
  StageTexts texts_;
};

}  // namespace

void register_restoration_stages(script::ModuleTable& table) {
  register_stage(table, {kRestoreStoreroomsStage, "tutorial_stage_restore_storerooms", kSiloTexts,
                         [](const script::Env& sandbox) {
                           return std::make_shared<RestorationStage>(kSilo, sandbox);
                         }});
  register_stage(table, {kRestoreTentStage, "tutorial_stage_restore_tent", kBarnTexts,
                         [](const script::Env& sandbox) {
                           return std::make_shared<RestorationStage>(kBarn, sandbox);
                         }});
}

}  // namespace moravale::stages
