/*
 * Teaches buying plots in two rounds that share one BuyConfig recipe and differ in the number of
 * plots that must stand on the field. The process() coroutine says a line, builds a config and
 * awaits do_buy_objects, which is handed callbacks for the finger demonstration, the arrow and the
 * completion test. The demonstration picks the next free position from the plots on the field and
 * stores it in a shared Placement, and the arrow callback reads it from there to enable the
 * matching cells. Magnet rate, enabled cells and shop reopening are changed on the context and put
 * back by a scope guard.
 */
#include "stages/stage_14.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/enums.h"
#include "host/object_factory.h"
#include "host/script/env.h"
#include "host/script/scope_exit.h"
#include "host/tutorial_guide.h"
#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/drag_lesson.h"
#include "stages/idioms.h"
#include "stages/stage_module.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/guided_routines.h"
#include "tutorial/kit.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

constexpr std::string_view kFunnel = "tutorial_quest1014";
constexpr double kMagnetRate = 0.56;
// A total on the field, not a number to buy: with six plots standing, 7 asks for one more and the
// later 9 for two more.
constexpr double kFirstPurchase = 7;
constexpr double kSecondPurchase = 9;
constexpr double kMoveToFieldDelay = 0.3;
// The wait before the first demonstration of a shop visit.
constexpr double kFirstDemoDelay = 0.375;
constexpr double kShopPollSeconds = 0.1;
// New plots stand this many cells right of the column they follow.
constexpr double kColumnStep = 4;
constexpr host::Point kFirstTarget{30, 17};

// What the purchase's two functions share over the run.
struct Placement {
  // Lies one column step to the right of the cells to enable, since arrow_animation subtracts
  // kColumnStep again. The default therefore enables cells from (26, 17) until a demonstration
  // finds a position.
  host::Point target = kFirstTarget;
  // Carried over both purchases, so the second one continues the numbering of the first.
  int step_number = 3;
  host::Size plot_size;
};

// Converts each cell to the screen point midway between its own corner and that of the cell one
// further in x and y. If these project to (100, 50) and (100, 90), the point is (100, 70). Order
// and length match the input, so one index serves both vectors.
std::vector<host::Point> calculate_new_plots_points(tutorial::Ctx& ctx,
                                                    const std::vector<host::Point>& positions) {
  host::TutorialGuideHost& guide = ctx.services().layer().host().tutorial_guide();
  std::vector<host::Point> points;
  points.reserve(positions.size());
  for (const host::Point& p : positions) {
    const host::Point a = guide.field_to_screen(p);
    const host::Point b = guide.field_to_screen({p.x + 1, p.y + 1});
    points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
  }
  return points;
}

// Counted afresh on each call, so a completion test built on it follows the field as plots are
// placed.
double plots_on_field(tutorial::Ctx& ctx) {
  return static_cast<double>(ctx.services().get_objects(kFarmPlot).size());
}

constexpr StageText kTexts[] = {
    {"*dialog_new", "More food needs more plots. Open the shop and drag a plot onto free ground."},
    {"*farm_plot_2_new", "Well done! Now place two more plots."},
};

