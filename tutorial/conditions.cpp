// The stage records' start and skip conditions. They read the quests
// through a cache that lasts until the host's quests change, so an idle
// tutorial costs no quest look-ups per tick; the records that ask the field,
// the dialogs or the farm's owner are asked again only when one of those
// changed (see `quiet_revision_` and `live_reads_`).
#include <string>
#include <string_view>

#include "core/layer.h"
#include "host/territory.h"
#include "host/tutorial_framework.h"
#include "tutorial/processor.h"

namespace moravale::tutorial {
namespace {

constexpr std::string_view kNeighborhoodSite = "neighborhood_house_buildsite";

}  // namespace

// Refills the whole cache for the given revision. Entry i of quest_cache_ belongs to stage i, and
// a stage without a quest id gets an empty entry, just as an unknown quest does.
void Processor::reload_quests(std::uint64_t revision) {
  quest_revision_ = revision;
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    quest_cache_[i] = stages_[i].quest_id ? quests_.get_quest(*stages_[i].quest_id) : std::nullopt;
  }
  main_quest_ = quests_.get_quest(kMainTutorialQuest);
}

// Syncs first, so a cached answer is never older than the host's last quest change. The main quest
// and the stages' quests come from the cache; any other id is looked up at the host on each call.
std::optional<host::QuestRecord> Processor::quest(double quest_id) {
  sync_quests();
  if (quest_id == kMainTutorialQuest) return main_quest_;
  // A running stage asks for its own quest every tick: try the last one found first.
  if (quest_hint_ < stages_.size() && stages_[quest_hint_].quest_id == quest_id) {
    return quest_cache_[quest_hint_];
  }
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    if (stages_[i].quest_id == quest_id) {
      quest_hint_ = i;
      return quest_cache_[i];
    }
  }
  return quests_.get_quest(quest_id);
}

bool Processor::check_start(std::size_t index) {
  switch (stages_[index].check_start) {
    case StartCheck::is_self_quest_started:
      return is_self_quest_started(index);
    case StartCheck::is_mora_build_restore_started:
      return is_mora_build_restore_started(index);
    case StartCheck::is_build_restore_tent_started:
      return is_build_restore_tent_started(index);
    case StartCheck::is_self_quest_started_and_no_dialogs:
      return is_self_quest_started_and_no_dialogs(index);
    case StartCheck::can_start_neighborhood_tutorial:
      return can_start_neighborhood_tutorial(index);
  }
  // Reached when the record holds a value outside the cases above; such a stage does not start.
  return false;
}

bool Processor::check_skip(std::size_t index) {
  switch (stages_[index].check_skip) {
    case SkipCheck::is_self_main_tutrial_quest_completed:
      return is_self_main_tutrial_quest_completed(index);
    case SkipCheck::is_mora_build_restore_completed:
      return is_mora_build_restore_completed(index);
    case SkipCheck::is_self_quest_completed:
      return is_self_quest_completed(index);
  }
  return false;
}

// Answers true for an active quest whose requirements are met. An active quest that lacks them is
// forced to complete and the answer is false for now; live_forced_ then makes
// live_inputs_changed() report a change, so the conditions are asked again.
bool Processor::is_self_quest_started(std::size_t index) {
  const std::optional<host::QuestRecord>& q = stage_quest(index);
  if (!q || !q->active) return false;
  if (!q->requires_met) {
    live_read_ = true;
    live_forced_ = true;
    quests_.force_complete(*stages_[index].quest_id);
    sync_quests();
    return false;
  }
  return true;
}

// A stage whose quest is missing counts as completed, so it can be skipped instead of waiting for
// a quest that isn't there.
bool Processor::is_self_quest_completed(std::size_t index) {
  const std::optional<host::QuestRecord>& q = stage_quest(index);
  return !q || q->completed;
}

bool Processor::is_self_main_tutrial_quest_completed(std::size_t index) {
  if (main_quest_ && main_quest_->completed) return true;
  return is_self_quest_completed(index);
}

bool Processor::is_self_quest_started_and_no_dialogs(std::size_t index) {
  // An inactive quest answers false either way; only an active one needs
  // the dialog question, which must come first.
  const std::optional<host::QuestRecord>& q = stage_quest(index);
  if (!q || !q->active) return false;
  live_read_ = true;
  // The answer is stored before the early return, because a "no" caused by an open dialog must be
  // asked again once that dialog closes.
  live_reads_.modal = true;
  live_reads_.modal_dialog = layer_.host().framework().windows().has_active_modal_dialog();
  if (live_reads_.modal_dialog) return false;
  // Comes last because it can force the quest to complete, which must not happen while a dialog is
  // open.
  return is_self_quest_started(index);
}

