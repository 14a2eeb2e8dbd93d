/*
 * Builds the list of character tasks from the host's quests and carries a task from its offer to
 * its reward. update_quests is the centre: it classes the quests, dresses the characters on the
 * field with effects and tap actions, adds at most one daily task and sorts the result by state.
 * The queries, the guide and the dialogs read that list, and the steps that change a quest rebuild
 * it afterwards. Taking and handing in run over several ticks through script threads, dialogs and
 * commands, so both keep the ids under way in order to run once per task.
 */
#include "quests/task_quests.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/geometry.h"
#include "quests/npc_persons.h"
#include "quests/task_goals.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Function;
using script::Table;
using script::TableRef;
using script::Value;
using services::GarrowState;
using services::TaskListItem;

// This character is treated apart: its tasks get states of their own, it is not placed on the
// field by a position quest, and it speaks the line shown when there are no tasks.
constexpr std::string_view kAdvisor = "garrow";

// A function for the host that runs `fn` and answers nothing.
template <class F>
Function action(F fn) {
  return Function([fn = std::move(fn)](script::Args) {
    fn();
    return Value();
  });
}

bool is_advisor(std::string_view npc) { return npc == kAdvisor; }

std::string id_text(double id) { return script::number_to_text(id); }

// The bits of `d` as an unsigned number that orders as the doubles do.
std::uint64_t ordered_bits(double d) {
  // Negative doubles have the top bit set and grow in magnitude with their bits, so inverting them
  // turns their order round and puts them in the lower half; the others get the top bit and land
  // above. So -1 becomes 0x400fffffffffffff, 0 becomes 0x8000000000000000 and 1 becomes
  // 0xbff0000000000000. Negative zero lands just below zero, although the two compare equal as
  // doubles.
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// One stable counting pass of `from` into `to` by the byte of `byte_of`.
template <class Key, class ByteOf>
void counting_pass(const std::vector<Key>& from, std::vector<Key>& to, ByteOf byte_of) {
  // The counts are turned into start positions in place: counts of 2, 0, 3 become starts of 0, 2,
  // 2. Each key then goes to the next free place of its byte in input order, which makes the pass
  // stable. `to` must be a different vector from `from`, as it is written while `from` is read.
  std::array<std::uint32_t, 256> count{};
  for (const Key& k : from) ++count[byte_of(k)];
  std::uint32_t start = 0;
  for (std::uint32_t& c : count) start += std::exchange(c, start);
  to.resize(from.size());
  for (const Key& k : from) to[count[byte_of(k)]++] = k;
}

}  // namespace

// A short list is sorted in place, stably; a longer one by counting passes,
// least significant key first: the level's bytes, the sort order's, then the
// state. Each pass is stable, so the list's order breaks the remaining ties,
// and only the bytes in which the keys differ get a pass (small whole
// numbers differ in two or three of their eight), so the time is linear in
// the keys.
void NpcOrderNewQuests::sort_by_state_order_level(std::vector<SortKey>& keys,
                                                  std::vector<SortKey>& scratch) {
  constexpr std::size_t kShortList = 24;
  // An insertion sort. `before` is strict, so a key stops behind its equals and ties keep the
  // order of the list, as they do in the counting passes. Both ways must compare alike, or the
  // order of the tasks would change once the list grows past the limit.
  if (keys.size() <= kShortList) {
    auto before = [](const SortKey& a, const SortKey& b) {
      if (a.state != b.state) return a.state < b.state;
      if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
      return a.level < b.level;
    };
    for (std::size_t i = 1; i < keys.size(); ++i) {
      const SortKey moving = keys[i];
      std::size_t j = i;
      for (; j > 0 && before(moving, keys[j - 1]); --j) keys[j] = keys[j - 1];
      keys[j] = moving;
    }
    return;
  }
  // Collects the bits in which some key differs from the first one. A byte that stays zero is the
  // same in every key, and a pass over it would change nothing.
  std::uint64_t order_differs = 0;
  std::uint64_t level_differs = 0;
  for (const SortKey& k : keys) {
    order_differs |= k.sort_order ^ keys.front().sort_order;
    level_differs |= k.level ^ keys.front().level;
  }
  // After the swap `keys` holds the newest order again, so the next pass can read from it whatever
  // number of passes were skipped. The buffer of `scratch` is kept for the next sort.
  auto pass = [&](auto byte_of) {
    counting_pass(keys, scratch, byte_of);
    keys.swap(scratch);
  };
  // Low bytes first, as each later pass overrules the earlier ones and keeps their order among
  // equals. Levels 1 and 2 become 0xbff0... and 0xc000..., which differ in the top two bytes, so
  // six of the eight passes fall away.
  for (int shift = 0; shift < 64; shift += 8) {
    if ((level_differs >> shift & 0xff) == 0) continue;
    pass([shift](const SortKey& k) { return static_cast<std::uint8_t>(k.level >> shift); });
  }
  for (int shift = 0; shift < 64; shift += 8) {
    if ((order_differs >> shift & 0xff) == 0) continue;
    pass([shift](const SortKey& k) { return static_cast<std::uint8_t>(k.sort_order >> shift); });
  }
  // The state is the most significant key and comes last. It has one byte, so one pass settles it.
  pass([](const SortKey& k) { return k.state; });
}

