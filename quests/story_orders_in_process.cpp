/*
 * Shows up to nine orders as cells, the tapped order's items as a table, and a time bar whose end
 * closes the dialog. open() serves both opening and updating: it reloads the layout, builds the
 * cells from the story board and gives them tap actions. A tap stores the order's items in
 * current_order_, switches the form to that order and updates the table, whose delegate reads
 * those items back through the dialog. The timer runs apart from this, and closing_ stops it once
 * the dialog is on its way out.
 */
#include "quests/story_orders_in_process.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/host.h"
#include "quests/story_ports.h"
#include "ui/animators.h"
#include "ui/cell_delegates.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[orders_in_process_dialog]";
constexpr double kRewardCoinFactor = 0.5;
// In seconds, like the time on_timer passes to progress_position. An order with this much time
// left puts the bar at its start.
constexpr double kCompletionDelay = 30;
// The bar covers 100 units, shifted by 3, so its end is 100 + kBarStart. Change the two together.
constexpr double kBarStart = 3;
constexpr double kBarEnd = 103;
constexpr int kCells = 9;

// These texts are set as they stand, without a lookup in the string tables. They say that there
// are no orders at the moment, that this order is being carried out and one should wait, and "stay
// in touch".
constexpr std::string_view kNoOrdersText = "На данный момент заказов нет.";
constexpr std::string_view kInProcessText = "Этот заказ выполняется, подождите";
constexpr std::string_view kStatusText = "Будь на связи";

constexpr ui::Rgba kMissingColor{1.0, 0.0, 0.0, 1.0};

// Hidden in every look.
constexpr std::array<std::string_view, 3> kButtonBackgrounds = {"send_btn_bg", "cancel_btn_bg",
                                                                "donate_btn_bg"};
// A cell shows either these marks or its clock, so code that turns the clock on must hide them.
constexpr std::array<std::string_view, 4> kRewardMarks = {"star_icon", "coin_icon", "star_count",
                                                          "coin_count"};

std::string cell_tag(int index) { return "contract_cell_" + std::to_string(index); }

class OrdersInProcessDialog;

// The cells of "materials_tbl": the current order's items.
class MaterialCells final : public host::CellDelegate, public script::Object {
 public:
  // Weak, because the dialog owns this delegate through materials_.
  explicit MaterialCells(std::weak_ptr<OrdersInProcessDialog> dialog)
      : dialog_(std::move(dialog)) {}
  std::string_view class_name() const override { return "materials_tbl_delegate"; }
  void set_owner(const WidgetRef& owner) override { table_ = owner; }
  int get_cell_count() override;
  WidgetRef create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<OrdersInProcessDialog> dialog_;
  std::weak_ptr<host::Widget> table_;
};

class OrdersInProcessDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &OrdersInProcessDialog::open);
    // An update has no lighter path of its own: it reloads the layout and builds the cells again.
    bind("update_dialog", &OrdersInProcessDialog::open);
    bind("on_timer", &OrdersInProcessDialog::on_timer);
    bind("on_close_button_action", &OrdersInProcessDialog::on_close_button_action);
    bind("on_cancel_order", &OrdersInProcessDialog::on_cancel_order);
    bind("on_donate_btn_action", &OrdersInProcessDialog::on_donate_btn_action);
  }

  // 0 until a cell has been tapped, so the table starts without items.
  int material_count() const {
    return current_order_ ? static_cast<int>(current_order_->size()) : 0;
  }

  WidgetRef create_material(const WidgetRef& table, int index, const host::Rect& rect) {
    if (!table || !current_order_ || index < 0 || index >= material_count()) return nullptr;
    // Copied, so the rest of the function does not depend on current_order_.
    const BoardItem item = (*current_order_)[static_cast<std::size_t>(index)];
    auto& fw = layer().host().framework();
    WidgetRef cell = fw.json_ui_manager().create_widget(table, "vexa_slice_image", rect);
    if (!cell) return nullptr;
    fw.json_ui_manager().build_from_resource("ui_orders_material", cell);
    auto b = story_board(layer());
    // Without a board or a path the name is empty; the cell is still built with its counts.
    const std::string image = b ? b->shop_image_path(item.type_id).value_or("") : "";
    if (WidgetRef icon = cell->find_child("material_icon", true, false)) {
      icon->set("texture_name", Value(image));
      icon->set_ready_progress_as_indicator();
    }
    const double have =
        layer().host().native().npc_orders().get_barn_items_count_by_type_id(item.type_id);
    ui::UiUtils& ui = *layer().ui_utils();
    ui.set_caption("count_have", Value(script::number_to_text(have)), cell);
    ui.set_caption("count_need", Value(script::number_to_text(item.count)), cell);
    // The amount held is enough when it equals the need. With 3 held of 5 needed the check is
    // hidden and the 3 turns red; with 5 of 5 the check shows.
    ui.show("check", have >= item.count, cell);
    if (have < item.count) ui.set_prop("count_have", "color", kMissingColor.value(), cell);
    appear(cell, index);
    return cell;
  }

 private:
  ui::UiUtils& ui() { return *layer().ui_utils(); }

  // Lets the item cells pop in one after another. The cell at index 3 waits 0.3, then grows from 0
  // to 1.2 in 0.2 and settles at 1 in a further 0.05, while it fades in during the first 0.1.
  void appear(const WidgetRef& cell, int index) {
    // With the anchor in the middle the cell grows from its centre and not from a corner.
    ui::set_anchor(cell, 0.5, 0.5);
    // Hides the cell at once; otherwise it would stand in full during its pause.
    if (auto transform = cell->transform()) transform->set("alpha", Value(0.0));
    ui::Animators a(layer(), kPrefix);
    ui::AnimatorRef sequence = a.sequence(false);
    ui::Animators::add(sequence, a.pause(0.1 * index));
    ui::AnimatorRef together = a.group(false);
    ui::AnimatorRef scale = a.sequence(false);
    ui::Animators::add(scale, a.tween(ui::Tween::scale, 0, 1.2, 0.2));
    ui::Animators::add(scale, a.tween(ui::Tween::scale, 1.2, 1, 0.05));
    ui::Animators::add(together, scale);
    ui::Animators::add(together, a.tween(ui::Tween::alpha, 0, 1, 0.1));
    ui::Animators::add(sequence, together);
    ui::add_animator(layer(), cell, sequence);
  }

  std::string tablet_suffix() { return layer().host().device().is_tablet() ? "_ipad" : ""; }

  WidgetRef top_table() {
    auto d = dialog();
    return d ? d->find_child("top_tbl", true, false) : nullptr;
  }

  // An order without items is complete. Each item is compared with the barn on its own, and the
  // first shortage ends the check.
  bool is_complete(const std::vector<BoardItem>& items) {
    auto& barn = layer().host().native().npc_orders();
    for (const BoardItem& item : items) {
      if (barn.get_barn_items_count_by_type_id(item.type_id) < item.count) return false;
    }
    return true;
  }

  // The bare form with the message alone, from which open() goes on and to which on_cancel_order
  // returns when too few orders are left.
  void base_look(const std::shared_ptr<host::Dialog>& d) {
    ui().show("recommend", true, d);
    for (std::string_view tag : {"materials_tbl", "progress_bg", "coins_count", "coins_icon",
                                 "status_lbl", "wait_clock_bg"}) {
      ui().show(tag, false, d);
    }
    for (std::string_view tag : kButtonBackgrounds) ui().show(tag, false, d);
    if (WidgetRef top = top_table()) {
      ui().show("star_count", false, top);
      ui().show("star_icon", false, top);
    }
  }

  // Shows or hides a mark of a cell; a cell without its content has none.
  static void mark(const WidgetRef& cell, std::string_view tag, bool visible) {
    if (WidgetRef w = cell->find_child(tag, true, false)) w->set("visible", Value(visible));
  }

  // Marks the cells 0 to 8 that exist and show: `busy` ones carry the clock
  // alone, the others their reward and, when complete, the check.
  template <class Busy>
  void mark_cells(Busy busy) {
    auto d = dialog();
    auto b = story_board(layer());
    if (!d || !b) return;
    for (int i = 0; i < kCells; ++i) {
      WidgetRef cell = d->find_child(cell_tag(i), true, false);
      // Cells that are absent or hidden are skipped before the board is asked about their slot.
      if (!cell || !cell->get("visible").truthy()) continue;
      const double id = b->get_id_order_by_index(i);
      const bool is_busy = busy(*b, id);
      mark(cell, "clock_icon", is_busy);
      for (std::string_view tag : kRewardMarks) mark(cell, tag, !is_busy);
      // The order's items are read only for cells that are not busy, as the && stops before
      // is_complete.
      mark(cell, "check_btn", !is_busy && is_complete(b->get_order(id)));
    }
  }

  void open() {
    auto d = dialog();
    if (!d) return;
    // Lets the timer work again when the dialog is opened anew after an earlier end.
    closing_ = false;
    d->set("theme_flags", Value(2));
    d->load_content("ui_orders");
    if (WidgetRef table = d->find_child("materials_tbl", true, false)) {
      // Created once and used again on later updates, but set each time on the table found after
      // the layout was loaded.
      if (!materials_) {
        materials_ = std::make_shared<MaterialCells>(
            std::static_pointer_cast<OrdersInProcessDialog>(shared_from_this()));
        env().set("materials_tbl_delegate", Value(script::ObjectRef(materials_)));
      }
      table->set_delegate(materials_);
    }
    base_look(d);
    auto b = story_board(layer());
    // No board counts as no orders: the message is shown and no cell is built.
    const double count = b ? b->get_orders_count() : 0;
    if (count <= 0) {
      ui().set_caption("recommend", kNoOrdersText, d);
      return;
    }
    // A count above nine is cut off; with 12 orders the slots 0 to 8 are built.
    for (int i = 0; i < count && i < kCells; ++i) build_cell(*b, i);
    ui().show("recommend", true, d);
    ui().set_caption("recommend", kInProcessText, d);
    // The items stay hidden until a tap selects an order that has not started.
    ui().show("materials_tbl", false, d);
    ui().show("progress_bg", true, d);
    for (std::string_view tag :
         {"form_coins_count", "form_coin_icon", "form_stars_count", "form_star_icon"}) {
      ui().show(tag, false, d);
    }
    if (WidgetRef top = top_table()) {
      ui().show("star_count", false, top);
      ui().show("star_icon", false, top);
    }
    ui().show("status_lbl", true, d);
    ui().set_caption("status_lbl", kStatusText, d);
    ui().show("send_btn_bg", false, d);
    ui().show("cancel_btn_bg", false, d);
    // Only started orders are busy here, since build_cell gives a cancelled one no content to
    // mark.
    mark_cells([](StoryBoard& board, double id) { return board.is_order_started(id); });
  }

  void build_cell(StoryBoard& b, int index) {
    auto d = dialog();
    if (!d) return;
    const double id = b.get_id_order_by_index(index);
    // A cancelled order keeps its slot but gets neither content nor a tap action from here.
    if (b.is_order_cancelled(id)) return;
    WidgetRef cell = d->find_child(cell_tag(index), true, false);
    if (!cell) return;
    layer().host().framework().json_ui_manager().build_from_resource("ui_order_btn", cell);
    // Set again after the layout is built into the cell, so that mark_cells still finds it by this
    // tag.
    cell->set("tag", Value(cell_tag(index)));
    const std::vector<BoardItem> items = b.get_order(id);
    const BoardRewards rewards = b.get_order_rewards(id);
    // The cell and the form show half the order's coins: 25 become 13. Experience is shown whole,
    // and a missing amount is 0.
    const double coins = shown_coins(rewards.coins);
    const double exp = rewards.exp.value_or(0);
    ui().set_caption("coin_count", Value(script::number_to_text(coins)), cell);
    ui().set_caption("star_count", Value(script::number_to_text(exp)), cell);
    // The cell stores this action, so it must not own itself through it. The id, items and amounts
    // are copies: a tap shows them as they were when the cell was built, while the started and
    // cancelled states are asked anew.
    std::weak_ptr<host::Widget> weak_cell = cell;
    cell->set("action", Value(weak_action<OrdersInProcessDialog>(
                            [weak_cell, id, items, coins, exp](OrdersInProcessDialog& dlg) {
                              dlg.on_cell_tap(weak_cell.lock(), id, items, coins, exp);
                            })));
  }

  void on_cell_tap(const WidgetRef& cell, double id, const std::vector<BoardItem>& items,
                   double coins, double exp) {
    // A second tap on the selected cell does nothing, so the items do not animate again.
    if (!cell || selected_cell_.lock() == cell) return;
    const std::string suffix = tablet_suffix();
    if (WidgetRef previous = selected_cell_.lock()) {
      previous->set("image_name", Value("ui_orders_booking" + suffix));
    }
    selected_cell_ = cell;
    // Must be set before update_content() below, because the table then asks material_count() and
    // create_material() for these items.
    current_order_ = items;
    cell->set("image_name", Value("ui_orders_booking_selected" + suffix));
    update_form(id);
    auto b = story_board(layer());
    if (b && !b->is_order_cancelled(id)) {
      if (WidgetRef top = top_table()) {
        ui().set_caption("form_coins_count", Value(script::number_to_text(coins)), top);
        ui().set_caption("form_stars_count", Value(script::number_to_text(exp)), top);
      }
      auto d = dialog();
      if (WidgetRef table = d ? d->find_child("materials_tbl", true, false) : nullptr) {
        table->update_content();
      }
    }
  }

  // Sets the form by the order's state. An order neither started nor cancelled shows its items and
  // no message; a started one shows the message and the status; a cancelled one shows the message
  // alone. An id of -1 means no order and also leaves the message alone.
  void update_form(double id) {
    auto d = dialog();
    auto b = story_board(layer());
    if (!d || !b) return;
    const bool selected = id != -1;
    const bool cancelled = b->is_order_cancelled(id);
    const bool items = selected && !cancelled && !b->is_order_started(id);
    ui().show("recommend", !items, d);
    ui().show("status_lbl", selected && !cancelled, d);
    ui().show("materials_tbl", items, d);
    // Here cancelled orders count as busy too, so a cell already built loses its reward marks and
    // shows the clock after a cancellation.
    mark_cells([](StoryBoard& board, double order) {
      return board.is_order_started(order) || board.is_order_cancelled(order);
    });
    ui().show("wait_clock_bg", false, d);
    ui().show("donate_btn_bg", false, d);
  }

  Value on_timer(script::Args) {
    auto d = dialog();
    auto b = story_board(layer());
    if (!d || !b || closing_) return Value();
    // The board gives milliseconds. With 12000 left, t is 12 and the bar stands at (30 - 12) / 30
    // * 100 + 3 = 63.
    const double t = b->get_orders_process_end() / 1000;
    // The tick that starts the closing still draws the bar at its end and the last time text.
    // Without a board the function has already returned, so a missing board does not close the
    // dialog.
    if (t <= 0) {
      closing_ = true;
      d->delay_destroy_dialog();
    }
    ui().set_prop("time_left", "pos", Value(progress_position(t)), d);
    ui().set_caption("timer_lbl", b->get_orders_process_end_string(), d);
    return Value();
  }

  // Changes the look alone and sends nothing to the board.
  void on_cancel_order() {
    auto d = dialog();
    if (!d) return;
    if (WidgetRef cell = selected_cell_.lock()) {
      ui().show("clock_icon", true, cell);
      for (std::string_view tag : kRewardMarks) ui().show(tag, false, cell);
      ui().show("check_btn", false, cell);
    }
    auto b = story_board(layer());
    // With a count of 0 or 1, or no board, the form falls back to the message that there are no
    // orders. With two or more the form stays as it is.
    if (!b || b->get_orders_count() < 2) {
      base_look(d);
      ui().set_caption("recommend", kNoOrdersText, d);
    }
  }

  void on_donate_btn_action() {
    // The board is asked before the dialog ends, and the dialog ends even when there is no board.
    if (auto b = story_board(layer())) b->run_wagon_out();
    if (auto d = dialog()) d->end_dialog();
  }

  void on_close_button_action() {
    if (auto d = dialog()) d->end_dialog();
  }

  std::optional<std::vector<BoardItem>> current_order_;
  // Weak, so a cell destroyed by a rebuild counts as no selection and is not touched later.
  std::weak_ptr<host::Widget> selected_cell_;
  std::shared_ptr<MaterialCells> materials_;
  // Set once the dialog asked for its destruction: later ticks do nothing.
  bool closing_ = false;
};

int MaterialCells::get_cell_count() {
  auto d = dialog_.lock();
  return d ? d->material_count() : 0;
}

// The table is weak as well; create_material answers null when it is gone.
WidgetRef MaterialCells::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  return d ? d->create_material(table_.lock(), index, rect) : nullptr;
}

}  // namespace

// Rounds up any fraction and not just a half: 24 gives 12, but 24.2 gives 12.1 and so 13.
double shown_coins(double coins) { return std::ceil(coins * kRewardCoinFactor); }

// `t` is the time left in seconds, so the position grows as it falls. Only the upper end is
// limited: a time above 30 gives a position below 3, for example -17 at 36.
double progress_position(double t) {
  const double pos = ((kCompletionDelay - t) / kCompletionDelay) * 100 + kBarStart;
  return pos > kBarEnd ? kBarEnd : pos;
}

void register_orders_in_process_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<OrdersInProcessDialog>(table, layer, "orders_in_process_dialog");
}

}  // namespace moravale::quests
