// The shared idioms of the tutorial stages: the fader's click event, the
// guide's arrival, speech, one-step gates, pointing, waits, the final
// dialog, dialog guards and the end of a stage. Each stage module is a short
// sequence of these; what differs between stages is an argument.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/script/env.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "tutorial/ctx.h"

namespace moravale::core {
class Layer;
}
namespace moravale::services {
class SystemDialog;
}
namespace moravale::tutorial {
class Arrow;
class ScriptedNpc;
}  // namespace moravale::tutorial

namespace moravale::stages {

using tutorial::Ctx;
using NpcRef = std::shared_ptr<tutorial::ScriptedNpc>;
using DialogRef = std::shared_ptr<services::SystemDialog>;

inline constexpr std::string_view kFaderClick = "fader:click";
inline constexpr std::string_view kGuidePortrait = "garrow_1";
inline constexpr std::string_view kGuideTrack = "mora_tutorial_npc_track_next_to_board_orders.xml";
// How often a stage looks for a dialog it waits for.
inline constexpr double kDialogPollSeconds = 0.1;

// The layer behind `ctx`, for the host services a stage calls directly.
core::Layer& layer_of(Ctx& ctx);

// --- Texts: the stage's localised `texts` of its sandbox.
class StageTexts {
 public:
  explicit StageTexts(const script::Env& sandbox) : sandbox_(sandbox) {}
  // The text under the short key ("*dialog_new"); "" (logged under
  // `log_prefix`) for a key the stage does not define.
  std::string get(Ctx& ctx, std::string_view key) const;

 private:
  const script::Env& sandbox_;
};

// --- Character configs.
enum class Walk { walk, stand };
// The guide "garrow" with "idle_1": its `show` walks (or, with `stand`, puts
// it at the end of) the board's track playing `show_animation`; `idle`
// loops "idle_1".
script::TableRef guide_config(Walk walk = Walk::stand, std::string_view show_animation = "idle_1");

// --- 1. Fader click event: "fader:click" counted and handled; then the
// fader on (with or without the veil).
enum class Fade { off, on };
void register_fader_click(Ctx& ctx);
void activate_fader(Ctx& ctx, Fade fade);
// The fader's taps raised as "fader:click".
void set_fader_click_action(Ctx& ctx);

// Coroutines take their texts by value: a view into a temporary would not
// outlive the first suspension.

// --- 2. Character arrival: `show_npc` (true, false, true), the camera path
// played and awaited, then one tick at a time until the character's show
// action has ended. A character that cannot be made is logged; the stage
// goes on as if it had come (null answer).
script::Task<NpcRef> arrive(Ctx& ctx, script::TableRef npc_config, std::string camera_file);
// Yields one tick at a time until `npc`'s action is complete; at once for
// no character.
script::Task<> wait_action_complete(NpcRef npc);

// --- 3. Speech. Neither form passes a grey-background flag, so the
// dialog's grey background shows.
// A line tapped through: the dialog with the tap hint, its tap awaited, then
// destroyed. Without a dialog (the layout failed) the stage goes on.
script::Task<> say(Ctx& ctx, std::string text,
                   std::optional<std::string> portrait = std::string(kGuidePortrait));
// An instruction dialog without the tap hint; the caller destroys it.
DialogRef instruct(Ctx& ctx, std::string_view text,
                   std::optional<std::string_view> portrait = kGuidePortrait);
// Destroys the dialog when there is one, and forgets it.
void close_dialog(DialogRef& dialog);

// --- 4. Permission gate for exactly one step. Opens what the step needs
// and closes every entry it opened when it goes (`close`, or its end),
// including when the run is dropped.
class GateStep {
 public:
  explicit GateStep(Ctx& ctx);
  GateStep(const GateStep&) = delete;
  GateStep& operator=(const GateStep&) = delete;
  ~GateStep();
  GateStep& grab_field();
  // `kel_action` member names ("action_put").
  GateStep& action(std::string_view name);
  // Object tags, widget tags, bubble elements ("multi_button#sickle").
  GateStep& tag(std::string_view name);
  // A counted permission of `count` passes.
  GateStep& tag(std::string_view name, double count);
  GateStep& interactive(std::string_view name);
  GateStep& npc(std::string_view type);
  GateStep& state(double state);
  // Closes now: each opened entry false, `allowed_interactive` emptied when
  // it was opened, the state limit lifted when it was set.
  void close();

 private:
  Ctx* ctx_;
  std::vector<std::string> actions_;
  std::vector<std::string> tags_;
  std::vector<std::string> npcs_;
  bool interactive_ = false;
  bool state_ = false;
};

// --- 5. Pointing. Screen points of rectangles and field positions.
host::Point centre_of(const host::Rect& rect);
host::Point top_of(const host::Rect& rect);
// The arrow taken and hidden, ready to point.
tutorial::Arrow& take_arrow(Ctx& ctx);
// Bobs the arrow at `point`.
void point_arrow(Ctx& ctx, const host::Point& point);
void hide_arrow(Ctx& ctx);
// Hides and destroys the arrow (the end of a stage).
void destroy_arrow(Ctx& ctx);

// --- 6. Waiting.
// One tick at a time while the stage quest's progress is below `target`.
script::Task<> wait_progress(Ctx& ctx, double target);
// The lesson's goal capped by what the field can give.
double capped_target(double goal, double progress, double available);
// Polls every 0.1 s until a dialog tagged `tag` is open on the desktop
// and answers it.
script::Task<std::shared_ptr<host::Widget>> wait_for_dialog(Ctx& ctx, std::string tag);

// A quest event counted from now on: the record stays in the processor's
// event table until the watch goes, so an event the host fires in the same
// tick as the tap that causes it is not lost before the stage waits.
class EventWatch {
 public:
  EventWatch(tutorial::Ctx& ctx, std::string name);
  EventWatch(const EventWatch&) = delete;
  EventWatch& operator=(const EventWatch&) = delete;
  ~EventWatch();
  bool fired() const { return record_ && record_->counter >= 1; }
  const std::string& name() const { return name_; }
  // One tick at a time until the event has come (at least one tick).
  script::Task<> wait();

 private:
  tutorial::Ctx& ctx_;
  std::string name_;
  std::shared_ptr<tutorial::EventRecord> record_;
};

// --- 7. Final dialog: the processor paused, `steps.after_pause` (when
// given), ("window", "open", "", "tutorial_<feature>", 0), the dialog of
// `part`, "tutorial:close_final_dialog" awaited, `steps.before_unpause`
// (when given), unpaused. When the host cannot create the dialog the wait
// would never end: it is logged and the stage goes on as if it had been
// closed.
struct FinalDialogSteps {
  // What the stage sends once paused, before the dialog's window event.
  std::function<void()> after_pause;
  // What the stage sends once the dialog closed, while still paused.
  std::function<void()> before_unpause;
};
script::Task<> final_dialog(Ctx& ctx, double part, std::string feature,
                            FinalDialogSteps steps = {});

// --- 8. Dialog guard: the back button does not close the dialog `tag`.
void guard_dialog(Ctx& ctx, std::string_view tag);

// --- 9. Ending: the arrow destroyed; `close_all` when the stage ends a
// tutorial block.
enum class CloseAll { no, keep_characters, remove_characters };
void end_stage(Ctx& ctx, CloseAll close = CloseAll::no);

}  // namespace moravale::stages