// The name becomes part of the string id under which show_npc_dialog looks up a line, so changing
// it here would detach the translated texts.
std::string_view script_type_name(ScriptType type) {
  return type == ScriptType::pre_script ? "pre_script" : "post_script";
}

NpcOrderNewQuests::NpcOrderNewQuests(core::Layer& layer)
    : layer_(layer),
      persons_(npc_order_persons(layer)),
      navigation_(script::Env::make(layer.globals_ref())) {
  // The producer navigation, which the go actions use, in a copy of its own.
  layer_.load_script("focus_on_manufacture.lua", *navigation_);
}

void NpcOrderNewQuests::log(std::string_view line) {
  layer_.print("[mora_npc_order_new_quests] " + std::string(line));
}

host::NpcOrderQuests& NpcOrderNewQuests::host_quests() { return layer_.host().npc_order_quests(); }

// --- The list

void NpcOrderNewQuests::update_quests() {
  host::NpcOrderQuests& quests = host_quests();
  building_.clear();
  // The id list is the host's; it stays put while quests start or reject.
  const std::vector<double>& ids = quests.get_all_npc_order_new_quests_list();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const double id = ids[i];
    const host::NpcOrderQuest* quest = quests.get_quest_by(id);
    if (!quest || quest->completed || !quest->check_reuieres) continue;
    if (quest->not_available_by_not_using_social_mechanics) {
      if (quest->active) {
        quests.reject_quest_by_id(id);
      } else {
        quests.start_quest_by_id(id);
      }
      continue;
    }
    // Such a quest only places its character on the field and gives it something to say. It does
    // not become an entry in the list.
    if (quest->is_state_npc) {
      process_npc_position_quest(*quest);
      continue;
    }
    TaskListItem item;
    item.id = id;
    item.level = get_level_require(quest);
    item.sort_order = quest->sort_order;
    item.npc = quest->target_npc;
    const bool advisor = is_advisor(quest->target_npc);
    // Inactive means on offer, active with its goals met means ready to hand in, and the rest is
    // in progress. At most one of can_take and completed is set; with neither set the task is in
    // progress, and the code below relies on that.
    if (!quest->active) {
      item.state = advisor ? GarrowState::garrow_can_take_quest : GarrowState::npc_can_take_quest;
      item.can_take = true;
    } else if (quest->check_goals) {
      item.state = advisor ? GarrowState::garrow_quest_completed : GarrowState::npc_quest_completed;
      item.completed = true;
    } else {
      item.state =
          advisor ? GarrowState::garrow_quest_in_progress : GarrowState::npc_quest_in_progress;
    }
    building_.push_back(item);
    proccess_npc_bubbels_quest(*quest, building_.back());
  }
  // The daily task is added after the loop, so it gets no effect or tap action on a character. It
  // must come before the keys are built, or it would be missing from the sorted list.
  choose_daily(building_);
  // Sorted as small keys, then the items move once into the kept list.
  sort_keys_.clear();
  // The sort moves small keys instead of items with strings. Each key remembers its item's index,
  // and as every index occurs once, each item can be moved out without leaving a moved-from entry
  // in the list. The state goes in as its numeric value, so the order of the enumeration is the
  // priority of the tasks.
  for (std::size_t i = 0; i < building_.size(); ++i) {
    const TaskListItem& item = building_[i];
    sort_keys_.push_back({ordered_bits(item.sort_order), ordered_bits(item.level),
                          static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(item.state)});
  }
  sort_by_state_order_level(sort_keys_, sort_scratch_);
  sorted_quests_.clear();
  for (const SortKey& key : sort_keys_) sorted_quests_.push_back(std::move(building_[key.index]));
}

// Picks one active daily quest. The first one whose time is running is taken, and a finished one
// replaces it if it ends earlier, even when its own time is no longer running. With an unfinished
// one ending at 500, a finished one ending at 300 takes its place, while one ending at 700 does
// not. A missing end time counts as 0 and so as the earliest.
void NpcOrderNewQuests::choose_daily(std::vector<TaskListItem>& list) {
  host::NpcOrderQuests& quests = host_quests();
  const host::NpcOrderQuest* chosen = nullptr;
  for (double id : quests.get_tolv_daily_quests_list()) {
    const host::NpcOrderQuest* quest = quests.get_quest_by(id);
    if (!quest || !quest->active) continue;
    if (quest->is_active_by_time && !chosen) chosen = quest;
    if (quest->check_goals &&
        (!chosen || quest->end_date_time.value_or(0) < chosen->end_date_time.value_or(0))) {
      chosen = quest;
    }
  }
  if (!chosen) return;
  TaskListItem item;
  item.id = chosen->id;
  item.level = layer_.host().native().level();
  item.sort_order = chosen->sort_order;
  item.npc = chosen->target_npc;
  // The daily task stays outside the six story states and is recognised by `daily`. Whether it can
  // be handed in shows in `completed` alone.
  item.state = GarrowState::none;
  item.completed = chosen->check_goals;
  item.daily = true;
  list.push_back(item);
}

