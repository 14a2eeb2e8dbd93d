// The simulated host's tutorial side: the quest processor (quests by id,
// their flags, requirements and progress, events that advance it, force
// completion) and the framework services the tutorial processor uses. Every
// quest event the host counts, the layer's or its own, also reaches the
// tutorial's `on_quest_event`, and the answer is journaled. The host's
// tutorial mode follows the processor's reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/quests_processor.h"
#include "host/tutorial_framework.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimScriptingServer;
class SimPreferences;
class SimUi;

class SimTutorial final : public host::QuestsProcessor, public host::TutorialFramework {
 public:
  SimTutorial(Journal& journal, HostConfig& config, SimScriptingServer& scripting,
              SimPreferences& preferences, SimUi& ui);

  // --- host::QuestsProcessor.
  std::optional<host::QuestRecord> get_quest(double id) override;
  // Journals "quests_processor.force_complete <id>".
  void force_complete(double id) override;
  std::uint64_t revision() override {
    ++questions_;
    return revision_ + config_.quests.revision;
  }

  // --- host::TutorialFramework. Questions are not journaled (the processor
  // asks some on every tick); what changes something is.
  bool is_intro_movie_playing() override {
    ++questions_;
    return tutorial().intro_movie_playing;
  }
  bool is_progress_window_visible() override {
    ++questions_;
    return tutorial().progress_window_visible;
  }
  bool scroll_zoom_restored() override;
  void force_update() override { journal_.add("scene_view.force_update"); }
  void hide_active_tool() override { journal_.add("scene_view.hide_active_tool"); }
  void close_all_modals() override;
  void on_tutorial_change_active_state(bool value) override;
  int get_bool(std::string_view section, std::string_view key, bool default_value) override;
  void set_bool(std::string_view section, std::string_view key, bool value) override;
  bool skip_npc_in_tutorial() override { return tutorial().skip_npc_in_tutorial; }
  bool is_shortened_tutor() override { return tutorial().shortened_tutor; }
  bool neighborhood_available() override { return tutorial().neighborhood_available; }
  void clear_object_selection() override { journal_.add("field.native.clear_object_selection"); }

  // A quest event the host counted (`fire_quest_event`): advances the
  // quests that count it, then hands it to the tutorial and, while a
  // tutorial run is on (an idle one takes nothing), journals its answer
  // ("tutorial.on_quest_event <name> <count> -> true").
  void on_quest_event(std::string_view event, double count);
  // The quest record, made when missing; the change counts as a quest
  // change.
  TutorialQuestDecl& change_quest(double id);
  // How many questions the quest processor and the framework's tutorial
  // checks were asked (quests, the quests' revision, the intro movie, the
  // progress window), so a test sees what a tick asks.
  std::size_t questions() const { return questions_; }

 private:
  TutorialConfig& tutorial() { return config_.tutorial; }

  Journal& journal_;
  HostConfig& config_;
  SimScriptingServer& scripting_;
  SimPreferences& preferences_;
  SimUi& ui_;
  std::uint64_t revision_ = 1;
  int zoom_questions_ = 0;
  std::size_t questions_ = 0;
};

}  // namespace moravale::sim
