/*
 * Runs the task guide dialog, a carousel of task cells that gives way to a detail view of one
 * task. `open_task_guide` puts the task list and an optional quest id into the dialog's
 * environment, and `on_init_dialog` reads them, lays out the widgets and fills the carousel
 * through a delegate. A tap closes the guide for a completed or takeable task and otherwise opens
 * the detail view, from which the back button returns. The timer refreshes countdowns and cell
 * looks. The detail element shares the task list and may replace it, so tasks are found again by
 * quest id.
 */
#include "quests/task_guide.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/host_number.h"
#include "core/layer.h"
#include "quests/task_cell.h"
#include "quests/task_element.h"
#include "quests/task_reward_dialog.h"
#include "quests/task_view.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_npc_task_guide] ";
constexpr int kMaxFakeCells = 1024;
// The gap between two cells, in the carousel's units.
constexpr double kGapBetweenCells = 5;

class TaskGuide;

// `items_scrollbar_delegate`: the carousel's cells, and its scroll calls.
class GuideDelegate final : public host::ScrollListDelegate {
 public:
  explicit GuideDelegate(std::weak_ptr<TaskGuide> guide) : guide_(std::move(guide)) {}
  void set_owner(const WidgetRef&) override {}
  // A list that outlives the guide sees no cells, gets null for a new one, and its scroll calls do
  // nothing.
  int get_cell_count() override;
  WidgetRef create_cell(int index, const host::Rect& rect) override;
  void on_scroll() override;

 private:
  // Weak because the guide owns this delegate through `delegate_`; a strong pointer would form a
  // cycle.
  std::weak_ptr<TaskGuide> guide_;
};

class TaskGuide final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    // The detail element's and the cells' modules come with the guide; a
    // bundle without them cannot open it.
    layer().load_script(std::string(kTaskElementModule) + ".lua", env());
    layer().load_script(std::string(kTaskCellModule) + ".lua", env());
    title_ = layer().host().framework().strings().load("*MoraNpcTaskGuideTitle",
                                                       "MoraNpcTaskGuideTitle");
    bind("on_init_dialog", &TaskGuide::on_init_dialog);
    bind("on_timer", &TaskGuide::on_timer);
    // `on_init_dialog` names this handler by the same string for the close button, so the two must
    // stay in step.
    bind("on_close_button_action", &TaskGuide::on_close_button_action);
    bind("enter_quest_button_action", &TaskGuide::enter_quest_button_action);
    bind("is_dlg_valid", &TaskGuide::is_dlg_valid_value);
  }

  int needed_cell_number() const { return needed_cell_number_; }
  WidgetRef create_cell(int idx, const host::Rect& rect);
  void on_scroll() {
    update_cells();
    // `center_on_cell` clears this flag before its own scroll; a scroll that the list reports as
    // manual sets it again.
    if (list_ && list_->is_manual_scroll()) is_manual_scroll_ = true;
  }

 private:
  // The vector is shared with `TaskElement`, which can assign a new one. Don't keep references or
  // positions from it across calls that may reach the element.
  std::vector<TaskView>& tasks() { return npc_guid_info_->dialog_info; }
  services::TaskQuests* task_quests() { return layer().game().npc_order_new_quests.get(); }

  bool is_dlg_valid() {
    if (dialog()) return true;
    layer().print(std::string(kPrefix) + "Warning! Invalid dialog");
    return false;
  }
  Value is_dlg_valid_value(script::Args) { return Value(is_dlg_valid()); }

  void on_init_dialog();
  void normilise_elements(const std::shared_ptr<host::Dialog>& d);
  void prepaire_items_scrollbar(const host::Rect& screen);
  int initial_cell();
  std::optional<std::size_t> position_of(double quest_id) const;

  host::Point get_scroll_position_to_cell(int n);
  void center_on_cell();
  void update_cells();
  void set_cell_centered(const WidgetRef& cell, int position, bool centered);
  void show_npc_task(const TaskView& task);
  void on_back();
  void on_cell_tapped(double quest_id, int idx, const std::weak_ptr<host::Widget>& cell);
  void set_last_viewed(double quest_id) {
    if (auto* q = task_quests()) q->set_last_viewed_quest(quest_id);
  }

  Value on_timer(script::Args args);
  void on_close_button_action();
  void enter_quest_button_action() {}

  std::shared_ptr<GuideInfo> npc_guid_info_ = std::make_shared<GuideInfo>();
  std::string title_;
  // Holds the quest the guide was opened on. It also marks that the detail view came up at start,
  // until `on_back` clears it.
  std::optional<double> quest_id_;
  // Empty cells on one side of the tasks. A carousel index is the task's zero-based position plus
  // this: with 2 empty cells and 5 tasks there are 9 cells, and the tasks sit at 2 to 6.
  int fake_cells_ = 0;
  int needed_cell_number_ = 0;
  // A carousel index, empty cells included; `on_back` scrolls to it after a detail view opened by
  // a tap.
  int id_of_focused_cell_ = 0;
  std::weak_ptr<host::Widget> current_big_cell_;
  bool is_manual_scroll_ = true;
  // While false, `update_cells` still changes the cells' looks but leaves the last viewed quest
  // alone.
  bool update_remembered_current_item_ = false;
  bool shadows_showed_for_init_dialog_ = false;
  // Set once a tap has ended the guide: later taps before it is gone run nothing.
  bool leaving_ = false;
  std::vector<TaskCell> tasks_cells_table_;
  std::shared_ptr<TaskElement> task_object_;
  std::weak_ptr<host::Widget> carousel_;
  std::weak_ptr<host::Widget> central_;
  std::shared_ptr<host::ScrollList> list_;
  std::shared_ptr<GuideDelegate> delegate_;
};

