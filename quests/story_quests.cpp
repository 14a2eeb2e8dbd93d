/*
 * Runs the quests that characters give through orders on the board. update_quests brings the
 * stored quests in line with the processor's active list, and process then places characters, sets
 * their bubbles and clicks and starts camera flights for them. A click plays the intro lines first
 * and opens the board on the order once the intro is done. complete_quest schedules a host command
 * whose callback pays the rewards and, when no quest of the order is left, starts and collects the
 * order itself. Most lookups go from slot to order id to preset to stored quest, with -1 standing
 * for "none" at each step. Callbacks hold weak pointers, so they do nothing once the module is
 * gone.
 */
#include "quests/story_quests.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/host_number.h"
#include "core/layer.h"
#include "core/services/camera_flights.h"
#include "core/services/character.h"
#include "core/services/tutorial.h"
#include "host/host.h"
#include "quests/story_ports.h"
#include "ui/progress_format.h"

namespace moravale::quests {
namespace {

constexpr std::string_view kPrefix = "[mora_npc_order_quests] ";
// A camera flight under way that ends this close to a state quest's
// character counts as the camera step of that quest.
constexpr double kCameraReach = 6;
// Cells are numbered 0 to 8; story_cell_index counts back from the last one.
constexpr int kBoardCells = 9;

std::string text(double d) { return script::number_to_text(d); }

}  // namespace

void NpcOrderQuests::log(const std::string& line) { layer_.print(std::string(kPrefix) + line); }

namespace {

// The result points into the quest's own requirements, so it is valid only as long as the record
// is. An empty class matches every class.
const host::StoryQuestRequire* first_require(const host::StoryQuestRecord* quest,
                                             std::string_view type, std::string_view klass) {
  if (!quest) return nullptr;
  for (const host::StoryQuestRequire& r : quest->requirements) {
    if (r.type == type && (klass.empty() || r.klass == klass)) return &r;
  }
  return nullptr;
}

}  // namespace

// --- Readings

double required_level(const host::StoryQuestRecord* quest) {
  // Only the first matching requirement counts. Without one, or with one that carries no level,
  // the result is -1, which is below a real level and so reads as "no level needed".
  const host::StoryQuestRequire* r = first_require(quest, "user", "level");
  return r && r->level ? *r->level : -1;
}

double board_preset(const host::StoryQuestRecord* quest) {
  const host::StoryQuestRequire* r = first_require(quest, "board_order", "preset_id");
  return r && r->value ? *r->value : -1;
}

// The first room requirement not yet met decides, even when it names no cluster; in that case the
// result is -1 and later ones are not looked at.
double needed_location(const host::StoryQuestRecord* quest) {
  if (!quest) return -1;
  for (const host::StoryQuestRequire& r : quest->requirements) {
    if (r.type == "room" && !r.complete) return r.cluster_id.value_or(-1);
  }
  return -1;
}

// Answers true for a missing quest and for a quest with no goal of this class, since nothing is
// left to do there. With several goals of the class, one completed goal is enough; false needs at
// least one such goal and none completed.
bool is_goal_done(const host::StoryQuestRecord* quest, std::string_view klass) {
  if (!quest) return true;
  bool has_goal = false;
  for (const host::StoryQuestGoal& g : quest->goals) {
    if (g.object_klass != klass) continue;
    if (g.completed) return true;
    has_goal = true;
  }
  return !has_goal;
}

// Takes the first roll named "complete" and ignores the others. Items with a quantity of 0 or less
// are dropped, and a type listed twice keeps its last quantity. No such roll gives nullopt, while
// a roll without usable items gives an empty map.
std::optional<std::map<std::string, double>> quest_rewards(const host::StoryQuestRecord* quest) {
  if (!quest || !quest->reward_rolls) return std::nullopt;
  for (const host::StoryRewardRoll& roll : *quest->reward_rolls) {
    if (roll.name != "complete") continue;
    std::map<std::string, double> rewards;
    for (const host::StoryRewardItem& item : roll.items) {
      if (item.min_quantity > 0) rewards[item.type_name] = item.min_quantity;
    }
    return rewards;
  }
  return std::nullopt;
}

// Orders the log by state, higher enum values first, and by level within a state; the stable sort
// keeps the incoming order for ties. It then shows no more than the next locked step: with locked
// entries at levels 12, 12 and 15, both at 12 stay and the one at 15 goes.
std::vector<StoryLogEntry> order_log_list(std::vector<StoryLogEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const StoryLogEntry& a, const StoryLogEntry& b) {
                     if (a.state != b.state) return a.state > b.state;
                     return a.level < b.level;
                   });
  // After the sort the first locked entry has the lowest locked level, so it can serve as the
  // limit. The erase below applies that limit to entries of every state, not just locked ones.
  const auto locked = std::find_if(entries.begin(), entries.end(), [](const StoryLogEntry& e) {
    return e.state == StoryLogState::locked_by_level;
  });
  if (locked == entries.end()) return entries;
  const double first_locked_level = locked->level;
  std::erase_if(entries, [first_locked_level](const StoryLogEntry& e) {
    return e.level > first_locked_level;
  });
  return entries;
}

// Story orders fill the last cells in rank order and the others close up in front. With 2 active
// orders, rank 1 gives 1 + 8 - 2 = 7 and rank 2 gives 8. An ordinary order in slot 4 with one
// story order before it moves to cell 3. Ranks start at 1; 0 means no story order.
int story_cell_index(int slot, int active_rank, int active_count, int story_before) {
  if (active_rank > 0) return active_rank + (kBoardCells - 1) - active_count;
  return slot - story_before;
}

