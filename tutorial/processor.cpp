/*
 * Runs a list of scripted stages one at a time and serves their scripts with characters, dialogs
 * and a camera. A tick of process() looks for the first record that is neither skipped nor failed
 * and may start; start() resets the per-run state, loads the script and launches run_stage as a
 * thread, which ends in check_next. The counter run_ ties the parts together: coroutines and tap
 * handlers keep the number they began with and give up once it differs. Stage numbers count from
 * 1, while the vectors are indexed from 0. Characters are kept in npc_ by name.
 */
#include "tutorial/processor.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "core/layer.h"
#include "core/services/story_quests.h"
#include "core/services/visitors.h"
#include "host/script/error.h"
#include "host/script/module_table.h"
#include "host/script/scope_exit.h"
#include "tutorial/npc_dialog.h"
#include "tutorial/stage_script.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::tutorial {
namespace {

constexpr std::string_view kDebug = "[tutorial-debug] ";
constexpr std::string_view kFinalDialogModule = "ui_final_tutorial_dlg";
constexpr std::string_view kFactoryNpcLayout = "ui_factory_npc_widget";

std::string index_text(std::size_t n) { return std::to_string(n); }

}  // namespace

// houses_ and buildsites_ run parallel to stages_, one element per record, so an index into one
// fits the others. A record with house "mill" gets "mill_buildsite"; a record without a house gets
// an empty string, which keeps the positions aligned.
Processor::Processor(core::Layer& layer, std::span<const StageRecord> stages)
    : layer_(layer),
      quests_(layer.host().quests_processor()),
      stages_(stages.begin(), stages.end()),
      fader_(ui::Fader::create(layer)),
      skiped_stage_(stages_.size(), false),
      failed_stage_(stages_.size(), false),
      allowed_tags_(script::Table::make()),
      allowed_actions_(script::Table::make()),
      allowed_interactive_(script::Table::make()),
      allowed_npc_(script::Table::make()),
      allowed_clusters_(script::Table::make()),
      quest_cache_(stages_.size()),
      quest_completion_(std::make_shared<QuestCompletion>(layer, run_)) {
  live_records_.reserve(stages_.size());
  houses_.reserve(stages_.size());
  buildsites_.reserve(stages_.size());
  for (const StageRecord& record : stages_) {
    houses_.emplace_back(record.house);
    buildsites_.push_back(record.house.empty() ? std::string()
                                               : std::string(record.house) + "_buildsite");
  }
}

Processor::~Processor() = default;

void Processor::log(std::string_view line) { layer_.print(line); }

// --- Selection.

void Processor::process() {
  // started_ stays true from start() until run_stage has finished or failed, so no second stage is
  // selected while one is running.
  if (disabled_by_settings_ || started_) return;
  // Every record marked finished: only a reset, which empties the marks, can
  // change the selection's answer, so the tick asks the host nothing.
  if (all_records_finished()) return;
  if (layer_.host().tutorial_framework().is_intro_movie_playing()) return;
  sync_quests();
  // Equality means that the last whole selection found nothing to start at this same quest
  // revision, so asking the live records is enough. An empty quiet_revision_ equals no number,
  // which is why resetting it forces a whole selection on the next tick.
  if (quiet_revision_ == quest_revision_) {
    if (live_records_.empty() || !live_inputs_changed()) return;
    begin_pass();
    select_among_live_records();
    return;
  }
  select_all_records();
}

void Processor::select_all_records() {
  begin_pass();
  // The walk of `select_next_unfinished_stage` and the start conditions, in
  // list order, noting the records whose answers read more than the quests.
  const std::size_t count = stages_.size();
  // If a record starts below, the list is left holding just the live records before it. That does
  // no harm, because start() resets quiet_revision_ and the next pass comes back here to rebuild
  // the list.
  live_records_.clear();
  for (std::size_t index = 0; index < count; ++index) {
    if (skiped_stage_[index] || failed_stage_[index]) continue;
    // Cleared per record, so that a live read made while checking one record is not charged to the
    // next.
    live_read_ = false;
    if (check_skip(index)) {
      mark_skipped(index);
      continue;
    }
    // Both are set ahead of check_start and are not put back when it refuses; use_game_npc_types_
    // therefore ends up with the last record examined.
    active_stage_ = index + 1;
    use_game_npc_types_ = stages_[index].use_game_npc_types;
    if (check_start(index)) {
      start(active_stage_);
      return;
    }
    if (live_read_) live_records_.push_back(index);
  }
  // One past the end stands for no selected stage: with three records, none of which starts,
  // active_stage_ becomes 4. The revision is stored only on this path, after the complete walk.
  active_stage_ = count + 1;
  quiet_revision_ = quest_revision_;
}

