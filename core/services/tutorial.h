// What the host and other subsystems ask of the tutorial (`tutorial` of
// `game`): the visitors it admits, the permission gate, quest events, and
// the flags the host reads and writes.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "host/enums.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::services {

class Character;
class SystemDialog;
class SystemDialogSubject;

class Tutorial {
 public:
  virtual ~Tutorial() = default;
  // Whether a visitor of `type` may appear while the tutorial runs.
  virtual bool use_game_npc(std::string_view type) = 0;

  // --- The permission gate, asked before the player's action happens.
  // `object` is the tapped field object record or widget (nil: none).
  virtual bool is_action_allowed(const script::Value& object, host::kel::kel_action action) = 0;
  // A true value when the cluster may be touched; false or nil otherwise.
  virtual script::Value is_cluster_allowed(double cluster_id) = 0;
  virtual bool is_bubble_element_allowed(std::string_view tag, std::string_view object_type) = 0;
  virtual bool is_interactive_object_allowed(const script::Value& object) = 0;
  virtual bool is_npc_action_allowed(const script::Value& object) = 0;
  // Where objects may be placed, in field cells.
  virtual bool has_enabled_cells() = 0;
  virtual std::span<const host::Rect> get_enabled_cells() = 0;
  virtual bool get_need_enabled_cells() = 0;
  virtual double get_magnet_effect_rate() = 0;
  // True from quest 10001 active until quest 11020 completed.
  virtual bool is_block_not_allowed_action_between_quests() = 0;

  // --- Quest events: every event the host counts. True when a stage took it.
  virtual bool on_quest_event(std::string_view event, double counter) = 0;

  // --- State the host reads and writes.
  // Active and not paused.
  virtual bool is_active() const = 0;
  virtual bool is_enabled() const = 0;
  virtual bool tutorial_was_shown() const = 0;
  virtual bool is_ignore_start() const = 0;
  virtual void set_ignore_start(bool value) = 0;
  // While true no stage is selected.
  virtual void set_disabled_by_settings(bool value) = 0;
  virtual bool reopen_shop() const = 0;
  virtual bool is_npc_dialog_opened() = 0;
  // Forwards to the fader widget's own `update_cheat_hole`, when there is one.
  virtual void update_cheat_hole() = 0;
  // The host pauses a running stage (a lost connection) and resumes it.
  virtual void set_pause() = 0;
  virtual void unset_pause() = 0;
  // True while the guided purchase holds the shop's widget (from its start
  // until it has closed the shop).
  virtual bool need_hold() const = 0;

  // --- Characters and the system dialog, for the quest modules and the
  // reward-video logic.
  // Hands the tutorial's character of that name over and forgets it; null
  // when there is none or it has no host object.
  virtual std::shared_ptr<Character> get_npc_from_tutorial(std::string_view name) = 0;
  // The guidance kit's `create_npc`: a new character of the caller's, null
  // when the type cannot be made.
  virtual std::shared_ptr<Character> create_npc(std::string_view npc_name,
                                                std::string_view npc_type,
                                                const script::TableRef& data) = 0;
  // Opens the system dialog for `subject` (null: the tutorial itself) with
  // `text`; no `npc_name` gives a portrait without a model, "" none at all.
  // Null when the dialog cannot be made.
  virtual std::shared_ptr<SystemDialog> show_system_dialog(SystemDialogSubject* subject,
                                                           std::string_view text,
                                                           std::optional<std::string_view> npc_name,
                                                           bool draw_gray_bg,
                                                           bool show_tap_to_continue) = 0;
};

}  // namespace moravale::services
