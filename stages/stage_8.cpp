/*
 * Teaches speeding palms up and counts the presses of a button the game owns. SpeedupCounter swaps
 * the button's action for a wrapper that runs the own action, counts, reports a funnel step and
 * then puts the own action back, so speedup_hint wraps the button again at each run. Stage8 keeps
 * the counter in its coroutine and gives the bubble hint its address, which stays valid because
 * the lesson is awaited there. The count feeds analytics; the lesson's goal is set apart from it.
 */
#include "stages/stage_8.h"

#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "stages/palms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "tutorial/tool_hints.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;
namespace state = host::kel_object_state;

constexpr StageText kTexts[] = {
    {"*dialog_new", "Coconuts grow quickly, but they can grow even faster. Let's speed them up!"},
};

constexpr std::string_view kQuestKey = "tutorial_quest1008";
constexpr std::string_view kProgressBubble = "ui_progress_bubble";
constexpr std::string_view kClock = "clock";
constexpr std::string_view kSpeedupButton = "speedup_button";
constexpr std::string_view kAccelerateEvent = "rhinoceros_palm:accelerate";
constexpr double kSpeedups = 3;

// False while no wrapper exists yet, so a button with an empty action is not taken for a wrapped
// one.
bool carries(const host::Widget& button, const script::Function& wrapper) {
  return wrapper && button.get("action").as_function() == wrapper;
}

}  // namespace

// Kept behind a shared pointer so that a wrapper still sitting on a button can tell, through a
// weak one, that the counter is gone.
struct SpeedupCounter::State {
  explicit State(tutorial::Ctx& c) : ctx(c) {}
  tutorial::Ctx& ctx;
  int count = 0;
  std::weak_ptr<host::Widget> button;
  Value own_action;
  script::Function wrapper;
};

SpeedupCounter::SpeedupCounter(tutorial::Ctx& ctx) : state_(std::make_shared<State>(ctx)) {}

SpeedupCounter::~SpeedupCounter() { restore(); }

int SpeedupCounter::count() const { return state_->count; }

// Puts the own action back if the button is still attached and still carries the wrapper; an
// action set by other code in the meantime is left alone. A second call finds no button and
// changes nothing.
void SpeedupCounter::restore() {
  const std::shared_ptr<host::Widget> button = state_->button.lock();
  // A button gone with its bubble keeps nothing to put back.
  if (button && button->is_attached() && carries(*button, state_->wrapper))
    button->set("action", state_->own_action);
  state_->button.reset();
}

void SpeedupCounter::wrap(const std::shared_ptr<host::Widget>& button) {
  // A hint repeated for the same open bubble leaves the wrapper as it is; for a new button,
  // restore first gives the old one its own action back.
  if (!button || carries(*button, state_->wrapper)) return;
  restore();
  state_->button = button;
  state_->own_action = button->get("action");
  // The state stores the wrapper, so a strong pointer in it would keep the state alive for ever.
  std::weak_ptr<State> weak = state_;
  state_->wrapper = script::Function([weak](script::Args args) {
    const std::shared_ptr<State> s = weak.lock();
    if (!s) return Value();
    // Held here: the own action may close the bubble the button is in.
    const std::shared_ptr<host::Widget> pressed = s->button.lock();
    // Copied because a wrap made during the call would overwrite own_action.
    const Value own = s->own_action;
    if (const script::Function fn = own.as_function()) fn(args);
    // Counted after the own action has returned, so the reported step follows the speedup.
    ++s->count;
    funnel(s->ctx, kQuestKey, speedup_step_key(s->count));
    if (pressed && pressed->is_attached() && carries(*pressed, s->wrapper))
      pressed->set("action", own);
    s->button.reset();
    return Value();
  });
  button->set("action", Value(state_->wrapper));
}

// The step number leads the count by one because step 1 is the proposal: count 1 gives
// "step2_speedup_palm_1", count 3 gives "step4_speedup_palm_3".
std::string speedup_step_key(int count) {
  return "step" + std::to_string(count + 1) + "_speedup_palm_" + std::to_string(count);
}

std::vector<host::Point> get_growing_palm_positions(tutorial::Ctx& ctx) {
  return palm_points(ctx, state::animal_state_make_product);
}

