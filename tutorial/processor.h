// The tutorial processor `mora_tutorial` (over the base `tolv_tutorial`, one
// object): on every tick it selects the first stage that is neither
// finished nor skipped and can start, runs it in a thread of its own with
// itself as the stage's `ctx`, and after the stage decides whether the run
// goes on. While a run is active it answers the host's permission questions
// and counts the quest events the stage waits for; it tells the host each
// change of being active and not paused.
//
// A run's thread is owned here: a reset that the running record allows ends
// it (the thread's scope guards restore what its waits changed), and a run
// token keeps what outlives a run off the next one. A stage whose script
// cannot be opened or loaded, or that raises, ends the run and waits for a
// reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/listener.h"
#include "core/services/system_dialog.h"
#include "core/services/tutorial.h"
#include "host/dialog.h"
#include "host/quests_processor.h"
#include "host/script/env.h"
#include "host/script/task.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/kit_camera.h"
#include "tutorial/kit_npc.h"
#include "tutorial/npc_bubble.h"
#include "tutorial/quest_complete.h"
#include "tutorial/stage_list.h"
#include "tutorial/stage_services.h"
#include "tutorial/system_dialog.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

class StageScript;

// The magnet effect rate at load and after `reset_magnet_effect_rate`.
inline constexpr double kDefaultMagnetEffectRate = 0.34;

// A tutorial character the processor keeps by name.
struct NpcEntry {
  std::shared_ptr<ScriptedNpc> npc;
  // True when the last `get_npc` made it, false when it found it.
  bool just_created = false;
  std::string npc_type;
  // The stage's character configuration, replaced at every `get_npc`.
  script::TableRef data;
};