// Runs on each rebuild, so it must cope with a character that already stands on the field: it is
// not shown again, and its speech bubble is opened only if none is up. A character not yet on the
// field appears only when the quest gives it a position.
void NpcOrderNewQuests::process_npc_position_quest(const host::NpcOrderQuest& quest) {
  if (is_advisor(quest.target_npc) || !persons_) return;
  const std::string& type = quest.target_npc;
  if (!persons_->is_npc_used(type)) {
    if (!quest.npc_pos) return;
    // A track that is no track number is the first one.
    const int track = core::checked_integer_or(
        layer_.host().log(), quest.target_track.value_or(1),
        {"[mora_npc_order_new_quests] ", "target_track", core::kIntRange}, 1);
    if (!persons_->show_npc(type, quest.target_animation, track)) return;
    if (!quest.description.empty()) persons_->show_npc_bubble(type, "", quest.description);
    return;
  }
  if (!quest.description.empty() && !persons_->is_npc_bubble_showed(type)) {
    persons_->show_npc_bubble(type, "", quest.description);
  }
}

// Sets what the character shows and what a tap on it does, according to the item's state. The tap
// actions run long after this call, when the item may have been moved or replaced, so they hold
// copies of the type and the id.
void NpcOrderNewQuests::proccess_npc_bubbels_quest(const host::NpcOrderQuest& quest,
                                                   const TaskListItem& item) {
  if (!persons_ || !persons_->is_npc_used(item.npc)) return;
  const std::string type = item.npc;
  const double id = item.id;
  if (item.can_take) {
    persons_->show_npc_fx(type, "ready_assistance_fx");
    persons_->switch_can_take_quest(type, true);
    // The offer mark goes before take_quest, because the rebuild inside it skips the in-progress
    // look for a character that still has the mark.
    persons_->set_click_callback(type, action([this, type, id] {
                                   persons_->switch_can_take_quest(type, false);
                                   take_quest(id);
                                 }));
  } else if (item.completed) {
    persons_->show_npc_fx(type, "ready_fx");
    // The effect and the tap go before the dialog opens: a hand-in that
    // fails at once rebuilds the list, which must leave them offered again.
    persons_->set_click_callback(type, action([this, type, id] {
                                   persons_->hide_npc_fx(type);
                                   persons_->set_click_callback(type, action([] {}));
                                   show_complete_quest_dialog(id);
                                 }));
  } else if (!persons_->can_take_quest(type)) {
    // The effect shows the first goal still open. With none open the helper is given a null goal,
    // so it must be able to answer for one.
    const auto goal = std::find_if(quest.goals.begin(), quest.goals.end(),
                                   [](const host::QuestGoal& g) { return !g.completed; });
    const std::string image =
        get_quest_goal_image_path(layer_, goal == quest.goals.end() ? nullptr : &*goal, true);
    persons_->show_npc_fx(type, kGoalFxMesh, image);
    persons_->set_click_callback(type, action([this, id] { show_npc_tasks_dialog(id, {}); }));
  }
  // A speech bubble left from a position quest gives way to the task, even when the branches above
  // changed nothing.
  if (persons_->is_npc_bubble_showed(type)) persons_->hide_npc_bubble(type);
}

// Takes the level from the first prerequisite of that kind. Without one the answer is -1, so among
// tasks of equal state and sort order those without a level come before one that asks for level 5.
double NpcOrderNewQuests::get_level_require(const host::NpcOrderQuest* quest) {
  if (!quest) return -1;
  for (const host::QuestRequire& r : quest->prerequisites) {
    if (r.type == "user" && r.klass == "level") return r.level.value_or(-1);
  }
  return -1;
}

// The pointer leads into sorted_quests_ and is good only until the next update_quests, so callers
// copy what they need before they trigger one.
const TaskListItem* NpcOrderNewQuests::find_item(double quest_id) const {
  auto it = std::find_if(sorted_quests_.begin(), sorted_quests_.end(),
                         [quest_id](const TaskListItem& i) { return i.id == quest_id; });
  return it == sorted_quests_.end() ? nullptr : &*it;
}

// Looks at the front alone. As the list is sorted by state, that is the task with the lowest state
// value; the checks below answer false for a state that occurs only further down.
bool NpcOrderNewQuests::first_state_is(GarrowState state) const {
  return !sorted_quests_.empty() && sorted_quests_.front().state == state;
}

bool NpcOrderNewQuests::check_garrow_quest_completed() {
  return first_state_is(GarrowState::garrow_quest_completed);
}
bool NpcOrderNewQuests::check_can_garrow_take_quest() {
  return first_state_is(GarrowState::garrow_can_take_quest);
}
bool NpcOrderNewQuests::check_npc_quest_completed() {
  return first_state_is(GarrowState::npc_quest_completed);
}
bool NpcOrderNewQuests::check_can_npc_take_quest() {
  return first_state_is(GarrowState::npc_can_take_quest);
}
bool NpcOrderNewQuests::check_garrow_quest_in_progress() {
  return first_state_is(GarrowState::garrow_quest_in_progress);
}
bool NpcOrderNewQuests::check_npc_quest_in_progress() {
  return first_state_is(GarrowState::npc_quest_in_progress);
}
// A daily task has the state none, so a list that begins with one counts as having no available
// quests here, although get_first_quest returns it and the guide would open.
bool NpcOrderNewQuests::check_no_available_quests() {
  return sorted_quests_.empty() || first_state_is(GarrowState::none);
}

std::optional<TaskListItem> NpcOrderNewQuests::get_first_quest() {
  if (sorted_quests_.empty()) return std::nullopt;
  return sorted_quests_.front();
}

// Answers with a copy, which stays good when the list is rebuilt.
std::optional<TaskListItem> NpcOrderNewQuests::get_quest(double quest_id) {
  const TaskListItem* item = find_item(quest_id);
  if (!item) return std::nullopt;
  return *item;
}