// Fills the first "%s" with the value and turns "%%" into "%", so "%s: 5%%" with "Ann" becomes
// "Ann: 5%". A second "%s", other "%" pairs and a lone "%" at the end stay as written. The value
// itself is not scanned, so a "%" in a name does no harm.
std::string fill_text_placeholder(std::string_view text, std::string_view value) {
  std::string out;
  out.reserve(text.size() + value.size());
  bool filled = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next == 's' && !filled) {
      out += value;
      filled = true;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// --- The module

NpcOrderQuests::NpcOrderQuests(core::Layer& layer, bool off_mechanic)
    : layer_(layer), off_mechanic_(off_mechanic) {}

NpcOrderQuests::~NpcOrderQuests() = default;

// Made anew on each call and null when the host has no board model, so callers test it each time.
// The registry adapter below is kept instead, but a null result is not, so a later call tries
// again.
std::shared_ptr<StoryBoard> NpcOrderQuests::board() { return story_board(layer_); }
std::shared_ptr<StoryPersons> NpcOrderQuests::persons() {
  if (!persons_) persons_ = story_persons(layer_);
  return persons_;
}

// Returns the processor's current record by value, so it reflects progress made since the quest
// was stored in quests_.
std::optional<host::StoryQuestRecord> NpcOrderQuests::quest_record(double quest_id) {
  return layer_.host().story_quests().quests_processor().get_quest_by(quest_id);
}

// Gives -1 both for a preset that was never recorded and for one with no level outstanding;
// callers need not tell these apart. need_cluster works the same way.
double NpcOrderQuests::need_level(double preset_id) const {
  auto it = need_level_next_quests_.find(preset_id);
  return it == need_level_next_quests_.end() ? -1 : it->second;
}

double NpcOrderQuests::need_cluster(double preset_id) const {
  auto it = need_cluster_next_quests_.find(preset_id);
  return it == need_cluster_next_quests_.end() ? -1 : it->second;
}

// The pointer refers to the entry in quests_ and must not be kept past anything that may remove
// the quest, such as update_quests or on_field_reset.
const StoredStoryQuest* NpcOrderQuests::stored(double quest_id) const {
  auto it = quests_.find(quest_id);
  return it == quests_.end() ? nullptr : &it->second;
}

const StoredStoryQuest* NpcOrderQuests::stored_by_preset(double preset_id) const {
  if (preset_id < 0) return nullptr;
  for (const auto& [id, quest] : quests_) {
    if (quest.preset_id == preset_id) return &quest;
  }
  return nullptr;
}

// A character can have several order quests. One whose intro has not been shown wins, otherwise
// the first found is used. The bubble and the click both ask here, so the icon shown agrees with
// what a click does.
const StoredStoryQuest* NpcOrderQuests::order_quest_of(std::string_view type) {
  const StoredStoryQuest* found = nullptr;
  for (const auto& [id, quest] : quests_) {
    if (quest.is_state_npc || quest.type_npc != type) continue;
    if (!is_start_dialogs_showed(id)) return &quest;
    if (!found) found = &quest;
  }
  return found;
}

bool NpcOrderQuests::has_state_quest(std::string_view type) const {
  return std::any_of(quests_.begin(), quests_.end(), [type](const auto& entry) {
    return entry.second.is_state_npc && entry.second.type_npc == type;
  });
}

bool NpcOrderQuests::has_waiting_intro(double preset_id) {
  for (const auto& [id, quest] : quests_) {
    if (preset_id >= 0 && quest.preset_id == preset_id && !is_start_dialogs_showed(id)) {
      return true;
    }
  }
  return false;
}

// Gives -1 when there is no board, the same as for an order without a preset, so callers have one
// case to test.
double NpcOrderQuests::order_preset(double order_id) {
  auto b = board();
  return b ? b->get_order_preset_id(order_id) : -1;
}

bool NpcOrderQuests::preset_unfinished(double preset_id) {
  return preset_id >= 0 &&
         layer_.host().story_quests().quests_processor().has_not_complete_npc_order_quest(
             preset_id);
}

// A preset counts when it has an unfinished quest and its order lies in a board slot. Duplicates
// are dropped, since several quests can share a preset. The processor's order is kept, because
// get_cell_idx uses the position in this list as the rank.
std::vector<double> NpcOrderQuests::active_presets() {
  std::vector<double> active;
  auto b = board();
  auto& processor = layer_.host().story_quests().quests_processor();
  for (double preset : processor.get_all_preset_id_from_npc_order_quests()) {
    if (preset < 0 || !processor.has_not_complete_npc_order_quest(preset)) continue;
    if (!b || b->get_slot_idx_by_preset_id(preset) < 0) continue;
    if (std::find(active.begin(), active.end(), preset) == active.end()) active.push_back(preset);
  }
  return active;
}

bool NpcOrderQuests::might_be_completed(const StoredStoryQuest* quest) {
  if (!quest) return false;
  auto& barn = layer_.host().native().npc_orders();
  // Compares the barn's stock with each item's count; the first shortfall answers false. A quest
  // that yields no items passes, while a null quest fails.
  for (const StoryOrderItem& item : order_items(quest->id)) {
    if (barn.get_barn_items_count_by_type_id(item.type_id) < item.count) return false;
  }
  return true;
}

// A quest the processor no longer knows reads as completed, because is_goal_done answers true for
// null. So a vanished quest never appears to have an intro or camera step waiting.
bool NpcOrderQuests::is_action_by_klass_completed(double quest_id, std::string_view klass) {
  const std::optional<host::StoryQuestRecord> quest = quest_record(quest_id);
  return is_goal_done(quest ? &*quest : nullptr, klass);
}

// The goal's class is "dialog_" followed by the quest's id, the same name that run_script puts in
// its ":complete" event. Both must be built alike, or the intro would never count as shown. The
// camera goal below pairs with camera_step in the same way.
bool NpcOrderQuests::is_start_dialogs_showed(double quest_id) {
  return is_action_by_klass_completed(quest_id, "dialog_" + text(quest_id));
}

bool NpcOrderQuests::is_start_camera_showed(double quest_id) {
  return is_action_by_klass_completed(quest_id, "camera_" + text(quest_id));
}

// --- Listener

void NpcOrderQuests::process() {
  if (off_mechanic_) return;
  auto& host = layer_.host();
  if (host.tutorial_framework().is_intro_movie_playing()) return;
  if (host.tutorial_framework().is_progress_window_visible()) return;
  if (layer_.game().tutorial && layer_.game().tutorial->is_active()) return;
  // Characters are placed only where the field's owner is the user, so nothing is set up on a
  // visit to another field.
  if (host.native().owner_id() != host.native().user_id()) return;
  auto registry = persons();
  if (!registry) return;
  // Copies: placing a character or flying the camera may change `quests_`.
  std::vector<StoredStoryQuest> list;
  list.reserve(quests_.size());
  for (const auto& [id, quest] : quests_) list.push_back(quest);
  for (const StoredStoryQuest& quest : list) {
    // Only state quests with a position place a character, and a type already in use is left
    // alone, so repeated calls do not place it twice.
    if (!quest.is_state_npc || !quest.npc_pos || registry->is_npc_used(quest.type_npc)) continue;
    std::weak_ptr<NpcOrderQuests> weak = weak_from_this();
    const std::string type = quest.type_npc;
    const std::string order_text = quest.order_text;
    registry->show_npc(type, quest.npc_pos, quest.animation_npc, quest.npc_track_id,
                       [weak, type, order_text] {
                         // Runs once the character stands, which can be later than this call. It
                         // therefore holds copies and a weak pointer, and checks again that no
                         // bubble has appeared in the meantime.
                         auto self = weak.lock();
                         if (!self) return;
                         auto r = self->persons();
                         if (!r || order_text.empty() || r->is_npc_bubble_showed(type)) return;
                         r->show_npc_bubble(type, "", order_text);
                       });
  }
  // Order quests place no character; they attach to one of their type that is already on the
  // field. Bubble and click are set only where missing, which also restores them after
  // remove_stored has cleared them for a type that still has another order quest.
  for (const StoredStoryQuest& quest : list) {
    if (quest.is_state_npc || !registry->is_npc_used(quest.type_npc)) continue;
    if (!registry->is_npc_bubble_showed(quest.type_npc)) show_type_bubble(quest.type_npc);
    if (!registry->has_click_callback(quest.type_npc)) {
      std::weak_ptr<NpcOrderQuests> weak = weak_from_this();
      const std::string type = quest.type_npc;
      registry->set_click_callback(type, [weak, type] {
        if (auto self = weak.lock()) self->on_npc_click(type);
      });
    }
  }
  // A quest with its camera step open needs a state quest of the same character type to supply the
  // target. That one is sought in the live quests_, not in the copies, because the steps above may
  // have changed it.
  for (const StoredStoryQuest& quest : list) {
    if (is_start_camera_showed(quest.id)) continue;
    const StoredStoryQuest* state_quest = nullptr;
    for (const auto& [id, q] : quests_) {
      if (q.is_state_npc && q.type_npc == quest.type_npc && q.npc_pos) state_quest = &q;
    }
    if (state_quest) camera_step(quest, *state_quest);
  }
}

// Starts the camera flight for one quest, or settles the step without a flight when one already
// under way ends close enough. The caller must pass a state quest that has a position.
void NpcOrderQuests::camera_step(const StoredStoryQuest& quest,
                                 const StoredStoryQuest& state_quest) {
  const host::Point target = *state_quest.npc_pos;
  const std::string event = "camera_" + text(quest.id) + ":complete";
  // One flight runs at a time. With a flight to (100, 100), another quest's target at (103, 104)
  // is 5 away and counts as seen, so its event fires. A target at (106, 108) is 10 away and waits
  // for a later process call.
  if (flight_target_) {
    if (flight_quest_ == quest.id) return;
    const double dx = flight_target_->x - target.x;
    const double dy = flight_target_->y - target.y;
    if (std::sqrt(dx * dx + dy * dy) <= kCameraReach) {
      layer_.host().framework().fire_quest_event(event, 1);
    }
    return;
  }
  auto camera =
      script::object_as<services::CameraFlights>(layer_.request_module("mora_camera_utils"));
  if (!camera) return;
  // Recorded before move_to, so that a completion callback run straight away would still leave the
  // flight marked as ended.
  flight_target_ = target;
  flight_quest_ = quest.id;
  std::weak_ptr<NpcOrderQuests> weak = weak_from_this();
  camera->move_to(
      {target, text(quest.id), std::nullopt, false, script::Function([weak](script::Args) {
         if (auto self = weak.lock()) {
           self->flight_target_.reset();
           self->flight_quest_ = -1;
         }
         return script::Value();
       })});
}

void NpcOrderQuests::on_field_reset() {
  if (auto registry = persons()) registry->remove_all_npc();
  quests_.clear();
  // The line on screen belongs to the field that went: close it and end its
  // sequence, so that no later tap acts on the old field.
  script_thread_.reset();
  if (npc_dialog_) npc_dialog_->destroy();
  npc_dialog_.reset();
  on_close_npc_dialog_ = nullptr;
  // The dropped sequence will not reach the line that clears this flag at its end, so it is
  // cleared here.
  started_show_script_dialogs_ = false;
  flight_target_.reset();
}

// --- services::StoryQuests

void NpcOrderQuests::update_needing_quests() {
  if (off_mechanic_) return;
  auto& processor = layer_.host().story_quests().quests_processor();
  const std::optional<std::vector<double>> all = processor.get_all_npc_order_quests_list();
  if (!all) return;
  const std::vector<double> active = active_presets();
  // Reset first, so that a need met since the last call does not linger. In both maps -1 means
  // nothing found yet.
  for (double preset : active) {
    need_level_next_quests_[preset] = -1;
    need_cluster_next_quests_[preset] = -1;
  }
  if (active.empty()) return;
  const double level = layer_.host().native().level();
  const double room = layer_.host().native().room_id();
  for (double id : *all) {
    const std::optional<host::StoryQuestRecord> quest = processor.get_quest_by(id);
    // Only quests still to come matter here: a state quest, an active one or a completed one holds
    // nothing back.
    if (!quest || quest->is_state_npc || quest->active || quest->completed) continue;
    const double preset = board_preset(&*quest);
    auto level_need = need_level_next_quests_.find(preset);
    const double required = required_level(&*quest);
    // At level 10, quests that need 8, 14 and 12 leave 12: the 8 is already met and 12 is below
    // 14. The nearest step is the one to announce.
    if (level_need != need_level_next_quests_.end() && required > level) {
      if (level_need->second == -1 || required < level_need->second) level_need->second = required;
    }
    const double cluster = needed_location(&*quest);
    if (cluster < 0) continue;
    const std::optional<double> unlock =
        layer_.host().story_quests().cluster_unlock_level(room, cluster);
    // A cluster counts only if the user's level already allows it to be opened. One with no known
    // unlock level, or one above the user's level, is passed over.
    if (!unlock || *unlock > level) continue;
    auto cluster_need = need_cluster_next_quests_.find(preset);
    if (cluster_need == need_cluster_next_quests_.end() || cluster_need->second == -1 ||
        cluster < cluster_need->second) {
      need_cluster_next_quests_[preset] = cluster;
    }
  }
}

// Hands the character over from the registry to the caller; null when there is no registry.
std::shared_ptr<services::Character> NpcOrderQuests::get_npc_from_npc_order_persons(
    std::string_view name) {
  auto registry = persons();
  return registry ? registry->get_npc_from_npc_order_persons(name) : nullptr;
}

double NpcOrderQuests::get_quest_id_by_slot_index(double slot) {
  auto b = board();
  if (!b) return -1;
  const double order_id = b->get_id_order_by_index(slot);
  if (order_id < 0) return -1;
  return get_quest_id_by_order_id(order_id);
}

// Finds the order's preset and then the stored quest with it. An order whose next quest is not
// active yet gives -1, although is_order_exists can still answer true for it.
double NpcOrderQuests::get_quest_id_by_order_id(double order_id) {
  const double preset = order_preset(order_id);
  if (off_mechanic_) return -1;
  const StoredStoryQuest* quest = stored_by_preset(preset);
  return quest ? quest->id : -1;
}

bool NpcOrderQuests::has_not_complete_npc_order_quest(double order_id) {
  if (off_mechanic_) return false;
  return preset_unfinished(order_preset(order_id));
}

// True also between two quests of a chain, when none is stored but the processor still has an
// unfinished one for the preset. The order then stays a story order while it waits.
bool NpcOrderQuests::is_order_exists(double order_id) {
  if (off_mechanic_) return false;
  return get_quest_id_by_order_id(order_id) > 0 || has_not_complete_npc_order_quest(order_id);
}

// Says whether the order is waiting for something and with what text. The checks run from most to
// least immediate: an intro not yet heard, then a stored quest, which means the order can be
// worked on and is not pending, then a cluster to open, then a level to reach. An order that needs
// both a cluster and a level therefore shows the cluster.
std::pair<bool, std::string> NpcOrderQuests::is_order_pending(double order_id) {
  if (off_mechanic_) return {};
  const double preset = order_preset(order_id);
  if (preset < 0) return {};
  auto& fw = layer_.host().framework();
  for (const auto& [id, quest] : quests_) {
    if (quest.preset_id != preset || is_start_dialogs_showed(id)) continue;
    script::TableRef info = fw.object_factory().get_object_info_by_type_name(quest.type_npc);
    const std::string name = info ? info->get_string("description").value_or("") : "";
    return {true, fill_text_placeholder(
                      fw.strings().load("*MoraOrdersNeedTapNPC", "%s asks for help"), name)};
  }
  if (stored_by_preset(preset)) return {};
  if (need_cluster(preset) >= 0) {
    return {true, fw.strings().load("*MoraOrdersNeedCluster", "Open next location")};
  }
  if (const double level = need_level(preset); level > 0) {
    return {true, ui::format_progress_text(
                      fw.strings().load("*MoraOrdersNeedLevel", "Need %d level"), level)};
  }
  return {};
}

// Maps a board slot to the cell where it is drawn, moving story orders to the end. If slots 1 and
// 3 hold the two active story orders, slots 0, 2 and 4 go to cells 0, 1 and 2, and the story
// orders take cells 7 and 8 by rank.
double NpcOrderQuests::get_cell_idx(double slot) {
  if (off_mechanic_) return slot;
  auto b = board();
  if (!b) return slot;
  // A slot that is no slot number (logged), or none of the board's, keeps
  // its own index.
  const std::optional<int> slot_index =
      core::checked_integer(layer_.host().log(), slot, {kPrefix, "slot", core::kIntRange});
  if (!slot_index || *slot_index < 0 || *slot_index >= kBoardCells) return slot;
  const int s = *slot_index;
  const std::vector<double> active = active_presets();
  const double order_id = b->get_id_order_by_index(slot);
  const double preset = order_id >= 0 ? b->get_order_preset_id(order_id) : -1;
  // The rank is the position in the active list plus one, which leaves 0 free to mean an ordinary
  // order.
  int rank = 0;
  for (std::size_t k = 0; k < active.size(); ++k) {
    if (preset >= 0 && active[k] == preset) rank = static_cast<int>(k) + 1;
  }
  int before = 0;
  // Only ordinary orders need this count: each story order in an earlier slot leaves a gap that
  // they move up to close.
  if (rank == 0) {
    for (int i = 0; i < s; ++i) {
      const double id = b->get_id_order_by_index(i);
      if (id >= 0 && has_not_complete_npc_order_quest(id)) ++before;
    }
  }
  return story_cell_index(s, rank, static_cast<int>(active.size()), before);
}

// Builds a list of {type id, count} pairs, the same shape the board uses for its own orders. A
// quest without items gives an empty list, not null.
script::TableRef NpcOrderQuests::get_order_on_board_requires(double quest_id) {
  script::TableRef list = script::Table::make();
  for (const StoryOrderItem& item : order_items(quest_id)) {
    script::TableRef pair = script::Table::make();
    pair->push(script::Value(item.type_id));
    pair->push(script::Value(item.count));
    list->push(script::Value(pair));
  }
  return list;
}

// Null means that the quest or its "complete" roll does not exist; an empty table means that there
// is a roll but nothing in it to pay.
script::TableRef NpcOrderQuests::get_order_on_board_rewards(double quest_id) {
  const std::optional<std::map<std::string, double>> rewards = order_rewards(quest_id);
  if (!rewards) return nullptr;
  script::TableRef map = script::Table::make();
  for (const auto& [name, count] : *rewards) map->set(name, script::Value(count));
  return map;
}

std::string NpcOrderQuests::get_order_on_board_npc_text(double quest_id) {
  return order_text(quest_id).value_or("");
}

// Only goals on the "barn" are items to deliver; dialog and camera goals of the same quest are
// passed over. The goal names its item by type name, so the type id comes from the object info,
// and a goal without one is skipped.
std::vector<StoryOrderItem> NpcOrderQuests::order_items(double quest_id) {
  std::vector<StoryOrderItem> items;
  const std::optional<host::StoryQuestRecord> quest = quest_record(quest_id);
  if (!quest) return items;
  auto& factory = layer_.host().framework().object_factory();
  for (const host::StoryQuestGoal& goal : quest->goals) {
    if (goal.object_type != "barn") continue;
    script::TableRef info = factory.get_object_info_by_type_name(goal.object_klass);
    const std::optional<double> type_id = info ? info->get_number("type_id") : std::nullopt;
    if (!type_id) continue;
    items.push_back({*type_id, goal.count});
  }
  return items;
}

std::optional<std::map<std::string, double>> NpcOrderQuests::order_rewards(double quest_id) {
  const std::optional<host::StoryQuestRecord> quest = quest_record(quest_id);
  return quest_rewards(quest ? &*quest : nullptr);
}

std::optional<std::string> NpcOrderQuests::order_text(double quest_id) {
  if (off_mechanic_) return std::nullopt;
  const StoredStoryQuest* quest = stored(quest_id);
  if (!quest) return std::nullopt;
  return quest->order_text;
}

// Built from the board character, while get_npc_icon uses the field character. The two names come
// from separate fields of the quest and can differ.
std::optional<std::string> NpcOrderQuests::get_order_on_board_npc_icon(double quest_id) {
  if (off_mechanic_) return std::nullopt;
  const StoredStoryQuest* quest = stored(quest_id);
  if (!quest) return std::nullopt;
  return quest->board_npc + "_order_avatar_quests_icon";
}

std::optional<std::string> NpcOrderQuests::get_npc_icon(double quest_id) {
  if (off_mechanic_) return std::nullopt;
  const StoredStoryQuest* quest = stored(quest_id);
  if (!quest) return std::nullopt;
  return quest->type_npc + "_order_quests_icon";
}

std::string NpcOrderQuests::get_npc_type_by_quest_id(double quest_id) {
  if (off_mechanic_) return "";
  const StoredStoryQuest* quest = stored(quest_id);
  return quest ? quest->type_npc : "";
}

std::string NpcOrderQuests::get_npc_type_by_preset_id(double preset_id) {
  if (off_mechanic_) return "";
  const StoredStoryQuest* quest = stored_by_preset(preset_id);
  return quest ? quest->type_npc : "";
}

// Gives -1 at each missing link: no stored quest, no board, no preset, or a preset whose order is
// in no slot.
double NpcOrderQuests::get_order_slot_index(double quest_id) {
  if (off_mechanic_) return -1;
  const StoredStoryQuest* quest = stored(quest_id);
  auto b = board();
  if (!quest || !b || quest->preset_id < 0) return -1;
  return b->get_slot_idx_by_preset_id(quest->preset_id);
}

std::optional<double> NpcOrderQuests::get_quest_id_by_preset_id(double preset_id) {
  if (off_mechanic_) return std::nullopt;
  const StoredStoryQuest* quest = stored_by_preset(preset_id);
  if (!quest) return std::nullopt;
  return quest->id;
}

// The same lookup as get_quest_id_by_preset_id, for callers that expect -1 instead of an empty
// value.
double NpcOrderQuests::get_expected_quest_id_by_preset_id(double preset_id) {
  return get_quest_id_by_preset_id(preset_id).value_or(-1);
}

bool NpcOrderQuests::is_order_exists_by_preset_id(double preset_id) {
  if (off_mechanic_) return false;
  return stored_by_preset(preset_id) != nullptr || preset_unfinished(preset_id);
}

bool NpcOrderQuests::is_quest_in_slot_might_be_completed(double slot) {
  if (off_mechanic_) return false;
  return might_be_completed(stored(get_quest_id_by_slot_index(slot)));
}

bool NpcOrderQuests::is_quest_by_preset_id_might_be_completed(double preset_id) {
  if (off_mechanic_) return false;
  return might_be_completed(stored_by_preset(preset_id));
}

std::vector<double> NpcOrderQuests::get_started_npc_order_quests_list() {
  std::vector<double> started;
  if (off_mechanic_) return started;
  for (const auto& [id, quest] : quests_) {
    if (!quest.is_state_npc && is_start_dialogs_showed(id)) started.push_back(id);
  }
  return started;
}

// Until the intro is done a click plays it, and after that a click opens the board on the
// character's order. The bubble is hidden while the intro is being started; run_script brings one
// back as the lines are spoken.
void NpcOrderQuests::on_npc_click(std::string_view npc_type) {
  log("on_npc_click " + std::string(npc_type));
  if (off_mechanic_) return;
  const StoredStoryQuest* quest = order_quest_of(npc_type);
  if (!quest) return;
  if (!is_start_dialogs_showed(quest->id)) {
    if (auto registry = persons()) registry->hide_npc_bubble(npc_type);
    show_script(quest->id, "pre_script");
    return;
  }
  open_board_on(quest->preset_id, "quest_npc");
}

// Without a board, a preset or a matching slot the focus is -1, and the dialog is still opened.
void NpcOrderQuests::open_board_on(double preset_id, std::string_view call_source) {
  auto b = board();
  const double slot = b && preset_id >= 0 ? b->get_slot_idx_by_preset_id(preset_id) : -1;
  layer_.host().story_quests().show_orders_dialog_with_focus(slot, call_source);
}

// Schedules the host's completion command and returns; rewards and board changes follow only in
// its callbacks. Both callbacks are attached before scheduling, so neither outcome can be missed.
void NpcOrderQuests::complete_quest(double quest_id, double order_id) {
  const std::optional<host::StoryQuestRecord> quest = quest_record(quest_id);
  if (!quest) return;
  auto& processor = layer_.host().story_quests().quests_processor();
  const std::shared_ptr<host::Command> command = processor.create_quest_complete_command(quest_id);
  if (!command) return;
  std::weak_ptr<NpcOrderQuests> weak = weak_from_this();
  command->append_complete_callback(script::Function([weak, quest_id, order_id](script::Args) {
    auto self = weak.lock();
    if (!self) return script::Value();
    auto& host = self->layer_.host();
    auto b = self->board();
    if (b) b->set_need_update_board_model();
    host.framework().fire_quest_event(":board_order_complete", 1);
    // Rewards are paid while the quest's record is still as it was, before the processor is told
    // to update its active quests.
    self->pay_rewards(quest_id);
    host.story_quests().quests_processor().active_npc_order_quests_update();
    // Asked after the processor's update, so the quest just finished no longer counts. With three
    // quests on one order, the first two leave the order on the board and the third has it started
    // and collected.
    if (b && !self->has_not_complete_npc_order_quest(order_id)) {
      b->start_order_by_order_id(order_id);
      b->collect_completed_order_from_board();
    }
    return script::Value();
  }));
  // On failure nothing is paid and the order stays; the board model is only marked for an update.
  command->append_error_callback(script::Function([weak](script::Args) {
    auto self = weak.lock();
    if (!self) return script::Value();
    if (auto b = self->board()) b->set_need_update_board_model();
    return script::Value();
  }));
  layer_.host().framework().cmd_processor().schedule(command, 0);
}

// Registers the rewards with the country view and then shows them dropping from the board. A
// missing or empty reward map ends it at once, so on_rewards_dropped does not run for such a
// quest.
void NpcOrderQuests::pay_rewards(double quest_id) {
  const std::optional<std::map<std::string, double>> rewards = order_rewards(quest_id);
  if (!rewards || rewards->empty()) return;
  host::Host& host = layer_.host();
  std::optional<std::string> unlock;
  script::TableRef simple = script::Table::make();
  for (const auto& [type_name, count] : *rewards) {
    script::TableRef info =
        host.framework().object_factory().get_object_info_by_type_name(type_name);
    // Only the first reward of item type "unlock" is kept for the map dialog, first by type name
    // because the map is sorted. Every reward, that one included, still goes into the list to be
    // registered and shown.
    if (!unlock && info && info->get_string("item_type") == "unlock") unlock = type_name;
    simple->set(type_name, script::Value(count));
  }
  if (unlock) need_show_map_ = true;
  script::TableRef list = host.reward_display().convert_rewards(simple);
  host.framework().country_view().register_artifacts_list(list);
  std::weak_ptr<NpcOrderQuests> weak = weak_from_this();
  host.reward_display().show_artifacts_drop_on_screen(
      list, get_orders_board_point(layer_), 0, script::Function([weak, unlock](script::Args) {
        if (auto self = weak.lock()) self->on_rewards_dropped(unlock);
        return script::Value();
      }));
}

// Runs when the drop has ended. With no line open, the map dialog for an unlock appears at once.
void NpcOrderQuests::on_rewards_dropped(const std::optional<std::string>& unlock) {
  // A line still open takes the unlock when it closes, so that the running
  // sequence shows it at its end.
  if (npc_dialog_ && unlock) {
    std::weak_ptr<NpcOrderQuests> weak = weak_from_this();
    const std::string item = *unlock;
    on_close_npc_dialog_ = [weak, item] {
      if (auto self = weak.lock()) self->last_unlock_ = item;
    };
    return;
  }
  last_unlock_.reset();
  if (unlock) show_unlock(*unlock);
}

void NpcOrderQuests::show_unlock(const std::string& unlock) {
  layer_.host().story_quests().show_map_room_dialog(unlock);
}

// --- Keeping the stored quests

void NpcOrderQuests::update_quests() {
  if (off_mechanic_) return;
  auto& processor = layer_.host().story_quests().quests_processor();
  const std::optional<std::vector<double>> listed = processor.get_active_npc_order_quests_list();
  if (!listed) return;
  for (double id : *listed) {
    if (!quests_.contains(id)) add_quest_order(id);
  }
  // Collected first, because remove_stored erases from quests_ and must not do so while it is
  // being walked.
  std::vector<double> gone;
  for (const auto& [id, quest] : quests_) {
    if (std::find(listed->begin(), listed->end(), id) == listed->end()) gone.push_back(id);
  }
  for (double id : gone) remove_stored(id);
  update_needing_quests();
}

// Copies into quests_ what is needed after the quest has left the processor, above all its lines
// and its character. An entry with the same id is replaced.
void NpcOrderQuests::add_quest_order(double quest_id) {
  if (off_mechanic_) return;
  const std::optional<host::StoryQuestRecord> quest = quest_record(quest_id);
  if (!quest) return;
  StoredStoryQuest record;
  record.id = quest_id;
  record.type_npc = quest->target_npc;
  record.board_npc = quest->board_npc;
  record.animation_npc = quest->target_animation;
  record.preset_id = board_preset(&*quest);
  record.pre_script = quest->pre_script;
  if (!quest->is_state_npc) record.post_script = quest->post_script;
  record.npc_pos = quest->npc_pos;
  // Tracks count from 1, so an unset or negative track falls back to the first.
  record.npc_track_id = quest->target_track > 0 ? quest->target_track : 1;
  record.bubble_text = quest->hint;
  record.order_text = quest->description;
  record.is_state_npc = quest->is_state_npc;
  quests_[quest_id] = std::move(record);
  refresh_board_object();
}

void NpcOrderQuests::remove_stored(double quest_id) {
  auto it = quests_.find(quest_id);
  if (it == quests_.end()) return;
  // A copy, because the calls below can reach back into this module. For the same reason the erase
  // goes by id and not by the iterator.
  const StoredStoryQuest quest = it->second;
  if (auto registry = persons()) {
    registry->hide_npc_bubble(quest.type_npc);
    // Must come before the erase: if the processor no longer has the closing lines, show_script
    // takes them from the stored entry.
    show_script(quest_id, "post_script");
    registry->set_click_callback(quest.type_npc, nullptr);
    // A character whose state quest has no order text walks out with the quest. One with an order
    // text stays on the field.
    if (quest.is_state_npc && quest.order_text.empty()) {
      registry->hide_npc(quest.type_npc, quest.npc_track_id);
    }
  }
  quests_.erase(quest_id);
  refresh_board_object();
}

void NpcOrderQuests::refresh_board_object() {
  if (host::OrdersBoardObject* object = layer_.host().story_quests().orders_board()) {
    object->on_object_data_changed();
  }
}

// Shows an exclamation mark while the intro is waiting and a question mark once it has been shown.
// Nothing changes for a type without an order quest.
void NpcOrderQuests::show_type_bubble(std::string_view type) {
  const StoredStoryQuest* quest = order_quest_of(type);
  auto registry = persons();
  if (!quest || !registry) return;
  const bool intro_shown = is_start_dialogs_showed(quest->id);
  registry->show_npc_bubble(type, intro_shown ? "npc_bubble_question" : "npc_bubble_exclamation",
                            quest->bubble_text);
}

// --- Dialog lines

void NpcOrderQuests::show_script(double quest_id, std::string_view script_type) {
  std::vector<host::StoryScriptLine> lines;
  const std::optional<host::StoryQuestRecord> quest = quest_record(quest_id);
  if (quest) {
    auto field = quest->script_fields.find(std::string(script_type));
    if (field != quest->script_fields.end()) lines = field->second;
  }
  if (lines.empty()) {
    if (const StoredStoryQuest* record = stored(quest_id)) {
      lines = script_type == "pre_script" ? record->pre_script : record->post_script;
    }
  }
  if (lines.empty()) return;
  // A second sequence asked for while one runs waits for no one: it replaces
  // the running one, whose open line closes.
  script_thread_.reset();
  if (npc_dialog_) npc_dialog_->destroy();
  npc_dialog_.reset();
  // The script type and the lines are handed over by value, since the sequence runs on after this
  // call and a view into the caller's text could dangle.
  script_thread_ = layer_.host().scripting_server().start_thread(
      run_script(quest_id, std::string(script_type), std::move(lines)));
}

// Plays the lines one after another, each waiting for a click. It first lets any modal dialog
// close, so that the first line does not open over it. Lines without a name or without object info
// are skipped.
script::Task<> NpcOrderQuests::run_script(double quest_id, std::string script_type,
                                          std::vector<host::StoryScriptLine> lines) {
  auto& host = layer_.host();
  auto& fw = host.framework();
  started_show_script_dialogs_ = true;
  host.story_quests().force_scene_view_update();
  while (fw.windows().has_active_modal_dialog()) co_await script::next_tick();
  if (npc_dialog_) npc_dialog_->destroy();
  npc_dialog_.reset();
  const bool intro = script_type == "pre_script";
  for (const host::StoryScriptLine& line : lines) {
    if (line.name.empty()) continue;
    script::TableRef info = fw.object_factory().get_object_info_by_type_name(line.name);
    if (!info) {
      log("no object info for " + line.name);
      continue;
    }
    const std::string model = info->get_string("model_path").value_or("");
    const std::string key =
        "npc_order_quest_" + text(quest_id) + "_" + script_type + "_" + line.text;
    const std::string said = fw.get_client_string(key);
    auto tutorial = layer_.game().tutorial;
    npc_dialog_ = tutorial ? tutorial->show_system_dialog(this, said, model, true, true) : nullptr;
    // Reaching an intro line completes the quest's dialog goal, without waiting for the click. The
    // event goes before the bubble because show_type_bubble picks its icon by that goal.
    if (intro) {
      fw.fire_quest_event("dialog_" + text(quest_id) + ":complete", 1);
      show_type_bubble(line.name);
      refresh_board_object();
    }
    if (!npc_dialog_) continue;
    // A second owner keeps this dialog alive through the wait, even if the member is reset or
    // replaced. The member is cleared below only if it still holds this same dialog.
    const std::shared_ptr<services::SystemDialog> open = npc_dialog_;
    co_await open->wait_for_click();
    // Taken out before it runs, so it acts once and not again on the next line. It is set by
    // on_rewards_dropped and only notes the unlock, which is shown after the last line.
    if (auto action = std::exchange(on_close_npc_dialog_, nullptr)) action();
    open->destroy();
    if (npc_dialog_ == open) npc_dialog_.reset();
  }
  if (last_unlock_) show_unlock(*std::exchange(last_unlock_, std::nullopt));
  started_show_script_dialogs_ = false;
}

// --- The log list and the quick access

void NpcOrderQuests::fill_quests() {
  if (off_mechanic_) return;
  std::vector<StoryLogEntry> entries;
  auto& processor = layer_.host().story_quests().quests_processor();
  const double level = layer_.host().native().level();
  if (const std::optional<std::vector<double>> all = processor.get_all_npc_order_quests_list()) {
    for (double id : *all) {
      const std::optional<host::StoryQuestRecord> quest = processor.get_quest_by(id);
      if (!quest || quest->is_state_npc) continue;
      StoryLogEntry entry;
      entry.id = id;
      entry.level = required_level(&*quest);
      entry.npc = quest->board_npc;
      entry.text = quest->description;
      // Completed wins over active, and the level decides only for the rest. At level 10, a quest
      // that needs 8 is open and one that needs 12 is locked; a quest without a level requirement
      // has -1 and so is open.
      entry.state = quest->completed       ? StoryLogState::completed
                    : quest->active        ? StoryLogState::active
                    : entry.level <= level ? StoryLogState::open
                                           : StoryLogState::locked_by_level;
      entry.preset_id = board_preset(&*quest);
      entry.on_board = is_goal_done(&*quest, "dialog_" + text(id));
      entries.push_back(std::move(entry));
    }
  }
  quests_list_ = order_log_list(std::move(entries));
}

// Builds the quick access list from a fresh log. An entry is taken if its dialog goal is done or
// its preset has an intro waiting, and only the first entry for each preset is kept, in log order.
// The flags are passed as the texts "true" and "false".
std::vector<StoryQuickAccessEntry> NpcOrderQuests::get_list_npc_orders_on_board() {
  std::vector<StoryQuickAccessEntry> list;
  if (off_mechanic_) return list;
  fill_quests();
  std::vector<double> seen;
  for (std::size_t i = 0; i < quests_list_.size(); ++i) {
    const StoryLogEntry& entry = quests_list_[i];
    const bool waits = has_waiting_intro(entry.preset_id);
    if (!entry.on_board && !waits) continue;
    if (std::find(seen.begin(), seen.end(), entry.preset_id) != seen.end()) continue;
    seen.push_back(entry.preset_id);
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    list.push_back({entry.npc, flag(entry.on_board),
                    flag(is_quest_by_preset_id_might_be_completed(entry.preset_id)), flag(waits),
                    static_cast<int>(i) + 1});
  }
  return list;
}

// Accepts the position as a number or as text that is a number from start to end; "3" passes, "3x"
// and an empty text do not. It then plays the entry's intro if that is still waiting, and
// otherwise opens the board on its order.
void NpcOrderQuests::on_npc_orders_button_pressed(const script::Value& position) {
  std::optional<double> at = position.as_number();
  if (!at) {
    if (std::optional<std::string_view> s = position.as_string()) {
      char* end = nullptr;
      // strtod needs a terminated string, which a view does not promise, hence the copy.
      const std::string copy(*s);
      const double d = std::strtod(copy.c_str(), &end);
      if (end && end != copy.c_str() && *end == '\0') at = d;
    }
  }
  if (!off_mechanic_) fill_quests();
  // The index must be whole and inside the list just rebuilt. With an empty list the range is 0 to
  // -1, so every position is refused and logged.
  const std::optional<std::int64_t> index =
      at ? core::to_integer(*at, {0, std::ssize(quests_list_) - 1}, core::Fraction::kRefuse)
         : std::nullopt;
  if (!index) {
    log("on_npc_orders_button_pressed: the list has no entry " + position.to_text());
    return;
  }
  const StoryLogEntry entry = quests_list_[static_cast<std::size_t>(*index)];
  if (stored(entry.id) && !is_start_dialogs_showed(entry.id)) {
    show_script(entry.id, "pre_script");
    return;
  }
  open_board_on(entry.preset_id, "quest_quick_access_icon");
}

// --- Registration

std::shared_ptr<NpcOrderQuests> npc_order_quests_of(core::Layer& layer) {
  return std::dynamic_pointer_cast<NpcOrderQuests>(layer.game().npc_order_quests);
}

// The point rewards drop from: the centre of the board on screen or, without a board object, the
// middle of the desktop. A desktop of 800 by 600 gives (400, 300), and with no desktop the result
// is (0, 0).
host::Point get_orders_board_point(core::Layer& layer) {
  if (host::OrdersBoardObject* object = layer.host().story_quests().orders_board()) {
    return object->get_screen_rect().center();
  }
  std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
  const host::Rect r = desktop ? desktop->rect().value_or(host::Rect{}) : host::Rect{};
  return {r.w / 2, r.h / 2};
}

void register_npc_order_quests(core::Layer& layer, script::ModuleTable& table, bool off_mechanic) {
  // The loader keeps a reference to the layer, which must therefore outlive the table's use of it.
  // The module is made as a shared object because its callbacks rely on weak_from_this.
  table.register_module("mora_npc_order_quests", [&layer, off_mechanic](script::ModuleLoad&) {
    auto quests = layer.adopt(std::make_shared<NpcOrderQuests>(layer, off_mechanic));
    quests->load_registry();
    return script::Value(script::ObjectRef(quests));
  });
}

}  // namespace moravale::quests