class Processor final : public core::Listener,
                        public services::Tutorial,
                        public Ctx,
                        public std::enable_shared_from_this<Processor> {
 public:
  // The processor over `stages`, with its own guidance kit and fader.
  Processor(core::Layer& layer, std::span<const StageRecord> stages);
  ~Processor() override;

  std::string_view class_name() const override { return "mora_tutorial"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::process, core::Callback::on_field_reset};
  }
  // The selection, once per tick.
  void process() override;
  void on_field_reset() override { reset(); }

  // Acts only while `can_reset`: ends the running stage's thread, makes the
  // processor idle (marks emptied, back to the first record, characters
  // forgotten) and, when a run was going on, closes it.
  void reset();
  // Starts the stage at `stage_num` (1-based). Raises ScriptError "failed
  // opening script " / "failed loading script " + the file name when the
  // script is missing, does not load or defines no `process`; the run is
  // closed first.
  void start(std::size_t stage_num);
  // After the stage at `stage_num` ended: the next record becomes the
  // active one; when it cannot start, or there is none, the run ends.
  void check_next(std::size_t stage_num);
  // The first index at or after `from` whose stage is neither marked
  // skipped (nor waiting for a reset after a failure) nor found finished;
  // the list length plus one when there is none.
  std::size_t select_next_unfinished_stage(std::size_t from);
  void set_active_property(bool value);
  void set_pause_property(bool value);
  // Always false: the end of a run never removes the characters itself.
  bool need_remove_all_npc(std::size_t /*stage_num*/) const { return false; }
  // A widget "ui_npc_order_quests_dialog" is open on the desktop.
  bool is_other_reason_delay_start();
  // Ends a run's thread without touching anything else (the skip sequence).
  void end_stage_thread();

  // --- Start and skip conditions of the record at `index` (0-based).
  bool check_start(std::size_t index);
  bool check_skip(std::size_t index);
  bool is_self_quest_started(std::size_t index);
  bool is_self_quest_completed(std::size_t index);
  bool is_self_main_tutrial_quest_completed(std::size_t index);
  bool is_self_quest_started_and_no_dialogs(std::size_t index);
  bool is_mora_build_restore_started(std::size_t index);
  bool is_mora_build_restore_completed(std::size_t index);
  bool is_build_restore_tent_started(std::size_t index);
  // The neighbourhood is offered and its build site
  // "neighborhood_house_buildsite" is on the field; then the record's quest
  // is started (`is_self_quest_started`).
  bool can_start_neighborhood_tutorial(std::size_t index);
  // False for an unknown quest, else its `completed` flag.
  bool is_quest_completed(double quest_id);
  // True for an unknown quest, else its `active` flag.
  bool is_quest_started(double quest_id);
  // False when `end_quest` is completed; else whether `start_quest` is
  // completed or active.
  bool is_tutorial_block_active(double start_quest, double end_quest);

  // --- services::Tutorial.
  bool use_game_npc(std::string_view type) override;
  bool is_action_allowed(const script::Value& object, host::kel::kel_action action) override;
  script::Value is_cluster_allowed(double cluster_id) override;
  bool is_bubble_element_allowed(std::string_view tag, std::string_view object_type) override;
  bool is_interactive_object_allowed(const script::Value& object) override;
  bool is_npc_action_allowed(const script::Value& object) override;
  bool has_enabled_cells() override;
  std::span<const host::Rect> get_enabled_cells() override { return enabled_cell_rects_; }
  bool get_need_enabled_cells() override { return active_ && need_enabled_cells_; }
  double get_magnet_effect_rate() override { return magnet_effect_rate_; }
  bool is_block_not_allowed_action_between_quests() override;
  bool on_quest_event(std::string_view event, double counter) override;
  bool is_active() const override { return active_ && !paused_; }
  bool is_enabled() const override { return enabled_; }
  bool tutorial_was_shown() const override { return tutorial_was_shown_; }
  bool is_ignore_start() const override { return ignore_start_; }
  void set_ignore_start(bool value) override { ignore_start_ = value; }
  void set_disabled_by_settings(bool value) override { disabled_by_settings_ = value; }
  bool reopen_shop() const override { return reopen_shop_; }
  bool is_npc_dialog_opened() override;
  void update_cheat_hole() override;
  void set_pause() override;
  void unset_pause() override;

  // --- Ctx.
  script::TableRef& allowed_tags() override { return allowed_tags_; }
  script::TableRef& allowed_actions() override { return allowed_actions_; }
  script::TableRef& allowed_interactive() override { return allowed_interactive_; }
  script::TableRef& allowed_npc() override { return allowed_npc_; }
  script::TableRef& allowed_clusters() override { return allowed_clusters_; }
  std::optional<double>& allowed_state() override { return allowed_state_; }
  void add_enabled_cells(const host::Rect& rect) override;
  void clear_enabled_cells() override;
  void set_need_enabled_cells(bool flag) override { need_enabled_cells_ = flag; }
  void set_magnet_effect_rate(double rate) override { magnet_effect_rate_ = rate; }
  void reset_magnet_effect_rate() override { magnet_effect_rate_ = kDefaultMagnetEffectRate; }
  EventTable& events() override { return events_; }
  script::Task<> wait_single_event(std::string event_name) override;
  script::Task<std::string> wait_one_of_events(std::vector<std::string> names) override;
  void set_event_callback(std::string_view event_name, std::function<void()> callback) override;
  double get_tutorial_quest_progress() override;
  double force_complete_quest() override;
  double is_quest_not_complete_force_it(std::optional<double> quest_id) override;
  script::Task<bool> wait_quest_complete(double quest_id) override;
  void close_all(bool need_remove_npc) override;
  bool is_full_tutorial() override;
  bool can_reset() const override { return can_reset_; }
  void set_can_reset(bool value) override { can_reset_ = value; }
  void set_reopen_shop(bool value) override { reopen_shop_ = value; }
  std::optional<double> current_quest_id() const override { return current_quest_id_; }
  std::shared_ptr<ScriptedNpc> get_npc(const script::TableRef& config) override;
  void remove_all_npc() override;
  void close_npc_dialog(bool force) override;
  void set_bubble_orientation(BubbleOrientation orientation) override {
    bubble_orintation_ = orientation;
  }
  ui::Fader& fader() override { return *fader_; }
  // Made on first use (the first stage start at the latest), so a layer
  // whose tutorial never runs loads none of the kit's resources.
  Kit& utils() override;
  // KitContext: a kit tap wait opens (and closes) a character type.
  void set_allowed_npc(std::string_view npc_type, bool allowed) override;

  // --- Characters and the character dialog.
  // Hands the character kept under `name` to the caller and forgets it;
  // null when there is none or its scene object is gone.
  std::shared_ptr<services::Character> get_npc_from_tutorial(std::string_view name) override;
  std::shared_ptr<services::Character> create_npc(std::string_view npc_name,
                                                  std::string_view npc_type,
                                                  const script::TableRef& data) override;
  std::shared_ptr<services::SystemDialog> show_system_dialog(
      services::SystemDialogSubject* subject, std::string_view text,
      std::optional<std::string_view> npc_name, bool draw_gray_bg,
      bool show_tap_to_continue) override;
  // The open character dialog, held weakly: one the host destroyed (its own
  // close button) counts as none.
  void set_npc_dialog(const std::shared_ptr<host::Dialog>& dialog) { npc_dialog_ = dialog; }
  const std::map<std::string, NpcEntry, std::less<>>& npc() const { return npc_; }
  BubbleOrientation bubble_orintation() const { return bubble_orintation_; }

  // --- Characters on stage and the processor's dialogs (Ctx).
  script::Task<std::shared_ptr<ScriptedNpc>> show_npc(script::TableRef config, bool nofocus,
                                                      bool skipifexist, bool background) override;
  script::Task<std::shared_ptr<ScriptedNpc>> show_npc_with_wating_action_complete(
      script::TableRef config, bool nofocus, bool skipifexist, bool background) override;
  void remove_npc(std::string_view name) override;
  void remove_npc(const std::shared_ptr<ScriptedNpc>& npc) override;
  std::shared_ptr<services::SystemDialog> show_system_dialog(
      std::string_view text, std::optional<std::string_view> npc_name, bool draw_gray_bg,
      bool show_tap_to_continue) override;
  script::Task<> show_npc_dialog(script::TableRef config) override;
  void show_final_dialog(double part_number) override;
  std::shared_ptr<host::Widget> create_factory_npc(std::string_view text) override;
  QuestCompletion& quest_completion() override { return *quest_completion_; }
  std::shared_ptr<NpcBubble> show_npc_bubble(const std::shared_ptr<ScriptedNpc>& npc,
                                             const script::TableRef& config) override;
  void destroy_npc_bubble(const std::shared_ptr<NpcBubble>& bubble) override;
  // The skip sequence: the stage selection runs again on the next tick.
  void set_started(bool value) { started_ = value; }
  // The widget of the last system dialog the processor opened for itself.
  std::shared_ptr<host::Widget> npc_bubble() const { return npc_bubble_.lock(); }
  // The scene view's rotation while the camera follows a character.
  static constexpr double kTargetPhi = 0.39269908169872414;  // pi / 8
  double target_phi = kTargetPhi;

  // The version of the processor's interface: revision 1 offers the
  // members `is_self_quest_started`, `is_self_quest_completed` and
  // `is_tutorial_block_active`.
  // --- Stage services (made on first use).
  StageServices& services() override;

  static constexpr int kRevision = 1;
  int revision() const { return kRevision; }

  // --- State, as the host and tests read it.
  std::span<const StageRecord> stages() const { return stages_; }
  bool active() const { return active_; }
  bool paused() const { return paused_; }
  bool started() const { return started_; }
  std::size_t active_stage() const { return active_stage_; }
  // The skip mark of the stage at `stage_num` (1-based).
  bool skiped_stage(std::size_t stage_num) const;
  // Every record carries its finished mark: the tutorial is over until a
  // reset, and its tick reads one count and nothing of the host.
  bool all_records_finished() const;
  // Sets the record's skip mark (it was clear) and counts it.
  void mark_skipped(std::size_t index);
  bool hold_widget() const { return hold_widget_; }
  bool need_hold() const override { return hold_widget_; }
  void set_hold_widget(bool value) { hold_widget_ = value; }
  bool need_enabled_cells() const { return need_enabled_cells_; }
  const GameNpcTypes* use_game_npc_types() const { return use_game_npc_types_; }
  void set_disable_dont_close_dialog(bool value) { disable_dont_close_dialog_ = value; }
  const std::optional<KitCamera>& camera() const { return camera_; }
  // Whether a stage thread is owned now.
  bool has_stage_thread() const { return !stage_thread_.done(); }
  // The sandbox of the last stage started; null before.
  const script::EnvRef& sandbox() const { return sandbox_; }

 private:
  script::Task<> run_stage(std::size_t stage_num, bool activating, script::EnvRef sandbox,
                           std::shared_ptr<StageScript> body, std::uint64_t run);
  void select_among_live_records();
  void log(std::string_view line);
  void fail_stage(std::size_t stage_num);
  void localise_texts(script::Env& sandbox, std::string_view file);
  // Reads the quests again when the host's quests changed.
  void sync_quests() {
    const std::uint64_t revision = quests_.revision();
    if (quest_revision_ != revision) reload_quests(revision);
  }
  // Reads the stage quests again, at `revision` of the host's quests.
  void reload_quests(std::uint64_t revision);
  // The whole selection: every unfinished record in list order.
  void select_all_records();
  const std::optional<host::QuestRecord>& stage_quest(std::size_t index) const {
    return quest_cache_[index];
  }
  std::optional<host::QuestRecord> quest(double quest_id);
  bool field_has(const std::string& type_name);
  // Destroys the character now, or walks it out ("move_out" in its
  // configuration) listed under `name` by the visitor controller and
  // destroys it at the walk's end.
  void remove_npc_obj(std::string_view name, NpcEntry& entry);
  // The entry of a character `get_npc` answered.
  NpcEntry* entry_of(const std::shared_ptr<ScriptedNpc>& npc);
  // Hurries the character's show now, or on the next fader tap.
  void hurry_show(const std::shared_ptr<ScriptedNpc>& npc, bool at_once);
  // Waits, tick by tick, for the character's action to end (the camera on
  // it when `follow`), then starts "idle"; nothing once the run has ended.
  script::Task<> npc_move(std::weak_ptr<ScriptedNpc> npc, bool follow, std::uint64_t run);
  void point_camera_at(ScriptedNpc& npc);
  script::Task<> run_npc_move(std::shared_ptr<ScriptedNpc> npc, bool follow, bool background);
  // Whether the permission value under `key` allows; a counted one is used
  // up by one when `spend`.
  bool permission_allows(script::Table& table, const script::Key& key, bool spend);
  // The object's quest tags (from its object info), else its own tag.
  std::vector<std::string> object_tags(const script::Value& object);

  core::Layer& layer_;
  host::QuestsProcessor& quests_;
  std::vector<StageRecord> stages_;
  // Per record: the build site type of its house ("" for none).
  std::vector<std::string> buildsites_;
  std::vector<std::string> houses_;
  std::unique_ptr<Kit> kit_;  // see utils()
  std::shared_ptr<ui::Fader> fader_;

  bool enabled_ = false;
  bool active_ = false;
  bool paused_ = false;
  bool started_ = false;
  bool disabled_by_settings_ = false;
  bool tutorial_was_shown_ = true;
  bool ignore_start_ = false;
  bool can_reset_ = true;
  bool disable_dont_close_dialog_ = false;
  bool need_enabled_cells_ = false;
  bool reopen_shop_ = true;
  bool hold_widget_ = false;
  std::size_t active_stage_ = 1;
  std::vector<bool> skiped_stage_;
  // How many of `skiped_stage_` are set: a finished list is seen at once.
  std::size_t skipped_count_ = 0;
  // Records whose run failed (a script that would not load, a stage that
  // raised): passed over until a reset.
  std::vector<bool> failed_stage_;
  std::optional<double> current_quest_id_;
  // The quest and the text of the last unusable progress logged, so that a
  // wait polling it every tick logs it once.
  std::optional<std::pair<double, std::string>> bad_progress_logged_;
  const GameNpcTypes* use_game_npc_types_ = nullptr;
  BubbleOrientation bubble_orintation_ = BubbleOrientation::left;
  std::optional<KitCamera> camera_;
  std::map<std::string, NpcEntry, std::less<>> npc_;
  std::weak_ptr<host::Dialog> npc_dialog_;

  script::TableRef allowed_tags_;
  script::TableRef allowed_actions_;
  script::TableRef allowed_interactive_;
  script::TableRef allowed_npc_;
  script::TableRef allowed_clusters_;
  std::optional<double> allowed_state_;
  std::vector<host::Rect> enabled_cell_rects_;
  EventTable events_;
  double magnet_effect_rate_ = kDefaultMagnetEffectRate;

  // What the conditions read of the quests, kept until the host's quests
  // change: one entry per record, and the main tutorial's final quest.
  std::optional<std::uint64_t> quest_revision_;
  std::vector<std::optional<host::QuestRecord>> quest_cache_;
  // The record index `quest` found last.
  std::size_t quest_hint_ = 0;
  std::optional<host::QuestRecord> main_quest_;
  // The quest revision at which a whole selection found nothing to start:
  // until the quests change (or the processor does), only the records in
  // `live_records_` can answer otherwise, and only they are asked.
  std::optional<std::uint64_t> quiet_revision_;
  // Unfinished records whose conditions asked the host something besides
  // the quests (the field, the modal dialogs, the farm's owner) or
  // force-completed a quest, in list order.
  std::vector<std::size_t> live_records_;
  // The record being asked did so.
  bool live_read_ = false;
  // What the last pass over the records read besides the quests, and what
  // it found: the records' answers depend on nothing else, so while these
  // read the same the live records answer as they did and are not asked.
  struct LiveReads {
    bool field = false;
    bool modal = false;
    bool owner = false;
    bool neighborhood = false;
    std::uint64_t field_revision = 0;
    bool modal_dialog = false;
    bool own_farm = false;
    bool neighborhood_site = false;
  };
  LiveReads live_reads_;
  // The last pass force-completed a quest: the server's answer comes with no
  // change the reads show, so the live records are asked again each tick.
  bool live_forced_ = false;
  bool live_inputs_changed();
  // Whether the neighbourhood is offered with its build site on the field.
  bool neighborhood_site_ready();
  void begin_pass() {
    live_reads_ = {};
    live_forced_ = false;
  }

  script::EnvRef sandbox_;
  script::ThreadHandle stage_thread_;
  // Background character moves; dropped with the run.
  std::vector<script::ThreadHandle> npc_moves_;
  std::weak_ptr<host::Widget> npc_bubble_;
  // Characters walking out, kept until their walk ends (or a field reset
  // destroyed them, then dropped at the next removal or reset).
  std::vector<std::shared_ptr<ScriptedNpc>> leaving_;
  std::shared_ptr<QuestCompletion> quest_completion_;
  // Changes with every start and every reset: a thread of an older run
  // leaves the processor alone.
  std::uint64_t run_ = 0;

  std::unique_ptr<StageServices> services_;  // see services()
};

}  // namespace moravale::tutorial
