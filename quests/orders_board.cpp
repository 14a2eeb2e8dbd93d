/*
 * Runs the dialog on which the player picks an order from a set of slots, sees its materials and
 * rewards, and sends, cancels or speeds it up. install() binds the handlers into the script
 * environment; opening loads the widgets and selects a slot, and from then on the selected index
 * drives the panel. Cells are drawn in two cached stages, a build from the order state and then a
 * decoration, so a refresh leaves unchanged widgets alone. The timer moves the cooldown and
 * delivery countdowns, while host answers arrive through callbacks that may come after the board
 * has ended.
 */
#include "quests/orders_board.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "core/missing_purchase.h"
#include "core/services/story_quests.h"
#include "host/board_orders.h"
#include "host/script/env.h"
#include "host/script/error.h"
#include "quests/orders_strategy.h"
#include "ui/animation_table.h"
#include "ui/animators.h"
#include "ui/cell_delegates.h"
#include "ui/dialog_module.h"
#include "ui/generic_animators.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using host::tolv::tolv_board_orders::call_source;
using ui::WidgetRef;

constexpr std::string_view kLog = "[ui_orders] ";
// The per-slot arrays have this length, so a slot used as an index must lie between 0 and kSlots -
// 1.
constexpr int kSlots = OrdersStrategy::kMaxOrders;
// The pending re-test and the send-button refresh run at most this often.
constexpr double kCheckUpdateTime = 500;
constexpr double kRanchRoom = 1;
// A story order's reward figures: red 164/255, green 62/255, blue 0.
constexpr double kStoryFigureColour[] = {164.0 / 255.0, 62.0 / 255.0, 0, 1};
// The parts whose animations a cell build stops.
constexpr std::string_view kAnimatedParts[] = {
    "order_sheet",     "order_scrap_icon", "star_icon",       "coin_icon",       "crystall_icon",
    "star_count",      "coin_count",       "crystall_count",  "contract_cell_0", "contract_cell_1",
    "contract_cell_2", "contract_cell_3",  "contract_cell_4", "contract_cell_5", "contract_cell_6",
    "contract_cell_7", "contract_cell_8",
};
// These are switched together: decorate_cell shows them for an order that can be worked on, and
// new_order_animation sets their visibility at time 0.
constexpr std::string_view kRewardParts[] = {"star_icon",  "coin_icon",  "crystall_icon",
                                             "star_count", "coin_count", "crystall_count"};

std::string num(double d) { return script::number_to_text(d); }

