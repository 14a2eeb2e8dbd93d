// `ctx`: what a tutorial stage may use of the processor that runs it. The
// processor implements it; a stage changes the processor only through these
// members. Waits are coroutines the stage awaits in its thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "host/script/value.h"
#include "tutorial/kit_npc.h"

namespace moravale::host {
class Widget;
}
namespace moravale::services {
class SystemDialog;
}

namespace moravale::ui {
class Fader;
}

namespace moravale::tutorial {

class Kit;
class NpcBubble;
class QuestCompletion;
class ScriptedNpc;
class StageServices;

// A quest event the stage waits for (`events` of the processor).
struct EventRecord {
  // Sum of the counts received under the name since the record was made.
  double counter = 0;
  // The processor answers the host that it took the event.
  bool handle = true;
  // The record is removed at its first event.
  bool destroy_on_fire = false;
  // Called at each event the record receives, inside the host's call.
  std::function<void()> callback;
};

// Event records by event name ("fader:click", ":board_order_complete").
class EventTable {
 public:
  // Puts `record` under `name`, replacing what was there; answers it.
  std::shared_ptr<EventRecord> set(std::string_view name, EventRecord record = {});
  // The record under `name`; null when none.
  std::shared_ptr<EventRecord> find(std::string_view name) const;
  void erase(std::string_view name);
  void clear() { records_.clear(); }
  bool empty() const { return records_.empty(); }

 private:
  std::map<std::string, std::shared_ptr<EventRecord>, std::less<>> records_;
};

// Where the system dialog puts its text bubble (`bubble_orintation`).
enum class BubbleOrientation { left, center, right };

// The kit's tap waits open the gate's character entries through the
// KitContext part.
class Ctx : public KitContext {
 public:
  // --- The permission gate: what the player may touch. Each table may be
  // filled, cleared or replaced by an empty one. Values of `allowed_tags`
  // and `allowed_clusters` are permission values: true, false, or a counted
  // permission {flag, count} that each granted use counts down.
  virtual script::TableRef& allowed_tags() = 0;
  // Keyed by the `kel_action` member name ("action_click").
  virtual script::TableRef& allowed_actions() = 0;
  virtual script::TableRef& allowed_interactive() = 0;
  virtual script::TableRef& allowed_npc() = 0;
  virtual script::TableRef& allowed_clusters() = 0;
  // The object state actions are limited to; nothing for any state.
  virtual std::optional<double>& allowed_state() = 0;
  // Appends a rectangle of field cells {x, y, width, height} where objects
  // may be placed.
  virtual void add_enabled_cells(const host::Rect& rect) = 0;
  virtual void clear_enabled_cells() = 0;
  virtual void set_need_enabled_cells(bool flag) = 0;
  virtual void set_magnet_effect_rate(double rate) = 0;
  virtual void reset_magnet_effect_rate() = 0;

  // --- Quest events.
  virtual EventTable& events() = 0;
  // Ends once the event has come (at least one tick).
  virtual script::Task<> wait_single_event(std::string event_name) = 0;
  // Ends once one of the events has come; answers its name.
  virtual script::Task<std::string> wait_one_of_events(std::vector<std::string> names) = 0;
  // A one-time callback for the event; returns at once.
  virtual void set_event_callback(std::string_view event_name, std::function<void()> callback) = 0;
  // `total_progress` of the stage's quest; 0 without one.
  virtual double get_tutorial_quest_progress() = 0;
  // Force-completes the current quest; 0 when there is none or the host
  // lacks it, else 1.
  virtual double force_complete_quest() = 0;
  // Force-completes `quest_id` unless it is completed; 0 for no id or an
  // unknown quest, else 1.
  virtual double is_quest_not_complete_force_it(std::optional<double> quest_id) = 0;
  // False at once for an unknown or inactive quest; else waits until it is
  // completed and answers true.
  virtual script::Task<bool> wait_quest_complete(double quest_id) = 0;

