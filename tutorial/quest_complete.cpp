/*
 * Reads a quest's completion rewards, turns them into the host's reward list and drops that list
 * on the screen. Data moves one way: the first "complete" roll becomes a type-to-quantity map, the
 * map becomes a script list, and drop() flies the list. drop() expects a list that is already
 * registered with the country view, so both of its callers register first. One caller drops at
 * once; the other waits for the server's answer, which must fall in the run that asked.
 */
#include "tutorial/quest_complete.h"

#include <utility>

#include "core/layer.h"
#include "host/framework.h"

namespace moravale::tutorial {
namespace {

constexpr std::string_view kLog = "[tolv_tutorial_utils] ";

// A null list counts as empty; otherwise a single visited entry is enough to clear the flag.
bool is_empty_list(const script::TableRef& list) {
  if (!list) return true;
  bool empty = true;
  list->for_each([&](const script::Key&, const script::Value&) { empty = false; });
  return empty;
}

}  // namespace

std::shared_ptr<host::DropRoll> QuestCompletion::get_complete_drop_roll(
    const std::shared_ptr<host::Quest>& quest) {
  if (!quest) return nullptr;
  const std::shared_ptr<host::QuestRewards> rewards = quest->get_rewards();
  if (!rewards) return nullptr;
  const auto rolls = rewards->get_drop_action_rolls("complete");
  if (!rolls || rolls->empty()) return nullptr;
  return rolls->front();
}

RewardMap QuestCompletion::get_roll_rewards(const std::shared_ptr<host::DropRoll>& roll) {
  RewardMap map;
  if (!roll) return map;
  for (const script::TableRef& item : roll->get_items()) {
    const std::optional<std::string> type = item ? item->get_string("type_name") : std::nullopt;
    const std::optional<double> count = item ? item->get_number("min_quantity") : std::nullopt;
    // Presence is tested, not size, so a quantity of 0 is kept as a reward of 0.
    if (!type || !count) {
      layer_.print(std::string(kLog) + "get_roll_rewards: an item without type or quantity");
      continue;
    }
    layer_.print("get_roll_rewards. reward = " + *type +
                 " count = " + script::number_to_text(*count));
    // Assignment replaces rather than adds: coins 20 followed by coins 5 leaves 5, not 25.
    map[*type] = *count;
  }
  return map;
}

RewardMap QuestCompletion::complete_rewards(double quest_id) {
  return get_roll_rewards(
      get_complete_drop_roll(layer_.host().tutorial_npc().get_quest_by(quest_id)));
}

script::TableRef QuestCompletion::to_reward_list(const RewardMap& rewards) {
  auto map = script::Table::make();
  for (const auto& [type, count] : rewards) map->set(type, script::Value(count));
  return layer_.host().reward_display().convert_rewards(map);
}

void QuestCompletion::drop(const host::Point& point, const script::TableRef& rewards,
                           std::function<void()> on_complete) {
  host::Framework& fw = layer_.host().framework();
  // The callback can outlive this call, so it owns a copy of on_complete; the framework is held by
  // reference and must still exist when the drop ends.
  layer_.host().reward_display().show_artifacts_drop_on_screen(
      rewards, point, 0, script::Function([&fw, on_complete](script::Args) {
        fw.fire_quest_event(kQuestArtifactsComplete, 1);
        if (on_complete) on_complete();
        return script::Value();
      }));
}

void QuestCompletion::show_quest_artifacts(const host::Point& point,
                                           const script::TableRef& rewards,
                                           std::function<void()> on_complete) {
  // on_complete is not called on this path, so a caller must not wait for it with an empty list.
  if (is_empty_list(rewards)) return;
  layer_.host().framework().country_view().register_artifacts_list(rewards);
  drop(point, rewards, std::move(on_complete));
}

void QuestCompletion::run_command_quest_complete(double quest_id, const host::Point& point) {
  host::TutorialNpcHost& npc_host = layer_.host().tutorial_npc();
  const std::shared_ptr<host::Quest> quest = npc_host.get_quest_by(quest_id);
  if (!quest) return;
  const std::shared_ptr<host::Command> command = npc_host.create_quest_complete_command(*quest);
  // Both early returns come before the registration, so they leave nothing to cancel.
  if (!command) return;
  const script::TableRef rewards = to_reward_list(get_roll_rewards(get_complete_drop_roll(quest)));
  const bool any = !is_empty_list(rewards);
  // Registered once: the drop on success flies this registration in.
  if (any) layer_.host().framework().country_view().register_artifacts_list(rewards);

  // One answer counts; an answer of an ended run drops nothing and frees
  // the registration.
  auto answered = std::make_shared<bool>(false);
  // A copy, while run_ refers to the live counter: asked in run 1 and answered in run 2, the two
  // differ and the answer is stale.
  const std::uint64_t run = run_;
  const std::weak_ptr<QuestCompletion> weak = weak_from_this();
  auto settle = [weak, answered, run, rewards, any](bool ok) -> std::shared_ptr<QuestCompletion> {
    const std::shared_ptr<QuestCompletion> self = weak.lock();
    if (!self) return nullptr;
    if (*answered) {
      self->layer_.print(std::string(kLog) + "late answer of the quest complete command");
      return nullptr;
    }
    *answered = true;
    const bool live = run == self->run_;
    if (!live) self->layer_.print(std::string(kLog) + "quest complete answer after the run ended");
    if (!ok || !live) {
      if (any) self->layer_.host().framework().country_view().cancel_artifacts_list(rewards);
      return nullptr;
    }
    return self;
  };
  command->append_complete_callback(script::Function([settle, point, rewards, any](script::Args) {
    // Calls drop() directly, because show_quest_artifacts would register the list a second time.
    if (const auto self = settle(true); self && any) self->drop(point, rewards, {});
    return script::Value();
  }));
  command->append_error_callback(script::Function([settle](script::Args) {
    settle(false);
    return script::Value();
  }));
  // Scheduled last, so both callbacks are in place before an answer can arrive.
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

}  // namespace moravale::tutorial