int GuideDelegate::get_cell_count() {
  auto g = guide_.lock();
  return g ? g->needed_cell_number() : 0;
}

WidgetRef GuideDelegate::create_cell(int index, const host::Rect& rect) {
  auto g = guide_.lock();
  return g ? g->create_cell(index, rect) : nullptr;
}

void GuideDelegate::on_scroll() {
  if (auto g = guide_.lock()) g->on_scroll();
}

// --- Opening ----------------------------------------------------------------------------

void TaskGuide::on_init_dialog() {
  auto d = dialog();
  if (!d) return;
  d->load_content("ui_npc_task_guide_main");
  // Must come before `normilise_elements`, which works out the cell count from the number of
  // tasks. Only the contents are replaced, so the shared pointer stays the same.
  npc_guid_info_->dialog_info = task_views_of(param_table("info"));
  quest_id_ = param_number("quest_id");
  d->set("close_button_action", Value(call_later("on_close_button_action")));

  central_ = d->find_child("centrall_element");
  WidgetRef carousel = d->find_child("items_scrollbar");
  carousel_ = carousel;
  WidgetRef tasks_widget = d->find_child("tasks_widget");
  // Also needed before `normilise_elements`, because the scroll limit is set there only if the
  // list is known.
  if (carousel) list_ = layer().host().quests_guide().scroll_list(carousel);

  normilise_elements(d);

  if (WidgetRef back = d->find_child("back_button")) {
    back->set("action", Value(weak_action(&TaskGuide::on_back)));
  }
  task_object_ = std::make_shared<TaskElement>(layer(), d, npc_guid_info_);
  if (tasks_widget) task_object_->init(tasks_widget);

  if (list_) {
    // The delegate answers with `needed_cell_number_` and `fake_cells_`, so it is attached only
    // after the layout has set both.
    delegate_ =
        std::make_shared<GuideDelegate>(std::static_pointer_cast<TaskGuide>(shared_from_this()));
    list_->set_delegate(delegate_);
    list_->on_create();
    const int cell = initial_cell();
    current_big_cell_.reset();
    is_manual_scroll_ = true;
    list_->center_on_cell(cell);
    id_of_focused_cell_ = cell;
    // Set last, so cells that pass the centre during set-up are not recorded as last viewed.
    update_remembered_current_item_ = true;
  }
  layer().ui_utils()->set_caption("main_title", title_, d);
  // A quest id that is not in the list leaves the carousel on screen.
  if (quest_id_) {
    if (const auto p = position_of(*quest_id_)) {
      const TaskView task = tasks()[*p];
      show_npc_task(task);
    }
  }
}

