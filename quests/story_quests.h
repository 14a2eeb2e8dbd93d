// The board-order story quests, module `mora_npc_order_quests` (`npc_order_quests`
// of `game`, the sixth listener): host quests that tie a story character to
// an order preset of the order board. A story character stands on the
// farm, speaks its intro lines when tapped, and its order then waits in one
// of the last board cells; sending that order completes the quest, pays its
// rewards and may unlock a location of the map.
//
// The game ships with the mechanic switched off (`off_mechanic`): nothing
// is stored or placed, and every board answer says there is no story
// quest. What still runs then: the field reset (every quest character of
// the shared registry goes), the hand-over of characters to the tutorial,
// the quest readings, `complete_quest` and `reset_need_show_map`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/listener.h"
#include "core/services/story_quests.h"
#include "core/services/system_dialog.h"
#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/story_quests.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

class StoryBoard;
class StoryPersons;

// An item of a story order: an object type id and the count needed.
struct StoryOrderItem {
  double type_id = 0;
  double count = 0;
};

// `off_mechanic` as the game ships.
inline constexpr bool kOffMechanic = true;

// A story quest the module keeps, made from the host's quest record.
struct StoredStoryQuest {
  double id = 0;
  std::string type_npc;       // placed on the field, registered by type
  std::string board_npc;      // whose avatar the board shows
  std::string animation_npc;  // after the walk-in
  double preset_id = -1;      // binds the quest to a board order
  std::vector<host::StoryScriptLine> pre_script;
  std::vector<host::StoryScriptLine> post_script;  // none for a state quest
  std::optional<host::Point> npc_pos;
  double npc_track_id = 1;
  std::string bubble_text;
  std::string order_text;
  // True: a state quest, which places its character; false: an order
  // quest, which carries the board order.
  bool is_state_npc = false;
};

// One line of the story-quest log.
enum class StoryLogState { locked_by_level = 0, open = 1, active = 2, completed = 3 };

struct StoryLogEntry {
  double id = 0;
  double level = -1;
  std::string npc;   // the quest's `board_npc`
  std::string text;  // its `description`
  StoryLogState state = StoryLogState::locked_by_level;
  double preset_id = -1;
  bool on_board = false;  // its intro was shown
};

// A quick-access icon's record; the flags are the texts "true" / "false".
struct StoryQuickAccessEntry {
  std::string npc_type;
  std::string is_on_board;
  std::string is_ready_to_complete;
  std::string is_need_tap_npc;
  int idx = 0;  // position in the log list, from 1
};

// The readings of a host quest record; a missing record gives the defaults.
double required_level(const host::StoryQuestRecord* quest);
double board_preset(const host::StoryQuestRecord* quest);
double needed_location(const host::StoryQuestRecord* quest);
bool is_goal_done(const host::StoryQuestRecord* quest, std::string_view klass);
// The first "complete" roll's items above 0, by type name; nothing when the
// quest, its rewards or the roll is missing.
std::optional<std::map<std::string, double>> quest_rewards(const host::StoryQuestRecord* quest);

// Sorts the log list (completed first, then active, open, locked; rising
// level within a state) and drops the entries above the first locked
// level, so that the list ends with the quests of the next locked level.
std::vector<StoryLogEntry> order_log_list(std::vector<StoryLogEntry> entries);

// The board cell of `slot`: the slot whose order carries the k-th active
// preset (k from 1) of n goes to k + 8 - n, so the story orders fill the
// last cells; any other slot moves down past the story slots before it.
// `active_rank` is k, 0 for a slot without an active preset; `story_before`
// counts the slots before it whose order has an unfinished story quest.
int story_cell_index(int slot, int active_rank, int active_count, int story_before);

// Fills the first placeholder of a localised text with one value, never
// reading the text as a format: "%s" (or any other placeholder) takes the
// text; "%%" stands for "%".
std::string fill_text_placeholder(std::string_view text, std::string_view value);

