// Test stages: bundle modules a scenario puts under stage names of the
// game's list. Each runs the operations its scenario lists, one `ctx`
// operation each, journaling what it does ("stage <name>: ...").
//
// Operations (`op`: argument):
//   texts: true                 journals every text of the sandbox
//   allow_tag: "barn" or ["barn", 2]   true or a counted permission
//   deny_tag: "barn"            false
//   allow_action: "action_click"
//   allow_npc: type, allow_interactive: name, allow_cluster: id
//   allowed_state: number
//   add_enabled_cells: [x, y, w, h], clear_enabled_cells: true,
//   need_enabled_cells: bool, magnet_rate: number (0 resets it)
//   register_event: name        a handled record with counter 0
//   journal_counter: name       journals the record's counter
//   wait_event: name, wait_one_of: [names] (journals the answer)
//   event_callback: name        a one-time callback that journals
//   wait_ticks: n, wait_seconds: s
//   quest_progress: true, force_complete_quest: true,
//   wait_quest_complete: id
//   pause: true / false         set_pause / unset_pause
//   close_all: bool             its `need_remove_npc`
//   can_reset: bool
//   fader: "set_hole_all" | "deactivate" | "activate"
//   click_action: name          the fader's click action ("" clears it)
//   npc: {config}               get_npc; remove_all_npc: true
//   close_npc_dialog: bool      its `force`
//   raise: message              the stage fails with a script error
//   wait_click: {config}        the character's tap wait (its type allowed)
//   npc_action: {npc, action}   the character plays one of its actions
//   arrow_point: [x, y], hide_arrow: true   the kit's arrow
//   kit_dialog: {npc_type, text, title}, close_kit_dialog: bool
#pragma once

#include "sim/journal.h"
#include "sim/tutorial/tutorial_config.h"

namespace moravale::sim {

class SimScriptingServer;

// Registers each configured stage as a bundle module under its name.
void register_test_stages(SimScriptingServer& scripting, Journal& journal,
                          const TutorialConfig& config);

// The names `register_test_stages` knows; a scenario's stage must use one.
bool is_test_stage_op(std::string_view op);

}  // namespace moravale::sim