void Processor::select_among_live_records() {
  // Since the last whole selection only what the live records read can have
  // changed: the others answer as they did, so asking the live ones in
  // order gives the whole selection's result.
  bool marked = false;
  for (const std::size_t index : live_records_) {
    // Failed records need no test here: fail_stage resets quiet_revision_, so the pass that
    // follows a failure is a whole one and leaves the failed record out of the list.
    if (skiped_stage_[index]) continue;
    if (check_skip(index)) {
      mark_skipped(index);
      marked = true;
      continue;
    }
    if (check_start(index)) {
      active_stage_ = index + 1;
      use_game_npc_types_ = stages_[index].use_game_npc_types;
      start(active_stage_);
      return;
    }
  }
  // Without new marks the last unfinished record is the same as before, so its types are still in
  // place.
  if (!marked) return;
  // The whole selection leaves the types of the last record it examined.
  for (std::size_t index = stages_.size(); index-- > 0;) {
    // Walks backwards to the last unfinished record. If the third of three records has just been
    // marked, the types fall back to those of the second. If none is left, the types stay as they
    // are.
    if (!skiped_stage_[index] && !failed_stage_[index]) {
      use_game_npc_types_ = stages_[index].use_game_npc_types;
      break;
    }
  }
  // Erased after the loop, since the loop above iterates over this very list.
  std::erase_if(live_records_, [this](std::size_t index) { return skiped_stage_[index]; });
}

// Takes and returns a stage number counted from 1, so from must be at least 1. Records whose skip
// condition holds are marked on the way. With five records and from = 2, if the second is skipped
// and the third is not, the result is 3; if nothing is left, it is 6.
std::size_t Processor::select_next_unfinished_stage(std::size_t from) {
  std::size_t n = from;
  for (; n <= stages_.size(); ++n) {
    const std::size_t index = n - 1;
    if (skiped_stage_[index] || failed_stage_[index]) continue;
    if (check_skip(index)) {
      mark_skipped(index);
      continue;
    }
    break;
  }
  return n;
}

// Compares a running count instead of scanning the marks on each tick. Failed records are not
// counted, so a list with a failed one is not finished by this measure; an empty list is.
bool Processor::all_records_finished() const { return skipped_count_ == skiped_stage_.size(); }

// To be called for an unmarked record: a second call would count it twice and put skipped_count_
// out of step with the marks. The callers test the mark first.
void Processor::mark_skipped(std::size_t index) {
  skiped_stage_[index] = true;
  ++skipped_count_;
}

// A number outside the list, such as 0 or one past the end, answers false instead of reading
// beyond the marks.
bool Processor::skiped_stage(std::size_t stage_num) const {
  return stage_num >= 1 && stage_num <= skiped_stage_.size() && skiped_stage_[stage_num - 1];
}

// --- Starting a stage and its thread.

void Processor::start(std::size_t stage_num) {
  // at() throws for a number outside the list, before any state has been changed.
  const StageRecord& record = stages_.at(stage_num - 1);
  if (!camera_) camera_.emplace(utils().create_camera());
  // Must be read before set_active_property(true) below. It is false when the previous stage ended
  // with its successor ready, because check_next then leaves the tutorial active; run_stage uses
  // it to leave out the one-time preparations.
  const bool activating = !active_;
  quiet_revision_.reset();
  if (activating) fader_->set_hole_all();

  // Fresh tables replace the old ones rather than being emptied, so a script that still holds a
  // table of the previous stage does not see it filled with this stage's permissions.
  allowed_actions_ = script::Table::make();
  allowed_tags_ = script::Table::make();
  allowed_npc_ = script::Table::make();
  allowed_interactive_ = script::Table::make();
  allowed_clusters_ = script::Table::make();
  enabled_cell_rects_.clear();
  events_.clear();
  allowed_state_.reset();
  current_quest_id_ = record.quest_id;
  // While this is false, reset() returns without doing anything; close_all sets it back to true.
  can_reset_ = record.can_reset;

  enabled_ = true;
  tutorial_was_shown_ = false;
  set_active_property(true);
  set_pause_property(false);
  started_ = true;
  hold_widget_ = false;
  need_enabled_cells_ = false;
  // From here on, coroutines and tap handlers of earlier runs see a number unlike their own. It
  // has to change before run_ is handed to run_stage below, or the new thread would count as
  // outdated itself.
  ++run_;

  const std::string file = script::module_file_name(record.script);
  log(std::string(kDebug) + "start tutorial stage: " + index_text(stage_num) + " file: " + file);

  if (record.quest_id != kNoShownFlagQuest) {
    host::TutorialFramework& tf = layer_.host().tutorial_framework();
    // The flag is written just once: a true value already stored is left alone.
    if (tf.get_bool("tutorial", "tutorial_was_shown", false) == 0)
      tf.set_bool("tutorial", "tutorial_was_shown", true);
  }

  auto sandbox = script::Env::make(layer_.globals_ref());
  const std::optional<std::string> text = layer_.host().framework().open_file_from_bundle(file);
  if (!text) {
    // The record is marked failed before the throw, so the next tick passes over it instead of
    // loading the same script again. The two failures below keep the same order.
    fail_stage(stage_num);
    throw script::ScriptError("failed opening script " + file);
  }
  if (!layer_.host().scripting_server().load_stream(file, *text, *sandbox)) {
    fail_stage(stage_num);
    throw script::ScriptError("failed loading script " + file);
  }
  std::shared_ptr<StageScript> body = stage_process(*sandbox);
  if (!body) {
    log(std::string(kDebug) + "no process in " + file);
    fail_stage(stage_num);
    throw script::ScriptError("failed loading script " + file);
  }
  // Needs the loaded sandbox, and comes before the thread starts so that the stage does not run
  // with texts that are still to be replaced.
  localise_texts(*sandbox, file);
  // Keeps a reference of its own before the local one is moved into the coroutine.
  sandbox_ = sandbox;
  stage_thread_ = layer_.host().scripting_server().start_thread(
      run_stage(stage_num, activating, std::move(sandbox), std::move(body), run_));
}