void TaskGuide::normilise_elements(const std::shared_ptr<host::Dialog>& d) {
  const WidgetRef top = layer().host().framework().windows().top_desktop();
  const host::Rect screen = top ? top->rect().value_or(host::Rect{}) : host::Rect{};
  d->set_rect(screen);
  // Reads a widget's rect, lets `fn` change it and writes it back, so fields that `fn` leaves
  // alone keep their layout values. A missing widget is skipped. Centring example: on a screen
  // 1000 wide, a title 400 wide gets x = 300.
  auto place = [&](std::string_view tag, auto fn) {
    if (WidgetRef w = d->find_child(tag)) {
      host::Rect r = w->rect().value_or(host::Rect{});
      fn(r);
      w->set_rect(r);
    }
  };
  place("back_button_container", [&](host::Rect& r) {
    r.x = 0;
    r.y = screen.h - r.h;
  });
  place("title_container", [&](host::Rect& r) {
    r.x = (screen.w - r.w) / 2;
    r.y = screen.h - r.h;
  });
  place("close_button_container", [&](host::Rect& r) {
    r.x = screen.w - r.w;
    r.y = screen.h - r.h;
  });
  place("items_scrollbar", [&](host::Rect& r) {
    r.x = 0;
    r.w = screen.w;
    r.y = (screen.h - r.h) / 2;
  });
  place("tasks_widget", [&](host::Rect& r) {
    r.x = (screen.w - r.w) / 2;
    r.y = (screen.h - r.h) / 2;
  });
  place("left_shadow", [&](host::Rect& r) {
    r.x = 0;
    r.y = (screen.h - r.h) / 2;
  });
  place("right_shadow", [&](host::Rect& r) {
    r.x = screen.w - r.w;
    r.y = (screen.h - r.h) / 2;
  });
  // Must run after the placements, since it starts from the carousel's full-screen width and x = 0
  // set above.
  prepaire_items_scrollbar(screen);
}

void TaskGuide::prepaire_items_scrollbar(const host::Rect& screen) {
  WidgetRef carousel = carousel_.lock();
  WidgetRef central = central_.lock();
  const int n = static_cast<int>(tasks().size());
  // Without both widgets there is nothing to centre against, so the carousel holds just the tasks.
  if (!carousel || !central) {
    fake_cells_ = 0;
    needed_cell_number_ = n;
    return;
  }
  host::Rect list_rect = carousel->rect().value_or(host::Rect{});
  host::Rect central_rect = central->rect().value_or(host::Rect{});
  const double w = central_rect.w;
  // The room to the left of a centred cell. For a list 1000 wide and a central element 300 wide it
  // is 350, and 350 / 300 rounded up gives 2 empty cells.
  const double place = list_rect.w / 2 - w / 2;
  // Empty cells on each side let the first and last tasks reach the centre;
  // a layout that would need more than kMaxFakeCells (a hostile rect) has none.
  fake_cells_ = w > 0 ? core::checked_integer_or(layer().host().log(), std::ceil(place / w),
                                                 {kPrefix, "fake cells", {0, kMaxFakeCells}}, 0)
                      : 0;
  // Whole cells may take more room than there is: 2 * 300 - 350 = 250. The carousel then starts
  // 250 further left and is 250 wider (x = -250, w = 1250), and the central element moves right by
  // the same 250, to x = 600, which cancels the shift.
  const double extra = fake_cells_ * w - place;
  if (extra > 0) {
    list_rect.w += extra;
    list_rect.x -= extra;
    carousel->set_rect(list_rect);
    central_rect.x = (screen.w - w) / 2 + extra;
    central->set_rect(central_rect);
  }
  needed_cell_number_ = n + 2 * fake_cells_;
  if (list_) {
    // The limit is the position of the last task's cell, so the trailing empty cells cannot be
    // scrolled to the centre. With 9 cells and 2 empty ones per side that is index 6.
    list_->set_scroll_limit(get_scroll_position_to_cell(needed_cell_number_ - fake_cells_ - 1));
  }
}

std::optional<std::size_t> TaskGuide::position_of(double quest_id) const {
  const auto& list = npc_guid_info_->dialog_info;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Ids are compared exactly, and the first match wins if an id occurs twice.
    if (list[i].quest_id == quest_id) return i;
  }
  return std::nullopt;
}

int TaskGuide::initial_cell() {
  // The quest asked for by the opener comes first, then the last viewed one, then the first task.
  std::optional<double> target = quest_id_;
  if (!target) {
    if (auto* q = task_quests()) target = q->last_viewed_quest();
  }
  if (!target) return fake_cells_;
  // A quest that is not listed gives the cell after the last task.
  const std::size_t before = position_of(*target).value_or(tasks().size());
  return fake_cells_ + static_cast<int>(before);
}