// A number, or numeric text, as the opener may write it.
std::optional<double> number_of(const script::Value& v) {
  // A real number is taken as it is; text must be a number from end to end. "3" gives 3, while
  // "3px" is read up to 1 of its 3 characters and gives nullopt. Empty text, "inf" and text on
  // which stod throws give nullopt too.
  if (auto n = v.as_number()) return n;
  const std::optional<std::string_view> view = v.as_string();
  if (!view || view->empty()) return std::nullopt;
  const std::string text(*view);
  std::size_t used = 0;
  try {
    const double d = std::stod(text, &used);
    if (used == text.size() && std::isfinite(d)) return d;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// --- Animation tables.

ui::AnimationEntry visible_at(double t, bool visible) {
  return {t, std::nullopt, ui::VisibleValue{visible}};
}
ui::AnimationEntry tween(double from_t, double to_t, double from, double to) {
  return {from_t, to_t, ui::TweenValue{from, to}};
}
// Phone and tablet have their own offsets: the cancelled sheet, for instance, moves by -50 on a
// phone and by -100 on a tablet in the same time.
ui::AnimationEntry move(double from_t, double to_t, host::Point phone_from, host::Point phone_to,
                        host::Point tablet_from, host::Point tablet_to) {
  return {from_t, to_t, ui::PositionValue{phone_from, phone_to, tablet_from, tablet_to}};
}
ui::WidgetAnimation widget_animation(std::string tag, std::vector<ui::AnimationTrack> tracks) {
  return {std::move(tag), true, std::move(tracks)};
}

// The select wobble on the cell itself.
ui::AnimationTable select_wobble(std::string cell_tag) {
  // Two swings, the first to 6 on either side and the second to 3, done at 0.8 s. Each tween
  // starts at the value and time where the one before it ended, so the cell does not jump, and the
  // last one returns it to 0.
  return {{widget_animation(
      std::move(cell_tag),
      {{ui::AnimationKey::rotation,
        {tween(0.0, 0.1, 0, 6), tween(0.1, 0.3, 6, -6), tween(0.3, 0.4, -6, 0),
         tween(0.4, 0.5, 0, 3), tween(0.5, 0.7, 3, -3), tween(0.7, 0.8, -3, 0)}}})}};
}

// The sheet of a cancelled order flies up and fades.
ui::AnimationTable cancel_animation() {
  // The sheet is switched to invisible at 1.2 s, when its fade has ended. The scrap icon's
  // zero-length opacity tween puts it back to 1, because new_order_animation leaves that icon
  // faded to 0.
  return {{
      widget_animation("clock_icon", {{ui::AnimationKey::visible, {visible_at(0, true)}}}),
      widget_animation("order_scrap_icon", {{ui::AnimationKey::visible, {visible_at(0, true)}},
                                            {ui::AnimationKey::opacity, {tween(0, 0, 1, 1)}},
                                            {ui::AnimationKey::position,
                                             {move(0.0, 0.2, {0, 0}, {0, -5}, {0, 0}, {0, -10}),
                                              move(0.2, 0.4, {0, -5}, {0, 0}, {0, -10}, {0, 0})}}}),
      widget_animation("order_sheet", {{ui::AnimationKey::position,
                                        {move(0.0, 1.2, {0, 0}, {0, -50}, {0, 0}, {0, -100})}},
                                       {ui::AnimationKey::opacity, {tween(0.0, 1.2, 1, 0)}},
                                       {ui::AnimationKey::visible, {visible_at(1.2, false)}}}),
  }};
}

// The slot's new order comes in after a speed-up; `wobble` runs at 1.2 s.
ui::AnimationTable new_order_animation(bool shown, script::Function wobble) {
  // The sheet shrinks from double to normal size while it fades in and the scrap icon fades out.
  // Both finish at 1.2 s, the moment of the wobble event, so the wobble does not overlap them.
  // With `shown` false, as for a pending order, the reward parts stay hidden.
  ui::AnimationTable table{{
      widget_animation("order_sheet",
                       {{ui::AnimationKey::visible, {visible_at(0, true)}},
                        {ui::AnimationKey::opacity, {tween(0.0, 1.2, 0, 1)}},
                        {ui::AnimationKey::scale, {tween(0.0, 1.2, 2.0, 1.0)}},
                        {ui::AnimationKey::event,
                         {{1.2, std::nullopt, ui::EventValue{std::move(wobble), {}}}}}}),
      widget_animation("order_scrap_icon", {{ui::AnimationKey::opacity, {tween(0.0, 1.2, 1, 0)}},
                                            {ui::AnimationKey::visible, {visible_at(1.2, false)}}}),
  }};
  for (std::string_view part : kRewardParts) {
    table.widgets.push_back(
        widget_animation(std::string(part), {{ui::AnimationKey::visible, {visible_at(0, shown)}}}));
  }
  return table;
}

class OrdersBoard;

// `materials_tbl_delegate`: the cells of the materials table.
class MaterialsDelegate final : public host::CellDelegate, public script::Object {
 public:
  // The board owns its delegate, so the way back is weak; two strong references would keep both
  // alive for good.
  explicit MaterialsDelegate(std::weak_ptr<OrdersBoard> board) : board_(std::move(board)) {}
  std::string_view class_name() const override { return "materials_tbl_delegate"; }
  // create_cell needs the table as the parent of new cells and returns nullptr as long as no owner
  // is set.
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { table_ = owner; }
  int get_cell_count() override;
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<OrdersBoard> board_;
  std::weak_ptr<host::Widget> table_;
};

// The flags of the selected slot, computed afresh at each panel update.
struct SlotFlags {
  bool selected = false;
  bool cancelled = false;
  bool started = false;
  bool pending = false;
  std::string pending_reason;
  bool level_ok = true;
  bool lacks_info = false;
  bool story = false;
  bool available = false;
  // True when no earlier send is still counting down, and also when there is no board service to
  // ask.
  bool send_over = false;
  bool carrier_home = false;
  // Handed in by the caller, not read from the slot. update_form passes the result of
  // update_order_desc, which tells whether some slot holds an order to show.
  bool on_board = false;
  // Whether the panel shows the material list instead of a text that says why not.
  bool materials = false;
};

// A slot is a place on the board, while an id names the order now in it. The order in a slot can
// be replaced, so most button actions capture the slot and look up the id when tapped. A
// current_order_index_ of -1 means that nothing is selected.
class OrdersBoard final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // strategy_ is fetched before the handlers are bound, because on_init_dialog is the one handler
  // that tests it for null; the others use it straight away.
  void install() override {
    layer().load_script("generic_animators.lua", env());
    layer().load_script("ui_base.lua", env());
    layer().load_script("focus_on_manufacture.lua", env());
    layer().request_module("ui_speedup_button");
    strategy_ = orders_strategy(layer());
    animators_ = ui::generic_animators(env());
    env().set("is_tutorial", script::Value(false));
    install_board_orders();
    bind("on_init_dialog", &OrdersBoard::on_init_dialog);
    bind("on_post_init_dialog", &OrdersBoard::on_post_init_dialog);
    bind("update_dialog", &OrdersBoard::update_dialog);
    bind("on_close_button_action", &OrdersBoard::on_close_button_action);
    bind("on_timer", &OrdersBoard::on_timer_call_value);
    // shared_from_this() needs a module already held by a shared_ptr, so the delegate is made here
    // and not in a constructor.
    delegate_ = std::make_shared<MaterialsDelegate>(
        std::static_pointer_cast<OrdersBoard>(shared_from_this()));
    env().set("materials_tbl_delegate", script::Value(script::ObjectRef(delegate_)));
  }

  // `board_orders` of `game` exists once the module has loaded (kept when
  // the host made it), with its completion callback, which only logs.
  void install_board_orders() {
    // A reference to the game's own pointer: a table made on the next line therefore becomes the
    // game's table, and an existing one keeps its other entries.
    script::TableRef& orders = layer().game().board_orders;
    if (!orders) orders = script::Table::make();
    // The callback captures the layer and not the board, so it still works when the board has
    // gone, but it must not outlive the layer.
    core::Layer* l = &layer();
    orders->set("on_complete_order_complete", script::Value(script::Function([l](script::Args) {
                  l->print(std::string(kLog) + "!on_complete_order_complete");
                  return script::Value();
                })));
  }

  // --- The materials table (through its delegate).
  int materials_count() {
    // Counting also refreshes current_order_, the list that create_material_cell indexes, so cells
    // made afterwards match the count.
    current_order_ = strategy_->get_order(current_order_index_);
    return static_cast<int>(current_order_->size());
  }
  WidgetRef create_material_cell(const WidgetRef& table, int index, const host::Rect& rect);

 private:
  host::BoardOrders* board() { return layer().host().board().board_orders(); }
  ui::UiUtils& ui() { return *layer().ui_utils(); }
  std::string text(std::string_view key, std::string_view fallback) {
    return layer().host().framework().strings().load(key, fallback);
  }
  double level() { return layer().host().native().level(); }
  // Hides or shows the dialog without ending it. The question and purchase dialogs use this to put
  // the board away and bring it back with its selection.
  void show_board(bool visible) {
    if (auto d = dialog()) d->set("visible", script::Value(visible));
  }
  // Ends the board once; later calls and timer ticks do nothing.
  void end_board() {
    if (ending_) return;
    // Set before end_dialog(), so a handler that runs during that call already sees the board as
    // ending.
    ending_ = true;
    if (auto d = dialog()) d->end_dialog();
  }

  // --- Slots.
  double order_id(double slot) { return strategy_->get_id_order_by_index(slot); }
  // The strategy maps a slot to a cell number, and the cell is then found by its tag, such as
  // contract_cell_4. Without a dialog, a slot or a matching widget the result is null, which
  // callers have to test.
  WidgetRef cell_of(std::optional<double> slot) {
    auto d = dialog();
    if (!d || !slot) return nullptr;
    const double n = strategy_->get_cell_idx(*slot);
    return d->find_child("contract_cell_" + num(n), true, false);
  }
  // A pending order still counts as available here. Callers that need an order ready to send test
  // the pending state themselves, as continue_send_order does.
  bool is_order_available(double slot) {
    const double id = order_id(slot);
    return id >= 0 && strategy_->is_order_exists(id) && !strategy_->is_order_cancelled(id) &&
           !strategy_->is_order_started(id);
  }
  // Gives the level of the first item the player cannot reach yet, not the highest: at level 5,
  // items that need 4, 8 and 12 give 8. 0 means that no level stands in the way. An item without
  // object info ends the search with 0 as well; is_order_not_available_by_object_info reports that
  // case.
  double get_order_need_level(double slot) {
    const double player = level();
    for (const OrderItem& item : strategy_->get_order(slot)) {
      auto info = layer().host().board().get_object_info_by_type_id(item.type_id);
      if (!info) return 0;
      const double required = info->get_number("required_level").value_or(0);
      if (required > player) return required;
    }
    return 0;
  }
  bool is_order_available_by_level(double slot) { return get_order_need_level(slot) <= 0; }
  // True when an item of the order has a type the host does not know. Missing, cancelled and
  // pending orders answer false before their items are looked at.
  bool is_order_not_available_by_object_info(double slot) {
    const double id = order_id(slot);
    if (id < 0 || !strategy_->is_order_exists(id) || strategy_->is_order_cancelled(id) ||
        strategy_->is_order_pending(id).first) {
      return false;
    }
    for (const OrderItem& item : strategy_->get_order(slot)) {
      if (!layer().host().board().get_object_info_by_type_id(item.type_id)) return true;
    }
    return false;
  }
  // The host counts orders from 1, so slot 0 asks for the level that allows one order. Without a
  // board service each slot counts as unlocked.
  bool slot_unlocked(double slot) {
    host::BoardOrders* b = board();
    return !b || b->get_need_level_by_orders_count(slot + 1) <= level();
  }
  // Zero or less time left means over, and so does a missing board service.
  bool cooldown_over(double id) {
    host::BoardOrders* b = board();
    return !b || b->get_orders_cancel_process_end(id) <= 0;
  }

  // --- Opening.
  void on_init_dialog();
  void on_post_init_dialog();
  // Switches off the appear animation for the coming fill of the materials table, so an update
  // does not replay it. create_material_cell switches it on again at the last cell.
  void update_dialog() {
    appear_animation_disabled_ = true;
    refresh_dialog();
  }
  void set_first_order_selection();
  void select_start_slot();
  bool set_selected(double slot, bool force);
  void select_order(double slot);
  void refresh_dialog();
  // The inner call runs first: it decorates the cells, and its result tells the panel whether
  // there is an order on the board.
  void update_form() { update_order_terms(update_order_desc()); }
  // What a cell was built from: the order state its widgets show.
  struct CellBuild {
    // Weak, so the cache does not keep a destroyed cell alive. update_order_cell compares it with
    // the present cell, since same_as leaves it out.
    std::weak_ptr<host::Widget> cell;
    double id = -1;
    bool exists = false;
    double need_level = 0;
    bool locked = false;
    bool cancelled = false;
    bool cooldown_over = false;
    bool pending = false;
    OrderRewards rewards;
    // The outcome of the build and not part of the state, so same_as ignores it. It is kept to
    // answer update_order_cell when the rebuild is skipped.
    bool usable = false;
    // A field that changes what the build draws has to be compared here; otherwise a change in it
    // alone would leave the old cell standing. The same goes for CellLook below.
    bool same_as(const CellBuild& o) const {
      return id == o.id && exists == o.exists && need_level == o.need_level && locked == o.locked &&
             cancelled == o.cancelled && cooldown_over == o.cooldown_over && pending == o.pending &&
             rewards.coins == o.rewards.coins && rewards.exp == o.rewards.exp &&
             rewards.crystal_count == o.rewards.crystal_count &&
             rewards.crystal_type == o.rewards.crystal_type;
    }
  };
  CellBuild cell_build_of(double slot, const WidgetRef& cell);
  // Drops both caches, so the next refresh builds and decorates the cell anew. Needed when an
  // animation or a direct write changes the widgets. A slot outside the range is ignored, as it
  // would index past the arrays.
  void forget_cell_build(double slot) {
    if (slot < 0 || slot >= kSlots) return;
    built_[static_cast<std::size_t>(slot)].reset();
    looks_[static_cast<std::size_t>(slot)].reset();
  }
  // Rebuilds the slot's cell unless it was built from the same state.
  bool update_order_cell(double slot);
  bool build_order_cell(double slot, const CellBuild& b, const WidgetRef& cell);
  // What a cell's decoration was made from.
  struct CellLook {
    std::weak_ptr<host::Widget> cell;
    bool tablet = false;
    bool exists = false;
    bool cancelled = false;
    bool cooled_down = false;
    bool pending = false;
    bool open = false;
    bool level_ok = false;
    bool story = false;
    bool selected = false;
    bool complete = false;
    bool lacks_info = false;
    bool quest = false;
    bool same_as(const CellLook& o) const {
      return tablet == o.tablet && exists == o.exists && cancelled == o.cancelled &&
             cooled_down == o.cooled_down && pending == o.pending && open == o.open &&
             level_ok == o.level_ok && story == o.story && selected == o.selected &&
             complete == o.complete && lacks_info == o.lacks_info && quest == o.quest;
    }
  };
  // Decorates every cell whose look changed; true when any slot holds an order.
  bool update_order_desc();
  void decorate_cell(const WidgetRef& cell, const CellLook& look, const std::string& t);
  void update_values_order_cell(double slot, const OrderRewards& r);
  // For show_new_order, which has no CellBuild at hand. When the strategy gives no rewards, the
  // default OrderRewards are shown.
  void update_values_order_cell(double slot) {
    update_values_order_cell(slot, strategy_->get_order_rewards(slot).value_or(OrderRewards{}));
  }
  void close_dialog();
  void on_close_button_action();

  // --- Animations.
  void animate(const WidgetRef& widget, const ui::AnimationTable& table,
               std::optional<ui::AnchorCoord> anchor = std::nullopt) {
    // Callers pass a temporary table that lives until the call ends, so its address is good for
    // this call alone. Without animators or a widget nothing happens.
    if (animators_ && widget) {
      animators_->animate_widget(widget, std::nullopt, !layer().host().device().is_tablet(), &table,
                                 anchor);
    }
  }
  void stop_animate(const WidgetRef& widget) {
    if (animators_) animators_->stop_animate(widget);
  }
  void show_item_select_animation(const WidgetRef& cell) {
    if (!cell) return;
    // The wobble addresses the cell by its own tag because the cell itself turns and not one of
    // its parts.
    animate(cell, select_wobble(cell->tag().value_or("")), ui::AnchorCoord{0.5, 1.0});
  }
  void cancel_animations(const WidgetRef& cell) {
    if (!cell) return;
    for (std::string_view part : kAnimatedParts) {
      if (auto w = cell->find_child(part, true, false)) stop_animate(w);
    }
  }
  // The select wobble runs on the cell and the cancel and new-order animations on its parts, so
  // both have to be stopped.
  void stop_all_animation() {
    for (int slot = 0; slot < kSlots; ++slot) {
      if (auto cell = cell_of(slot)) {
        stop_animate(cell);
        cancel_animations(cell);
      }
    }
  }

  // --- The panel.
  SlotFlags flags(bool on_board);
  void fill_order_items(double slot);
  void update_order_terms(bool on_board);
  void apply_send_rule(const SlotFlags& f);
  void update_send_button();
  void fill_material(const WidgetRef& cell, const OrderItem& item);
  void play_appear_animation(const WidgetRef& cell, int index);
  void on_timer_call(script::Args args) {
    // The first argument is the host's tick. A call without a number is logged and dropped, since
    // the checks in on_timer compare tick values.
    const std::optional<double> tick = script::arg(args, 0).as_number();
    if (!tick) {
      layer().print(std::string(kLog) + "on_timer without a tick");
      return;
    }
    on_timer(*tick);
  }
  script::Value on_timer_call_value(script::Args args) {
    on_timer_call(args);
    return script::Value();
  }
  void on_timer(double tick);

  // --- Sending, cancelling, the speed-up.
  void on_send_order(double slot, bool last_crop_test);
  bool is_last_crops(double slot);
  void last_crop_message_box(double slot);
  void not_enough_resources_message_box(double slot);
  void buy_not_enough_resources(const std::string& ids, double id, const script::TableRef& prices);
  void continue_send_order(double id);
  void on_cancel_order(double slot);
  void on_cancel_order_complete();
  void cancel_order_process();
  // `force` writes the texts even when they show the same values already.
  void update_cancel_progress(double id, bool force);
  void on_donate_btn_action();
  void on_accelerate_cancel_order_complete();
  void show_new_order(std::optional<double> slot);
  // May return null. Callers hide the board before they call this, so on null they have to show it
  // again.
  std::shared_ptr<host::Dialog> open(std::string_view module, std::string_view tag) {
    auto& fw = layer().host().framework();
    auto sub = layer().host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                                  script::module_file_name(module));
    if (sub) sub->set("tag", script::Value(tag));
    return sub;
  }
  template <class Fn>
  script::Function action(Fn fn) {
    // Handlers receive the board as a parameter instead of capturing `this`, so a widget or
    // command that holds one does not own the board.
    return weak_action<OrdersBoard>(std::move(fn));
  }

  std::shared_ptr<OrdersStrategy> strategy_;
  std::shared_ptr<ui::GenericAnimators> animators_;
  std::shared_ptr<MaterialsDelegate> delegate_;
  // The widgets the timer reads at every call, looked up once.
  std::weak_ptr<host::Widget> gray_;
  std::weak_ptr<host::Widget> timer_label_;

  double current_order_index_ = -1;
  // The id seen when the slot was selected. It may differ from order_id(current_order_index_) once
  // the slot has a new order; set_selected uses that difference to notice the change.
  double current_order_id_ = -1;
  std::optional<OrderList> current_order_;
  // The slot whose cancel was asked for and not answered yet; a second cancel of the same slot is
  // refused meanwhile.
  std::optional<double> hide_order_index_;
  // The slot whose speed-up is awaiting the host's answer. While it is set, on_donate_btn_action
  // does nothing.
  std::optional<double> new_order_index_;
  // True while no cooldown of the selected order is being followed. cancel_order_process clears it
  // when it first sees time left.
  bool init_timer_ = true;
  // Set together with the start of a followed cooldown, so that its end causes one full refresh
  // and not one per tick.
  bool stop_cancel_timer_ = false;
  bool appear_animation_disabled_ = false;
  double last_tick_ = -1;
  // The pending set: a slot enters when seen pending; its flag goes false
  // once its cell has been rebuilt after it stopped being pending.
  std::array<std::optional<bool>, kSlots> pending_{};
  // Per slot, what its cell was last built from; reset when anything but a
  // build changes the cell.
  std::array<std::optional<CellBuild>, kSlots> built_{};
  // Per slot, what its cell's decoration was last made from; reset when the
  // cell is built again.
  std::array<std::optional<CellLook>, kSlots> looks_{};
  bool ending_ = false;
  // The cooldown seconds and speed-up price shown last, and the carrier's
  // countdown second shown last.
  std::optional<std::pair<double, double>> shown_cooldown_;
  std::optional<double> shown_countdown_;
};