// Ends the run and bars the record from selection until reset() clears the marks. close_all does
// not touch started_, so it is lowered here; otherwise process() would stay blocked.
void Processor::fail_stage(std::size_t stage_num) {
  quiet_revision_.reset();
  close_all(false);
  started_ = false;
  failed_stage_[stage_num - 1] = true;
}

void Processor::localise_texts(script::Env& sandbox, std::string_view file) {
  // Asks for the script's own names, so a global called texts is not mistaken for the stage's
  // table. A script that lacks either name keeps its texts as written.
  if (!sandbox.has_own("texts") || !sandbox.has_own("texts_prefix")) return;
  const script::TableRef texts = sandbox.get("texts").as_table();
  const std::optional<std::string> prefix = sandbox.get("texts_prefix").as_string();
  if (!texts || !prefix) {
    log(std::string(kDebug) + "texts of " + std::string(file) +
        " not localised: texts or texts_prefix of the wrong type");
    return;
  }
  // Built as a new table, because writing into texts would change it while for_each is walking it.
  auto localised = script::Table::make();
  host::Framework& fw = layer_.host().framework();
  texts->for_each([&](const script::Key& key, const script::Value& value) {
    const auto* name = std::get_if<std::string>(&key);
    const std::optional<std::string_view> default_text = value.as_string();
    if (!name || !default_text) {
      log(std::string(kDebug) + "text " + script::key_value(key).to_text() + " of " +
          std::string(file) + " is not a text");
      // An entry with a key or value that is not a string is carried over unchanged, so it is
      // logged but not lost.
      localised->set_key(key, value);
      return;
    }
    // The lookup key is made from the entry's name and the prefix, and the script's own wording
    // goes along as the default text.
    localised->set(*name, script::Value(fw.get_gender_str(1, localised_text_key(*name, *prefix),
                                                          *default_text)));
  });
  sandbox.set("texts", script::Value(localised));
}

// The run number is passed by value: run_ may move on while this coroutine is suspended, and the
// difference is how it learns that it has been replaced.
script::Task<> Processor::run_stage(std::size_t stage_num, bool activating, script::EnvRef sandbox,
                                    std::shared_ptr<StageScript> body, std::uint64_t run) {
  host::TutorialFramework& tf = layer_.host().tutorial_framework();
  if (activating) {
    while (!tf.scroll_zoom_restored()) co_await script::next_tick();
  }
  // An optional hook: a script without this function, or with something else under the name, goes
  // on without it.
  if (sandbox->has_own("set_initial_camera")) {
    if (const script::Function fn = sandbox->get("set_initial_camera").as_function())
      script::call(fn, script::ObjectRef(shared_from_this()));
  }
  if (activating) tf.force_update();
  // Polled once a tick. The body is not entered until both the progress window and the quest
  // dialog are out of the way.
  while (tf.is_progress_window_visible() || is_other_reason_delay_start())
    co_await script::next_tick();
  if (activating) tf.close_all_modals();
  if (tf.skip_npc_in_tutorial()) {
    if (auto visitors = layer_.global_object<services::Visitors>("npc_logic"))
      visitors->hide_visitor_for_tutorial("country_girl");
  }
  if (!is_full_tutorial()) co_await services().update_field_to_new_conditions();
  // Raised for the length of the run; close_all lowers it again unless disable_dont_close_dialog_
  // is set.
  if (ui::UiUtils* toolkit = layer_.ui_utils()) toolkit->dont_close_dialog = true;

  std::optional<std::string> raised;
  try {
    co_await body->process(*this);
  } catch (const std::exception& e) {
    raised = e.what();
  }
  // An outdated run must not touch the state, which may already belong to another stage. If the
  // body began as run 7 and run_ is now 8, it leaves here without marking a failure or choosing a
  // successor, and an exception it raised is dropped.
  if (run != run_) co_return;
  if (raised) {
    log(std::string(kDebug) + "stage " + index_text(stage_num) + " raised: " + *raised);
    fail_stage(stage_num);
    co_return;
  }
  // With no list of types, use_game_npc answers false until a selection sets one again.
  use_game_npc_types_ = nullptr;
  check_next(stage_num);
  // Lowered last. check_next does not start anything itself; the next tick of process() does, once
  // this flag lets it through.
  started_ = false;
}

