/*
 * Shows the story quests as a table with one cell per entry, whose look and actions follow the
 * entry's state. On opening, the dialog has the quest module refill its list, then gives the table
 * a delegate and creates it, and last scrolls to the first active entry. The order matters because
 * the table asks the delegate for its cells, and the delegate passes the question on to the
 * dialog, which reads that list. Taps come back to the dialog as weak actions: an active entry's
 * button leads to its quest and ends the dialog, an open entry's bubble shows a tooltip.
 */
#include "quests/story_log_dialog.h"

#include <string>

#include "core/layer.h"
#include "host/host.h"
#include "quests/story_quests.h"
#include "ui/cell_delegates.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kLayout = "ui_npc_order_quests_log";
constexpr std::string_view kCellLayout = "ui_npc_order_quests_log_item_cell";
constexpr ui::Rgba kLockedTextColor{0.36, 0.62, 0.78, 1.0};

class StoryLogDialog;

// The cells of "items_table"; each call reaches the dialog while it lives.
class StoryLogCells final : public host::CellDelegate, public script::Object {
 public:
  // A weak pointer, because the dialog's environment holds this delegate and a strong one back
  // would keep both alive for good.
  explicit StoryLogCells(std::weak_ptr<StoryLogDialog> dialog) : dialog_(std::move(dialog)) {}
  std::string_view class_name() const override { return "items_table_delegate"; }
  void set_owner(const WidgetRef& owner) override { table_ = owner; }
  int get_cell_count() override;
  WidgetRef create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<StoryLogDialog> dialog_;
  std::weak_ptr<host::Widget> table_;
};

class StoryLogDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    // Stays null when the module is absent or of another type. The dialog then still opens with
    // its title, but with no cells.
    quests_ = script::object_as<NpcOrderQuests>(layer().request_module("mora_npc_order_quests"));
    bind("on_init_dialog", &StoryLogDialog::on_init_dialog);
    bind("on_close_button_action", &StoryLogDialog::on_close_button_action);
    bind("lock_item", &StoryLogDialog::lock_item_action);
    bind("scroll_to_item", &StoryLogDialog::scroll_to_item_action);
  }

  int cell_count() const { return quests_ ? static_cast<int>(quests_->quests_list().size()) : 0; }

  // Returns null for a lost table, missing quests or an index outside the list, which may differ
  // from the count the table read earlier.
  WidgetRef create_cell(const WidgetRef& table, int index, const host::Rect& rect) {
    if (!table || !quests_ || index < 0 || index >= cell_count()) return nullptr;
    auto& fw = layer().host().framework();
    WidgetRef cell = fw.json_ui_manager().create_widget(table, "vexa_widget", rect);
    if (!cell) return nullptr;
    fw.json_ui_manager().build_from_resource(kCellLayout, cell);
    // The layout gives its cells one common tag, so the index makes it unique. This comes after
    // the build because it extends the tag read from the built cell.
    cell->set("tag", Value(cell->tag().value_or("") + "_" + std::to_string(index)));
    // A copy, so the entry used below does not depend on the list staying unchanged.
    const StoryLogEntry entry = quests_->quests_list()[static_cast<std::size_t>(index)];
    const bool shows_text =
        entry.state == StoryLogState::active || entry.state == StoryLogState::completed;
    const std::string text =
        shows_text ? entry.text
                   : fw.strings().load("*MoraNpcOrderQuestsLogBubbleTextLock",
                                       "Develop parking on and find out the mystery!");
    const ui::WidgetProperties properties[] = {
        {"item_cell_image", {{"texture_name", Value(entry.npc + "_order_quests_icon")}}},
        {"item_cell_text", {{"caption", Value(text)}}},
        {"star_level", {{"caption", Value(script::number_to_text(entry.level))}}},
        {"bubble_star_image", {{"visible", Value(entry.state == StoryLogState::locked_by_level)}}},
        {"bubble_check_image", {{"visible", Value(entry.state == StoryLogState::completed)}}},
        {"item_button", {{"visible", Value(entry.state == StoryLogState::active)}}},
    };
    layer().ui_utils()->setup_properties(cell, properties);
    if (WidgetRef button = cell->find_child("item_button", true, false)) {
      // The button holds the index and not the quest, so a tap refers to the list as it is at that
      // moment.
      button->set("action", Value(weak_action<StoryLogDialog>(
                                [index](StoryLogDialog& d) { d.on_item_button(index); })));
    }
    // Both states get the locked look. They differ in that a level lock shows the star, and an
    // open quest answers a tap on its bubble.
    if (entry.state == StoryLogState::locked_by_level || entry.state == StoryLogState::open) {
      lock_item(cell);
    }
    if (entry.state == StoryLogState::open) {
      if (WidgetRef bubble = cell->find_child("touch_bubble", true, false)) {
        bubble->raise();
        // The action is stored on the bubble itself, so a strong pointer in it would make the
        // bubble own itself.
        std::weak_ptr<host::Widget> weak_bubble = bubble;
        bubble->set("action", Value(weak_action<StoryLogDialog>([weak_bubble](StoryLogDialog& d) {
                      d.show_locked_tooltip(weak_bubble.lock());
                    })));
      }
    }
    return cell;
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    auto& fw = layer().host().framework();
    d->load_content(kLayout);
    d->set("caption", Value(fw.strings().load("*MoraNpcOrderQuestsLogTitle", "Unravel a mystery")));
    d->set("close_button_action", Value(call_later("on_close_button_action")));
    // Must come before on_create() and the scroll below, which both read the filled list.
    if (quests_) quests_->fill_quests();
    WidgetRef table = d->find_child("items_table", true, false);
    if (!table) return;
    auto self = std::static_pointer_cast<StoryLogDialog>(shared_from_this());
    auto cells = std::make_shared<StoryLogCells>(self);
    // `cells` is a local pointer; the environment entry keeps the delegate alive after this
    // function returns.
    env().set("items_table_delegate", Value(script::ObjectRef(cells)));
    table->set_delegate(cells);
    table->on_create();
    scroll_to_item(first_active_position());
  }

  // The opening scroll brings the first active entry to the top (position
  // from 1; the top itself when no entry is active).
  int first_active_position() const {
    // Completed entries are passed over: with states completed, completed, active the result is 3.
    // Without quests it is 1, which leaves the table at its top.
    if (!quests_) return 1;
    const auto& list = quests_->quests_list();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].state == StoryLogState::active) return static_cast<int>(i) + 1;
    }
    return 1;
  }

  void scroll_to_item(double position) {
    auto d = dialog();
    WidgetRef table = d ? d->find_child("items_table", true, false) : nullptr;
    if (!table) return;
    // Starting from the top makes the offset independent of where the table stood before, so
    // repeated calls with one position end at the same place.
    table->scroll_to_top();
    host::Point pos = host::point_of(table->get("scroll_pos")).value_or(host::Point{});
    const double cell_height = table->get("cell_height").as_number().value_or(0);
    // Scrolling down lowers y. With cells 50 high, position 4 moves it by 3 * 50 = 150, and
    // position 1 does not move it. A missing cell height counts as 0.
    pos.y -= (position - 1) * cell_height;
    table->animated_scroll(pos);
  }

  Value scroll_to_item_action(script::Args args) {
    // An argument that is not a number leaves the table where it is.
    if (std::optional<double> position = script::arg(args, 0).as_number()) {
      scroll_to_item(*position);
    }
    return Value();
  }

  // Also bound for scripts as `lock_item`, so the cell may come from outside or be null. Nothing
  // here undoes the look.
  void lock_item(const WidgetRef& cell) {
    if (!cell) return;
    const std::string suffix = layer().host().device().is_tablet() ? "_ipad" : "";
    const ui::WidgetProperties properties[] = {
        {"bubble_image", {{"image_name", Value("ui_npc_order_quests_log_bubble_locked" + suffix)}}},
        {"bubble_tail_image",
         {{"image_name", Value("ui_npc_order_quests_log_bubble_tail_locked" + suffix)}}},
        {"item_cell_text", {{"color", kLockedTextColor.value()}}},
    };
    layer().ui_utils()->setup_properties(cell, properties);
  }

  Value lock_item_action(script::Args args) {
    lock_item(script::object_as<host::Widget>(script::arg(args, 0)));
    return Value();
  }

  void show_locked_tooltip(const WidgetRef& bubble) {
    if (!bubble) return;
    auto& fw = layer().host().framework();
    // The tooltip is placed at the centre of the bubble on the screen. Without a readable
    // rectangle an empty one is used instead.
    const host::Rect r = host::rect_of(bubble->get("screen_rect")).value_or(host::Rect{});
    fw.show_tooltip(
        fw.strings().load("*MoraNpcOrderQuestsLogToolTipText", "First perform other tasks"),
        r.center(), host::TooltipArgs{0, true});
  }

  void on_item_button(int index) {
    // The position is passed counted from 0, unlike scroll_to_item, which counts from 1. The
    // dialog ends even when there are no quests to ask.
    if (quests_) quests_->on_npc_orders_button_pressed(Value(index));
    if (auto d = dialog()) d->end_dialog();
  }

  void on_close_button_action() {
    if (auto d = dialog()) d->end_dialog();
  }

  std::shared_ptr<NpcOrderQuests> quests_;
};

// Once the dialog is gone the table is told 0 cells, so a delegate that outlives it does no harm.
int StoryLogCells::get_cell_count() {
  auto d = dialog_.lock();
  return d ? d->cell_count() : 0;
}

WidgetRef StoryLogCells::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  return d ? d->create_cell(table_.lock(), index, rect) : nullptr;
}

}  // namespace

void register_story_log_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<StoryLogDialog>(table, layer, "ui_npc_order_quests_log");
}

}  // namespace moravale::quests