int MaterialsDelegate::get_cell_count() {
  // The table may still ask after the board has gone; it then gets no cells.
  auto board = board_.lock();
  return board ? board->materials_count() : 0;
}

std::shared_ptr<host::Widget> MaterialsDelegate::create_cell(int index, const host::Rect& rect) {
  auto board = board_.lock();
  auto table = table_.lock();
  return board && table ? board->create_material_cell(table, index, rect) : nullptr;
}

// --- Opening

void OrdersBoard::on_init_dialog() {
  // The order of the steps matters. The content is loaded before any widget is looked up, and the
  // grey button, the timer label and the table's delegate are in place before a slot is selected,
  // because the selection refills the table and may write the countdown.
  auto d = dialog();
  // When the strategy's tutorial check fails, nothing is loaded and no event is fired.
  if (!d || !strategy_ || !strategy_->check_tutorial()) return;
  auto& host = layer().host();
  auto& fw = host.framework();
  fw.fire_quest_event("orders_board:board_order_show_event", 1);
  ui().load_content("ui_orders", d);
  d->set("caption", script::Value(text("*MoraOrderBoard", "Orders board")));
  if (host.native().room_id() == kRanchRoom) {
    const script::Value args[] = {script::Value(host.native().room_id())};
    // In this one room, opening the board also schedules an update command with the room's id. If
    // the command class is missing, the throw ends the opening here, before a slot is selected.
    auto command = host.cclasses().new_command("tolv_ranch_board_update_command", args);
    if (!command)
      throw script::ScriptError("not found command class tolv_ranch_board_update_command");
    fw.cmd_processor().schedule(command, 0);
  }
  gray_ = d->find_child("make_buttone_gray", true, false);
  timer_label_ = d->find_child("send_button_timer_label", true, false);
  if (auto table = d->find_child("materials_tbl", true, false)) table->set_delegate(delegate_);
  select_start_slot();
  // Has to follow select_start_slot(), which reads was_dlg_opened_before(). Marked earlier, the
  // first opening would already count as a repeated one.
  if (host::BoardOrders* b = board()) b->indicate_that_dlg_was_opened_before();
  if (auto speedup = d->find_child("speedup_button", true, false)) {
    auto button = ui::speedup_button(layer());
    if (button) {
      button->set_button_widget(speedup);
      button->set_background_image(
          std::string(speedup->get("image_name").as_string().value_or("")));
    }
  }
  refresh_dialog();
}

// Opened from a quick access icon or by a quest character, the board returns to the remembered
// slot. Opened from its own object it does so from the second time on, and looks for a suitable
// order the first time. An unknown source is logged and treated like a first opening. A start
// index that is no number becomes -1, which selects nothing.
void OrdersBoard::select_start_slot() {
  const std::optional<double> source = number_of(param("call_source"));
  auto remembered = [&] {
    const std::optional<double> start = number_of(param("start_select_idx"));
    if (!start) layer().print(std::string(kLog) + "start_select_idx is no number");
    const double slot = start.value_or(-1);
    set_selected(slot, true);
    strategy_->set_start_select_idx(slot);
  };
  using enum call_source;
  if (source == static_cast<double>(quest_quick_access_icon) ||
      source == static_cast<double>(quick_access_icon) ||
      source == static_cast<double>(quest_npc)) {
    remembered();
  } else if (source == static_cast<double>(board_orders_object)) {
    host::BoardOrders* b = board();
    if (b && b->was_dlg_opened_before()) {
      remembered();
    } else {
      set_first_order_selection();
    }
  } else {
    layer().print(std::string(kLog) + "error - wrong call source");
    set_first_order_selection();
  }
}