// --- Cells ----------------------------------------------------------------------------------

WidgetRef TaskGuide::create_cell(int idx, const host::Rect& rect) {
  if (!is_dlg_valid()) {
    layer().print(std::string(kPrefix) + "dialog npc task is already closed");
    return nullptr;
  }
  WidgetRef carousel = carousel_.lock();
  if (!carousel) return nullptr;
  WidgetRef cell = carousel->create_child(rect);
  // One-based number of the task in this cell: with 2 empty cells, index 2 gives 1.
  const int p = idx + 1 - fake_cells_;
  // Padding cells are returned bare so that they still take up room. The check against the list
  // size also covers a list that has become shorter since the cell count was set.
  if (!cell || idx < fake_cells_ || idx >= needed_cell_number_ - fake_cells_ || p < 1 ||
      p > static_cast<int>(tasks().size())) {
    return cell;
  }
  const TaskView& task = tasks()[static_cast<std::size_t>(p - 1)];
  std::weak_ptr<host::Widget> weak_cell = cell;
  const double quest_id = task.quest_id;
  // Captures the quest id rather than the task, because the list may have been replaced by the
  // time of the tap. The cell is held weakly so that an action stored in it cannot keep it alive.
  script::Function tap = weak_action<TaskGuide>([quest_id, idx, weak_cell](TaskGuide& self) {
    self.on_cell_tapped(quest_id, idx, weak_cell);
  });
  TaskCell filled(layer());
  filled.init(cell, task, tap, idx);
  tasks_cells_table_.push_back(std::move(filled));
  return cell;
}

void TaskGuide::on_cell_tapped(double quest_id, int idx, const std::weak_ptr<host::Widget>& cell) {
  if (leaving_) return;
  const std::optional<std::size_t> p = position_of(quest_id);
  if (!p) return;
  // A copy: what follows may replace the list.
  const TaskView task = tasks()[*p];
  auto* quests = task_quests();
  // Tested before `can_take_quest`, so a task with both flags set goes to the completion dialog.
  if (task.completed) {
    leaving_ = true;
    if (auto d = dialog()) d->end_dialog();
    if (quests) quests->show_complete_quest_dialog(task.quest_id);
    // The completed task is passed over as the one to remember: its successor is taken, or its
    // predecessor if it is last. In a list of three, tapping the second remembers the third, and
    // tapping the third remembers the second. A lone task changes nothing.
    const auto& list = tasks();
    if (*p + 1 < list.size()) {
      set_last_viewed(list[*p + 1].quest_id);
    } else if (*p > 0) {
      set_last_viewed(list[*p - 1].quest_id);
    }
    // Keeps a later `update_cells` from overwriting the neighbour just remembered with the centred
    // task.
    update_remembered_current_item_ = false;
  } else if (task.can_take_quest) {
    leaving_ = true;
    set_last_viewed(task.quest_id);
    if (auto d = dialog()) d->end_dialog();
    if (quests) quests->take_quest(task.quest_id);
  } else {
    // Cleared before the view changes, so that the `update_cells` below and those from the timer
    // leave the tapped task as the last viewed one, even if another cell is centred.
    update_remembered_current_item_ = false;
    show_npc_task(task);
    current_big_cell_ = cell;
    id_of_focused_cell_ = idx;
    update_cells();
  }
}

host::Point TaskGuide::get_scroll_position_to_cell(int n) {
  if (n < 0 || !list_) return host::Point{0, 0};
  const double w = list_->get_item_rect(n).value_or(host::Rect{}).w;
  host::Point pos = list_->scroll_pos();
  // The first task lies at 0 and each further one a cell width plus the gap away. With cells 300
  // wide and 2 empty ones, index 4 gives (300 + 5) * 2 = 610. The y of the current position is
  // kept.
  pos.x = (w + kGapBetweenCells) * (n - fake_cells_);
  return pos;
}

void TaskGuide::center_on_cell() {
  // Does nothing while the list is still moving, or if a centring has already run and no manual
  // scroll followed.
  if (!list_ || !list_->scroll_complete() || !is_manual_scroll_) return;
  if (!current_big_cell_.lock()) return;
  const host::Point pos = get_scroll_position_to_cell(id_of_focused_cell_);
  // Cleared before the scroll starts, so that scroll callbacks can set it again only for a manual
  // scroll.
  is_manual_scroll_ = false;
  list_->set_scroll_pos(pos, true);
  update_cells();
}