namespace {

class Stage8 final : public tutorial::StageScript {
 public:
  explicit Stage8(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    tutorial::Kit& kit = ctx.utils();
    co_await open_palm_stage(ctx, false, 8);
    funnel(ctx, kQuestKey, "step1_propose_speedup_palm");
    DialogRef dialog = instruct_over_grey(ctx, palm_text(sandbox_, "*dialog_new"));

    ctx.fader().grab_field();
    // Allowed before the lesson starts, because its hints ask for a tap on a palm.
    ctx.allowed_actions()->set("action_show_craft_menu", Value(true));
    ctx.allowed_tags()->set(kPalmType, Value(true));

    tutorial::Arrow& arrow = kit.get_arrow();
    const tutorial::CursorRef cursor = kit.get_cursor();
    kit.stop_and_hide_arrow(&arrow);
    kit.stop_and_hide_cursor(cursor);
    SpeedupCounter counter(ctx);

    tutorial::Ctx* c = &ctx;
    tutorial::Arrow* a = &arrow;
    SpeedupCounter* n = &counter;
    PalmLesson lesson;
    lesson.goal = kSpeedups;
    lesson.cursor = cursor;
    lesson.bubble_hint = [c, a, n, cursor, dialog]() -> script::Task<> {
      return speedup_hint(*c, *a, *n, cursor, dialog);
    };
    lesson.tap_hint = [c, a, cursor, dialog]() -> script::Task<> {
      return tap_hint(*c, *a, cursor, dialog);
    };
    co_await run_palm_lesson(ctx, std::move(lesson));

    ctx.fader().block_all(false);
    close_dialog(dialog);
    kit.stop_and_hide_arrow(&arrow);
    arrow.destroy();
    kit.stop_and_hide_cursor(cursor);
    co_await ctx.services().wait_release_capture();
  }

 private:
  static script::Task<> speedup_hint(tutorial::Ctx& ctx, tutorial::Arrow& arrow,
                                     SpeedupCounter& counter, tutorial::CursorRef cursor,
                                     DialogRef dialog) {
    core::Layer& layer = ctx.services().layer();
    tutorial::Kit& kit = ctx.utils();
    ctx.fader().block_all(true);
    if (dialog) dialog->hide();
    kit.stop_and_hide_cursor(cursor);
    kit.stop_and_hide_arrow(&arrow);
    co_await ctx.services().wait_camera_animation();
    if (cursor) cursor->raise();
    kit.arrow_raise(&arrow);
    const std::shared_ptr<host::Widget> top = layer.host().framework().windows().top_desktop();
    const std::shared_ptr<host::Widget> bubble = top ? top->find_child(kProgressBubble) : nullptr;
    const std::shared_ptr<host::Widget> button = top ? top->find_child(kSpeedupButton) : nullptr;
    // The bubble and its button are looked up separately: a missing button costs the press count,
    // while a missing bubble replaces this hint with the tap hint, which also lifts the block set
    // above.
    if (button) {
      counter.wrap(button);
    } else {
      layer.print("[mora_tutorial_new_stage_8] no speedup_button: presses are not counted");
    }
    if (bubble) {
      kit.animate_arrow_pointing(&arrow,
                                 tutorial::get_top_item_point(layer, kProgressBubble, kClock));
    } else {
      layer.print("[mora_tutorial_new_stage_8] no ui_progress_bubble: the tap hint instead");
      co_await tap_hint(ctx, arrow, cursor, dialog);
    }
  }

  static script::Task<> tap_hint(tutorial::Ctx& ctx, tutorial::Arrow& arrow,
                                 tutorial::CursorRef cursor, DialogRef dialog) {
    core::Layer& layer = ctx.services().layer();
    tutorial::Kit& kit = ctx.utils();
    ctx.fader().block_all(false);
    kit.stop_and_hide_cursor(cursor);
    kit.stop_and_hide_arrow(&arrow);
    // Waited for so that palm_point is read after the camera has stopped.
    co_await ctx.services().wait_camera_animation();
    const std::vector<script::TableRef> palms =
        ctx.services().get_objects(kPalmType, state::animal_state_make_product);
    // The return comes before the dialog is shown, so a line hidden by speedup_hint stays hidden
    // when there is no palm to point at.
    if (palms.empty()) {
      // Nothing is left to speed up: the quest gets its goal.
      layer.host().framework().fire_quest_event(kAccelerateEvent, 3);
      co_return;
    }
    kit.animate_arrow_pointing(&arrow, palm_point(layer, palms.front()).value_or(host::Point{}));
    if (dialog) dialog->show();
  }

  const script::Env& sandbox_;
};

}  // namespace

void register_stage_8(script::ModuleTable& table) {
  register_stage(table, {kStage8Module, "tutorial_stage_accelerate_palm", kTexts,
                         [](const script::Env& s) { return std::make_shared<Stage8>(s); }});
}

}  // namespace moravale::stages