// One pass looks for two candidates: the first order that can be sent now and, as a fallback, the
// first one within the player's level in an unlocked slot. If slot 0 lacks goods and slot 2 is
// complete, 2 is chosen; if none is complete, 0 is. With neither, -1 clears the selection.
void OrdersBoard::set_first_order_selection() {
  double first_ready = -1;
  double first_passing = -1;
  for (int slot = 0; slot < kSlots && first_ready < 0; ++slot) {
    const double id = order_id(slot);
    if (id < 0 || !strategy_->is_order_exists(id)) continue;
    if (!is_order_available_by_level(slot) || !slot_unlocked(slot)) continue;
    if (first_passing < 0) first_passing = slot;
    if (!strategy_->is_order_pending(id).first && !strategy_->is_order_cancelled(id) &&
        !strategy_->is_order_started(id) && strategy_->is_order_completed(slot)) {
      first_ready = slot;
    }
  }
  const double chosen = first_ready >= 0 ? first_ready : first_passing;
  set_selected(chosen, false);
  strategy_->set_start_select_idx(chosen);
}

// Returns true when an order was newly selected and the panel needs to follow. `force` repeats the
// selection even if slot and order are the same.
bool OrdersBoard::set_selected(double slot, bool force) {
  // Written as a negated range so that NaN, for which each comparison is false, is refused too. A
  // fraction such as 1.5 is no slot either.
  if (!(slot >= 0 && slot < kSlots) || slot != std::floor(slot)) {
    current_order_index_ = -1;
    current_order_.reset();
    return false;
  }
  const double id = order_id(slot);
  // The id is compared as well as the slot, so a new order in the slot already selected counts as
  // a new selection.
  if (!force && slot == current_order_index_ && id == current_order_id_) return false;
  current_order_index_ = slot;
  current_order_ = strategy_->get_order(slot);
  current_order_id_ = id;
  // An empty slot stays the current one but returns false, so select_order neither redraws the
  // form nor remembers the slot.
  if (id < 0) return false;
  env().set("start_select_idx", script::Value("-1"));
  if (!strategy_->is_order_cancelled(id) && !strategy_->is_order_started(id)) {
    fill_order_items(slot);
  }
  update_send_button();
  return true;
}

void OrdersBoard::select_order(double slot) {
  strategy_->fire_select_order();
  if (set_selected(slot, false)) {
    update_form();
    strategy_->set_start_select_idx(slot);
    // The wobble is left out for cancelled and started orders, unless a started one has an item
    // without object info.
    if (is_order_available(slot) || is_order_not_available_by_object_info(slot)) {
      show_item_select_animation(cell_of(slot));
    }
  }
  // Tapping a pending order that belongs to a quest leads to its character: the board ends first,
  // and the click is then passed to that character's type. Without the story quests the id is -1
  // and the tap just selects.
  services::StoryQuests* story = layer().game().npc_order_quests.get();
  const double quest = story ? story->get_quest_id_by_slot_index(slot) : -1;
  if (story && quest > 0 && strategy_->is_order_pending(order_id(slot)).first) {
    end_board();
    story->on_npc_click(story->get_npc_type_by_quest_id(quest));
  }
}

void OrdersBoard::on_post_init_dialog() {
  auto d = dialog();
  if (!d) return;
  if (auto cover = d->find_child("theme_frame_cover_background", true, false)) {
    cover->set("visible", script::Value(false));
  }
  if (auto title = d->find_child("title", true, false)) {
    // Read before set_parent and written back after it, so the title keeps its rectangle values
    // under the new parent.
    const std::optional<host::Rect> r = title->rect();
    title->set_parent(d);
    if (r) title->set_rect(*r);
  }
}

void OrdersBoard::refresh_dialog() {
  int usable = 0;
  // Each slot has to be visited even if the count were not needed, because update_order_cell does
  // the rebuilding. The form comes last, since it decorates the cells built here.
  for (int slot = 0; slot < kSlots; ++slot) {
    if (update_order_cell(slot)) ++usable;
  }
  // The slot number is compared with the count of usable cells.
  if (current_order_index_ > usable) current_order_index_ = -1;
  update_form();
}

// Reads the state in the order in which build_order_cell branches on it, and returns as soon as
// the look is settled. Fields not reached keep their defaults, so a change the cell does not show
// causes no rebuild: a cancelled order past its cooldown, for example, is compared without its
// level or rewards.
OrdersBoard::CellBuild OrdersBoard::cell_build_of(double slot, const WidgetRef& cell) {
  CellBuild b;
  b.cell = cell;
  b.id = order_id(slot);
  b.exists = b.id >= 0 && strategy_->is_order_exists(b.id);
  if (!b.exists) {
    host::BoardOrders* board_orders = board();
    const double need = board_orders ? board_orders->get_need_level_by_orders_count(slot + 1) : 0;
    // An empty cell shows the level only while the slot is locked.
    b.locked = need > level();
    if (b.locked) b.need_level = need;
    return b;
  }
  b.cancelled = strategy_->is_order_cancelled(b.id);
  if (b.cancelled && cooldown_over(b.id)) {
    b.cooldown_over = true;
    return b;
  }
  b.need_level = get_order_need_level(slot);
  if (b.need_level > 0) return b;
  b.pending = strategy_->is_order_pending(b.id).first;
  // Only these orders have figures on the sheet, so the rewards of others are not asked for.
  if (!b.cancelled && !b.pending)
    b.rewards = strategy_->get_order_rewards(slot).value_or(OrderRewards{});
  return b;
}

// Returns whether the cell is usable, from the cache when nothing changed. False also when the
// slot has no cell.
bool OrdersBoard::update_order_cell(double slot) {
  auto cell = cell_of(slot);
  if (!cell) return false;
  CellBuild now = cell_build_of(slot, cell);
  std::optional<CellBuild>& built = built_[static_cast<std::size_t>(slot)];
  // A cell built from the same order state is left as it stands: its
  // widgets, action and running animations are what a rebuild would give.
  if (built && built->cell.lock() == cell && built->same_as(now)) return built->usable;
  now.usable = build_order_cell(slot, now, cell);
  // A rebuilt cell has fresh children without any decoration. Forgetting the look makes the next
  // update_order_desc decorate it even if the look itself is unchanged.
  looks_[static_cast<std::size_t>(slot)].reset();
  built = std::move(now);
  return built->usable;
}

// Clears the cell, fills it from the resource and adjusts it to the state in b. An empty slot
// counts as usable, whether locked or not; an order above the player's level or past its cooldown
// does not. The tap action is set on the last path, for an order that can be selected.
bool OrdersBoard::build_order_cell(double slot, const CellBuild& b, const WidgetRef& cell) {
  const bool no_order = !b.exists;
  if (b.id >= 0 && !b.exists) cell->set("visible", script::Value(false));
  cell->remove_all_children();
  layer().host().framework().json_ui_manager().build_from_resource("ui_order_btn", cell);
  if (no_order) {
    if (b.locked) {
      ui().show("block_by_level", true, cell);
      ui().set_caption("block_by_level_lbl", num(b.need_level), cell);
    } else {
      ui().show("bg", false, cell);
    }
    return true;
  }
  if (b.cancelled) {
    if (b.cooldown_over) return false;
    // No return here: a cancelled order still cooling down loses its sheet but stays selectable,
    // and selecting it gives access to the speed-up.
    ui().show("order_sheet", false, cell);
  }
  if (b.need_level > 0) {
    ui().show("block_by_level", true, cell);
    ui().set_caption("block_by_level_lbl", num(b.need_level), cell);
    return false;
  }
  cancel_animations(cell);
  if (!b.cancelled && !b.pending) update_values_order_cell(slot, b.rewards);
  // Captures the slot and not the id, so a tap acts on the order that is in the slot at that
  // moment.
  cell->set("action",
            script::Value(action([slot](OrdersBoard& self) { self.select_order(slot); })));
  return true;
}

// Collects the look of each cell and compares it with the one shown last, and so redraws just the
// cells that differ. This is also where slots enter and leave the pending set that on_timer
// watches.
bool OrdersBoard::update_order_desc() {
  const bool tablet = layer().host().device().is_tablet();
  const std::string t = tablet ? "_ipad" : "";
  services::StoryQuests* story = layer().game().npc_order_quests.get();
  bool any = false;
  for (int slot = 0; slot < kSlots; ++slot) {
    auto cell = cell_of(slot);
    if (!cell) continue;
    const double id = order_id(slot);
    CellLook look;
    look.tablet = tablet;
    look.exists = id >= 0 && strategy_->is_order_exists(id);
    look.cancelled = look.exists && strategy_->is_order_cancelled(id);
    look.pending = look.exists && strategy_->is_order_pending(id).first;
    look.open = look.exists && !look.cancelled && !strategy_->is_order_started(id);
    look.level_ok = is_order_available_by_level(slot);
    look.story = strategy_->is_quest_order(slot);
    look.selected = slot == current_order_index_;
    look.cooled_down = look.exists && look.cancelled && cooldown_over(id);
    const auto i = static_cast<std::size_t>(slot);
    // A cancelled order past its cooldown counts as no order here: it gets the plain sheet and
    // does not make the result true.
    if (!look.cooled_down && look.exists) {
      look.complete = strategy_->is_order_completed(slot);
      look.lacks_info = is_order_not_available_by_object_info(slot);
      if (look.pending) {
        if (!pending_[i]) pending_[i] = true;
        const double quest = story ? story->get_quest_id_by_slot_index(slot) : -1;
        look.quest = quest > 0;
      } else if (pending_[i]) {
        // A cell built while its order was pending has no reward figures, so it is built again
        // now. This must precede the look comparison below, because a rebuild resets the look and
        // so brings on the decoration.
        update_order_cell(slot);
        pending_[i] = false;
      }
      any = true;
    }
    // A cell neither rebuilt nor changed since it was last decorated shows
    // this decoration already.
    std::optional<CellLook>& shown = looks_[i];
    if (shown && shown->cell.lock() == cell && shown->same_as(look)) continue;
    look.cell = cell;
    shown = look;
    decorate_cell(cell, look, t);
  }
  return any;
}

