// Quest events and the waits of a stage on them and on its quest.
#include <cmath>
#include <string>
#include <utility>

#include "core/layer.h"
#include "host/script/scope_exit.h"
#include "tutorial/processor.h"

namespace moravale::tutorial {

// Puts a fresh record under the name and replaces an earlier one as a whole, counter included.
// Whoever still holds the earlier pointer keeps a live record that on_quest_event no longer finds,
// so its counter stands still.
std::shared_ptr<EventRecord> EventTable::set(std::string_view name, EventRecord record) {
  auto made = std::make_shared<EventRecord>(std::move(record));
  records_.insert_or_assign(std::string(name), made);
  return made;
}

std::shared_ptr<EventRecord> EventTable::find(std::string_view name) const {
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : it->second;
}

void EventTable::erase(std::string_view name) {
  auto it = records_.find(name);
  if (it != records_.end()) records_.erase(it);
}

bool Processor::on_quest_event(std::string_view event, double counter) {
  if (!active_) return false;
  log("tutorial on_quest_event " + std::string(event) + " " + script::number_to_text(counter));
  // The shared pointer keeps the record alive for the two reads after the callback, even if the
  // callback erased the name.
  const std::shared_ptr<EventRecord> record = events_.find(event);
  if (!record) return false;
  record->counter += counter;
  if (record->callback) {
    // The record may be replaced or removed by its own callback.
    const std::function<void()> callback = record->callback;
    callback();
  }
  if (record->destroy_on_fire) events_.erase(event);
  return record->handle;
}

script::Task<> Processor::wait_single_event(std::string event_name) {
  // The wait polls this very record, so a later set() of the same name leaves it waiting on a
  // counter that no event reaches.
  const std::shared_ptr<EventRecord> record = events_.set(event_name);
  // Also when the thread is dropped mid-wait: the record goes with it.
  const script::ScopeExit remove([this, &event_name] { events_.erase(event_name); });
  do {
    co_await script::next_tick();
  } while (record->counter < 1);
}

script::Task<std::string> Processor::wait_one_of_events(std::vector<std::string> names) {
  for (const std::string& name : names) events_.set(name);
  const script::ScopeExit remove([this, &names] {
    for (const std::string& name : names) events_.erase(name);
  });
  std::optional<std::string> answer;
  while (!answer) {
    co_await script::next_tick();
    // Looked up by name at each tick, unlike in wait_single_event, so a replaced record still ends
    // the wait. The scan runs to the end: if two names came within one tick, the later one in the
    // list is answered.
    for (const std::string& name : names) {
      const std::shared_ptr<EventRecord> record = events_.find(name);
      if (record && record->counter >= 1) answer = name;
    }
  }
  co_return *answer;
}

void Processor::set_event_callback(std::string_view event_name, std::function<void()> callback) {
  EventRecord record;
  // on_quest_event removes the record after the first call, so a second event of that name is
  // unknown again.
  record.destroy_on_fire = true;
  record.callback = std::move(callback);
  events_.set(event_name, std::move(record));
}

double Processor::get_tutorial_quest_progress() {
  if (!current_quest_id_) return 0;
  const std::optional<host::QuestRecord> q = quest(*current_quest_id_);
  if (!q) return 0;
  if (!q->total_progress) {
    log("[mora_tutorial] quest " + script::number_to_text(*current_quest_id_) + " has no progress");
    return 0;
  }
  // A progress that is no finite number of at least 0 would end a wait at
  // once (infinity, NaN) or hold it for ever (below 0): it counts as none.
  const double progress = *q->total_progress;
  if (std::isfinite(progress) && progress >= 0) return progress;
  // The text, not the number, is compared: NaN is unequal to itself and would be logged at every
  // poll. Only the latest pair is kept, so another quest or value is logged again.
  std::pair<double, std::string> bad{*current_quest_id_, script::number_to_text(progress)};
  if (bad_progress_logged_ != bad) {
    log("[mora_tutorial] quest " + script::number_to_text(*current_quest_id_) +
        " has the progress " + bad.second + ", taking 0");
    bad_progress_logged_ = std::move(bad);
  }
  return 0;
}

double Processor::force_complete_quest() {
  if (!current_quest_id_ || !quest(*current_quest_id_)) return 0;
  quests_.force_complete(*current_quest_id_);
  return 1;
}

// Answers 1 for a known quest even when it was complete already and nothing was forced.
double Processor::is_quest_not_complete_force_it(std::optional<double> quest_id) {
  if (!quest_id) return 0;
  const std::optional<host::QuestRecord> q = quest(*quest_id);
  if (!q) return 0;
  if (!q->completed) quests_.force_complete(*quest_id);
  return 1;
}

script::Task<bool> Processor::wait_quest_complete(double quest_id) {
  std::optional<host::QuestRecord> q = quest(quest_id);
  // Being active is asked only at the start. In the loop a missing record means one more tick, not
  // an end.
  if (!q || !q->active) co_return false;
  while (!q || !q->completed) {
    co_await script::next_tick();
    q = quest(quest_id);
  }
  co_return true;
}

}  // namespace moravale::tutorial