void Processor::check_next(std::size_t stage_num) {
  const std::size_t next = stage_num + 1;
  active_stage_ = next;
  log(std::string(kDebug) + "select next tutorial stage " + index_text(next));
  if (next <= stages_.size()) {
    sync_quests();
    // When the next stage can start, close_all is skipped and the tutorial stays active, so the
    // host is not told of an end and a new beginning between two stages. After stage 2 of 3, next
    // is 3 and its record has index 2.
    if (!check_start(next - 1)) {
      log(std::string(kDebug) + "cant start " + index_text(next) + " stage");
      close_all(need_remove_all_npc(next));
    }
  } else {
    log(std::string(kDebug) + "there is no next stage");
    close_all(false);
  }
  log("check_next(" + index_text(stage_num) + ") : OK");
}

// --- Ending a run.

void Processor::close_all(bool need_remove_npc) {
  // Leaves started_, run_ and the thread handle to the callers, because run_stage reaches this
  // function from inside that same thread.
  quiet_revision_.reset();
  if (!disable_dont_close_dialog_) {
    if (ui::UiUtils* toolkit = layer_.ui_utils()) toolkit->dont_close_dialog = false;
  }
  fader_->deactivate();
  enabled_ = false;
  set_active_property(false);
  set_pause_property(false);
  hold_widget_ = false;
  current_quest_id_.reset();
  can_reset_ = true;
  tutorial_was_shown_ = true;
  if (need_remove_npc) remove_all_npc();
  close_npc_dialog(false);
  utils().destroy_cursor();
  log(std::string(kDebug) + "end tutorial");
}

void Processor::end_stage_thread() {
  // Raised before the handles are dropped, so that code run by their cleanup already sees the run
  // as over.
  ++run_;
  stage_thread_.reset();
  // Taken out first: a dropped move may not touch the list it is in.
  std::vector<script::ThreadHandle> moves = std::move(npc_moves_);
  // The handles themselves go when the local vector is destroyed on return, by which time the
  // member is empty.
  npc_moves_.clear();
}

void Processor::reset() {
  if (!can_reset_) return;
  // Read before the flags are cleared below, since it decides whether close_all has a run to end.
  const bool running = active_ || started_;
  // Dropping the thread runs its scope guards: every wait restores what it
  // changed before the processor goes idle.
  end_stage_thread();
  enabled_ = false;
  set_active_property(false);
  set_pause_property(false);
  started_ = false;
  tutorial_was_shown_ = true;
  hold_widget_ = false;
  quiet_revision_.reset();
  skiped_stage_.assign(stages_.size(), false);
  // Has to be zeroed together with the marks, or all_records_finished would compare against a
  // stale count.
  skipped_count_ = 0;
  failed_stage_.assign(stages_.size(), false);
  active_stage_ = 1;
  // Forgotten, not destroyed: those walking out are the visitor
  // controller's, whose reset destroys them.
  npc_.clear();
  std::erase_if(leaving_, [](const auto& n) { return !n->has_scene_object(); });
  // No thread is left to end the run.
  if (running) close_all(false);
}

// --- The active state and the pause.

void Processor::set_active_property(bool value) {
  // The host is told of changes in is_active(), not in the raw flag: if the assignment leaves that
  // answer as it was, nothing is logged or sent. set_pause_property follows the same rule.
  const bool before = is_active();
  active_ = value;
  if (is_active() == before) return;
  log(std::string(kDebug) + "active state changed: " + (is_active() ? "true" : "false"));
  layer_.host().tutorial_framework().on_tutorial_change_active_state(is_active());
}

void Processor::set_pause_property(bool value) {
  const bool before = is_active();
  paused_ = value;
  if (is_active() == before) return;
  log(std::string(kDebug) + "active state changed: " + (is_active() ? "true" : "false"));
  layer_.host().tutorial_framework().on_tutorial_change_active_state(is_active());
}

void Processor::set_pause() {
  set_pause_property(true);
  fader_->deactivate();
}

void Processor::unset_pause() {
  set_pause_property(false);
  // Brings back the fader that set_pause took down, then closes the windows and drops the
  // selection and tool that may be left over from the pause.
  fader_->activate(false);
  host::TutorialFramework& tf = layer_.host().tutorial_framework();
  tf.close_all_modals();
  tf.clear_object_selection();
  tf.hide_active_tool();
}

bool Processor::is_full_tutorial() {
  return !layer_.host().tutorial_framework().is_shortened_tutor();
}

bool Processor::is_other_reason_delay_start() {
  const std::shared_ptr<host::Widget> desktop = layer_.host().framework().windows().desktop();
  // Without a desktop there is nothing to wait for, so the answer is false.
  return desktop && desktop->find_child("ui_npc_order_quests_dialog", true) != nullptr;
}

void Processor::update_cheat_hole() {
  if (auto widget = fader_->widget()) widget->update_cheat_hole();
}

// --- Characters and the character dialog.

bool Processor::use_game_npc(std::string_view type) {
  // A missing list counts as an empty one.
  return use_game_npc_types_ != nullptr && use_game_npc_types_->contains(type);
}