void OrdersBoard::decorate_cell(const WidgetRef& cell, const CellLook& look, const std::string& t) {
  // Image names are put together from parts: a selected story order on a tablet uses
  // ui_order_sheet_quest_selected_ipad. A sheet past its cooldown takes no _selected part.
  const std::string q = look.story ? "_quest" : "";
  const std::string s = look.selected ? "_selected" : "";
  if (look.cooled_down) {
    ui().set_image_name("bg", "ui_order_sheet" + q + t, cell);
  } else if (look.exists) {
    if (look.pending) {
      if (look.story) ui().set_image_name("timer_icon", "ui_order_icon_clock" + q + t, cell);
      // For a pending order tied to a quest the clock's visibility is left as the build made it.
      if (!look.quest) ui().show("timer_icon", true, cell);
    } else if (look.story) {
      ui().set_image_name("bg", "ui_order_sheet" + q + s + t, cell);
    }
    if (look.story) ui().set_image_name("order_scrap_icon", "ui_order_scrap" + s + t, cell);
    // Reward figures need an order within the level that is neither pending, cancelled nor
    // started. The check mark needs all the goods as well, while the scrap icon belongs to
    // cancelled and started orders.
    const bool figures = look.level_ok && look.open && !look.pending;
    for (std::string_view part : kRewardParts) ui().show(part, figures, cell);
    ui().show("check_btn", look.level_ok && !look.pending && look.open && look.complete, cell);
    ui().show("order_scrap_icon", !look.pending && !look.open && !look.lacks_info, cell);
    if (look.story) {
      auto colour = script::Table::make();
      for (double c : kStoryFigureColour) colour->push(script::Value(c));
      ui().set_prop("star_count", "color", script::Value(colour), cell);
      ui().set_prop("coin_count", "color", script::Value(colour), cell);
    }
  }
  // A decoration pass without a rebuild moves the selection marks too.
  if (look.cancelled) {
    ui().show("selection_cancelled", look.selected, cell);
    // Comes after the general rule above and overrides it for cancelled orders: the selected one
    // shows its selection mark instead of the scrap icon.
    ui().show("order_scrap_icon", !look.selected, cell);
  } else {
    ui().show("selection", look.selected && look.level_ok, cell);
  }
}

// The rewards area is emptied and filled from one of two layouts; the one with a crystal needs
// both a count above 0 and a crystal type. The captions come after that, because their labels
// belong to the new layout.
void OrdersBoard::update_values_order_cell(double slot, const OrderRewards& r) {
  auto cell = cell_of(slot);
  auto place = cell ? cell->find_child("rewards_place_widget", true, false) : nullptr;
  if (!place) return;
  place->remove_all_children();
  auto& factory = layer().host().framework().json_ui_manager();
  factory.build_from_resource(r.crystal_count > 0 && !r.crystal_type.empty()
                                  ? "ui_order_sheet_rewards_yes_crystall"
                                  : "ui_order_sheet_rewards_no_crystall",
                              place);
  auto& services = layer().host().board();
  ui().set_caption("coin_count", services.format_thousands_separator(r.coins), cell);
  ui().set_caption("star_count", services.format_thousands_separator(r.exp), cell);
  ui().set_caption("crystall_count", services.format_thousands_separator(r.crystal_count), cell);
}

void OrdersBoard::close_dialog() {
  // The animations are stopped before the dialog's destruction is requested, while its cells can
  // still be found by tag.
  stop_all_animation();
  if (auto d = dialog()) d->delay_destroy_dialog();
}

void OrdersBoard::on_close_button_action() {
  // The strategy can hold the board open; then nothing closes and no quest event is fired.
  if (!strategy_->can_close()) return;
  close_dialog();
  layer().host().framework().dialogs().hide_popup();
  layer().host().framework().fire_quest_event("orders_board:board_order_close", 1);
}

// --- The panel

SlotFlags OrdersBoard::flags(bool on_board) {
  // Gathers what the panel needs to know about the selected slot. It also runs with nothing
  // selected, when the slot is -1 and `selected` stays false.
  SlotFlags f;
  const double slot = current_order_index_;
  const double id = order_id(slot);
  f.selected = slot > -1;
  f.cancelled = strategy_->is_order_cancelled(id);
  f.started = strategy_->is_order_started(id);
  auto [pending, reason] = strategy_->is_order_pending(id);
  f.pending = pending;
  f.pending_reason = std::move(reason);
  f.level_ok = is_order_available_by_level(slot);
  f.lacks_info = is_order_not_available_by_object_info(slot);
  f.story = f.selected && strategy_->is_quest_order(slot);
  // Unlike is_order_available, this leaves out pending orders and does not ask whether the order
  // exists.
  f.available = !f.cancelled && !f.started && !f.pending;
  host::BoardOrders* b = board();
  f.send_over = !b || b->get_orders_send_process_end() <= 0;
  const auto& carrier = layer().game().field.dodo_orders;
  f.carrier_home = carrier && carrier->is_wagon_on_station();
  f.on_board = on_board;
  f.materials = f.selected && f.available && f.level_ok && on_board;
  return f;
}

// Ties the send and cancel buttons to the given slot and refills the materials table. The actions
// keep the slot by value, so this has to run again whenever another slot is selected, or the
// buttons would act on the former one.
void OrdersBoard::fill_order_items(double slot) {
  auto d = dialog();
  if (!d) return;
  if (auto send = d->find_child("send_btn", true, false)) {
    // The true asks for the warning about the last crops; the answer Yes in that warning comes
    // back with false.
    send->set("action",
              script::Value(action([slot](OrdersBoard& self) { self.on_send_order(slot, true); })));
    std::weak_ptr<host::Widget> weak_send = send;
    // Runs when the inactive button is tapped and explains the wait. The tooltip stands at the
    // button's centre, or at 0, 0 when the button or its rectangle is missing.
    send->set("unactive_action", script::Value(action([weak_send](OrdersBoard& self) {
                auto button = weak_send.lock();
                const std::optional<host::Rect> r =
                    button ? host::rect_of(button->get("screen_rect")) : std::nullopt;
                self.layer().host().framework().show_tooltip(
                    self.text("*MoraOrderBoardWaitDodo",
                              "Wait for the dodo to return to send more orders!"),
                    r ? r->center() : host::Point{0, 0}, host::TooltipArgs{0, true});
              })));
  }
  if (auto cancel = d->find_child("cancel_btn", true, false)) {
    cancel->set("action",
                script::Value(action([slot](OrdersBoard& self) { self.on_cancel_order(slot); })));
  }
  auto table = d->find_child("materials_tbl", true, false);
  if (!table) {
    layer().print(std::string(kLog) + "not found materials table");
    return;
  }
  table->update_content();
  // The popup with a material's details is opened by pressing a cell; it also has to go when the
  // table takes over or ends the touch.
  table->set("set_cancel_popup_callback", script::Value(ui::hide_popup_action(layer())));
  table->set("set_touch_up_callback", script::Value(ui::hide_popup_action(layer())));
  table->scroll_to_top();
}

void OrdersBoard::apply_send_rule(const SlotFlags& f) {
  auto d = dialog();
  if (!d) return;
  // A story order does not depend on the carrier. Any other needs the last send to be over and the
  // carrier at its station, so with the carrier away a story order can be sent while an ordinary
  // one waits.
  const bool active = f.available && f.level_ok && (f.story || (f.send_over && f.carrier_home));
  ui().activate("send_btn", active, d);
  ui().set_prop("make_buttone_gray", "enabled", script::Value(active), d);
  // The two labels share the button: its name while it is active, the countdown while it is not.
  ui().show("send_button_label", active, d);
  ui().show("send_button_timer_label", !active, d);
}

// Refreshes the send button alone, without the rest of the panel. The true passed to flags()
// affects just the materials flag, which is not used here.
void OrdersBoard::update_send_button() {
  const SlotFlags f = flags(true);
  apply_send_rule(f);
  const bool active = f.available && f.level_ok && (f.story || (f.send_over && f.carrier_home));
  const auto& carrier = layer().game().field.dodo_orders;
  if (!active && carrier && carrier->has_remaining_delivery_time()) {
    // Remembered so that on_timer does not write the same second again.
    shown_countdown_ = std::floor(carrier->get_remaining_delivery_time());
    if (auto label = timer_label_.lock()) {
      label->set("caption", script::Value(layer().host().framework().formats().format_time_as_flash(
                                carrier->get_remaining_delivery_time(), true, false)));
    }
  }
}

