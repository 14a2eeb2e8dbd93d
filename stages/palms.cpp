/*
 * Gives the palm stages a common opening, palm lookups and speech, and runs the loop behind the
 * tool lessons. The loop compares the tool bubble's visibility with the `bubble_due` flag once per
 * pass to decide which hint to run. Drag callbacks set that flag from outside the loop; they hold
 * the shared state weakly, so they fall idle once the loop's frame is gone.
 */
#include "stages/palms.h"

#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/tutorial_guide.h"
#include "stages/camera.h"
#include "stages/idioms.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "tutorial/tool_hints.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::TableRef;
using script::Value;

constexpr std::string_view kToolBubble = "tool_bubble";

// What the lesson loop shares with the drag callbacks it registers, which
// may fire after the loop has gone.
struct LessonState {
  // A bubble hint is due once the bubble shows.
  bool bubble_due = false;
};

void register_drag_callbacks(tutorial::Ctx& ctx, const tutorial::CursorRef& cursor,
                             const std::shared_ptr<LessonState>& state) {
  // These raw pointers are not owned. The callbacks check the weak state before using them, so
  // neither is touched after the lesson has ended.
  tutorial::Kit* kit = &ctx.utils();
  tutorial::StageServices* services = &ctx.services();
  std::weak_ptr<host::TutorialCursor> weak_cursor = cursor;
  std::weak_ptr<LessonState> weak_state = state;
  ctx.set_event_callback(tutorial::kMoveToolEvent, [kit, weak_cursor, weak_state] {
    if (weak_state.expired()) return;
    // A lesson without a cursor fails this lock and still gets its arrow hidden below.
    if (tutorial::CursorRef c = weak_cursor.lock()) {
      // Off the queue, the stop, hide and release act at once.
      c->queue_mode_off();
      kit->stop_and_hide_cursor(c);
      c->call(tutorial::kReleaseToolCallback);
      c->queue_mode_on();
    }
    kit->stop_and_hide_arrow(kit->get_arrow_nocreate());
  });
  ctx.set_event_callback(tutorial::kMoveToolEndEvent, [services, weak_state] {
    if (auto s = weak_state.lock())
      s->bubble_due = services->widget_is_visible(kToolBubble) != nullptr;
  });
}

}  // namespace

std::optional<host::Point> palm_point(core::Layer& layer, const TableRef& palm) {
  if (!palm) return std::nullopt;
  const std::optional<host::Rect> r =
      layer.host().tutorial_kit().get_screen_rect(Value(palm), true);
  if (!r) return std::nullopt;
  // A little above the middle: {100, 100, 40, 80} gives (120, 150), where the centre would be
  // (120, 140).
  return host::Point{r->x + r->w / 2, r->y + r->h * 5 / 8};
}

// Can hold fewer points than `palm_count` reports for the same state, so the two must not be used
// as one number.
std::vector<host::Point> palm_points(tutorial::Ctx& ctx, double state) {
  core::Layer& layer = ctx.services().layer();
  std::vector<host::Point> points;
  for (const TableRef& palm : ctx.services().get_objects(kPalmType, state)) {
    if (const std::optional<host::Point> p = palm_point(layer, palm)) points.push_back(*p);
  }
  return points;
}

double palm_count(core::Layer& layer, double state) {
  return layer.host().field_native().get_objects_count_by_type_name(kPalmType, state);
}

script::Task<> open_palm_stage(tutorial::Ctx& ctx, bool fade, int camera_stage) {
  register_fader_click(ctx);
  activate_fader(ctx, fade ? Fade::on : Fade::off);
  co_await arrive(ctx, guide_config(), camera_file(ctx, stage_camera_base(camera_stage)));
  set_fader_click_action(ctx);
}

// Unlike `StageTexts::get`, a missing text is not logged.
std::string palm_text(const script::Env& sandbox, std::string_view key) {
  const TableRef texts = sandbox.get("texts").as_table();
  return texts ? texts->get_string(key).value_or("") : std::string();
}

script::Task<> say_over_grey(tutorial::Ctx& ctx, std::string text) {
  const DialogRef dialog = ctx.show_system_dialog(text, kGuidePortrait, true, true);
  if (!dialog) co_return;
  co_await dialog->wait_for_click();
  dialog->destroy();
}

DialogRef instruct_over_grey(tutorial::Ctx& ctx, std::string_view text) {
  return ctx.show_system_dialog(text, kGuidePortrait, true, false);
}

// `lesson` is taken by value so that its hints and cursor live in the frame across the
// suspensions.
script::Task<> run_palm_lesson(tutorial::Ctx& ctx, PalmLesson lesson) {
  tutorial::StageServices& services = ctx.services();
  host::TutorialGuideHost& guide = services.layer().host().tutorial_guide();
  tutorial::Kit& kit = ctx.utils();
  auto state = std::make_shared<LessonState>();
  // At the first check the hint of the bubble's present state is due.
  state->bubble_due = services.widget_is_visible(kToolBubble) != nullptr;
  while (ctx.get_tutorial_quest_progress() < lesson.goal) {
    const bool shown = services.widget_is_visible(kToolBubble) != nullptr;
    // The flag alternates with the bubble. Shown and due runs the bubble hint and clears it;
    // hidden and not due leads to the tap hint and sets it. The other two combinations mean the
    // current hint has already run, so the pass just waits a tick.
    if (shown && state->bubble_due) {
      register_drag_callbacks(ctx, lesson.cursor, state);
      // Cleared before the hint is awaited: a drag that ends while the hint runs can set it again,
      // and clearing afterwards would lose that.
      state->bubble_due = false;
      if (lesson.bubble_hint) co_await lesson.bubble_hint();
    } else if (!shown && !state->bubble_due) {
      if (lesson.cursor && lesson.cursor->animating()) kit.stop_and_hide_cursor(lesson.cursor);
      kit.stop_and_hide_arrow(kit.get_arrow_nocreate());
      // While a widget holds the touch nothing more happens on this tick.
      if (!guide.has_capture_widget()) {
        co_await script::wait_seconds(tutorial::kTapHintDelaySeconds);
        state->bubble_due = true;
        // Looked up afresh, because the bubble may have opened during the delay. In that case the
        // tap hint is skipped, and the flag just set makes the next pass run the bubble hint.
        if (!services.widget_is_visible(kToolBubble) && lesson.tap_hint) co_await lesson.tap_hint();
      }
    }
    // Reached on every pass, including those that ran no hint, so the loop cannot spin without
    // letting the host advance.
    co_await script::next_tick();
  }
}

}  // namespace moravale::stages