std::optional<std::string> NpcOrderNewQuests::get_quest_target_npc_icon(double quest_id) {
  const TaskListItem* item = find_item(quest_id);
  if (!item) return std::nullopt;
  return "npc_tasks_" + item->npc + "_icon";
}

// The first open goal decides. If it has no image the answer is empty, and later goals are not
// tried. A quest with no open goal gives the same empty answer.
std::optional<std::string> NpcOrderNewQuests::next_goal_bubble_image(double quest_id) {
  const host::NpcOrderQuest* quest = host_quests().get_quest_by(quest_id);
  if (!quest) return std::nullopt;
  for (const host::QuestGoal& goal : quest->goals) {
    if (goal.completed) continue;
    std::string image = get_quest_goal_image_path(layer_, &goal, true);
    if (image.empty()) return std::nullopt;
    return image;
  }
  return std::nullopt;
}

bool NpcOrderNewQuests::any_new_quest_started() {
  host::NpcOrderQuests& quests = host_quests();
  for (double id : quests.get_all_npc_order_new_quests_list()) {
    const host::NpcOrderQuest* quest = quests.get_quest_by(id);
    if (quest && (quest->active || quest->completed)) return true;
  }
  return false;
}

// Reads the first roll only. Entries with a quantity of zero or less are dropped, and a type that
// occurs twice keeps its later quantity. No rolls give no value, while a roll with nothing usable
// gives an empty map. The map orders rewards by type name, which is also their order in the
// dialogs.
std::optional<std::map<std::string, double>> NpcOrderNewQuests::get_quest_rewards(double quest_id) {
  const host::NpcOrderQuest* quest = host_quests().get_quest_by(quest_id);
  if (!quest || !quest->complete_rolls || quest->complete_rolls->empty()) return std::nullopt;
  std::map<std::string, double> rewards;
  for (const host::QuestRewardItem& item : quest->complete_rolls->front()) {
    if (item.min_quantity > 0) rewards[item.type_name] = item.min_quantity;
  }
  return rewards;
}

// Without an id, a quest or rewards the answer is an empty list and not null, so a dialog can walk
// it unchecked.
TableRef NpcOrderNewQuests::get_quest_rewards_dialog_info(std::optional<double> quest_id) {
  TableRef list = Table::make();
  if (!quest_id) return list;
  const auto rewards = get_quest_rewards(*quest_id);
  if (!rewards) return list;
  for (const auto& [type, count] : *rewards) {
    TableRef r = Table::make();
    r->set("reward_type", Value(type));
    r->set("count", Value(count));
    r->set("is_new", Value(false));
    list->push(Value(r));
  }
  return list;
}

// Rounded up, so a part of a second still counts as time left: an end at 100 gives 1 at 99.8 and 0
// at 100. A quest without an end time gives 0, which the callers take as no time left.
double NpcOrderNewQuests::remaining_seconds(const host::NpcOrderQuest& quest) {
  if (!quest.end_date_time) return 0;
  return std::ceil(*quest.end_date_time - layer_.host().native().get_server_time_sec());
}

// Stops after the first rebuild, because update_quests replaces the very list this loop walks. A
// finished daily task is passed over: it may be handed in after its end, so running out does not
// force a rebuild.
void NpcOrderNewQuests::update_quests_if_daily_ended() {
  for (const TaskListItem& item : sorted_quests_) {
    if (!item.daily || item.completed) continue;
    const host::NpcOrderQuest* quest = host_quests().get_quest_by(item.id);
    if (quest && remaining_seconds(*quest) <= 0) {
      update_quests();
      return;
    }
  }
}

TableRef NpcOrderNewQuests::get_quests_dialog_info(const std::shared_ptr<host::Dialog>& dialog) {
  update_quests_if_daily_ended();
  // The guide wants the daily task first and then the plain quest order, without regard to state.
  // It sorts a copy, because first_state_is depends on sorted_quests_ staying in state order. The
  // sort is stable, so equal entries keep their state order.
  std::vector<TaskListItem> items = sorted_quests_;
  std::stable_sort(items.begin(), items.end(), [](const TaskListItem& a, const TaskListItem& b) {
    if (a.daily != b.daily) return a.daily;
    if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
    return a.level < b.level;
  });
  TableRef list = Table::make();
  for (const TaskListItem& item : items) {
    const host::NpcOrderQuest* quest = host_quests().get_quest_by(item.id);
    if (!quest) continue;
    list->push(Value(task_view_item(item, *quest, dialog)));
  }
  return list;
}