// Brings the whole panel in line with the selected slot: the buttons and their actions, the
// caption and image, the materials and the explanatory text. It does not touch the cells;
// update_form decorates them first.
void OrdersBoard::update_order_terms(bool on_board) {
  auto d = dialog();
  if (!d) return;
  fill_order_items(current_order_index_);
  const SlotFlags f = flags(on_board);
  const double id = order_id(current_order_index_);
  ui().show("cancel_btn",
            f.level_ok && f.selected && !f.cancelled && on_board && !f.pending && !f.story, d);
  ui().show("send_btn", f.selected && !f.cancelled && on_board && !f.pending && f.level_ok, d);
  const bool timer_texts = f.selected && on_board && !f.pending && f.level_ok;
  for (std::string_view tag : {"no_order_timer_text", "no_order_timer_text_shadow",
                               "no_order_timer_val", "no_order_timer_val_shadow"}) {
    ui().show(tag, timer_texts, d);
  }
  const bool cancel_on = f.available || f.lacks_info;
  ui().enable("cancel_btn", cancel_on, d);
  ui().activate("cancel_btn", cancel_on, d);
  apply_send_rule(f);
  host::BoardOrders* b = board();
  ui().set_caption("order_caption", b ? b->get_order_name(id) : std::string(), d);
  strategy_->update_order_image(d, id, current_order_id_);
  ui().show("materials_tbl", f.materials, d);
  // The speed-up is offered while the cooldown still runs, not for the whole time the order counts
  // as cancelled.
  ui().show("speedup_button", f.cancelled && b && b->get_orders_cancel_process_end(id) > 0, d);
  // Exactly one of the text background and the middle table is visible, as their conditions are
  // opposites.
  ui().show("recommend_bg", !f.materials || !on_board, d);
  ui().show("middle_tbl", on_board && f.materials, d);
  if (auto speedup = d->find_child("speedup_button", true, false)) {
    speedup->set("action",
                 script::Value(action([](OrdersBoard& self) { self.on_donate_btn_action(); })));
  }
  if (f.selected) {
    // The first matching state gives the text, so an order both pending and above the level is
    // called pending. An order that is none of these keeps the old text, which its materials view
    // replaces.
    if (f.cancelled) {
      ui().set_caption("recommend", text("*MoraOrdersInCancel", "Order is canceled"), d);
      // Forced, because the texts may have been hidden or changed since these same values were
      // last written.
      update_cancel_progress(id, true);
    } else if (f.pending) {
      ui().set_caption("recommend",
                       f.pending_reason.empty() ? text("*MoraOrdersPending", "Order is pending")
                                                : f.pending_reason,
                       d);
    } else if (f.started) {
      ui().set_caption("recommend", text("*MoraOrdersWaitInSend", "Order ia waiting for send"), d);
    } else if (!f.level_ok) {
      ui().set_caption("recommend", text("*MoraOrdersUnderLevel", "Order under level"), d);
    }
    // Without force this does nothing unless the slot has received a new order, whose items and id
    // are then taken over.
    if (!f.started && !f.cancelled && on_board) set_selected(current_order_index_, false);
  } else if (on_board) {
    ui().set_caption("recommend", text("*MoraOrdersSelectOrder", "Select an order"), d);
  } else if (level() < 3) {
    ui().set_caption("recommend", text("*MoraOrdersOn3Level", "Need 3 ltvtl"), d);
  } else {
    ui().set_caption("recommend", text("*MoraOrdersNoOrders", "No orders"), d);
  }
}

// Makes one row for the delegate from current_order_. An index outside that list is logged and
// gives nullptr, which can happen if the order changes between counting and creating.
WidgetRef OrdersBoard::create_material_cell(const WidgetRef& table, int index,
                                            const host::Rect& rect) {
  if (!current_order_ || index < 0 || static_cast<std::size_t>(index) >= current_order_->size()) {
    layer().print(std::string(kLog) + "no material for cell " + std::to_string(index));
    return nullptr;
  }
  const OrderItem item = (*current_order_)[static_cast<std::size_t>(index)];
  auto cell =
      layer().host().framework().json_ui_manager().create_widget(table, "vexa_touch_widget", rect);
  if (!cell) return nullptr;
  fill_material(cell, item);
  if (!appear_animation_disabled_) play_appear_animation(cell, index);
  // The popup action keeps a weak cell and a copy of the type id, not the item, so it stays valid
  // when current_order_ is replaced.
  std::weak_ptr<host::Widget> weak_cell = cell;
  const double type_id = item.type_id;
  cell->set("press_action", script::Value(action([weak_cell, type_id](OrdersBoard& self) {
              if (auto c = weak_cell.lock()) {
                self.ui().show_popup(
                    c, self.layer().host().board().get_object_info_by_type_id(type_id));
              }
            })));
  cell->set("release_action", script::Value(ui::hide_popup_action(layer())));
  // The last row ends the suppression set by update_dialog, so the next table fill animates again.
  if (static_cast<std::size_t>(index) + 1 >= current_order_->size()) {
    appear_animation_disabled_ = false;
  }
  return cell;
}

// With 3 in the barn and 5 needed, the counter reads <red>3</red><base_color>/5</base_color> and
// the check mark is hidden; an equal count is enough and turns it green. An unknown type is logged
// and gets an empty image, but its counter is still written.
void OrdersBoard::fill_material(const WidgetRef& cell, const OrderItem& item) {
  layer().host().framework().json_ui_manager().build_from_resource("ui_orders_material", cell);
  auto info = layer().host().board().get_object_info_by_type_id(item.type_id);
  std::string image;
  if (info) {
    image = info->get_string("shop_image_path").value_or("");
  } else {
    layer().print(std::string(kLog) + "not found object info for type " + num(item.type_id));
  }
  if (auto icon = cell->find_child("material_icon", true, false)) {
    icon->set("texture_name", script::Value(image));
    icon->set_ready_progress_as_indicator();
  }
  const double have = strategy_->get_items_count_in_barn(item.type_id);
  const bool enough = have >= item.count;
  const std::string_view open = enough ? "<green>" : "<red>";
  const std::string_view close = enough ? "</green>" : "</red>";
  ui().set_caption("counter_label",
                   std::string(open) + num(have) + std::string(close) + "<base_color>/" +
                       num(item.count) + "</base_color>",
                   cell);
  ui().show("check_material", enough, cell);
}

// The cell starts transparent and waits 0.1 s per index, so row 2 begins at 0.2 s and the rows
// appear one after another. It then grows to 1.2 in 0.2 s and settles at 1 in 0.05 s while it
// fades in. The centred anchor makes it grow evenly to all sides.
void OrdersBoard::play_appear_animation(const WidgetRef& cell, int index) {
  ui::set_anchor(cell, 0.5, 0.5);
  if (auto transform = cell->transform()) transform->set("alpha", script::Value(0.0));
  ui::Animators a(layer(), kLog);
  auto grow = a.sequence();
  ui::Animators::add(grow, a.tween(ui::Tween::scale, 0, 1.2, 0.2));
  ui::Animators::add(grow, a.tween(ui::Tween::scale, 1.2, 1, 0.05));
  auto together = a.group();
  ui::Animators::add(together, grow);
  ui::Animators::add(together, a.tween(ui::Tween::alpha, 0, 1, 0.1));
  auto all = a.sequence();
  ui::Animators::add(all, a.pause(0.1 * index));
  ui::Animators::add(all, together);
  ui::add_animator(layer(), cell, all);
}

// The cooldown and the countdown are looked at on every tick; the search for orders no longer
// pending and the send-button check are limited by kCheckUpdateTime.
void OrdersBoard::on_timer(double tick) {
  if (ending_ || !dialog()) return;
  auto& services = layer().host().board();
  if (services.exp() >= services.next_level_exp()) end_board();
  cancel_order_process();
  // last_tick_ starts at -1, so with ticks counted from 0 the first check falls at tick 500, where
  // 500 - (-1) = 501 exceeds the limit.
  if (tick - last_tick_ > kCheckUpdateTime) {
    for (int slot = 0; slot < kSlots; ++slot) {
      const double id = order_id(slot);
      if (id < 0 || !strategy_->is_order_exists(id) || strategy_->is_order_cancelled(id) ||
          strategy_->is_order_pending(id).first) {
        continue;
      }
      // The flag is still true although the order is no longer pending, so its cell is due for a
      // rebuild. One update_form covers all slots, which is why the loop stops.
      if (pending_[static_cast<std::size_t>(slot)].value_or(false)) {
        update_form();
        break;
      }
    }
    const auto& carrier = layer().game().field.dodo_orders;
    host::BoardOrders* b = board();
    if (carrier && carrier->is_wagon_on_station() &&
        (!b || b->get_orders_send_process_end() <= 0)) {
      update_send_button();
    }
    last_tick_ = tick;
  }
  auto gray = gray_.lock();
  const auto& carrier = layer().game().field.dodo_orders;
  // The countdown matters only while the grey button is known to be disabled; an enabled one, or
  // one without the property, ends the tick here.
  if (!gray || gray->get("enabled").as_bool() != false || !carrier ||
      !carrier->has_remaining_delivery_time()) {
    return;
  }
  const double left = carrier->get_remaining_delivery_time();
  if (left > 0) {
    const double second = std::floor(left);
    // With 7.9 and then 7.2 seconds left the floor is 7 both times, so the label is written once
    // per second and not on every tick.
    if (shown_countdown_ == second) return;
    shown_countdown_ = second;
    if (auto label = timer_label_.lock()) {
      label->set("caption", script::Value(layer().host().framework().formats().format_time_as_flash(
                                left, true, false)));
    }
  } else {
    // The time has run out, so the send rule is applied again, which may turn the countdown back
    // into an active button.
    update_send_button();
  }
}