// Finds the character by name or makes it, and returns null when there is no config, neither type
// nor name, or creation fails. A config with just the type "baker" is kept under the name "baker";
// the first call creates it with just_created set, and a second call finds it and clears that
// flag.
std::shared_ptr<ScriptedNpc> Processor::get_npc(const script::TableRef& config) {
  if (!config) {
    log("[mora_tutorial:get_npc] no npc config");
    return nullptr;
  }
  const std::optional<std::string> type = config->get_string("type");
  std::optional<std::string> name = config->get_string("name");
  if (!name) {
    if (!type) {
      log("[mora_tutorial:get_npc] npc config without type and name");
      return nullptr;
    }
    name = type;
    // Written back, so later readers of the same config table find the name too.
    config->set("name", script::Value(*name));
  }
  // A quest character of that name on the field comes over from the quest
  // characters' registry.
  std::shared_ptr<ScriptedNpc> handed;
  if (layer_.has_game()) {
    if (const auto& quests = layer_.game().npc_order_quests) {
      std::shared_ptr<services::Character> character =
          quests->get_npc_from_npc_order_persons(*name);
      handed = std::dynamic_pointer_cast<ScriptedNpc>(character);
      if (character && !handed) {
        log("[mora_tutorial:get_npc] npc " + *name + " of the quests is not a tutorial npc");
        // A character of another class cannot be kept in npc_, so it is destroyed and the lookup
        // goes on as if the registry had returned none.
        character->destroy();
      }
    }
  }
  auto it = npc_.find(*name);
  if (it == npc_.end() && !handed) {
    log("[mora_tutorial:get_npc] there is no npc name: " + *name + " type: " + type.value_or(""));
    std::shared_ptr<ScriptedNpc> made;
    // Creation needs a type. A config with a name alone can find an existing character but cannot
    // make one.
    if (type) made = utils().create_npc(NpcCreateConfig{*type, *name, config});
    if (!made) {
      log("[mora_tutorial:get_npc] can't create npc " + *name);
      return nullptr;
    }
    it = npc_.emplace(*name, NpcEntry{std::move(made), true, type.value_or(""), config}).first;
    return it->second.npc;
  }
  log("[mora_tutorial:get_npc] npc name: " + *name + " exists");
  // Reached without an entry only when a character was handed over; the empty entry is filled in
  // just below.
  if (it == npc_.end()) it = npc_.emplace(*name, NpcEntry{}).first;
  NpcEntry& entry = it->second;
  if (handed) {
    // The one on the field is the character now; a kept one of the same
    // name would be left behind, so it goes.
    if (entry.npc && entry.npc != handed) entry.npc->destroy();
    entry.npc = std::move(handed);
    entry.npc->set_action_table(config);
    if (type) {
      entry.npc_type = *type;
      entry.npc->set_npc_type(*type);
    }
  }
  entry.just_created = false;
  // The latest config replaces the old one. remove_npc_obj later looks in it for move_out.
  entry.data = config;
  return entry.npc;
}

// Destroys the character, or sends it walking out first, but does not erase the map entry; that is
// left to the callers. The walk needs move_out in the config, an action of that name and a scene
// object; if one of them is missing, the character goes at once.
void Processor::remove_npc_obj(std::string_view name, NpcEntry& entry) {
  entry.just_created = false;
  if (!entry.npc) return;
  const std::shared_ptr<ScriptedNpc> npc = entry.npc;
  const bool walks_out = entry.data && entry.data->has("move_out") && npc->has_action("move_out") &&
                         npc->has_scene_object();
  if (!walks_out) {
    npc->destroy();
    return;
  }
  // The walk keeps the character until its end; meanwhile the visitor
  // controller lists it, so a field reset destroys it.
  std::erase_if(leaving_, [](const auto& n) { return !n->has_scene_object(); });
  leaving_.push_back(npc);
  if (auto visitors = layer_.global_object<services::Visitors>("npc_logic"))
    visitors->add_leaving_character(name, npc);
  // Held weakly: the processor may be gone when the walk ends, and a strong pointer inside the
  // character's own callback could keep that character alive. The name is copied because the view
  // may not last that long.
  const std::weak_ptr<Processor> owner = weak_from_this();
  const std::weak_ptr<ScriptedNpc> weak = npc;
  npc->do_action("move_out", [owner, weak, key = std::string(name)] {
    const std::shared_ptr<Processor> self = owner.lock();
    const std::shared_ptr<ScriptedNpc> walked = weak.lock();
    if (!self || !walked) return;
    if (auto visitors = self->layer_.global_object<services::Visitors>("npc_logic"))
      visitors->remove_leaving_character(key, *walked);
    // Drops the list's reference; walked still holds the character for the destroy() that follows.
    std::erase(self->leaving_, walked);
    walked->destroy();
  });
}

void Processor::remove_all_npc() {
  // Taken out first: a character's removal may not touch the map it is in.
  std::map<std::string, NpcEntry, std::less<>> all = std::move(npc_);
  npc_.clear();
  for (auto& [name, entry] : all) remove_npc_obj(name, entry);
}

// Hands the character over to the caller: the entry is erased, so remove_all_npc will no longer
// find it. One without a scene object is not given away and stays in the map.
std::shared_ptr<services::Character> Processor::get_npc_from_tutorial(std::string_view name) {
  auto it = npc_.find(name);
  if (it == npc_.end() || !it->second.npc || !it->second.npc->object()) return nullptr;
  std::shared_ptr<ScriptedNpc> npc = std::move(it->second.npc);
  npc_.erase(it);
  return npc;
}

