// The simulated host's side of the tutorial's skip button and quest
// completion: the tutorial blocks, the way home, the quest objects with
// their completion rolls, the quest-complete command and the reward drop on
// the screen. Every call is journaled.
#pragma once

#include <memory>

#include "host/tutorial_npc_host.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimScriptingServer;
class SimTutorial;

class SimTutorialNpc final : public host::TutorialNpcHost {
 public:
  // Puts the stand-in of the final tutorial dialog, "ui_final_tutorial_dlg",
  // into the bundle: it shows its layout, journals its `part_number`, ends
  // on its "close_btn" (or its frame's close button) and then fires
  // "tutorial:close_final_dialog" with count 1, as `fire_quest_event` does.
  SimTutorialNpc(Journal& journal, HostConfig& config, SimUi& ui, SimScriptingServer& scripting,
                 SimTutorial& tutorial);

  script::Value active_tutorial_block() override;
  script::Value server_active_tutorial_block() override;
  // Journaled "native.back_home"; the farm on screen is the player's again.
  void back_home() override;
  // A quest of `host.tutorial.quests`, with its rewards record when one is
  // configured.
  std::shared_ptr<host::Quest> get_quest_by(double quest_id) override;
  // A `tolv_quest_complete_command` with the quest id; the server answers
  // it as `host.commands` says.
  std::shared_ptr<host::Command> create_quest_complete_command(const host::Quest& quest) override;
  // The entries as {type_name, min_quantity} records, by type name.

 private:
  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  SimTutorial& tutorial_;
};

}  // namespace moravale::sim
