// The production lesson of a factory: the player taps the factory, drags the
// recipe from the craft menu into the first slot, speeds the production up
// and collects the product. The glacier water stage and the coconut mill
// production stage both run it; each gives a `ProductionConfig` row that
// holds what differs between them (names, texts, funnel steps and the
// variants of the hints below). The procedures resume where the player
// stands: the stage enters each of them only when the factory's counts show
// that its step is not yet done.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/env.h"
#include "host/script/task.h"
#include "host/script/value.h"
#include "tutorial/cursor.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {
class Arrow;
class Ctx;
}  // namespace moravale::tutorial

namespace moravale::stages {

// The widgets of the craft menu inside the tool bubble.
inline constexpr std::string_view kToolBubble = "tool_bubble";
inline constexpr std::string_view kCraftMenu = "ui_factory";
inline constexpr std::string_view kFirstRecipe = "ui_fan_item_0";
inline constexpr std::string_view kFirstSlot = "slot0";
inline constexpr std::string_view kSpeedupButton = "speedup_button_touch";
// The layout of the image the cursor carries in a drag demonstration.
inline constexpr std::string_view kFanItemLayout = "tutor_fan_item";
// The polls while the craft menu's first recipe is not shown yet.
inline constexpr double kRecipePollSeconds = 0.1;

// Where the start procedure's opening puts the instruction dialog.
enum class StartOpening {
  // Funnel step and dialog, then arrow, cursor and fan item.
  dialog_first,
  // Arrow, cursor and fan item, then funnel step and dialog.
  guidance_first,
};
// When the start procedure sends its second funnel step.
enum class DragFunnel {
  // Each time the craft menu opens.
  each_opening,
  // Once, before the wait loop.
  once_before_wait,
};
// The start procedure's hint while the craft menu is open.
enum class RecipeHint {
  // The arrow swings beside the recipe; the cursor drags it to the slot.
  swing_and_drag,
  // The arrow points at the recipe's top, the cursor drags it from the
  // first point of its arc, then the arrow swings beside it.
  point_drag_swing,
};
// Where the arrow goes while no bubble is open in the start procedure.
enum class FactoryHint {
  // It bobs over the factory's centre.
  point,
  // It swings beside the factory's centre.
  swing,
};
// The start procedure's end: the funnel step before or after the unblock.
enum class StartClosing { funnel_then_unblock, unblock_then_funnel };
// When the speed-up procedure sends its funnel step.
enum class SpeedupFunnel { at_end, at_beginning };
// How the speed-up hints treat the factory character widget.
enum class SpeedupWidget {
  // Shown with the bubble hint and hidden with the tap hint; the arrow
  // points at `get_arrow_position` of the speed-up button.
  follows_bubble,
  // Left as made; the arrow and cursor are stopped and the arrow raised
  // before the camera wait, then it points at the button's top.
  stays,
};
// How the collect procedure knows the product is in the barn.
enum class Collect {
  // The ready icon is let through; the stage waits for the product's
  // event.
  wait_event,
  // The stage waits for the finished count to leave 0 and then 1.
  watch_counts,
};

// One factory's lesson.
struct ProductionConfig {
  // The number in the log lines ("tutorial stage 4,  check point 1: ...").
  std::string_view stage_number;
  // The factory's object type; looked up in state 0.
  std::string_view factory_type;
  // The funnel's quest key and its steps, in the order they come.
  std::string_view quest_key;
  std::string_view step_start;
  std::string_view step_drag;
  std::string_view step_started;
  std::string_view step_speedup;
  std::string_view step_collected;
  // The text keys of the start dialog and of the factory character widget.
  std::string_view start_text;
  std::string_view speedup_text;
  // The texture of the image the cursor carries.
  std::string_view fan_texture;
  // The start procedure's recipe tag ("crafting_item_button#...").
  std::string_view recipe_tag;
  // The speed-up procedure's tags, the factory first; all but the last are
  // closed at its end.
  std::span<const std::string_view> speedup_tags;
  // The ready icon let through the fader (`Collect::wait_event`).
  std::string_view ready_tag;
  // The product's quest event when it goes into the barn.
  std::string_view collected_event;
  StartOpening start_opening;
  DragFunnel drag_funnel;
  RecipeHint recipe_hint;
  FactoryHint factory_hint;
  StartClosing start_closing;
  SpeedupFunnel speedup_funnel;
  SpeedupWidget speedup_widget;
  Collect collect;
};

// The glacier of the water stage and the coconut mill of the mill stage.
extern const ProductionConfig kGlacierProduction;
extern const ProductionConfig kMillProduction;

// The stage's localised text under the short key, copied while its value
// is held; "" (logged) for a key the stage does not define.
std::string stage_text(tutorial::Ctx& ctx, const script::Env& sandbox, std::string_view key);

// A factory's queue count as the host reports it now; nothing when the
// host gives no number.
enum class FactoryCount { crafting, crafted, crafted_visible };

// A run of the lesson over one stage run: the processor, the stage's
// localised texts and the row. No state outlives the run.
class Production {
 public:
  Production(core::Layer& layer, tutorial::Ctx& ctx, const script::Env& sandbox,
             const ProductionConfig& config)
      : layer_(layer), ctx_(ctx), sandbox_(sandbox), config_(config) {}