class Stage14 final : public tutorial::StageScript {
 public:
  explicit Stage14(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    register_fader_click(ctx);
    activate_fader(ctx, Fade::on);
    co_await arrive(ctx, guide_config(), camera_file(ctx, stage_camera_base(14)));
    set_fader_click_action(ctx);

    // A rerun after the first plot goes on with the second purchase.
    const bool first_done = plots_on_field(ctx) >= kFirstPurchase;
    if (!first_done) {
      funnel(ctx, kFunnel, "step1_propose_buy_1_farm_plot");
      const std::string propose = stage_text(sandbox_, "*dialog_new");
      co_await say(ctx, propose);
    }

    tutorial::Kit& kit = ctx.utils();
    // The demonstration cursor is cleared away before any purchase starts its own animation.
    kit.stop_and_hide_cursor(kit.get_cursor());
    ctx.set_need_enabled_cells(true);
    // The run holds the only lasting owner; the purchase callbacks keep weak references. A
    // callback that fires after the run has ended finds nothing to lock and does nothing.
    auto placement = std::make_shared<Placement>();
    placement->plot_size = calculate_plot_size(ctx);
    ctx.set_magnet_effect_rate(kMagnetRate);
    // What the stage changed outside the gate goes back however it ends.
    const script::ScopeExit restore([&ctx] {
      ctx.clear_enabled_cells();
      ctx.set_need_enabled_cells(false);
      ctx.reset_magnet_effect_rate();
      ctx.set_reopen_shop(true);
    });

    // Built even on a rerun that skips the first purchase; it is then simply replaced by the
    // second config further down.
    tutorial::BuyConfig config = purchase(ctx, placement, kFirstPurchase);
    if (!first_done) {
      funnel(ctx, kFunnel, "step2_open_shop");
      // Reopening is off for the first purchase only and is turned on again before the second.
      ctx.set_reopen_shop(false);
      co_await ctx.services().do_buy_objects(config);
    }

    funnel(ctx, kFunnel, "step4_propose_buy_new_farm_plots");
    const std::string more = stage_text(sandbox_, "*farm_plot_2_new");
    co_await say(ctx, more);
    ctx.set_reopen_shop(true);
    const bool hud = press_hud_shop_button(ctx);
    config = purchase(ctx, placement, kSecondPurchase);
    // Waits only if the shop button was really pressed and plots are still lacking. The wait has
    // no time limit, so entering it with no shop on its way would hold the stage here.
    if (hud && config.is_not_complete_func()) co_await wait_shop_item(ctx);
    co_await ctx.services().do_buy_objects(config);
  }

 private:
  tutorial::BuyConfig purchase(tutorial::Ctx& ctx, const std::shared_ptr<Placement>& placement,
                               double count) {
    tutorial::BuyConfig c;
    c.need_objects_count = count;
    c.shop_category = static_cast<int>(host::kel::kel_shop_category::farm);
    c.object_type = std::string(kFarmPlot);
    c.move_to_field_delay = kMoveToFieldDelay;
    // The count is captured by value because the parameter is gone once purchase() returns, while
    // do_buy_objects goes on using the test.
    c.is_not_complete_func = [&ctx, count] { return plots_on_field(ctx) < count; };
    const std::weak_ptr<Placement> weak = placement;
    c.tap_and_put_animation = [&ctx, weak](const tutorial::CursorRef& cursor,
                                           const host::Point& item, std::optional<bool> first) {
      // An absent flag counts as not the first demonstration, so no extra delay is added.
      if (auto p = weak.lock()) tap_and_put_animation(ctx, *p, cursor, item, first.value_or(false));
    };
    c.arrow_animation = [&ctx, weak](tutorial::Arrow& arrow, const host::Point& item) {
      if (auto p = weak.lock()) arrow_animation(ctx, *p, arrow, item);
    };
    return c;
  }

  static void tap_and_put_animation(tutorial::Ctx& ctx, Placement& placement,
                                    const tutorial::CursorRef& cursor, const host::Point& item,
                                    bool first) {
    tutorial::Kit& kit = ctx.utils();
    kit.stop_and_hide_cursor(cursor);
    const std::vector<host::Point> positions = calculate_new_plots_positions(ctx);
    const int index = plot_index(ctx);
    // plot_index is at least 1, so the subtraction cannot go below zero before the cast to an
    // unsigned type.
    const auto at = static_cast<std::size_t>(index - 1);
    // The positions already include one column step and this adds another: position (14, 14) gives
    // target (18, 14), which arrow_animation turns back into cells at (14, 14). An index past the
    // end keeps the previous target.
    if (at < positions.size()) placement.target = {positions[at].x + kColumnStep, positions[at].y};
    // The first demonstration of a visit waits for the shop's item to show.
    if (first && cursor) cursor->wait(kFirstDemoDelay);
    const std::vector<host::Point> points = calculate_new_plots_points(ctx, positions);
    if (at < points.size()) kit.animate_tap_and_put(item, points[at]);
    // Rises at each demonstration from the second position on, including repeats. At index 2 the
    // first one goes from 3 to 5 and reports step5_buy_2_farm_plot; letting the plot go and
    // starting again reports step7. At index 1 it stays 3.
    if (index > 1) placement.step_number += 2;
    const int plot_number = index == 3 ? 4 : index;
    funnel(ctx, kFunnel,
           "step" + std::to_string(placement.step_number) + "_buy_" + std::to_string(plot_number) +
               "_farm_plot");
  }