// Turns one item into the table the guide reads. Optional fields are left out rather than filled
// with zero: end_time appears only on a daily task that is still running, and the two button
// actions only on goals that offer them.
TableRef NpcOrderNewQuests::task_view_item(const TaskListItem& item,
                                           const host::NpcOrderQuest& quest,
                                           const std::shared_ptr<host::Dialog>& dialog) {
  TableRef view = Table::make();
  view->set("quest_id", Value(item.id));
  view->set("completed", Value(item.completed));
  view->set("can_take_quest", Value(item.can_take));
  view->set("npc_name", Value(quest.target_npc));
  view->set("caption", Value(quest.name));
  view->set("rewards", Value(get_quest_rewards_dialog_info(item.id)));
  if (item.daily && remaining_seconds(quest) > 0 && quest.end_date_time) {
    view->set("end_time", Value(*quest.end_date_time));
  }
  view->set("main_text",
            Value(item.daily ? get_daily_quest_description(layer_, &quest) : quest.description));
  TableRef tasks = Table::make();
  // The dialog's environment will hold this view and, through it, the go actions. A strong pointer
  // in those actions would let the dialog keep itself alive. Once the dialog is gone the lock
  // gives null, and the go action works without one.
  std::weak_ptr<host::Dialog> weak_dialog = dialog;
  for (std::size_t i = 0; i < quest.goals.size(); ++i) {
    const host::QuestGoal& goal = quest.goals[i];
    TableRef g = Table::make();
    g->set("text", Value(item.daily ? get_daily_quest_goal_description(layer_, &goal)
                                    : get_quest_goal_description(layer_, &goal)));
    g->set("texture_name", Value(get_quest_goal_image_path(layer_, &goal, false)));
    if (!goal.count) log("quest " + id_text(item.id) + " goal without count");
    g->set("ready", Value(goal.progress.value_or(0)));
    g->set("needed", Value(goal.count.value_or(0)));
    g->set("completed", Value(goal.completed));
    // Goals of a daily task can be skipped for gold, the others can lead the player to a place,
    // and no goal gets both. The cost goes to the view as text and to the check against the
    // player's gold as a number.
    if (item.daily) {
      if (goal.unlock_cost && !goal.unlock_cost->empty()) {
        const std::string cost = *goal.unlock_cost;
        const double price = std::strtod(cost.c_str(), nullptr);
        g->set("skip_price", Value(cost));
        const double id = item.id;
        const int position = static_cast<int>(i);
        // Holds the ids and the price by value. The quest and its goals belong to the host, and
        // the button can be pressed after a rebuild.
        g->set("skip_button_action", Value(action([this, id, position, price] {
                 skip_button_action_for_goal(id, position, price);
               })));
      }
    } else {
      g->set("object_klass", Value(goal.object_klass));
      if (is_show_go_button_for_goal(goal)) {
        // The goal is copied into the action for the same reason, although `goal` is a reference
        // here.
        g->set("go_button_action", Value(action([this, goal, weak_dialog] {
                 go_button_action_for_goal(goal, weak_dialog.lock());
               })));
      }
    }
    tasks->push(Value(g));
  }
  view->set("tasks", Value(tasks));
  return view;
}

// --- Threads

void NpcOrderNewQuests::start(script::Task<> task) {
  // Handles of finished threads are dropped on each start, so the list stays about as long as the
  // number of threads still running.
  std::erase_if(threads_, [](const script::ThreadHandle& t) { return t.done(); });
  threads_.push_back(layer_.host().scripting_server().start_thread(std::move(task)));
}

// Looks once per tick and returns at once when no modal dialog is active, so a character does not
// talk over a dialog that is open.
script::Task<> NpcOrderNewQuests::wait_modal_dialogs() {
  while (layer_.host().framework().windows().has_active_modal_dialog()) {
    co_await script::next_tick();
  }
}

// --- Taking

void NpcOrderNewQuests::take_quest(double quest_id) {
  // Starts an offered quest, plays its opening lines and then opens the guide on it. The taps on
  // characters come here, with ids that may have gone stale since the last rebuild, so an unknown
  // id is ignored.
  const TaskListItem* item = find_item(quest_id);
  if (!item) return;
  // Only a task on offer, and once while its take runs.
  if (!item->can_take || takes_.contains(quest_id)) {
    log("quest " + id_text(quest_id) + " is not on offer");
    return;
  }
  if (!host_quests().get_quest_by(quest_id)) {
    // Gone on the host since the list was built: the list follows.
    log("quest " + id_text(quest_id) + " is gone");
    update_quests();
    return;
  }
  // Copied because update_quests below replaces the list that `item` points into.
  const std::string npc = item->npc;
  host_quests().start_quest_by_id(quest_id);
  // A task can also be taken without a tap on its character, so the offer mark is cleared here
  // too. It must be off before the rebuild, or the character would keep the look of an offer.
  if (persons_) persons_->switch_can_take_quest(npc, false);
  // Entered before show_script, because a quest without lines runs the end action at once. Entered
  // afterwards, the id would never be erased and the task could not be taken again.
  takes_.insert(quest_id);
  update_quests();
  show_script(quest_id, ScriptType::pre_script, [this, quest_id] {
    takes_.erase(quest_id);
    show_npc_tasks_dialog(quest_id, {});
  });
}

const std::optional<std::vector<host::QuestScriptLine>>* NpcOrderNewQuests::get_script(
    const host::NpcOrderQuest& quest, ScriptType type) const {
  return type == ScriptType::pre_script ? &quest.pre_script : &quest.post_script;
}

// `on_end` runs in either case: at once, inside this call, when the quest or its script is
// missing, and otherwise after the last line. Callers must therefore have their own state in order
// before they call.
void NpcOrderNewQuests::show_script(double quest_id, ScriptType type,
                                    std::function<void()> on_end) {
  const host::NpcOrderQuest* quest = host_quests().get_quest_by(quest_id);
  const auto* script = quest ? get_script(*quest, type) : nullptr;
  if (!script || !script->has_value()) {
    if (on_end) on_end();
    return;
  }
  // The thread gets its own copy of the lines, since it waits over many ticks and the host may
  // drop the quest meanwhile.
  start(script_thread(quest_id, type, **script, std::move(on_end)));
}

