/*
 * Answers quest questions from the scenario's config and moves those quests on as events arrive.
 * `on_quest_event` first adds to the totals, completes quests and starts their successors, and
 * then hands the same event to the script layer's tutorial. Changes to quests are written straight
 * into `config_.tutorial` and raise `revision_`, which is how a caller of `revision()` notices
 * them. Flags of the tutorial go to the preferences instead.
 */
#include "sim/tutorial/tutorial_host.h"

#include <vector>

#include "core/services/tutorial.h"
#include "sim/preferences.h"
#include "sim/scripting.h"
#include "sim/tutorial/tutorial_stages.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

std::string flag(bool b) { return b ? "true" : "false"; }

}  // namespace

SimTutorial::SimTutorial(Journal& journal, HostConfig& config, SimScriptingServer& scripting,
                         SimPreferences& preferences, SimUi& ui)
    : journal_(journal),
      config_(config),
      scripting_(scripting),
      preferences_(preferences),
      ui_(ui) {
  register_test_stages(scripting_, journal_, config_.tutorial);
}

std::optional<host::QuestRecord> SimTutorial::get_quest(double id) {
  ++questions_;
  auto it = tutorial().quests.find(id);
  if (it == tutorial().quests.end()) {
    // A record of the task quests' section is the same quest.
    auto task = config_.quests.records.find(id);
    // The tutorial's own quests win when both sections hold the id. A record found here counts as
    // started when it is active or completed, and it carries no total progress.
    if (task == config_.quests.records.end()) return std::nullopt;
    const host::NpcOrderQuest& q = task->second;
    return host::QuestRecord{q.active || q.completed, q.active, q.completed, q.check_reuieres,
                             std::nullopt};
  }
  const TutorialQuestDecl& q = it->second;
  return host::QuestRecord{q.started, q.active, q.completed, q.requires_met, q.total_progress};
}

void SimTutorial::force_complete(double id) {
  journal_.add("quests_processor.force_complete " + script::number_to_text(id));
  auto it = tutorial().quests.find(id);
  // The call is journaled before this check, so an unknown id or a scenario that refuses
  // completion still leaves a line but no new revision.
  if (it == tutorial().quests.end() || !tutorial().force_complete_completes) return;
  it->second.active = false;
  it->second.completed = true;
  ++revision_;
}

TutorialQuestDecl& SimTutorial::change_quest(double id) {
  ++revision_;
  // A missing id gets a default record. The revision went up before the caller writes through the
  // reference, so a later write through a kept reference goes unnoticed.
  return tutorial().quests[id];
}

bool SimTutorial::scroll_zoom_restored() {
  // With `scroll_zoom_restored_after` at 2, the first two calls answer false and every later one
  // true.
  if (zoom_questions_ >= tutorial().scroll_zoom_restored_after) return true;
  ++zoom_questions_;
  return false;
}

void SimTutorial::close_all_modals() {
  journal_.add("windows.close_all_modals");
  for (const std::shared_ptr<SimDialog>& dialog : ui_.open_dialogs()) {
    if (dialog->modal()) dialog->end_dialog();
  }
}

void SimTutorial::on_tutorial_change_active_state(bool value) {
  journal_.add("on_tutorial_change_active_state " + flag(value));
  config_.tutorial_mode = value;
}

int SimTutorial::get_bool(std::string_view section, std::string_view key, bool default_value) {
  // Stored as a number, so any value other than 0 reads as 1.
  return preferences_.get_int(section, key, default_value ? 1 : 0) != 0 ? 1 : 0;
}

void SimTutorial::set_bool(std::string_view section, std::string_view key, bool value) {
  preferences_.set_int(section, key, value ? 1 : 0);
}

void SimTutorial::on_quest_event(std::string_view event, double count) {
  std::vector<double> chained;
  for (auto& [id, quest] : tutorial().quests) {
    auto it = quest.progress_events.find(std::string(event));
    if (it == quest.progress_events.end() || !quest.active) continue;
    // The quest's number for this event is a weight: weight 2 with count 3 adds 6, and a quest
    // without progress starts from 0.
    quest.total_progress = quest.total_progress.value_or(0) + it->second * count;
    ++revision_;
    journal_.add("quest " + script::number_to_text(id) + " progress " +
                 script::number_to_text(*quest.total_progress));
    if (quest.goal && *quest.total_progress >= *quest.goal) {
      quest.active = false;
      quest.completed = true;
      journal_.add("quest " + script::number_to_text(id) + " completed");
      if (quest.next) chained.push_back(*quest.next);
    }
  }
  // The next quests of the chain become active only after this event was
  // counted, so the event does not advance them as well.
  for (const double next : chained) {
    TutorialQuestDecl& quest = tutorial().quests[next];
    // A completed successor is not opened again. An unknown one has just been created by the
    // lookup, which is done outside the loop over the same container.
    if (quest.completed) continue;
    quest.started = true;
    quest.active = true;
    ++revision_;
    journal_.add("quest " + script::number_to_text(next) + " active");
  }
  // Without a script layer the event has still been counted above; only the hand-over is skipped.
  if (scripting_.layer_gone() || !scripting_.globals()) return;
  const script::Function get_tutorial = scripting_.globals()->get("get_tutorial").as_function();
  if (!get_tutorial) return;
  const auto tutorial = script::object_as<services::Tutorial>(get_tutorial());
  if (!tutorial) return;
  // An idle tutorial counts nothing and answers false; only a run's answers
  // are journaled, so journals without a tutorial run stay as they were.
  const bool running = tutorial->is_enabled();
  // The event may itself end the run, so `running` has to be read before this call.
  const bool taken = tutorial->on_quest_event(event, count);
  if (!running && !taken) return;
  journal_.add("tutorial.on_quest_event " + std::string(event) + " " +
               script::number_to_text(count) + " -> " + flag(taken));
}

}  // namespace moravale::sim