std::shared_ptr<services::Character> Processor::create_npc(std::string_view npc_name,
                                                           std::string_view npc_type,
                                                           const script::TableRef& data) {
  return utils().create_npc(npc_name, npc_type, data);
}

std::shared_ptr<services::SystemDialog> Processor::show_system_dialog(
    services::SystemDialogSubject* subject, std::string_view text,
    std::optional<std::string_view> npc_name, bool draw_gray_bg, bool show_tap_to_continue) {
  if (!subject) return show_system_dialog(text, npc_name, draw_gray_bg, show_tap_to_continue);
  const SystemDialogRequest request{text, npc_name,
                                    bubble_placement_of(subject->bubble_orintation()), draw_gray_bg,
                                    show_tap_to_continue};
  // The callback holds a bare pointer, so the subject has to live until open_system_dialog is done
  // with it. Without a subject, the other overload uses the processor's own orientation and bubble
  // slot.
  return open_system_dialog(layer_, request, [subject](std::shared_ptr<host::Widget> widget) {
    subject->set_npc_bubble(std::move(widget));
  });
}

std::shared_ptr<services::SystemDialog> Processor::show_system_dialog(
    std::string_view text, std::optional<std::string_view> npc_name, bool draw_gray_bg,
    bool show_tap_to_continue) {
  // Left also covers an orientation that is neither center nor right.
  BubblePlacement placement = BubblePlacement::left;
  if (bubble_orintation_ == BubbleOrientation::center) placement = BubblePlacement::center;
  if (bubble_orintation_ == BubbleOrientation::right) placement = BubblePlacement::right;
  const SystemDialogRequest request{text, npc_name, placement, draw_gray_bg, show_tap_to_continue};
  return open_system_dialog(layer_, request,
                            [this](std::shared_ptr<host::Widget> widget) { npc_bubble_ = widget; });
}

bool Processor::is_npc_dialog_opened() { return npc_dialog_.lock() != nullptr; }

void Processor::close_npc_dialog(bool force) {
  const std::shared_ptr<host::Dialog> dialog = npc_dialog_.lock();
  // Forgotten before it is closed, so code that runs during the closing finds no open dialog here.
  npc_dialog_.reset();
  if (!dialog) return;
  if (force) {
    dialog->destroy();
  } else {
    dialog->end_dialog();
  }
  // Undoes the hide() of show_npc_dialog. It is reached only if a dialog was still open, and it
  // does not create an arrow merely to show it.
  if (Arrow* arrow = utils().get_arrow_nocreate()) arrow->show();
}

// --- Characters on stage.

void Processor::point_camera_at(ScriptedNpc& npc) {
  if (!camera_) camera_.emplace(utils().create_camera());
  camera_->set_target(npc.get_world_position());
  layer_.host().tutorial_kit().set_view_phi(target_phi);
}

// Either forces the shown action through at once or lets a tap on the fader do so. The handler
// remembers the run, so a tap arriving after the stage has been replaced has no effect.
void Processor::hurry_show(const std::shared_ptr<ScriptedNpc>& npc, bool at_once) {
  if (at_once) {
    npc->force(std::nullopt);
    return;
  }
  const std::weak_ptr<ScriptedNpc> weak = npc;
  const std::uint64_t run = run_;
  fader_->set_on_click(script::Function([this, weak, run](script::Args) {
    const std::shared_ptr<ScriptedNpc> shown = weak.lock();
    if (shown && run == run_) shown->force(std::nullopt);
    return script::Value();
  }));
}

script::Task<> Processor::npc_move(std::weak_ptr<ScriptedNpc> weak, bool follow,
                                   std::uint64_t run) {
  for (;;) {
    // Checked after each wait, since the stage or the character may have gone in the meantime. In
    // those cases the move ends without switching to idle.
    if (run != run_) co_return;
    const std::shared_ptr<ScriptedNpc> npc = weak.lock();
    if (!npc || !npc->has_scene_object()) co_return;
    if (npc->action_complete == true) break;
    if (follow) point_camera_at(*npc);
    co_await script::next_tick();
  }
  const std::shared_ptr<ScriptedNpc> npc = weak.lock();
  // One more aim after the loop, because the loop breaks before pointing the camera at the final
  // position.
  if (follow) point_camera_at(*npc);
  if (npc->has_action("idle")) npc->do_action("idle");
}

script::Task<> Processor::run_npc_move(std::shared_ptr<ScriptedNpc> npc, bool follow,
                                       bool background) {
  if (!background) {
    co_await npc_move(npc, follow, run_);
    co_return;
  }
  // The handles are kept because dropping one ends its thread; end_stage_thread relies on that to
  // stop the moves. Finished ones are cleared out here so the list does not keep growing.
  std::erase_if(npc_moves_, [](const script::ThreadHandle& t) { return t.done(); });
  npc_moves_.push_back(layer_.host().scripting_server().start_thread(npc_move(npc, follow, run_)));
}

// Searches by identity rather than by name, and returns null for a character not in the map. The
// pointer is good only as long as the entry stays in npc_, so callers read it before they suspend.
NpcEntry* Processor::entry_of(const std::shared_ptr<ScriptedNpc>& npc) {
  for (auto& [name, entry] : npc_) {
    if (entry.npc == npc) return &entry;
  }
  return nullptr;
}