// Waits until no modal dialog is open, clears away a character dialog still showing and then plays
// the lines one after the other, each until its click. A line that cannot be shown returns early
// and the next one follows, so faulty data does not hold up `on_end`.
script::Task<> NpcOrderNewQuests::script_thread(double quest_id, ScriptType type,
                                                std::vector<host::QuestScriptLine> lines,
                                                std::function<void()> on_end) {
  layer_.host().tutorial_framework().force_update();
  co_await wait_modal_dialogs();
  close_npc_dialog();
  for (host::QuestScriptLine& line : lines) {
    co_await show_npc_dialog(quest_id, std::move(line), type);
    close_npc_dialog();
  }
  if (on_end) on_end();
}

script::Task<> NpcOrderNewQuests::show_npc_dialog(double quest_id, host::QuestScriptLine line,
                                                  ScriptType type) {
  if (!line.name) {
    log("quest " + id_text(quest_id) + " line " + line.text + " without speaker");
    co_return;
  }
  const std::string& speaker = *line.name;
  if (speaker.empty()) co_return;
  TableRef info = layer_.host().framework().object_factory().get_object_info_by_type_name(speaker);
  if (!info) {
    layer_.print("not found object info for npc " + speaker);
    co_return;
  }
  const std::string model = info->get_string("model_path").value_or("");
  // The id is put together from the quest, the script type and the line's text. Quest 12 with the
  // opening line "1" asks for npc_order_quest_12_pre_script_1.
  const std::string text = layer_.host().framework().get_client_string(
      "npc_order_quest_" + id_text(quest_id) + "_" + std::string(script_type_name(type)) + "_" +
      line.text);
  std::shared_ptr<services::Tutorial> tutorial = layer_.game().tutorial;
  std::shared_ptr<services::SystemDialog> dialog =
      tutorial ? tutorial->show_system_dialog(this, text, model, true, true) : nullptr;
  // Stored before the wait so that close_npc_dialog can reach the dialog while this thread is
  // suspended. Without a tutorial there is no dialog and the line is skipped.
  npc_dialog_ = dialog;
  if (!dialog) co_return;
  co_await dialog->wait_for_click();
  dialog->destroy();
}

void NpcOrderNewQuests::close_npc_dialog() {
  // The field is emptied before the dialog is destroyed, so a call that comes back here during
  // destroy finds nothing left to close.
  std::shared_ptr<services::SystemDialog> dialog = std::move(npc_dialog_);
  npc_dialog_.reset();
  if (dialog) dialog->destroy();
}

// --- Handing in

void NpcOrderNewQuests::show_complete_quest_dialog(double quest_id) {
  const TaskListItem* item = find_item(quest_id);
  const host::NpcOrderQuest* quest = item ? host_quests().get_quest_by(quest_id) : nullptr;
  if (!quest) return;
  if (hand_ins_.contains(quest_id)) {
    log("quest " + id_text(quest_id) + " is being handed in");
    return;
  }
  host::Framework& fw = layer_.host().framework();
  auto dialog = layer_.host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                                  kRewardDialogModule);
  if (!dialog) {
    log("cannot create " + std::string(kRewardDialogModule));
    on_hand_in_failed(quest_id);
    return;
  }
  TableRef info = Table::make();
  info->set("npc_type", Value(quest->target_npc));
  info->set("title", Value(quest->name));
  info->set("description",
            Value(item->daily ? get_daily_quest_description(layer_, quest) : quest->description));
  info->set("presents", Value(get_quest_rewards_dialog_info(quest_id)));
  // The entry and the environment are complete before do_modal, because on_take_reward ignores a
  // press for which it finds no entry.
  hand_ins_[quest_id] = false;
  script::Env& env = dialog->scripting_object();
  env.set("info", Value(info));
  env.set("take_reward_btn_action", Value(action([this, quest_id] { on_take_reward(quest_id); })));
  // The dialog gone without its take button: the hand-in did not happen.
  env.set("reward_not_taken_action", Value(action([this, quest_id] {
            auto it = hand_ins_.find(quest_id);
            if (it == hand_ins_.end() || it->second) return;
            on_hand_in_failed(quest_id);
          })));
  dialog->do_modal();
}

void NpcOrderNewQuests::on_take_reward(double quest_id) {
  auto it = hand_ins_.find(quest_id);
  // Pressed again, or after the hand-in ended: handed in once.
  if (it == hand_ins_.end() || it->second) return;
  // Set before complete_quest, which can fail at once and erase the entry. It also tells
  // reward_not_taken_action that the closing dialog is no failure.
  it->second = true;
  complete_quest(
      quest_id, [this, quest_id] { on_hand_in_completed(quest_id); },
      [this, quest_id] { on_hand_in_failed(quest_id); });
}

