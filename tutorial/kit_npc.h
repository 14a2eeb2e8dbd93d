// A scripted character: a character object (module "npc_base",
// `create_npc_base`) made for the tutorial from a type name and an action
// table, with named actions, tap waits and an idle walking loop. The action
// table is the stage's record: per action name a list of steps in the
// character object's sequence format ({animation = {name, loop}, spline,
// is_point, fade_in_time, fade_out_time}), plus `type`, `name` and
// `idle_animation`.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/character.h"
#include "host/geometry.h"
#include "host/npc_object.h"
#include "host/script/table.h"
#include "host/script/task.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

// What a stage context gives the kit's tap waits: the permission gate's
// character entries (`allowed_npc`).
class KitContext {
 public:
  virtual ~KitContext() = default;
  virtual void set_allowed_npc(std::string_view npc_type, bool allowed) = 0;
};

// The idle loop's wait between walks: 5000 ms plus 1 to 5000 more.
inline constexpr double kIdleWaitBaseMs = 5000;
inline constexpr int kIdleWaitRandomMs = 5000;
inline constexpr double kMoveInFadeMs = 1200;

class ScriptedNpc : public services::Character, public std::enable_shared_from_this<ScriptedNpc> {
 public:
  // `record` is the character object's record from `create_npc_base`.
  ScriptedNpc(core::Layer& layer, script::TableRef record, std::string npc_type,
              script::TableRef data);

  // The action table; callers that reuse the character may replace it, and
  // the next `do_action` reads the new one.
  script::TableRef data;
  // The last action started; absent before the first.
  std::optional<std::string> action;
  // False from the start of an action until its sequence completed; absent
  // before the first action.
  std::optional<bool> action_complete;

  const std::string& npc_type() const override { return npc_type_; }
  void set_npc_type(std::string npc_type) override { npc_type_ = std::move(npc_type); }
  const script::TableRef& action_table() const override { return data; }
  void set_action_table(script::TableRef table) override { data = std::move(table); }
  // The portrait model of the character.
  std::string model() const;
  // The host object; null once it was removed or destroyed.
  std::shared_ptr<host::NpcInteractiveObject> object() const override;
  // Its host object still lives on the field.
  bool has_scene_object() const { return object() != nullptr; }
  // The action table holds a step list under `name`.
  bool has_action(std::string_view name) const { return data && data->get_table(name) != nullptr; }
  // The character object's record (its `object`, `model` and operations).
  const script::TableRef& record() const { return record_; }

  // Plays the named action of `data`; the running action asked again is
  // ignored (its completion neither run nor kept). Throws ScriptError for an
  // action the table lacks.
  void do_action(std::string_view action_name, std::function<void()> on_complete = {}) override;
  // The host object's rectangle on the screen; nothing without one.
  std::optional<host::Rect> get_screen_rect();
  // The host object's position on the field, {0, 0, 0} once removed.
  std::array<double, 3> get_world_position();

  // Waits, one tick at a time, for a tap on the character. With a context
  // the gate lets taps on the type through while it waits and is closed
  // (false) after. The host object's tap function is put back however the
  // wait ends, also when its thread is dropped. Answers false, as the kit
  // always has; a character removed while it waits ends the wait (logged).
  script::Task<bool> wait_click(KitContext* ctx);
  // The same, counting a tap only while the bubble is shown, and ending
  // without a tap once `stop` (asked before every yield) answers true.
  script::Task<bool> wait_click_with_bubble(KitContext* ctx, std::function<bool()> stop);

  // Hurries the host object's running movement (mode 2 when none is given).
  void force(std::optional<int> mode);
  void set_click_behavior_bypass();
  void reset_click_behavior();
  // Does nothing: scripted characters speak through dialogs.
  void show_text_bubble(std::string_view) {}
  // Starts the idle loop: bubble with `image` and "idle" for 5001 to 10000
  // ms, then the walk "idle_move_<n>" for n = 1..count in turn, and again.
  // A count below 1 is logged and starts nothing.
  void moving_for_wait(int count, std::string image);
  // Removes the host object from the field (the character object's `destroy`).
  void destroy() override;

 private:
  script::Task<bool> wait_tap(KitContext* ctx, bool need_bubble, std::function<bool()> stop);
  void npc_idle();
  void npc_idle_move();
  void log_action(std::string_view action_name, std::string_view phase);

  core::Layer& layer_;
  script::TableRef record_;
  std::string npc_type_;
  // The idle loop's walk count and counter.
  // Counts started actions, so that a replaced action's completion is void.
  std::uint64_t action_serial_ = 0;
  int idle_count_ = 0;
  int idle_counter_ = 0;
  std::string idle_image_;
};

}  // namespace moravale::tutorial
