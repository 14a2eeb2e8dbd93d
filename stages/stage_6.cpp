/*
 * Leads the player through buying palms and works out where the next one goes. The coroutine opens
 * the stage, points at the spot in the grove and speaks, then clears arrow and cursor so that the
 * shop routine can drive them through the callbacks in BuyConfig. The purchase is awaited in
 * place, which lets those callbacks hold plain pointers to the kit and the context, and the
 * closing line about water follows it.
 */
#include "stages/stage_6.h"

#include <memory>
#include <string>
#include <utility>

#include "core/layer.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "stages/palms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/guided_routines.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"

namespace moravale::stages {
namespace {

using script::TableRef;
using script::Value;

constexpr StageText kTexts[] = {
    {"*dialog_text_new",
     "Coconuts are the basis of our survival! Select the coconut grove and drag a palm from the "
     "store onto it."},
    {"*open_shop_short", "Let's plant another palm in the grove!"},
    {"*dialog_text2", "Palms need a lot of water. Luckily, I know where to get it!"},
};

constexpr std::string_view kLog = "[mora_tutorial_new_stage_6] ";
constexpr std::string_view kQuestKey = "tutorial_quest1006";
constexpr double kPalmsToBuy = 3;
constexpr double kMoveToFieldDelay = 0.3;

// The host reads `reopen_shop` while the stage runs: cleared for the
// purchase, it is set again however the run ends.
struct ReopenShopGuard {
  explicit ReopenShopGuard(tutorial::Ctx& c) : ctx(c) { ctx.set_reopen_shop(false); }
  // Writes true rather than the value found on entry, so guards must not be nested: the inner one
  // would set the flag while the outer still needs it cleared.
  ~ReopenShopGuard() { ctx.set_reopen_shop(true); }
  // A copy would set the flag again at its own end, before the purchase is over.
  ReopenShopGuard(const ReopenShopGuard&) = delete;
  ReopenShopGuard& operator=(const ReopenShopGuard&) = delete;
  tutorial::Ctx& ctx;
};

class Stage6 final : public tutorial::StageScript {
 public:
  explicit Stage6(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    tutorial::Kit& kit = ctx.utils();
    co_await open_palm_stage(ctx, true, 6);

    // Worked out once and copied into the tap-and-put callback, so the demonstration keeps this
    // point for the whole purchase.
    const host::Point grove = get_rhinoceros_palm_position(ctx);
    point_arrow(ctx, grove);

    funnel(ctx, kQuestKey, "step1_tap_coconut_grove");
    co_await say_over_grey(ctx, palm_text(sandbox_, "*dialog_text_new"));
    hide_arrow(ctx);
    kit.stop_and_hide_cursor(kit.get_cursor());

    {
      // The block also holds the closing line, so the flag stays cleared until that line is over.
      const ReopenShopGuard reopen(ctx);
      funnel(ctx, kQuestKey, "step2_bought_all_palms");
      const std::string again = palm_text(sandbox_, "*open_shop_short");
      tutorial::BuyConfig buy;
      buy.need_objects_count = kPalmsToBuy;
      buy.pre_action_text = again;
      buy.shop_category = kShopCategoryTrees;
      buy.object_type = std::string(kPalmType);
      buy.move_to_field_delay = kMoveToFieldDelay;
      buy.on_buy_text_generator = [again] { return std::optional<std::string>(again); };
      tutorial::Kit* k = &kit;
      buy.tap_and_put_animation = [k, grove](const tutorial::CursorRef& cursor,
                                             const host::Point& item, std::optional<bool>) {
        k->stop_and_hide_cursor(cursor);
        k->animate_tap_and_put(item, grove);
      };
      buy.arrow_animation = [k](tutorial::Arrow& a, const host::Point& item) {
        k->animate_arrow_pointing(&a, item);
      };
      tutorial::Ctx* c = &ctx;
      // The quest's progress decides, not the palms on the field: at 2 the purchase goes on, at 3
      // it is complete.
      buy.is_not_complete_func = [c] { return c->get_tutorial_quest_progress() < kPalmsToBuy; };
      co_await ctx.services().do_buy_objects(std::move(buy));

      funnel(ctx, kQuestKey, "step3_palms_need_water");
      co_await say_over_grey(ctx, palm_text(sandbox_, "*dialog_text2"));
    }
  }

 private:
  const script::Env& sandbox_;
};

}  // namespace

// With two palms on the field the name is "2", the placeholder for the third. A placeholder that
// is absent or has no point falls through to the grove's centre. With several groves the first one
// returned counts.
host::Point get_rhinoceros_palm_position(tutorial::Ctx& ctx) {
  core::Layer& layer = ctx.services().layer();
  const std::vector<TableRef> groves = ctx.services().get_objects(kGroveType);
  if (groves.empty()) {
    layer.print(std::string(kLog) + "no coconut_grove on the field");
    return {0, 0};
  }
  // Checked for presence alone; the info itself is not used.
  if (!layer.host().framework().object_factory().get_object_info_by_type_name(kPalmType)) {
    layer.print(std::string(kLog) + "no object info for rhinoceros_palm");
    return {0, 0};
  }
  const Value grove(groves.front());
  const std::string name = std::to_string(ctx.services().get_objects(kPalmType).size());
  host::PalmStagesHost& palms = layer.host().palm_stages();
  if (palms.placeholder_exists(grove, name)) {
    if (const std::optional<host::Point> p = palms.get_placeholder_point(grove, name)) return *p;
  }
  return ctx.utils().get_factory_center(grove);
}

void register_stage_6(script::ModuleTable& table) {
  register_stage(table, {kStage6Module, "tutorial_stage_buy_rhinoceros", kTexts,
                         [](const script::Env& s) { return std::make_shared<Stage6>(s); }});
}

}  // namespace moravale::stages