  // The first factory of the row's type in state 0; null when none.
  script::TableRef find_factory();
  std::optional<double> count(const script::TableRef& factory, FactoryCount which);
  // The count, 0 when the host gives none.
  double count_or_zero(const script::TableRef& factory, FactoryCount which) {
    return count(factory, which).value_or(0);
  }

  // Runs the three procedures the factory's counts call for: the start
  // while nothing is in production or waiting, the speed-up while the
  // visible count is given and below 1, then the collection.
  script::Task<> run(const script::TableRef& factory_ref);

  // `wait_quests_craft_progress`: while `not_done` answers true, runs
  // `on_open` when the tool bubble shows and `on_closed` when it goes (each
  // once per change). A drag out of the bubble stops the cursor and points
  // the arrow at the factory. Returns at once when no factory is found.
  script::Task<> wait_quests_craft_progress(tutorial::CursorRef cursor_ref,
                                            tutorial::Arrow* arrow_ref,
                                            std::function<script::Task<>()> on_open,
                                            std::function<script::Task<>()> on_closed,
                                            std::function<bool()> not_done);
  // The factory is the caller's, kept while the procedure runs.
  script::Task<> stage_start_produce(const script::TableRef& factory_ref);
  script::Task<> stage_accelerate_produce(const script::TableRef& factory_ref);
  script::Task<> stage_collect_produce(const script::TableRef& factory_ref);
  // The middle of the top edge of `item` in the bubble `bubble` on the top
  // desktop; {0, 0} when either is missing.
  host::Point get_arrow_position(std::string_view bubble, std::string_view item);

 private:
  std::string text(std::string_view key) const;
  void send_step(std::string_view step);
  void log(std::string_view line);
  // The image the cursor carries, with the cursor's callbacks that show
  // and hide it; null without a cursor.
  std::shared_ptr<host::Widget> make_fan_item(const tutorial::CursorRef& cursor);
  // The arrow swinging at angle 0 from beside `p` up by its height.
  void swing_arrow_beside(tutorial::Arrow& arrow, const host::Point& p);
  void point_at_factory(tutorial::Arrow& arrow, const script::TableRef& factory);
  struct Step;
  // The hints of the start and speed-up procedures: bubble open, closed.
  script::Task<> start_open(Step& step);
  script::Task<> start_closed(Step& step);
  script::Task<> speedup_open(Step& step);
  script::Task<> speedup_closed(Step& step);
  void open_start_dialog(Step& step);
  std::shared_ptr<host::Widget> find_on_top(std::string_view tag);
  void set_gate(std::string_view table, std::string_view key, bool value);

  core::Layer& layer_;
  tutorial::Ctx& ctx_;
  const script::Env& sandbox_;
  const ProductionConfig& config_;
};

}  // namespace moravale::stages