void TaskGuide::update_cells() {
  WidgetRef central = central_.lock();
  if (!list_ || !central) return;
  const host::Rect c = central->rect().value_or(host::Rect{});
  const double left = c.x;
  const double right = c.x + c.w;
  const std::vector<WidgetRef> cells = list_->get_cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const WidgetRef& cell = cells[i];
    // Cells without a "big_cell" child, such as the bare padding cells, have no look to switch.
    if (!cell || !cell->find_child("big_cell")) continue;
    const int k = static_cast<int>(i) + 1;
    const host::Rect r = cell->rect().value_or(host::Rect{});
    const double centre = r.x + r.w / 2;
    // The range is as long as the central width plus the gap, open on the left and closed on the
    // right. For cells of that same width this equals the distance between two centres, so exactly
    // one centre can fall inside: with left = 600 and right = 900, a centre at 905 counts and one
    // at 600 does not.
    if (left < centre && centre <= right + kGapBetweenCells) {
      current_big_cell_ = cell;
      set_cell_centered(cell, k - fake_cells_, true);
      continue;
    }
    // Pulled past either end, the end task keeps its look.
    const bool last_task = k == needed_cell_number_ - fake_cells_ && centre <= left;
    // With 9 cells and 2 empty ones per side, the first task has k = 3 and the last has k = 7.
    const bool first_task = k == fake_cells_ + 1 && centre >= right;
    if (last_task || first_task) continue;
    set_cell_centered(cell, k - fake_cells_, false);
  }
}

void TaskGuide::set_cell_centered(const WidgetRef& cell, int position, bool centered) {
  // Runs on every timer call: a cell that already has its look is left alone.
  const WidgetRef big = cell->find_child("big_cell");
  const WidgetRef small = cell->find_child("small_cell");
  const bool has_look = big && small && big->get("visible").truthy() == centered &&
                        small->get("visible").truthy() == !centered;
  if (!has_look) {
    auto& ui = *layer().ui_utils();
    ui.show("big_cell", centered, cell);
    ui.show("small_cell", !centered, cell);
  }
  // Reached even when the look was already right, so the centred task is recorded on each pass
  // while remembering is on.
  if (!centered || !update_remembered_current_item_) return;
  if (position >= 1 && position <= static_cast<int>(tasks().size())) {
    set_last_viewed(tasks()[static_cast<std::size_t>(position - 1)].quest_id);
  }
}

// --- Detail view ----------------------------------------------------------------------------

void TaskGuide::show_npc_task(const TaskView& task) {
  auto d = dialog();
  if (!d) return;
  auto& ui = *layer().ui_utils();
  ui.show("back_button", true, d);
  ui.show("items_scrollbar", false, d);
  ui.show("left_shadow", false, d);
  ui.show("right_shadow", false, d);
  ui.show("tasks_widget", true, d);
  // `task` must not refer into the shared list, as the element may replace that list; both callers
  // pass a copy.
  if (task_object_) task_object_->update(task);
  if (list_) list_->reset_scroll();
  // Recorded here directly, since `update_cells` records nothing after a tap has switched
  // remembering off.
  set_last_viewed(task.quest_id);
}

void TaskGuide::on_back() {
  auto d = dialog();
  if (!d) return;
  auto& ui = *layer().ui_utils();
  ui.show("back_button", false, d);
  ui.show("tasks_widget", false, d);
  ui.show("items_scrollbar", true, d);
  ui.show("left_shadow", true, d);
  ui.show("right_shadow", true, d);
  ui.set_caption("main_title", title_, d);
  // Destroyed rather than hidden, so one task's portrait does not stay in the dialog after its
  // detail view.
  if (WidgetRef portrait = d->find_child("person_image")) portrait->destroy();
  update_remembered_current_item_ = true;
  if (!quest_id_) {
    // Forces the flag that `center_on_cell` requires, so the carousel goes back to the tapped cell
    // even if nobody has scrolled since the last centring.
    is_manual_scroll_ = true;
    center_on_cell();
  } else {
    // The first return from a detail view opened at start leaves the
    // carousel where it stands.
    quest_id_.reset();
  }
}

