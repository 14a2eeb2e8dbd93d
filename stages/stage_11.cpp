/*
 * Guides the purchase and construction of the mill in one coroutine. The purchase routine is
 * handed callbacks that read the field again at each call, and the construction routine then takes
 * the resulting site to a finished building. Progress is judged by the building site's state on
 * the field and not by a stored flag, so a stage started with the site already placed skips the
 * opening line. The block of cells, made from a fixed corner and the host's object info, serves
 * both as the enabled cells and as the drop target.
 */
#include "stages/stage_11.h"

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/enums.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/npc_framework.h"
#include "host/object_factory.h"
#include "host/tutorial_guide.h"
#include "host/widget.h"
#include "host/windows.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "stages/production.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/guided_routines.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kFunnel = "tutorial_quest1011";
constexpr std::string_view kSite = "coconut_mill_buildsite";
constexpr std::string_view kMill = "coconut_mill";
constexpr std::string_view kShopItem = "shop_item_coconut_mill";
constexpr std::string_view kFeature = "factory";
constexpr double kShopPollSeconds = 0.1;
constexpr double kEndSeconds = 1.0;
constexpr host::Point kMillCorner{16, 4};

constexpr StageText kTexts[] = {
    {"*dialog_text_new",
     "These coconuts are too hard to eat as they are. Let's go to the store, pick the coconut "
     "crusher and drag it onto the field!"},
    {"*open_shop", "Open the store and build the coconut crusher."},
    {"*bubble_force_new", "Hurry, speed the building up!"},
    {"*bubble_complete_new", "The coconut crusher is ready. Tap it!"},
};