script::Task<std::shared_ptr<ScriptedNpc>> Processor::show_npc(script::TableRef config,
                                                               bool nofocus, bool skipifexist,
                                                               bool background) {
  std::shared_ptr<ScriptedNpc> npc = get_npc(config);
  if (!npc) {
    log("[mora_tutorial:show_npc] no npc to show");
    co_return nullptr;
  }
  // config is not null here, because get_npc returns null without one. Either the argument or the
  // config's own nofocus keeps the camera still.
  const bool follow = !nofocus && !config->get("nofocus").truthy();
  const NpcEntry* entry = entry_of(npc);
  const bool just_created = entry && entry->just_created;
  npc->do_action("show");
  hurry_show(npc, just_created || skipifexist);
  co_await run_npc_move(npc, follow, background);
  fader_->set_on_click(script::Function());
  co_return npc;
}

// Unlike show_npc, it first lets the character's current action finish, and the camera does not
// follow.
script::Task<std::shared_ptr<ScriptedNpc>> Processor::show_npc_with_wating_action_complete(
    script::TableRef config, bool /*nofocus*/, bool skipifexist, bool background) {
  std::shared_ptr<ScriptedNpc> npc = get_npc(config);
  if (!npc) {
    log("[mora_tutorial:show_npc] no npc to show");
    co_return nullptr;
  }
  const std::weak_ptr<ScriptedNpc> weak = npc;
  const std::uint64_t run = run_;
  while (npc->action && !npc->action->empty() && npc->action_complete != true) {
    // Released across the wait, so that waiting does not keep a removed character alive. It is
    // locked again afterwards, and null is returned if the character has gone or the run has
    // changed.
    npc.reset();
    co_await script::next_tick();
    npc = weak.lock();
    if (!npc || run != run_) co_return nullptr;
  }
  const NpcEntry* entry = entry_of(npc);
  const bool just_created = entry && entry->just_created;
  npc->do_action("show");
  hurry_show(npc, just_created || skipifexist);
  co_await run_npc_move(npc, false, background);
  fader_->set_on_click(script::Function());
  co_return npc;
}

// Destroys the character at once, without the walk that the overload taking a pointer may allow.
// An unknown name is ignored.
void Processor::remove_npc(std::string_view name) {
  auto it = npc_.find(name);
  if (it == npc_.end()) return;
  if (it->second.npc) it->second.npc->destroy();
  npc_.erase(it);
}

void Processor::remove_npc(const std::shared_ptr<ScriptedNpc>& npc) {
  if (!npc) return;
  // A temporary entry lets a character that is not in npc_ take the same way out, under its type
  // as the name. If it is in the map, the kept config and name take precedence.
  NpcEntry removed{npc, false, npc->npc_type(), npc->data};
  std::string name = npc->npc_type();
  for (const auto& [key, entry] : npc_) {
    if (entry.npc != npc) continue;
    removed.data = entry.data;
    name = key;
    break;
  }
  remove_npc_obj(name, removed);
  if (auto it = npc_.find(npc->npc_type()); it != npc_.end()) npc_.erase(it);
}

// --- The processor's dialogs.