bool Processor::field_has(const std::string& type_name) {
  live_read_ = true;
  host::FieldNative& field = layer_.host().field_native();
  // Keeps the revision of the first field question. If the field changes between two questions,
  // the older number makes the next comparison report a change.
  if (!live_reads_.field) {
    live_reads_.field = true;
    live_reads_.field_revision = field.objects_revision();
  }
  return field.get_object_count_in_all_stages_by_type_name(type_name, 0) > 0;
}

bool Processor::is_mora_build_restore_started(std::size_t index) {
  if (houses_[index].empty()) return false;
  // The house must not stand yet and its build site must. When this fails the owner is not asked
  // or recorded, as the field's revision alone decides when to ask again.
  if (field_has(houses_[index]) || !field_has(buildsites_[index])) return false;
  host::GameNative& native = layer_.host().native();
  live_reads_.owner = true;
  live_reads_.own_farm = native.owner_id() == native.user_id();
  return live_reads_.own_farm;
}

bool Processor::neighborhood_site_ready() {
  host::Host& host = layer_.host();
  return host.tutorial_framework().neighborhood_available() &&
         host.territory_services().get_first_object_by_type_name(kNeighborhoodSite) != nullptr;
}

bool Processor::can_start_neighborhood_tutorial(std::size_t index) {
  // An inactive quest answers false either way, with no field question.
  const std::optional<host::QuestRecord>& q = stage_quest(index);
  if (!q || !q->active) return false;
  live_read_ = true;
  live_reads_.neighborhood = true;
  live_reads_.neighborhood_site = neighborhood_site_ready();
  if (!live_reads_.neighborhood_site) return false;
  return is_self_quest_started(index);
}

// Compares just the inputs that the conditions really read, as marked in live_reads_. One that was
// not asked for had no part in the answer, so its changes are ignored.
bool Processor::live_inputs_changed() {
  if (live_forced_) return true;
  host::Host& host = layer_.host();
  if (live_reads_.field && host.field_native().objects_revision() != live_reads_.field_revision) {
    return true;
  }
  if (live_reads_.modal &&
      host.framework().windows().has_active_modal_dialog() != live_reads_.modal_dialog) {
    return true;
  }
  if (live_reads_.neighborhood && neighborhood_site_ready() != live_reads_.neighborhood_site) {
    return true;
  }
  if (live_reads_.owner) {
    host::GameNative& native = host.native();
    if ((native.owner_id() == native.user_id()) != live_reads_.own_farm) return true;
  }
  return false;
}

bool Processor::is_mora_build_restore_completed(std::size_t index) {
  // With no house name the answer is false without a field question, so nothing live is recorded.
  return !houses_[index].empty() && field_has(houses_[index]);
}

bool Processor::is_build_restore_tent_started(std::size_t index) {
  // An inactive quest answers false either way, with no field question.
  const std::optional<host::QuestRecord>& q = stage_quest(index);
  if (!q || !q->active) return false;
  // The order matters: the second call may force the quest to complete, so it runs only when the
  // field and owner conditions hold.
  return is_mora_build_restore_started(index) && is_self_quest_started(index);
}

// An unknown quest is not completed here, unlike in is_self_quest_completed(), where a missing
// quest counts as done.
bool Processor::is_quest_completed(double quest_id) {
  const std::optional<host::QuestRecord> q = quest(quest_id);
  return q && q->completed;
}

// An unknown quest counts as started, while a known one must be active; a completed quest that is
// no longer active answers false.
bool Processor::is_quest_started(double quest_id) {
  const std::optional<host::QuestRecord> q = quest(quest_id);
  return !q || q->active;
}

// The block lasts from the moment the start quest is active until the end quest is completed. A
// missing end quest doesn't close it, but a missing start quest means it never opened.
bool Processor::is_tutorial_block_active(double start_quest, double end_quest) {
  const std::optional<host::QuestRecord> end = quest(end_quest);
  if (end && end->completed) return false;
  const std::optional<host::QuestRecord> start = quest(start_quest);
  return start && (start->completed || start->active);
}

bool Processor::is_block_not_allowed_action_between_quests() {
  // With 10001 completed and 11020 still active the answer is true; once 11020 is completed it
  // turns false, whatever the state of 10001.
  return is_tutorial_block_active(10001, 11020);
}

}  // namespace moravale::tutorial