// --- Sending

void OrdersBoard::on_send_order(double slot, bool last_crop_test) {
  // First step of a send. It ends in a warning, a purchase offer or the send itself, and the first
  // two can lead back to the send through their callbacks. The order is looked up here because the
  // slot may have lost it since the button was set up.
  strategy_->collect_bonuses();
  const double id = order_id(slot);
  if (id < 0 || !strategy_->is_order_exists(id)) return;
  if (last_crop_test && is_last_crops(slot)) {
    last_crop_message_box(slot);
  } else if (!strategy_->is_order_completed(slot)) {
    not_enough_resources_message_box(slot);
  } else {
    continue_send_order(id);
  }
}

// True when sending would use up a crop: needing 4 with 4 in the barn and none growing is such a
// case, while one more growing is not. One item of this kind is enough.
bool OrdersBoard::is_last_crops(double slot) {
  auto& host = layer().host();
  for (const OrderItem& item : strategy_->get_order(slot)) {
    if (host.framework().npc_framework().is_crop(item.type_id) &&
        strategy_->get_items_count_in_barn(item.type_id) == item.count &&
        host.field_native().get_count_seed_growing(item.type_id) == 0) {
      return true;
    }
  }
  return false;
}

// Asks before the last of a crop is given away. The board is hidden while the question stands, and
// each answer shows it again.
void OrdersBoard::last_crop_message_box(double slot) {
  show_board(false);
  auto question = open("ui_yes_no_dlg", "ui_yes_no_dlg");
  if (!question) {
    show_board(true);
    return;
  }
  script::Env& env = question->scripting_object();
  env.set("dlg_title", script::Value(text("*TolvCraftAttention", "ATTENTION!")));
  env.set("btn1_text", script::Value(text("*TolvYes", "Yes")));
  env.set("btn2_text", script::Value(text("*TolvNo", "No")));
  env.set("btn1_ok_type", script::Value(true));
  env.set("btn2_ok_type", script::Value(false));
  env.set("with_close", script::Value(true));
  env.set("on_blur", script::Value(false));
  // Yes goes on with the send; the board shows again whenever it stays open.
  env.set("btn1_callback", script::Value(action([slot](OrdersBoard& self) {
            // The board may have closed while the question was open; then the answer has no
            // effect.
            if (!self.dialog()) return;
            self.show_board(true);
            // With false the crop test is skipped, as it would open the same question again. The
            // goods are still checked for completeness.
            self.on_send_order(slot, false);
          })));
  const script::Value back(action([](OrdersBoard& self) { self.show_board(true); }));
  env.set("btn2_callback", back);
  env.set("close_button_callback", back);
  auto images = script::Table::make();
  auto pairs = script::Table::make();
  auto& host = layer().host();
  for (const OrderItem& item : strategy_->get_order(slot)) {
    if (!host.framework().npc_framework().is_crop(item.type_id)) continue;
    // Lists a crop when barn and field together hold just what the order takes, for example 3 in
    // the barn and 1 growing for an order of 4.
    if (item.count != strategy_->get_items_count_in_barn(item.type_id) +
                          host.field_native().get_count_seed_growing(item.type_id)) {
      continue;
    }
    auto info = host.board().get_object_info_by_type_id(item.type_id);
    const std::string image = info ? info->get_string("shop_image_path").value_or("") : "";
    images->push(script::Value(image));
    auto pair = script::Table::make();
    pair->push(script::Value(image));
    pair->push(script::Value(info ? info->get_string("type_name").value_or("") : ""));
    pairs->push(script::Value(pair));
  }
  env.set("items_list_image", script::Value(images));
  env.set("list_images_and_name", script::Value(pairs));
  env.set("dlg_text",
          script::Value(images->length() <= 1
                            ? text("*TolvCraftLastResources",
                                   "Are you going to use the latter plant. Continue?")
                            : text("*TolvCraftSeveralLastResources",
                                   "Are you going to use the latter plants. Continue?")));
  question->do_modal();
}

// Works in two passes. The first turns each lack into whole units while the board is still
// visible, so a refusal can simply return; the second fills the offer from those units.
void OrdersBoard::not_enough_resources_message_box(double slot) {
  auto& host = layer().host();
  const OrderList list = strategy_->get_order(slot);
  // The purchase names each type once per missing unit: a lack that is no
  // whole number of units up to the limit is refused and the board stays.
  std::vector<int> units(list.size(), 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const double lack = list[i].count - strategy_->get_items_count_in_barn(list[i].type_id);
    if (!(lack > 0)) continue;
    const std::optional<int> n = core::missing_units(host.log(), kLog, lack, list[i].type_id);
    if (!n) return;
    units[i] = *n;
  }
  show_board(false);
  auto offer = open("ui_not_enough_resources", "buy_for_gold");
  if (!offer) {
    show_board(true);
    return;
  }
  script::Env& env = offer->scripting_object();
  env.set("close_button_callback",
          script::Value(action([](OrdersBoard& self) { self.show_board(true); })));
  auto rows = script::Table::make();
  auto counts = script::Table::make();
  auto prices = script::Table::make();
  std::string ids;
  double total = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const OrderItem& item = list[i];
    // Zero units means the barn has enough of this item, so it is not offered.
    if (units[i] == 0) continue;
    const double lack = units[i];
    auto info = host.board().get_object_info_by_type_id(item.type_id);
    auto row = script::Table::make();
    if (info) {
      const std::string type_name = info->get_string("type_name").value_or("");
      // Price per unit times units: 3 missing at 2 gold each add 6 to the total.
      const double price = info->get_number("price_in_gold").value_or(0) * lack;
      total += price;
      row->push(script::Value(info->get_string("shop_image_path").value_or("")));
      row->push(script::Value(type_name));
      core::append_unit_ids(ids, item.type_id, units[i]);
      prices->set(type_name, script::Value(price));
    }
    // Rows and counts are pushed together, also for a type without info, so entry n of one belongs
    // to entry n of the other.
    rows->push(script::Value(row));
    counts->push(script::Value(num(lack)));
  }
  env.set("list_images_and_name", script::Value(rows));
  env.set("items_list_text", script::Value(counts));
  env.set("btn1_big_text", script::Value(num(total)));
  env.set("btn1_with_bucks", script::Value(true));
  // Gold equal to the total is enough. With less, the button does not buy but ends the board and
  // opens the dialog about missing gold.
  if (total > host.native().npc_orders().get_gold()) {
    env.set("btn1_callback", script::Value(action([total](OrdersBoard& self) {
              self.end_board();
              self.layer().host().framework().dialogs().show_not_enought_gold_dialog(total);
            })));
  } else {
    env.set("btn1_callback", script::Value(action([ids, slot, prices](OrdersBoard& self) {
              // The id is looked up when the button is tapped and not when the offer was made.
              self.buy_not_enough_resources(ids, self.order_id(slot), prices);
            })));
  }
  offer->do_modal();
}

// Buys the missing goods with a host command and sends the order from its completion callback, so
// the send waits for the purchase. `ids` holds the type ids as text, built up unit by unit by the
// caller.
void OrdersBoard::buy_not_enough_resources(const std::string& ids, double id,
                                           const script::TableRef& prices) {
  auto& host = layer().host();
  const script::Value args[] = {script::Value(ids), script::Value(host.native().room_id())};
  auto command = host.cclasses().new_command("tolv_create_items_command", args);
  if (!command) throw script::ScriptError("not found command class tolv_create_items_command");
  command->append_complete_callback(action([id, prices](OrdersBoard& self) {
    // Goods bought after the board has gone stay in the barn.
    if (!self.dialog() || self.ending_) return;
    self.layer().host().native().npc_orders().statistics().send_statisticts_buy_for_gold(
        prices, "order_board", "");
    self.continue_send_order(id);
  }));
  // A failed purchase shows the board again and tells the player.
  std::weak_ptr<OrdersBoard> weak = std::static_pointer_cast<OrdersBoard>(shared_from_this());
  core::Layer& l = layer();
  // Captures the layer and a weak board, because turning the board model's updates on again must
  // happen even if the board has gone. Only the visible part, showing the board and the message,
  // depends on it.
  command->append_error_callback(script::Function([weak, &l](script::Args) {
    if (host::BoardOrders* b = l.host().board().board_orders())
      b->set_need_update_board_model(true);
    auto self = weak.lock();
    if (!self || !self->dialog() || self->ending_) return script::Value();
    self->show_board(true);
    l.ui_utils()->show_message_box(l.host().framework().strings().load(
        "*MoraPersonOrderPurchaseFailed", "The purchase failed. Please try again."));
    return script::Value();
  }));
  // Switched off before the command is scheduled, so the error callback's true is the later write
  // whenever that callback runs.
  if (host::BoardOrders* b = board()) b->set_need_update_board_model(false);
  host.framework().cmd_processor().schedule(command, 0);
}