script::Task<> Processor::show_npc_dialog(script::TableRef config) {
  // Refills the dialog that is already open, or creates one and runs it as modal. With wait set,
  // the coroutine goes on until the dialog is closed; otherwise it returns as soon as the dialog
  // has been set up.
  if (!config) co_return;
  host::Framework& fw = layer_.host().framework();
  std::shared_ptr<host::Dialog> dialog = npc_dialog_.lock();
  const bool fresh = !dialog;
  if (fresh) dialog = layer_.host().tutorial_kit().create_script_dialog(kNpcDialogModule, false);
  if (!dialog) {
    log("[mora_tutorial:show_npc_dialog] can't create ui_tutorial_npc_dialog");
    co_return;
  }

  auto record = script::Table::make();
  std::optional<std::string> model;
  const std::optional<std::string> npc_type = config->get_string("npc_type");
  if (npc_type) {
    // The map is keyed by name, so this matches a character whose name equals the type, as when
    // get_npc took the name from the type. Failing that, an active visitor may supply the model.
    if (auto it = npc_.find(*npc_type); it != npc_.end() && it->second.npc) {
      model = it->second.npc->model();
    } else if (auto visitors = layer_.global_object<services::Visitors>("npc_logic")) {
      model = visitors->active_visitor_model(*npc_type);
    }
  }
  if (model) {
    record->set("model", script::Value(*model));
  } else {
    // The placement values go with the config's own npc_model; they are left out when the model
    // comes from a living character.
    for (std::string_view key : {"model_zoom", "model_angle", "model_z", "model_x", "model_y"}) {
      if (config->has(key)) record->set(key, config->get(key));
    }
    record->set("model", config->get("npc_model"));
  }
  for (std::string_view key : {"title", "text", "button_text", "content"}) {
    if (config->has(key)) record->set(key, config->get(key));
  }
  if (config->has("dialog_animation")) {
    auto animation = script::Table::make();
    animation->set("dialog_animation", config->get("dialog_animation"));
    record->set("animation", script::Value(animation));
  }
  for (std::string_view key : {"additional_button_callback", "close_button_callback",
                               "add_close_btn", "reward_image", "close_btn_action", "hide_arrow"}) {
    record->set(key, config->get(key));
  }
  const bool wait = config->get("wait").truthy();
  // Shared with the callback, which the dialog may hold longer than this coroutine lives.
  auto closed = std::make_shared<bool>(false);
  if (wait) {
    record->set("on_close", script::Value(script::Function([closed](script::Args) {
                  *closed = true;
                  return script::Value();
                })));
  }

  script::Env& env = dialog->scripting_object();
  // Set before do_modal, so the dialog's script can find its content when it opens. A dialog that
  // is already open receives the record through set_content instead.
  env.set("config", script::Value(record));
  dialog->set_parent(fw.windows().top_desktop());
  env.set("dont_close_by_back_button", script::Value(true));
  if (fresh) {
    dialog->do_modal();
    npc_dialog_ = dialog;
  } else {
    env.call_with("set_content", record);
  }
  if (Arrow* arrow = utils().get_arrow_nocreate()) arrow->hide();
  if (auto next = dialog->find_child("next_button", true, false)) {
    // The button is hidden only in the full tutorial and only by an explicit false: a config
    // without next_button yields no boolean, which differs from false, so the button shows.
    const bool shown = !is_full_tutorial() || config->get("next_button").as_bool() != false;
    next->set("visible", script::Value(shown));
  }
  if (!wait) co_return;
  const std::weak_ptr<host::Dialog> weak = dialog;
  // Released so that the wait does not keep the dialog alive. The loop also ends when the dialog
  // is destroyed or detached without calling on_close.
  dialog.reset();
  while (!*closed) {
    const std::shared_ptr<host::Dialog> open = weak.lock();
    if (!open || !open->is_attached()) co_return;
    co_await script::next_tick();
  }
}

void Processor::show_final_dialog(double part_number) {
  host::Framework& fw = layer_.host().framework();
  std::shared_ptr<host::Dialog> dialog = layer_.host().cclasses().create_scriptable_dialog(
      fw.windows().desktop(), script::module_file_name(kFinalDialogModule));
  if (!dialog) {
    log("[mora_tutorial:show_final_dialog] can't create ui_final_tutorial_dlg");
    return;
  }
  // Set before the modal start, so that the dialog's script has the number when it opens.
  dialog->scripting_object().set("part_number", script::Value(part_number));
  dialog->do_modal();
}

std::shared_ptr<host::Widget> Processor::create_factory_npc(std::string_view text) {
  host::Framework& fw = layer_.host().framework();
  const std::shared_ptr<host::Widget> top = fw.windows().top_desktop();
  std::shared_ptr<host::Widget> widget =
      top ? fw.json_ui_manager().create_from_resource(kFactoryNpcLayout, top) : nullptr;
  if (!widget) return nullptr;
  const host::Rect screen = top->rect().value_or(host::Rect{});
  widget->set_rect(screen);
  if (auto container = widget->find_child("popup_container", true, false)) {
    host::Rect r = container->rect().value_or(host::Rect{});
    // Centred across the screen and set on its lower edge: on a 1000 by 600 screen, a 400 by 200
    // container goes to x = 300 and y = 400.
    r.x = (screen.w - r.w) / 2;
    r.y = screen.h - r.h;
    container->set_rect(r);
  }
  if (auto label = widget->find_child("npc_text", true, false))
    label->set("caption", script::Value(text));
  return widget;
}

std::shared_ptr<NpcBubble> Processor::show_npc_bubble(const std::shared_ptr<ScriptedNpc>& npc,
                                                      const script::TableRef& config) {
  // One bubble at a time: the previous one goes even when there is no character to show a new one
  // for. show_system_dialog without a subject stores its widget in the same slot, so that one is
  // replaced too.
  if (const std::shared_ptr<host::Widget> previous = npc_bubble_.lock()) previous->destroy();
  npc_bubble_.reset();
  if (!npc) return nullptr;
  std::shared_ptr<NpcBubble> bubble =
      open_npc_bubble(layer_, *npc, config && config->get("left").truthy());
  if (bubble) npc_bubble_ = bubble->widget();
  return bubble;
}

void Processor::destroy_npc_bubble(const std::shared_ptr<NpcBubble>& bubble) {
  if (bubble) bubble->destroy();
}

// Made on first use and kept for later calls, as services() does with its own object.
Kit& Processor::utils() {
  if (!kit_) kit_ = std::make_unique<Kit>(layer_);
  return *kit_;
}

void Processor::set_allowed_npc(std::string_view npc_type, bool allowed) {
  // A refusal is stored as an explicit false rather than by removing the key. It lasts until
  // start() puts a new table in place.
  allowed_npc_->set(npc_type, script::Value(allowed));
}

StageServices& Processor::services() {
  if (!services_) services_ = std::make_unique<StageServices>(layer_, *this);
  return *services_;
}

}  // namespace moravale::tutorial