  static void arrow_animation(tutorial::Ctx& ctx, const Placement& placement,
                              tutorial::Arrow& arrow, const host::Point& item) {
    ctx.utils().animate_arrow_pointing(&arrow, item);
    // The rectangle has the size of one plot, so only the cells of the shown position are added.
    ctx.add_enabled_cells({placement.target.x - kColumnStep, placement.target.y,
                           placement.plot_size.width, placement.plot_size.height});
  }

  // Until the shop shows the plot item and its icon.
  static script::Task<> wait_shop_item(tutorial::Ctx& ctx) {
    core::Layer& layer = ctx.services().layer();
    std::shared_ptr<host::Widget> item;
    for (;;) {
      // The desktop is fetched again on each pass, since it may be null or lack the item until the
      // shop has been built.
      const std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
      item = desktop ? desktop->find_child("shop_item_farm_plot", true) : nullptr;
      if (item) break;
      co_await script::wait_seconds(kShopPollSeconds);
    }
    const std::weak_ptr<host::Widget> weak = item;
    for (;;) {
      const std::shared_ptr<host::Widget> live = weak.lock();
      if (!live || live->find_child("item_icon", true)) break;
      co_await script::wait_seconds(kShopPollSeconds);
    }
  }

  const script::Env& sandbox_;
};

}  // namespace

std::vector<host::Point> calculate_new_plots_positions(tutorial::Ctx& ctx) {
  std::vector<script::TableRef> plots = ctx.services().get_objects(kFarmPlot);
  std::vector<host::Point> positions;
  // An empty result is a normal outcome here: callers compare their index with the size before
  // using an element.
  if (plots.empty()) return positions;
  tutorial::PlotBed bed;
  ctx.services().sort_farm_plots(plots, bed, nullptr);
  if (bed.empty()) return positions;
  // Only the last column of the sorted bed counts. With columns at x 12 and x 10 sorted in that
  // order, the new positions stand at x 14.
  for (const script::TableRef& plot : bed.back()) {
    const script::TableRef p = plot ? plot->get_table("position") : nullptr;
    // The position may be keyed by name or by index: x falls back to element 1, y to element 2,
    // and each to 0. A plot without the table still yields an entry, which keeps the indices
    // aligned with the column.
    const double x = p ? p->get_number("x").value_or(p->get(1).as_number().value_or(0)) : 0;
    const double y = p ? p->get_number("y").value_or(p->get(2).as_number().value_or(0)) : 0;
    positions.push_back({x + kColumnStep, y});
  }
  return positions;
}

int plot_index(tutorial::Ctx& ctx) {
  // A progress that is no number of plots counts as none.
  const int progress = core::checked_integer_or(
      ctx.services().layer().host().log(), ctx.get_tutorial_quest_progress(),
      {"[mora_tutorial] ", "quest progress", core::kCountRange, core::Fraction::kTruncate}, 0);
  // Progress 6 gives 1 and progress 8 gives 3; progress 3 would give -2 and is raised to 1.
  return std::max(1, progress - 5);
}

host::Size calculate_plot_size(tutorial::Ctx& ctx) {
  const script::TableRef info =
      ctx.services().layer().host().framework().object_factory().get_object_info_by_type_name(
          kFarmPlot);
  if (!info) return {0, 0};
  return {info->get_number("width").value_or(0), info->get_number("height").value_or(0)};
}

bool press_hud_shop_button(tutorial::Ctx& ctx) {
  core::Layer& layer = layer_of(ctx);
  const std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
  const std::shared_ptr<host::Widget> hud =
      desktop ? desktop->find_child("ui_main", true) : nullptr;
  const script::Function press =
      hud ? hud->get("on_button_shop_pressed").as_function() : script::Function();
  // One test covers both a missing HUD and a HUD without the handler, because the function is left
  // empty in either case.
  if (!press) {
    layer.print("tutorial: no ui_main to open the shop");
    return false;
  }
  press();
  return true;
}

void register_stage_14(script::ModuleTable& table) {
  register_stage(table,
                 {"mora_tutorial_new_stage_14", "tutorial_stage_buy_plots", kTexts,
                  [](const script::Env& sandbox) { return std::make_shared<Stage14>(sandbox); }});
}

}  // namespace moravale::stages