class MillBuildingStage final : public tutorial::StageScript {
 public:
  explicit MillBuildingStage(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(Ctx& ctx) override {
    core::Layer& layer = layer_of(ctx);
    tutorial::StageServices& services = ctx.services();
    // The mill production stage passes the same feature name to tutorial_end, so the two strings
    // must stay equal for the start and the end to match.
    tutorial_start(ctx, kFeature);
    const script::TableRef npc = guide_config();
    co_await arrive(ctx, npc, camera_file(ctx, "mora_camera_new_stage_11"));
    register_fader_click(ctx);
    activate_fader(ctx, Fade::on);
    set_fader_click_action(ctx);

    // A site in state 1 or 2 means the mill was bought earlier, so neither the request to buy it
    // nor its funnel step is repeated.
    if (!site_in_progress(ctx)) {
      funnel(ctx, kFunnel, "step1_need_build_coconut_crusher");
      co_await say(ctx, stage_text(ctx, sandbox_, "*dialog_text_new"));
    }
    ctx.utils().stop_and_hide_cursor(ctx.utils().get_cursor());
    ctx.set_need_enabled_cells(true);
    funnel(ctx, kFunnel, "step2_start_build_coconut_crusher");

    const host::Point size = calculate_coconut_mill_size(layer);
    const host::Point corner = calculate_coconut_mill_point();
    const host::Rect cells{corner.x, corner.y, size.x, size.y};
    // This lookup takes no state, unlike site_in_progress. With a site already on the field there
    // is nothing to pick in the shop, and waiting for its item would hold the stage up.
    if (services.get_objects(kSite).empty()) {
      layer.host().tutorial_guide().setup_last_open_category(
          static_cast<int>(host::kel::kel_shop_category::productions));
      host::Tools& tools = layer.host().framework().npc_framework().tools();
      // Acts only when a multi-tool is active; otherwise the player's current tool is left alone.
      if (tools.is_multi_tool_active()) tools.activate_shop_tool_by_purchased_object_type(kMill);
      while (!on_desktop(layer, kShopItem)) co_await script::wait_seconds(kShopPollSeconds);
    }

    tutorial::BuyConfig buy;
    // The callbacks capture ctx and layer by reference. That holds because this coroutine stays
    // suspended in the co_await below while the routine uses them; a routine started without
    // awaiting it would need another arrangement.
    buy.is_not_complete_func = [&ctx] { return !site_in_progress(ctx); };
    buy.need_objects_count = 1;
    buy.shop_category = static_cast<int>(host::kel::kel_shop_category::productions);
    buy.object_type = std::string(kMill);
    buy.pre_action_text = stage_text(ctx, sandbox_, "*open_shop");
    // The cells are enabled when the arrow is shown, not before, and are captured by value because
    // the block does not change during the purchase.
    buy.arrow_animation = [&ctx, cells](tutorial::Arrow& arrow, const host::Point& point) {
      ctx.add_enabled_cells(cells);
      ctx.utils().animate_arrow_pointing(&arrow, point);
    };
    buy.tap_and_put_animation = [&ctx, &layer, cells](const tutorial::CursorRef& cursor,
                                                      const host::Point& item,
                                                      std::optional<bool>) {
      ctx.utils().stop_and_hide_cursor(cursor);
      // The drop point is the middle of the block. A 2 by 3 site at corner (16, 4) gives (16 + 1,
      // 4 + 1.5) = (17, 5.5). It is converted to screen coordinates at each call, so it fits the
      // view at that moment.
      const host::Point drop = layer.host().tutorial_guide().field_to_screen(
          {cells.x + cells.w / 2, cells.y + cells.h / 2});
      ctx.utils().animate_tap_and_put(item, drop);
    };
    co_await services.do_buy_objects(std::move(buy));

    // Undoes the cell restriction switched on before the purchase. It has to wait until
    // do_buy_objects returns, since the arrow callback adds cells while that runs.
    ctx.clear_enabled_cells();
    ctx.set_need_enabled_cells(false);
    funnel(ctx, kFunnel, "step3_click_coconut_crusher");

    tutorial::BuildConfig build;
    build.npc_config = npc;
    build.buildsite = std::string(kSite);
    build.object_type = std::string(kMill);
    build.text_first = stage_text(ctx, sandbox_, "*bubble_force_new");
    build.text_second = stage_text(ctx, sandbox_, "*bubble_complete_new");
    // The funnel step is sent from the callback, so step 4 is recorded only if the speed-up is
    // shown, whereas steps 3 and 5 are sent on every run that gets there.
    build.on_show_speed_up_cb = [&ctx] {
      funnel(ctx, kFunnel, "step4_speedup_build_coconut_crusher");
    };
    co_await services.do_factory_building(std::move(build));

    funnel(ctx, kFunnel, "step5_finish_build_coconut_crusher");
    event(ctx, "unlock", "building", kMill);
    layer.host().framework().fire_quest_event("coconut_mill:field", 1);
    ctx.fader().set_hole_all();
    co_await script::wait_seconds(kEndSeconds);
  }

 private:
  // The mill is bought: its building site stands in state 1 or 2.
  static bool site_in_progress(Ctx& ctx) {
    return !ctx.services().get_objects(kSite, 1).empty() ||
           !ctx.services().get_objects(kSite, 2).empty();
  }
  // A missing desktop counts as the item not being found, so the polling loop simply tries again.
  static bool on_desktop(core::Layer& layer, std::string_view tag) {
    const std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
    return desktop && desktop->find_child(tag, true, false);
  }

  const script::Env& sandbox_;
};

}  // namespace

host::Point calculate_coconut_mill_point() { return kMillCorner; }

host::Point calculate_coconut_mill_size(core::Layer& layer) {
  const script::TableRef info =
      layer.host().framework().object_factory().get_object_info_by_type_name(kSite);
  if (!info) return {0, 0};
  // Each side falls back to 0 separately: an info with width 2 and no height gives (2, 0).
  return {info->get_number("width").value_or(0), info->get_number("height").value_or(0)};
}

void register_stage_11(script::ModuleTable& table) {
  register_stage(table, {kMillBuildingStage, "tutorial_stage_buy_coconut_mill", kTexts,
                         [](const script::Env& sandbox) {
                           return std::make_shared<MillBuildingStage>(sandbox);
                         }});
}

}  // namespace moravale::stages