  // --- The run itself.
  virtual void close_all(bool need_remove_npc) = 0;
  virtual void set_pause() = 0;
  virtual void unset_pause() = 0;
  virtual bool is_active() const = 0;
  virtual bool is_full_tutorial() = 0;
  virtual bool can_reset() const = 0;
  virtual void set_can_reset(bool value) = 0;
  virtual void set_reopen_shop(bool value) = 0;
  virtual std::optional<double> current_quest_id() const = 0;

  // --- Characters and dialogs.
  // The character for `config` (`type`, optional `name`), found or made;
  // null when it cannot be made.
  virtual std::shared_ptr<ScriptedNpc> get_npc(const script::TableRef& config) = 0;
  virtual void remove_all_npc() = 0;
  virtual void close_npc_dialog(bool force) = 0;
  virtual void set_bubble_orientation(BubbleOrientation orientation) = 0;

  // --- The fader and the guidance kit.
  virtual ui::Fader& fader() = 0;
  virtual Kit& utils() = 0;

  // --- Stage services: camera, field objects, plots, commands, screen
  // helpers, the guided routines and the tool-hint loops.
  virtual StageServices& services() = 0;

  // --- Characters on stage and the processor's dialogs.
  // Gets the character for `config`, plays its "show" (hurried at once when
  // it was just made or with `skipifexist`, else by the next tap on the
  // fader) while the camera follows it unless `nofocus` (or the config's
  // `nofocus`), then its "idle". With `background` the move runs in a
  // thread of its own and the answer comes at once. Null when the
  // character cannot be made.
  virtual script::Task<std::shared_ptr<ScriptedNpc>> show_npc(script::TableRef config, bool nofocus,
                                                              bool skipifexist,
                                                              bool background) = 0;
  // As `show_npc`, once the character's running action has ended, and
  // without the camera.
  virtual script::Task<std::shared_ptr<ScriptedNpc>> show_npc_with_wating_action_complete(
      script::TableRef config, bool nofocus, bool skipifexist, bool background) = 0;
  // The character under `name`, destroyed at once and forgotten.
  virtual void remove_npc(std::string_view name) = 0;
  // The character removed (walking out when its config has "move_out") and
  // the entry under its type forgotten.
  virtual void remove_npc(const std::shared_ptr<ScriptedNpc>& npc) = 0;
  // The system dialog with the processor's `bubble_orintation`; null when
  // it cannot be made. No `npc_name`: a portrait without a model; "": none.
  virtual std::shared_ptr<services::SystemDialog> show_system_dialog(
      std::string_view text, std::optional<std::string_view> npc_name, bool draw_gray_bg,
      bool show_tap_to_continue) = 0;
  // Opens or refills the tutorial character dialog; with `wait` in the
  // config, waits until it was closed (or destroyed).
  virtual script::Task<> show_npc_dialog(script::TableRef config) = 0;
  virtual bool is_npc_dialog_opened() = 0;
  // The final dialog of a tutorial part; it raises
  // "tutorial:close_final_dialog" when it closes.
  virtual void show_final_dialog(double part_number) = 0;
  // The factory scenes' speech widget on the overlay; null when it cannot
  // be made. The stage destroys it.
  virtual std::shared_ptr<host::Widget> create_factory_npc(std::string_view text) = 0;
  // A speech bubble over the character's scene object (`left` of the
  // config: on its left); the previous one goes. Null when it cannot be made.
  virtual std::shared_ptr<NpcBubble> show_npc_bubble(const std::shared_ptr<ScriptedNpc>& npc,
                                                     const script::TableRef& config) = 0;
  virtual void destroy_npc_bubble(const std::shared_ptr<NpcBubble>& bubble) = 0;
  // The kit's quest completion.
  virtual QuestCompletion& quest_completion() = 0;
};

}  // namespace moravale::tutorial