// Unless the dont_close_after_sending parameter is set, the board ends before the event goes out
// and the strategy sends. With it set, the board shows again and selects the next order that can
// be sent; if there is none, the selection stays.
void OrdersBoard::continue_send_order(double id) {
  const bool stay = param_flag("dont_close_after_sending");
  if (!stay) end_board();
  layer().host().framework().notify_center().fire_event("orders_board_event", "order_sent_event", 0,
                                                        script::Value(id));
  strategy_->continue_send_order(current_order_index_, id);
  if (!stay || !dialog()) return;
  show_board(true);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (strategy_->get_order(slot).empty()) continue;
    const double other = order_id(slot);
    // The pending test is needed beside is_order_available, which lets pending orders through.
    if (is_order_available_by_level(slot) && !strategy_->is_order_pending(other).first &&
        is_order_available(slot) && strategy_->is_order_completed(slot)) {
      select_order(slot);
      return;
    }
  }
}

// --- Cancelling

void OrdersBoard::on_cancel_order(double slot) {
  // Checks run from the general to the particular: first whether cancelling is allowed at all,
  // then whether the order exists and is not cancelled yet, and last whether a cancel of this slot
  // is already under way.
  auto d = dialog();
  if (!d) return;
  const bool can_close = strategy_->can_close();
  // An order above the player's level may be cancelled without asking the strategy; one within the
  // level needs its consent. While the strategy holds the board open, nothing can be cancelled.
  const bool allowed =
      can_close && (!is_order_available_by_level(slot) || strategy_->might_be_canceled(slot));
  if (!allowed) {
    auto button = d->find_child("cancel_btn", true, false);
    const std::optional<host::Rect> r =
        button ? host::rect_of(button->get("screen_rect")) : std::nullopt;
    layer().host().framework().show_tooltip(
        can_close ? text("*MoraOrdersCancelUnavailable", "Oops! This order can not be removed!")
                  : text("*MoraActionNotAvailableInTutorial", "Not available in tutorial"),
        r ? r->center() : host::Point{0, 0}, host::TooltipArgs{0, true});
    return;
  }
  const double id = order_id(slot);
  const std::string prefix = text("*MoraOrdersCancelErrorBegin", "Cancel order ") + num(id) + " ";
  if (id < 0) {
    ui().show_message_box(prefix + text("*MoraOrdersCancelErrorInvalidId", "order id wrong"));
    return;
  }
  if (!strategy_->is_order_exists(id)) {
    ui().show_message_box(prefix + text("*MoraOrdersCancelErrorNotExists", "there is no order"));
    return;
  }
  if (strategy_->is_order_cancelled(id)) {
    ui().show_message_box(prefix + text("*MoraOrdersCancelErrorIsCancelled", "already canceled"));
    return;
  }
  if (hide_order_index_ == slot) {
    ui().show_message_box("This order is cancelled now");
    return;
  }
  // Set before the host is called, so the completion callback finds the slot even if it runs
  // within that call.
  hide_order_index_ = slot;
  if (host::BoardOrders* b = board()) {
    b->cancel_order_by_order_id(id,
                                action([](OrdersBoard& self) { self.on_cancel_order_complete(); }));
  }
  strategy_->cancel_order(slot);
}

// Copies the slot and clears the member before anything else, so another cancel can start. With
// the cell gone a plain refresh replaces the animation.
void OrdersBoard::on_cancel_order_complete() {
  if (!dialog() || ending_) return;
  const std::optional<double> slot_of_cancel = hide_order_index_;
  auto cell = cell_of(slot_of_cancel);
  hide_order_index_.reset();
  if (!cell) {
    refresh_dialog();
    return;
  }
  update_order_terms(true);
  // The animation hides the sheet and changes the icons, so the cell no longer matches its cached
  // build and has to be rebuilt at the next refresh.
  forget_cell_build(*slot_of_cancel);
  animate(cell, cancel_animation());
}

// Follows the cooldown of the selected order, called on every tick. The first tick with time left
// flips both timer flags and redraws the form once; later ones just update the texts. When the
// time is up and the order still counts as cancelled, the flags go back, the selection is dropped
// and the cells are refreshed once.
void OrdersBoard::cancel_order_process() {
  const double id = order_id(current_order_index_);
  if (id == -1) return;
  host::BoardOrders* b = board();
  if (!b) return;
  const double left = b->get_orders_cancel_process_end(id);
  if (left <= 0) {
    if (!strategy_->is_order_cancelled(id)) return;
    if (stop_cancel_timer_) {
      stop_cancel_timer_ = false;
      current_order_index_ = -1;
      refresh_dialog();
    }
    if (!init_timer_) {
      init_timer_ = true;
      update_form();
    }
    return;
  }
  if (init_timer_) {
    init_timer_ = false;
    stop_cancel_timer_ = true;
    update_form();
  }
  update_cancel_progress(id, false);
}

// Writes the remaining time and the speed-up price. The time is rounded up, so 12.3 seconds show
// as 13 and 0 does not appear while time is left.
void OrdersBoard::update_cancel_progress(double id, bool force) {
  auto d = dialog();
  host::BoardOrders* b = board();
  if (id == -1 || !d || !b) return;
  const double left = std::ceil(b->get_orders_cancel_process_end(id));
  const double price_count = b->get_accelerate_costs(id);
  // The texts change once a second; unchanged ones are not written again.
  if (!force && shown_cooldown_ == std::pair{left, price_count}) return;
  shown_cooldown_ = std::pair{left, price_count};
  const std::string countdown =
      layer().host().framework().formats().format_time_as_flash(left, true, false);
  for (std::string_view tag : {"no_order_timer_val", "no_order_timer_val_shadow"}) {
    ui().show(tag, true, d);
    ui().set_caption(tag, countdown, d);
  }
  ui().show("no_order_timer_text", true, d);
  ui().show("no_order_timer_text_shadow", true, d);
  std::string price = "{count} {mb_icon}";
  // The 7 is the length of "{count}"; the {mb_icon} part is left in the caption as it is.
  price.replace(price.find("{count}"), 7, num(price_count));
  ui().set_caption("price", price, d);
}

void OrdersBoard::on_donate_btn_action() {
  // A second tap before the host's answer would pay twice.
  if (new_order_index_) return;
  host::BoardOrders* b = board();
  if (!b) return;
  const double id = order_id(current_order_index_);
  const double cost = b->get_accelerate_costs(id);
  // Gold equal to the cost is enough; with less, the dialog about missing gold opens and nothing
  // is marked as under way.
  if (cost <= layer().host().native().npc_orders().get_gold()) {
    // Set before the call to the host, so an answer given at once finds the slot and clears it
    // again.
    new_order_index_ = current_order_index_;
    b->accelerate_cancel_order(
        id, action([](OrdersBoard& self) { self.on_accelerate_cancel_order_complete(); }));
  } else {
    layer().host().framework().dialogs().show_not_enought_gold_dialog(cost);
  }
}

void OrdersBoard::on_accelerate_cancel_order_complete() {
  const std::optional<double> slot = new_order_index_;
  // Cleared first, which allows the next speed-up even if the board has ended and show_new_order
  // returns early.
  new_order_index_.reset();
  show_new_order(slot);
}

// Puts the new order's figures into the existing cell and lets the sheet come in, instead of
// rebuilding the cell. Without a cell it falls back to a full refresh.
void OrdersBoard::show_new_order(std::optional<double> slot) {
  if (!dialog() || ending_) return;
  auto cell = cell_of(slot);
  if (!cell) {
    refresh_dialog();
    return;
  }
  // The figures written below and the animation change the cell outside a build, so the cached
  // state must not count as current.
  forget_cell_build(*slot);
  update_values_order_cell(*slot);
  // Forced, because the slot is usually the selected one already and its items have to be read
  // again.
  if (set_selected(*slot, true)) update_order_terms(true);
  const double id = order_id(*slot);
  const bool shown = !(strategy_->is_order_exists(id) && strategy_->is_order_pending(id).first);
  // The slot is converted with a range check and without rounding because it indexes pending_. A
  // new order that is pending enters the set here, so on_timer notices when it becomes ready.
  if (const std::optional<std::int64_t> i =
          core::to_integer(*slot, {0, kSlots - 1}, core::Fraction::kRefuse);
      i && !shown)
    pending_[static_cast<std::size_t>(*i)] = true;
  std::weak_ptr<host::Widget> weak_cell = cell;
  // The event runs 1.2 s later, when the cell may be gone; show_item_select_animation ignores a
  // null cell.
  animate(cell, new_order_animation(shown, action([weak_cell](OrdersBoard& self) {
                                      self.show_item_select_animation(weak_cell.lock());
                                    })));
}

}  // namespace

// The way in from outside: the board class is local to the unnamed namespace, so the rest of the
// program reaches it through the module table under this name.
void register_orders_board(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<OrdersBoard>(table, layer, "ui_orders");
}

}  // namespace moravale::quests