// Calls back through one of the two functions. If the host gives no command, `on_failed` runs
// inside this call; otherwise the answer comes later, through the command. Both callbacks are
// attached before the command is scheduled, so a quick answer is not missed.
void NpcOrderNewQuests::complete_quest(double quest_id, std::function<void()> on_completed,
                                       std::function<void()> on_failed) {
  std::shared_ptr<host::Command> command = host_quests().create_quest_complete_command(quest_id);
  if (!command) {
    log("no quest complete command for " + id_text(quest_id));
    if (on_failed) on_failed();
    return;
  }
  command->append_complete_callback(action(std::move(on_completed)));
  command->append_error_callback(action(std::move(on_failed)));
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

void NpcOrderNewQuests::on_hand_in_completed(double quest_id) {
  // Erasing the entry is also the check that the hand-in is still open: a second answer for the
  // same task finds nothing and gives no second show of rewards.
  if (!hand_ins_.erase(quest_id)) return;
  // The rewards come first, since they are read from the host's quest and start at the take
  // button, if that is still on the screen.
  process_rewards(quest_id);
  update_quests();
  show_script(quest_id, ScriptType::post_script, [this] {
    show_npc_tasks_dialog({}, {});
    update_quests();
  });
}

// The entry must go before the rebuild, or the task offered again would be refused as already
// being handed in. The rebuild also gives the character back the effect and tap that were removed
// when the dialog opened.
void NpcOrderNewQuests::on_hand_in_failed(double quest_id) {
  hand_ins_.erase(quest_id);
  log("quest " + id_text(quest_id) + " was not handed in");
  update_quests();
  if (ui::UiUtils* ui = layer_.ui_utils()) {
    ui->show_message_box(layer_.host().framework().strings().load(
        "*MoraNpcTaskHandInFailed", "The reward could not be handed over. Please try again."));
  }
}

void NpcOrderNewQuests::process_rewards(double quest_id) {
  const auto rewards = get_quest_rewards(quest_id);
  if (!rewards) return;
  host::Windows& windows = layer_.host().framework().windows();
  // The rewards fly from the middle of the take button. If it cannot be found, the middle of the
  // top desktop serves, and failing that the default point, so the rewards are shown in any case.
  std::optional<host::Point> point;
  if (ui::UiUtils* ui = layer_.ui_utils()) {
    if (auto button = ui->find_el("btn_take_reward", windows.desktop())) {
      if (auto rect = host::rect_of(button->get("screen_rect"))) point = rect->center();
    }
  }
  if (!point) {
    auto top = windows.top_desktop();
    point = top && top->rect() ? top->rect()->center() : host::Point{};
  }
  show_artefacts(*rewards, *point);
}

void NpcOrderNewQuests::show_artefacts(const std::map<std::string, double>& rewards,
                                       const host::Point& point) {
  TableRef simple = Table::make();
  for (const auto& [type, count] : rewards) simple->set(type, Value(count));
  host::RewardDisplay& display = layer_.host().reward_display();
  TableRef list = display.convert_rewards(simple);
  layer_.host().framework().country_view().register_artifacts_list(list);
  display.show_artifacts_drop_on_screen(list, point, 0,
                                        script::Function([](script::Args) { return Value(); }));
}

// --- The guide and the no-tasks line

void NpcOrderNewQuests::show_npc_tasks_dialog(std::optional<double> quest_id,
                                              std::optional<bool> from_bubble) {
  if (sorted_quests_.empty()) {
    show_no_tasks_dialog();
    return;
  }
  host::Framework& fw = layer_.host().framework();
  auto dialog =
      layer_.host().cclasses().create_scriptable_dialog(fw.windows().desktop(), kTaskGuideModule);
  if (!dialog) {
    log("cannot create " + std::string(kTaskGuideModule));
    return;
  }
  script::Env& env = dialog->scripting_object();
  env.set("info", Value(get_quests_dialog_info(dialog)));
  if (quest_id) env.set("quest_id", Value(*quest_id));
  if (from_bubble) env.set("from_bubble", Value(*from_bubble));
  dialog->do_modal();
}

void NpcOrderNewQuests::show_no_tasks_dialog() {
  TableRef info = layer_.host().framework().object_factory().get_object_info_by_type_name(kAdvisor);
  if (!info) {
    layer_.print("not found object info for npc " + std::string(kAdvisor));
    return;
  }
  std::string text =
      layer_.host().framework().strings().load("*MoraNpcOrdersNoTasks", "MoraNpcOrdersNoTasks");
  start(no_tasks_thread(info->get_string("model_path").value_or(""), std::move(text)));
}

// The dialog shares npc_dialog_ with the quest scripts, so a script that starts while this line is
// up closes it first.
script::Task<> NpcOrderNewQuests::no_tasks_thread(std::string model, std::string text) {
  co_await wait_modal_dialogs();
  std::shared_ptr<services::Tutorial> tutorial = layer_.game().tutorial;
  std::shared_ptr<services::SystemDialog> dialog =
      tutorial ? tutorial->show_system_dialog(this, text, model, true, true) : nullptr;
  npc_dialog_ = dialog;
  if (!dialog) co_return;
  co_await dialog->wait_for_click();
  dialog->destroy();
}

// --- Go actions

bool NpcOrderNewQuests::is_show_go_button_for_goal(const host::QuestGoal& goal) {
  if (goal.object_type == "field" && !goal.object_klass.empty()) return true;
  if (goal.object_type == "room" && goal.object_klass == "cluster") {
    return goal.room_id && layer_.host().native().room_id() == *goal.room_id;
  }
  if (goal.object_type == "event") return true;
  if (goal.object_klass == "promo_chest") return true;
  return goal.object_type == "user" && goal.object_klass == "neighborhood_in";
}

// Finds the object a goal is about and leads the player to it. `dialog` may be null, as when it
// was closed before the action ran. The lambda answers whether the object is on the field, so a
// caller can fall back on another one.
void NpcOrderNewQuests::go_button_action_for_goal(const host::QuestGoal& goal,
                                                  const std::shared_ptr<host::Dialog>& dialog) {
  host::TerritoryServices& field = layer_.host().territory_services();
  host::TaskQuestServices& services = layer_.host().task_quest_services();
  const std::string& klass = goal.object_klass;
  auto camera_and_tap = [&](std::string_view name, bool promo) {
    TableRef object = field.get_interactive_object_by_name(name);
    if (!object) return false;
    services.move_camera_to_interactive_and_click(dialog, object, promo);
    return true;
  };
  // Decided by type and class together and ahead of the class names. A goal without a cluster id
  // asks for cluster 0, and an empty type ends the action with the dialog still open.
  if (goal.object_type == "room" && klass == "cluster") {
    const std::string type = get_linked_with_cluster_object_type(goal.cluster_id.value_or(0));
    if (type.empty()) return;
    if (!camera_and_tap(type, false)) {
      focus_on_object_like_as_tap(dialog, field.get_first_object_by_type_name(type));
    }
  } else if (klass == "train") {
    if (!camera_and_tap("train", false))
      focus_on_preinstalled_object_like_as_tap(dialog, "platform");
  } else if (klass == "platform") {
    focus_on_preinstalled_object_like_as_tap(dialog, "platform");
  } else if (klass == "neighborhood_in" || klass == "neighborhood_house") {
    focus_on_preinstalled_object_like_as_tap(dialog, "neighborhood_house");
  } else if (klass == "fortune_wheel") {
    camera_and_tap("fortune_object", false);
  } else if (klass == "promo_chest") {
    camera_and_tap("promo_chest", true);
  } else {
    TableRef info = layer_.host().framework().object_factory().get_object_info_by_type_name(klass);
    if (!info) return;
    // Looked up on each press in the environment filled by the constructor. The function gets an
    // empty owner when there is no dialog.
    Function focus = navigation_->get("focus_on_manufacturer").as_function();
    if (!focus) {
      log("no focus_on_manufacturer");
      return;
    }
    const Value owner =
        dialog ? Value(script::ObjectRef(std::shared_ptr<script::Object>(dialog))) : Value();
    script::call(focus, owner, info, true);
  }
}

// Prefers the finished object and falls back on its building site, whose type has the suffix
// _buildsite: platform becomes platform_buildsite. With neither on the field nothing happens and
// the dialog stays.
void NpcOrderNewQuests::focus_on_preinstalled_object_like_as_tap(
    const std::shared_ptr<host::Dialog>& dialog, std::string_view type_name) {
  host::TerritoryServices& field = layer_.host().territory_services();
  if (TableRef object = field.get_first_object_by_type_name(type_name)) {
    focus_on_object_like_as_tap(dialog, object);
    return;
  }
  TableRef site = field.get_first_object_by_type_name(std::string(type_name) + "_buildsite");
  if (!site) return;
  if (site->get_number("real_state") != 2) {
    focus_on_object_like_as_tap(dialog, site);
    return;
  }
  // A restoration under way: the camera only goes there.
  auto scroll = [this, site] { layer_.host().task_quest_services().scroll_to_object(site); };
  if (dialog) {
    // The callback is attached before the dialog is told to go, so that the camera moves once the
    // dialog is out of the way. Without a dialog it moves at once.
    dialog->destroy_callback(action(scroll));
    dialog->delay_destroy_dialog();
  } else {
    scroll();
  }
}

void NpcOrderNewQuests::focus_on_object_like_as_tap(const std::shared_ptr<host::Dialog>& dialog,
                                                    const TableRef& object) {
  // Callers pass the result of a lookup straight in, so a missing object ends here, before the
  // dialog is closed for nothing.
  if (!object) return;
  auto focus = [this, object] {
    layer_.host().framework().scene_view().focus_on_object_like_as_tap(object, true, 0);
  };
  if (dialog) {
    dialog->destroy_callback(action(focus));
    dialog->delay_destroy_dialog();
  } else {
    focus();
  }
}

// An empty text stands for no linked object, and go_button_action_for_goal stops on it.
std::string NpcOrderNewQuests::get_linked_with_cluster_object_type(double cluster_id) {
  return layer_.host()
      .task_quest_services()
      .get_object_with_cluster_unlock(cluster_id)
      .value_or("");
}

// `position` is the goal's index in the quest, counted from 0. A price equal to the player's gold
// is enough: with 5 gold a price of 5 unlocks the goal, while with 4 the dialog about missing gold
// appears and nothing else changes.
void NpcOrderNewQuests::skip_button_action_for_goal(double quest_id, int position, double price) {
  if (price > layer_.host().territory_services().gold()) {
    layer_.host().framework().dialogs().show_not_enought_gold_dialog(price);
    return;
  }
  host_quests().unlock_goal(quest_id, position);
  update_quests();
}

void register_task_quests(core::Layer& layer, script::ModuleTable& table) {
  // The object is made when a script loads the module, and the layer adopts it. The loader keeps a
  // reference to the layer, which must therefore outlive the table.
  table.register_module("mora_npc_order_new_quests", [&layer](script::ModuleLoad&) {
    auto quests = layer.adopt(std::make_shared<NpcOrderNewQuests>(layer));
    return Value(script::ObjectRef(quests));
  });
}

}  // namespace moravale::quests