class NpcOrderQuests final : public core::Listener,
                             public services::StoryQuests,
                             public services::SystemDialogSubject,
                             public std::enable_shared_from_this<NpcOrderQuests> {
 public:
  explicit NpcOrderQuests(core::Layer& layer, bool off_mechanic = kOffMechanic);
  ~NpcOrderQuests() override;

  std::string_view class_name() const override { return "mora_npc_order_quests"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset};
  }

  // Loads the quest characters' registry by name (once), the one the task
  // quests share; the module does so while it loads.
  void load_registry() { persons(); }

  // --- Listener
  void process() override;
  // Removes every character of the shared registry, empties `quests`,
  // closes the open line and ends a running sequence of lines.
  void on_field_reset() override;
  void reset() { on_field_reset(); }

  // --- services::StoryQuests
  void update_needing_quests() override;
  void reset_need_show_map() override { need_show_map_ = false; }
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(
      std::string_view name) override;
  double get_quest_id_by_slot_index(double slot) override;
  double get_quest_id_by_order_id(double order_id) override;
  bool has_not_complete_npc_order_quest(double order_id) override;
  bool is_order_exists(double order_id) override;
  // Pending, and the reason text ("" when not).
  std::pair<bool, std::string> is_order_pending(double order_id) override;
  double get_cell_idx(double slot) override;
  // The list of {type id, count}; the map of type name to count (null when
  // the quest has no rewards); the order text ("" for none).
  script::TableRef get_order_on_board_requires(double quest_id) override;
  script::TableRef get_order_on_board_rewards(double quest_id) override;
  std::string get_order_on_board_npc_text(double quest_id) override;
  std::string get_npc_type_by_quest_id(double quest_id) override;
  void on_npc_click(std::string_view npc_type) override;
  void complete_quest(double quest_id, double order_id) override;

  // --- The same, typed
  std::vector<StoryOrderItem> order_items(double quest_id);
  std::optional<std::map<std::string, double>> order_rewards(double quest_id);
  std::optional<std::string> order_text(double quest_id);

  // --- Further answers
  std::optional<std::string> get_order_on_board_npc_icon(double quest_id);
  std::optional<std::string> get_npc_icon(double quest_id);
  std::string get_npc_type_by_preset_id(double preset_id);
  double get_order_slot_index(double quest_id);
  std::optional<double> get_quest_id_by_preset_id(double preset_id);
  double get_expected_quest_id_by_preset_id(double preset_id);
  bool is_order_exists_by_preset_id(double preset_id);
  bool is_quest_in_slot_might_be_completed(double slot);
  bool is_quest_by_preset_id_might_be_completed(double preset_id);
  std::vector<double> get_started_npc_order_quests_list();
  bool is_any_show_script_dialogs_started() const { return started_show_script_dialogs_; }

  // --- The mechanic's upkeep
  void update_quests();
  void add_quest_order(double quest_id);
  // Rebuilds `quests_list`.
  void fill_quests();
  std::vector<StoryQuickAccessEntry> get_list_npc_orders_on_board();
  // `position` from 0, a number or a text holding one.
  void on_npc_orders_button_pressed(const script::Value& position);

  // --- The quest readings by id (not gated by the switch)
  bool is_start_dialogs_showed(double quest_id);
  bool is_start_camera_showed(double quest_id);
  bool is_action_by_klass_completed(double quest_id, std::string_view klass);

  // --- State
  bool off_mechanic() const { return off_mechanic_; }
  const std::map<double, StoredStoryQuest>& quests() const { return quests_; }
  const std::vector<StoryLogEntry>& quests_list() const { return quests_list_; }
  bool need_show_map() const { return need_show_map_; }
  double need_level(double preset_id) const;
  double need_cluster(double preset_id) const;
  const std::shared_ptr<services::SystemDialog>& npc_dialog() const { return npc_dialog_; }

  // --- services::SystemDialogSubject: the bubble stands right of the portrait.
  std::string_view bubble_orintation() const override { return ""; }
  void set_npc_bubble(std::shared_ptr<host::Widget> widget) override {
    npc_bubble_ = std::move(widget);
  }

 private:
  void log(const std::string& line);
  std::optional<host::StoryQuestRecord> quest_record(double quest_id);
  // The stored quest with the preset (the lowest id when several).
  const StoredStoryQuest* stored_by_preset(double preset_id) const;
  const StoredStoryQuest* stored(double quest_id) const;
  // The character type's order quest: one whose intro is not shown first.
  const StoredStoryQuest* order_quest_of(std::string_view type);
  bool has_state_quest(std::string_view type) const;
  bool has_waiting_intro(double preset_id);
  double order_preset(double order_id);
  bool preset_unfinished(double preset_id);
  // The active presets in the host's order.
  std::vector<double> active_presets();
  bool might_be_completed(const StoredStoryQuest* quest);
  void remove_stored(double quest_id);
  void refresh_board_object();
  void show_type_bubble(std::string_view type);
  void camera_step(const StoredStoryQuest& quest, const StoredStoryQuest& state_quest);
  void show_script(double quest_id, std::string_view script_type);
  script::Task<> run_script(double quest_id, std::string script_type,
                            std::vector<host::StoryScriptLine> lines);
  void pay_rewards(double quest_id);
  // The end of the reward drop: the unlock among the rewards, if any, opens
  // the map room, or waits for the open line to close.
  void on_rewards_dropped(const std::optional<std::string>& unlock);
  void show_unlock(const std::string& unlock);
  void open_board_on(double preset_id, std::string_view call_source);
  std::shared_ptr<StoryBoard> board();
  std::shared_ptr<StoryPersons> persons();

  core::Layer& layer_;
  const bool off_mechanic_;
  std::map<double, StoredStoryQuest> quests_;
  std::vector<StoryLogEntry> quests_list_;
  bool need_show_map_ = false;
  std::map<double, double> need_level_next_quests_;
  std::map<double, double> need_cluster_next_quests_;
  std::shared_ptr<services::SystemDialog> npc_dialog_;
  std::shared_ptr<host::Widget> npc_bubble_;
  bool started_show_script_dialogs_ = false;
  std::optional<std::string> last_unlock_;
  std::function<void()> on_close_npc_dialog_;
  // The camera flight this module started and where it ends, while it runs.
  std::optional<host::Point> flight_target_;
  double flight_quest_ = -1;
  script::ThreadHandle script_thread_;
  std::shared_ptr<StoryPersons> persons_;
};

// The module object the layer loaded; null before start-up.
std::shared_ptr<NpcOrderQuests> npc_order_quests_of(core::Layer& layer);

// Registers `mora_npc_order_quests`; `off_mechanic` false runs the mechanic.
void register_npc_order_quests(core::Layer& layer, script::ModuleTable& table,
                               bool off_mechanic = kOffMechanic);

// The point the story rewards fly from: the centre of the field's order
// board on screen, or the centre of the desktop without one.
host::Point get_orders_board_point(core::Layer& layer);

}  // namespace moravale::quests