// --- Timer and closing ----------------------------------------------------------------------

Value TaskGuide::on_timer(script::Args) {
  auto d = dialog();
  if (!d) return Value();
  const auto& list = tasks();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Tasks without a positive end time have no countdown to refresh.
    if (!list[i].end_time || *list[i].end_time <= 0) continue;
    // The number is the carousel index passed to `TaskCell::init`, not the task's position: with 2
    // empty cells the first task is "item_cell_2".
    const std::string tag = "item_cell_" + std::to_string(static_cast<int>(i) + fake_cells_);
    if (WidgetRef cell = d->find_child(tag))
      TaskCell::on_timer_action(layer(), cell, *list[i].end_time);
  }
  update_cells();
  // This call can close the guide when a daily task runs out. It therefore follows the loop over
  // the list, and `d` keeps the dialog object alive for the lines below.
  if (task_object_) task_object_->on_timer();
  // The side shadows wait for the opening animation and are shown by the timer once. While the
  // detail view is up the flag stays false, so the check is repeated on later calls.
  if (!shadows_showed_for_init_dialog_ &&
      layer().host().framework().windows().active_dialog_animation_complete()) {
    WidgetRef tasks_widget = d->find_child("tasks_widget");
    if (!tasks_widget || !tasks_widget->get("visible").truthy()) {
      auto& ui = *layer().ui_utils();
      ui.show("left_shadow", true, d);
      ui.show("right_shadow", true, d);
      shadows_showed_for_init_dialog_ = true;
    }
  }
  return Value();
}

void TaskGuide::on_close_button_action() {
  layer().print(std::string(kPrefix) + "dialog closed");
  if (!is_dlg_valid()) return;
  shadows_showed_for_init_dialog_ = false;
  auto d = dialog();
  auto& ui = *layer().ui_utils();
  ui.show("left_shadow", false, d);
  ui.show("right_shadow", false, d);
  d->end_dialog();
}

}  // namespace

void open_task_guide(core::Layer& layer, std::optional<double> quest_id,
                     std::optional<bool> from_bubble) {
  auto* quests = layer.game().npc_order_new_quests.get();
  // Without the quest service there is no list to show, so no dialog is created.
  if (!quests) return;
  auto& fw = layer.host().framework();
  auto dialog = layer.host().cclasses().create_scriptable_dialog(
      fw.windows().desktop(), script::module_file_name(kTaskGuide));
  if (!dialog) {
    layer.print(std::string(kPrefix) + "cannot create the dialog");
    return;
  }
  script::Env& env = dialog->scripting_object();
  // The parameters must be in the environment before `do_modal`, because `on_init_dialog` reads
  // them. The dialog has to exist first, as the quest service takes it as an argument.
  env.set("info", Value(quests->get_quests_dialog_info(dialog)));
  // Left unset when absent, which makes the guide open on the carousel at the last viewed quest.
  if (quest_id) env.set("quest_id", Value(*quest_id));
  if (from_bubble) env.set("from_bubble", Value(*from_bubble));
  dialog->do_modal();
}

void open_task_reward_dialog(core::Layer& layer, const script::TableRef& info,
                             script::Function take_reward_btn_action, script::Function not_taken) {
  auto& fw = layer.host().framework();
  auto dialog = layer.host().cclasses().create_scriptable_dialog(
      fw.windows().desktop(), script::module_file_name(kTaskRewardDialog));
  if (!dialog) {
    layer.print("[ui_npc_task_reward_dialog] cannot create the dialog");
    // The hand-in cannot go on: the opener hears of it as of a dialog gone.
    if (not_taken) not_taken();
    return;
  }
  script::Env& env = dialog->scripting_object();
  // Empty arguments are not set at all, so the dialog's script finds no entry for them instead of
  // an empty value.
  if (info) env.set("info", Value(info));
  if (take_reward_btn_action) env.set("take_reward_btn_action", Value(take_reward_btn_action));
  if (not_taken) env.set("reward_not_taken_action", Value(not_taken));
  dialog->do_modal();
}

void register_task_guide(core::Layer& layer, script::ModuleTable& table) {
  // The name must be the one `open_task_guide` builds its module file name from, or the dialog
  // would not find this class.
  ui::register_dialog_module<TaskGuide>(table, layer, kTaskGuide);
}

}  // namespace moravale::quests
