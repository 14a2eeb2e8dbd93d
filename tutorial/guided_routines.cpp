/*
 * Runs the guided lessons as coroutines that open or narrow the fader's hole, grant tags and
 * actions, place hints, and then suspend until the game has moved on. Restoration and construction
 * follow the field: they look for a site or finished object in a given state and skip a first step
 * that the field is already past. Buying is driven from two sides, because the routine loops over
 * shop visits while a delegate installed in the shop reports what the player does there through a
 * shared record. Scope guards in the three long routines undo hints and flags on a normal return
 * and on a dropped thread alike. The blocking preset only sets state and returns, with no cleanup
 * of its own.
 */
#include "tutorial/guided_routines.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/field_native.h"
#include "host/script/scope_exit.h"
#include "host/tutorial_guide.h"
#include "tutorial/kit.h"
#include "tutorial/processor.h"
#include "tutorial/stage_services.h"

namespace moravale::tutorial {
namespace {

using script::TableRef;
using script::Value;
namespace state = host::kel_object_state;

constexpr std::string_view kShopTag = "ui_shop";
constexpr std::string_view kMainTag = "ui_main";
constexpr std::string_view kShopButton = "button_shop";
// Must stay in step with kShopButton: the purchase routine focuses the button by that name and
// then waits for this event, so a mismatch would leave it waiting after the tap.
constexpr std::string_view kShopClickEvent = "button_shop:click";
constexpr double kArrowAngle = -45;
// The pause between the button's click and the next look for the shop. If the shop is still not
// visible by then, the routine asks for the click again.
constexpr double kShopLookSeconds = 0.1;
constexpr double kAfterPlacementSeconds = 0.5;
constexpr double kAfterBuildSeconds = 1.0;

// A refusal is stored as an explicit false; the key is not removed.
void allow(const TableRef& table, std::string_view key, bool value) {
  table->set(key, Value(value));
}

// The system dialog as the routines show it: the tutorial's own, with the
// grey background and no tap hint.
std::shared_ptr<services::SystemDialog> show_bubble(Processor& ctx, std::string_view text,
                                                    std::optional<std::string_view> portrait) {
  return ctx.show_system_dialog(text, portrait, true, false);
}

// Clears the caller's pointer as well, so a second call does nothing. The routines rely on this:
// they destroy a bubble in mid-course and their scope guard calls this again at the end.
void destroy_bubble(std::shared_ptr<services::SystemDialog>& bubble) {
  if (bubble) bubble->destroy();
  bubble.reset();
}

bool field_has(StageServices& services, std::string_view type_name,
               std::optional<double> in_state = std::nullopt) {
  return !services.get_objects(type_name, in_state).empty();
}

// Waits, tick by tick, until the field holds an object of the type (in the
// state). The field is looked through again only once its revision moved: an
// unchanged field gives the same answer, and a waiting tick asks nothing else.
script::Task<> wait_field_has(core::Layer& layer, StageServices& services,
                              std::string_view type_name,
                              std::optional<double> in_state = std::nullopt) {
  // The coroutine keeps `type_name` as a view and the layer and services as references, so
  // whatever they refer to must outlive the wait. The routines here satisfy this by awaiting it
  // directly with strings from their own config.
  host::FieldNative& field = layer.host().field_native();
  // Empty at first, and an empty optional differs from every revision, so the first pass does
  // look. If the object is already there, the wait returns without suspending.
  std::optional<std::uint64_t> looked_at;
  for (;;) {
    const std::uint64_t revision = field.objects_revision();
    if (revision != looked_at) {
      if (field_has(services, type_name, in_state)) co_return;
      looked_at = revision;
    }
    co_await script::next_tick();
  }
}

// Shows the arrow over the object; an object without a screen rect is
// logged and not pointed at.
bool point_at(core::Layer& layer, Kit& kit, const TableRef& object) {
  const Value value(object);
  // The result tells the caller whether an arrow was really shown, and so whether there is one to
  // take down later.
  if (!layer.host().tutorial_kit().get_screen_rect(value, true)) {
    layer.print("[mora_tutorial_utils] no screen rect for " + object->get("id").to_text());
    return false;
  }
  kit.point_to_object(value).show();
  return true;
}

// Null when there is no desktop, no child with the tag, or a child of another type. The purchase
// routine looks the shop up again after a wait, since it may have appeared or gone meanwhile.
std::shared_ptr<host::ShopDialog> find_shop(core::Layer& layer) {
  std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
  return std::dynamic_pointer_cast<host::ShopDialog>(desktop ? desktop->find_child(kShopTag, true)
                                                             : nullptr);
}

// The hole over the first object of the container type (the field opens
// under it); over the whole screen without a container.
void open_field(core::Layer& layer, Processor& ctx, const std::optional<std::string>& container) {
  ui::Fader& fader = ctx.fader();
  if (!container) {
    fader.set_hole_all();
    return;
  }
  const std::vector<TableRef> objects = ctx.services().get_objects(*container);
  // With a container named but absent from the field, the hole stays where it was; the same holds
  // when the first object has no screen rect. Only a missing container name opens the whole
  // screen.
  if (objects.empty()) return;
  if (const std::optional<host::Rect> r =
          layer.host().tutorial_kit().get_screen_rect(Value(objects.front()), std::nullopt))
    fader.set_hole(*r);
}

// One purchase routine's state, shared with its shop delegates and grab
// threads, which hold it weakly: once the routine has ended (returned or
// dropped with its thread) they change nothing.
struct Purchase {
  // Kept in the shared record, not in the routine, because the delegate also removes it when the
  // shop reports its opening animation.
  std::shared_ptr<services::SystemDialog> bubble;
  // The visit the current delegate belongs to.
  int visit = 0;
  // Weak, so that waiting on a visit does not keep alive a shop the host has let go.
  std::weak_ptr<host::ShopDialog> shop;
  // Set by the shop's `on_buy_item` and `on_closed`: the visit's wait ends.
  bool shop_forgotten = false;
  // A grab or purchase is under way: the field has been opened to the player.
  bool grab = false;
  // The pending grab's token (`delegate_grab`); cleared by a purchase or a
  // deactivation, so its thread does nothing when its wait ends.
  std::shared_ptr<bool> grab_token;
  // Holding the handle here ties the delayed grab to the record's lifetime. A new activation
  // replaces it.
  script::ThreadHandle grab_thread;

  // The shop of the visit while it is known: not forgotten, not destroyed.
  std::shared_ptr<host::ShopDialog> live_shop() const {
    // Checked first because a shop may still exist and be attached after a purchase, yet the visit
    // must count as over.
    if (shop_forgotten) return nullptr;
    std::shared_ptr<host::ShopDialog> s = shop.lock();
    return s && s->is_attached() ? s : nullptr;
  }
};

// The container name and the token are taken by value because this thread may still be waiting
// when the delegate that started it has been replaced.
script::Task<> grab_after_delay(core::Layer& layer, Processor& ctx, CursorRef cursor, double delay,
                                std::optional<std::string> container, std::weak_ptr<Purchase> weak,
                                std::shared_ptr<bool> token) {
  ctx.utils().stop_and_hide_cursor(cursor);
  co_await script::wait_seconds(delay);
  // Locked only after the wait: a strong pointer held across it would keep the record alive after
  // the routine had ended. The token is read late for the same reason. With a delay of 0.7 s, a
  // deactivation at 0.3 s sets it to false, and at 0.7 s the thread returns without opening the
  // field.
  const std::shared_ptr<Purchase> purchase = weak.lock();
  if (!purchase || !*token) co_return;
  open_field(layer, ctx, container);
  purchase->grab = true;
}

// Made anew for each shop visit and stamped with its number. It copies the config values it needs,
// while the layer and processor are plain references that must outlive it.
class PurchaseDelegate final : public host::ShopDelegate {
 public:
  PurchaseDelegate(core::Layer& layer, Processor& ctx, const BuyConfig& config, CursorRef cursor,
                   std::weak_ptr<Purchase> purchase, int visit)
      : layer_(layer),
        ctx_(ctx),
        category_(config.shop_category),
        object_type_(config.object_type),
        container_(config.container_object),
        delay_(config.move_to_field_delay),
        tap_and_put_(config.tap_and_put_animation),
        cursor_(std::move(cursor)),
        purchase_(std::move(purchase)),
        visit_(visit) {}

  // This filter and the next do not consult live(), so they give the same answers even after the
  // visit has passed.
  bool is_category_allowed(int category) override { return category == category_; }
  bool is_allow_buy_item(host::ShopItem& item) override {
    return item.get_shop_object_type() == object_type_;
  }
  void on_category_updated() override {}

  void on_item_activated(host::ShopItem& item) override {
    const std::shared_ptr<Purchase> p = live();
    if (!p) return;
    layer_.print("activate item " + item.get_shop_object_type());
    // A fresh token for each activation. Setting a shared one back to true would revive a grab
    // that had been cancelled while its thread was still waiting.
    p->grab_token = std::make_shared<bool>(true);
    p->grab_thread = layer_.host().scripting_server().start_thread(
        grab_after_delay(layer_, ctx_, cursor_, delay_, container_, p, p->grab_token));
  }

  // Takes the lesson back to the shop item: the hole returns to it and the hint restarts. This
  // happens only if a grab is pending or the field has already been opened.
  void on_item_deactivated(host::ShopItem& /*item*/) override {
    const std::shared_ptr<Purchase> p = live();
    if (!p || !grab_under_way(*p)) return;
    // While the buy tool is active, the field has to stay open for the placement, so the hole is
    // not pulled back to the shop.
    if (layer_.host().tutorial_guide().is_buy_tool_active()) return;
    ui::Fader& fader = ctx_.fader();
    fader.set_hole_widget({std::string(kShopTag), "shop_item_" + object_type_});
    if (cursor_) cursor_->stop();
    // Read after the hole has moved, so the hint starts from the shop item and not from the field.
    // Without a hole the point falls back to (0, 0).
    const host::Point point = fader.get_hole_center().value_or(host::Point{0, 0});
    if (tap_and_put_) tap_and_put_(cursor_, point, std::nullopt);
    // The waiting thread has its own copy of the pointer, so the flag must be set to false before
    // ours is dropped; the reset alone would not stop it.
    if (p->grab_token) *p->grab_token = false;
    p->grab_token.reset();
    p->grab = false;
  }

  // Does at once what the delayed grab would have done later, and cancels that grab. Setting
  // `shop_forgotten` makes live_shop() return null, which ends the routine's wait on its next
  // tick, and `grab` then sends it on to the placement.
  void on_buy_item(host::ShopItem& item) override {
    const std::shared_ptr<Purchase> p = live();
    if (!p) return;
    layer_.print("buy item " + item.get_shop_object_type());
    p->grab = true;
    if (p->grab_token) *p->grab_token = false;
    p->grab_token.reset();
    p->shop_forgotten = true;
    open_field(layer_, ctx_, container_);
    ctx_.fader().grab_field();
  }

  // Leaves `grab` as it is, since the routine reads it after the visit to decide between placement
  // and another round.
  void on_closed() override {
    if (const std::shared_ptr<Purchase> p = live()) p->shop_forgotten = true;
  }

  void open_animation(host::ShopItem& /*item*/) override {
    if (const std::shared_ptr<Purchase> p = live()) destroy_bubble(p->bubble);
  }

 private:
  // The routine's state while this delegate's visit is the current one.
  std::shared_ptr<Purchase> live() const {
    // Locking fails once the routine has ended, and the number rejects late calls: after the
    // routine raises `visit` to 2, the delegate made for visit 1 gets null here and does nothing.
    std::shared_ptr<Purchase> p = purchase_.lock();
    return p && p->visit == visit_ ? p : nullptr;
  }
  // True for an opened field and for a grab still waiting out its delay. A missing token and one
  // set to false both mean that nothing is pending.
  static bool grab_under_way(const Purchase& p) {
    return p.grab || (p.grab_token && *p.grab_token);
  }

  core::Layer& layer_;
  Processor& ctx_;
  int category_;
  std::string object_type_;
  std::optional<std::string> container_;
  double delay_;
  // A copy from the config that may be empty, so it is tested before the call.
  std::function<void(const CursorRef&, const host::Point&, std::optional<bool>)> tap_and_put_;
  CursorRef cursor_;
  std::weak_ptr<Purchase> purchase_;
  int visit_;
};

// Points the arrow at the shop button: it slides from 40 % of the button's
// width and half its height by its own size, at -45 degrees.
void point_at_shop_button(Kit& kit, const std::shared_ptr<host::Widget>& main) {
  Arrow& arrow = kit.get_arrow();
  const std::shared_ptr<host::Widget> button = main ? main->find_child(kShopButton, true) : nullptr;
  // Without the button or its rect the arrow starts from (0, 0). For a button at (100, 200) sized
  // 50 by 40 the start is (120, 220); an arrow of 30 by 30 then slides to (150, 250).
  const host::Rect r = button && button->rect() ? *button->rect() : host::Rect{0, 0, 0, 0};
  const host::Point p1{r.x + 0.4 * r.w, r.y + 0.5 * r.h};
  const std::shared_ptr<host::Widget> widget = arrow.widget();
  const host::Rect size = widget && widget->rect() ? *widget->rect() : host::Rect{};
  kit.play_custom_arrow_animation(p1, {p1.x + size.w, p1.y + size.h}, kArrowAngle);
}

}  // namespace

// --- Restoration.

script::Task<> do_restore_building(core::Layer& layer, Processor& ctx, RestoreConfig config) {
  ui::Fader& fader = ctx.fader();
  Kit& kit = ctx.utils();
  StageServices& services = ctx.services();
  // Both locals must be declared before the guard that refers to them: destruction runs in reverse
  // order, so they are still alive when the guard runs.
  std::shared_ptr<services::SystemDialog> bubble;
  bool pointed = false;
  // Also when the thread is dropped: no bubble or pointing arrow stays.
  const script::ScopeExit leave([&bubble, &pointed, &kit] {
    destroy_bubble(bubble);
    if (pointed) kit.stop_and_hide_arrow(kit.get_arrow_nocreate());
  });

  ctx.events().set(ui::kFaderClick);
  fader.activate(false);
  ctx.get_npc(config.npc_config);
  fader.set_click_action(std::string(ui::kFaderClick));
  fader.grab_field();

  // A reference into `config`, which is taken by value and so lives in the coroutine frame across
  // every suspension.
  const std::string& site = config.buildsite;
  allow(ctx.allowed_tags(), site, true);
  // Builds the tag from the site's name: for "silo_buildsite" it is "progress_bar#silo_buildsite".
  // The speed-up button of the same site is refused on the next line.
  allow(ctx.allowed_tags(), "progress_bar#" + site, true);
  allow(ctx.allowed_tags(), "accelerate_button#" + site, false);

  const TableRef info =
      layer.host().framework().object_factory().get_object_info_by_type_name(site);
  // A type without info counts as not auto-completing, so the player is led through the completion
  // step.
  const bool auto_complete = info && info->get("auto_complete_build").truthy();

  // If the site has already been put, the whole step is skipped; otherwise the routine would wait
  // for a put event that had already happened.
  if (field_has(services, site, state::state_wait_for_put)) {
    bubble = show_bubble(ctx, config.text_first, kGuidePortrait);
    allow(ctx.allowed_actions(), "action_put", true);
    allow(ctx.allowed_actions(), "action_show_craft_menu", true);
    if (const std::vector<TableRef> sites = services.get_objects(site, 0); !sites.empty())
      pointed = point_at(layer, kit, sites.front()) || pointed;
    co_await ctx.wait_single_event(site + ":put");
    destroy_bubble(bubble);
    kit.stop_and_hide_arrow(kit.get_arrow_nocreate());
    if (!auto_complete) {
      co_await wait_field_has(layer, services, site, state::state_wait_for_complete_build);
    }
    co_await script::next_tick();
  }

  if (!auto_complete) {
    // Needed for the entry where the put step was skipped. After that step the site is normally in
    // this state already, and the wait returns at once.
    co_await wait_field_has(layer, services, site, state::state_wait_for_complete_build);
    bubble = show_bubble(ctx, config.text_second.value_or(""), std::nullopt);
    allow(ctx.allowed_actions(), "action_complete_building", true);
    // point_at stands on the left of the `||` so that it always runs. With the operands swapped,
    // an arrow shown in the put step would short-circuit it and the site would get no arrow now.
    if (const std::vector<TableRef> sites =
            services.get_objects(site, state::state_wait_for_complete_build);
        !sites.empty())
      pointed = point_at(layer, kit, sites.front()) || pointed;
    co_await wait_field_has(layer, services, config.object_type);
    kit.stop_and_hide_arrow(kit.get_arrow_nocreate());
    allow(ctx.allowed_actions(), "action_complete_building", false);
    destroy_bubble(bubble);
  } else {
    // No bubble and no "action_complete_building" permission here: the building finishes without
    // the player's confirmation, so only the finished object is awaited.
    co_await wait_field_has(layer, services, config.object_type);
  }

  if (pointed) kit.arrow().destroy();
  // The arrow is gone, so the guard must not try to stop it again during the waits that remain.
  pointed = false;
  allow(ctx.allowed_actions(), "action_put", false);
  co_await script::wait_seconds(kAfterBuildSeconds);
  fader.set_hole_all();
  co_await services.wait_release_capture();
}

// --- Purchase.

script::Task<> do_buy_objects(core::Layer& layer, Processor& ctx, BuyConfig config) {
  ui::Fader& fader = ctx.fader();
  Kit& kit = ctx.utils();
  StageServices& services = ctx.services();
  host::TutorialGuideHost& guide = layer.host().tutorial_guide();

  ctx.set_hold_widget(true);
  // The routine and its scope guard own the record; the delegate and the grab thread get weak
  // pointers, so it goes when the coroutine frame does.
  auto purchase = std::make_shared<Purchase>();
  // Also when the thread is dropped: no shop keeps a delegate of this
  // routine, the hold flag is cleared, the grab thread ends with the state.
  const script::ScopeExit leave([&layer, &ctx, purchase] {
    destroy_bubble(purchase->bubble);
    if (std::shared_ptr<host::ShopDialog> shop = find_shop(layer))
      shop->set_delegate(std::shared_ptr<host::ShopDelegate>());
    ctx.set_hold_widget(false);
  });
  const CursorRef cursor = kit.get_cursor();
  guide.setup_last_open_category(config.shop_category);
  // Tested after the guard is in place, so this early return also clears the hold flag. Calling an
  // empty std::function would throw.
  if (!config.is_not_complete_func) {
    layer.print("tutorial [utils.do_buy_objects] no is_not_complete_func ");
    co_return;
  }

  const std::shared_ptr<host::Widget> desktop = layer.host().framework().windows().desktop();
  // One pass is one shop visit plus, after a grab, one placement. A visit closed without a grab
  // comes back here, and the player is led to the shop again while the predicate stays true.
  while (config.is_not_complete_func()) {
    std::shared_ptr<host::ShopDialog> shop = find_shop(layer);
    const std::shared_ptr<host::Widget> main =
        desktop ? desktop->find_child(kMainTag, true) : nullptr;
    if (main) main->set("shop_button_blinking", Value(true));
    // Skipped when the shop is already open. Otherwise it repeats until a click really brings up a
    // visible shop, replacing the old bubble each time round.
    while (!shop || !shop->is_shop_visible()) {
      destroy_bubble(purchase->bubble);
      if (config.pre_action_text) {
        purchase->bubble = show_bubble(ctx, *config.pre_action_text, std::nullopt);
        if (auto w = purchase->bubble ? purchase->bubble->widget() : nullptr) {
          if (auto gradient = w->find_child("gradient", true))
            gradient->set("visible", Value(false));
        }
      }
      fader.focus_on_widget(
          std::vector<std::string>{std::string(kMainTag), std::string(kShopButton)}, false, true);
      if (cursor) cursor->stop();
      point_at_shop_button(kit, main);
      co_await ctx.wait_single_event(std::string(kShopClickEvent));
      fader.reset_focus_widget();
      co_await script::wait_seconds(kShopLookSeconds);
      shop = find_shop(layer);
    }
    if (main) main->set("shop_button_blinking", Value(false));

    // The number is raised first, which cuts off the previous visit's delegate. The flags are
    // reset before the new delegate is installed, so its callbacks do not meet values from the
    // last visit.
    ++purchase->visit;
    purchase->shop = shop;
    purchase->shop_forgotten = false;
    purchase->grab = false;
    purchase->grab_token.reset();
    shop->set_delegate(
        std::make_shared<PurchaseDelegate>(layer, ctx, config, cursor, purchase, purchase->visit));
    if (shop->is_shop_visible() && purchase->bubble) destroy_bubble(purchase->bubble);
    if (Arrow* arrow = kit.get_arrow_nocreate()) arrow->hide();
    fader.focus_on_widget(std::static_pointer_cast<host::Widget>(shop), false, false);
    // Read now because `shop` is released a few lines below, while the answer is needed after
    // that.
    const bool on_category = shop->get_current_category() == config.shop_category;
    if (!on_category) fader.set_hole(shop->get_category_tab(config.shop_category));
    // Held weakly from here on: a shop the host destroys ends the visit.
    shop.reset();

    if (!on_category) {
      if (cursor) cursor->stop();
      kit.animate_cursor_pointing(fader.get_hole_center().value_or(host::Point{0, 0}));
      for (;;) {
        // Locked afresh on each tick and released before the suspension, so the loop does not keep
        // the shop alive.
        const std::shared_ptr<host::ShopDialog> s = purchase->live_shop();
        if (!s || !s->is_shop_visible() || s->get_current_category() == config.shop_category) break;
        co_await script::next_tick();
      }
    }
    // The loop above also ends when the shop is closed, hidden or destroyed, so the shop is
    // checked again before the item is pointed at.
    if (const std::shared_ptr<host::ShopDialog> s = purchase->live_shop();
        s && s->is_shop_visible()) {
      fader.set_hole_widget(
          {std::string(kShopTag), "shop_item_" + config.object_type, "item_icon"});
      if (cursor) cursor->stop();
      const host::Point point = fader.get_hole_top().value_or(host::Point{0, 0});
      if (config.tap_and_put_animation) config.tap_and_put_animation(cursor, point, true);
      if (config.arrow_animation) config.arrow_animation(kit.get_arrow(), point);
    }
    // Ends when the player buys, closes the shop, or the shop goes.
    while (purchase->live_shop() && ctx.get_tutorial_quest_progress() < config.need_objects_count)
      co_await script::next_tick();

    // Set by a purchase or by a grab whose delay ran out. The wait above also ends when the quest
    // progress reaches the needed count: with a count of 2 it goes on at progress 1 and stops at
    // 2.
    if (purchase->grab) {
      if (config.on_buy_text_generator) {
        if (const std::optional<std::string> text = config.on_buy_text_generator())
          purchase->bubble = show_bubble(ctx, *text, std::nullopt);
      }
      kit.stop_and_hide_cursor(cursor);
      if (config.container_object) {
        co_await services.focus_on_object(*config.container_object, true, false, std::nullopt,
                                          false);
      } else {
        fader.set_hole_all();
      }
      fader.grab_field();
      if (Arrow* arrow = kit.get_arrow_nocreate()) {
        arrow->hide();
        arrow->destroy();
      }
      // The focus is renewed on each tick while the object is being placed, so the hole keeps up
      // with a container that moves on screen. Without a container the loop only waits.
      while (guide.is_buy_tool_active()) {
        if (config.container_object)
          co_await services.focus_on_object(*config.container_object, true, false, std::nullopt,
                                            false);
        co_await script::next_tick();
      }
      ctx.clear_enabled_cells();
      co_await script::wait_seconds(kAfterPlacementSeconds);
    }
  }

  kit.stop_and_hide_cursor(cursor);
  fader.reset_focus_widget();
  fader.set_hole_all();
  destroy_bubble(purchase->bubble);
  // The delegate is removed before the close, so a callback made while closing does not reach it.
  // Only this normal end closes the shop; the scope guard just takes the delegate away.
  if (std::shared_ptr<host::ShopDialog> shop = find_shop(layer)) {
    shop->set_delegate(std::shared_ptr<host::ShopDelegate>());
    shop->close();
  }
  ctx.set_hold_widget(false);
}

// --- Construction.

script::Task<> do_factory_building(core::Layer& layer, Processor& ctx, BuildConfig config) {
  ui::Fader& fader = ctx.fader();
  Kit& kit = ctx.utils();
  StageServices& services = ctx.services();
  std::shared_ptr<services::SystemDialog> bubble;
  // Also when the thread is dropped: no bubble, block or pointer stays.
  const script::ScopeExit leave([&bubble, &fader, &kit] {
    destroy_bubble(bubble);
    // The speed-up hint turns the block on, so a thread dropped while that hint is showing would
    // otherwise leave the screen blocked.
    fader.block_all(false);
    kit.stop_and_hide_arrow(kit.get_arrow_nocreate());
  });

  ctx.events().set(ui::kFaderClick);
  fader.activate(false);
  co_await ctx.show_npc(config.npc_config, true, false, true);
  fader.set_click_action(std::string(ui::kFaderClick));
  fader.grab_field();

  // Both hints capture this reference and use it throughout the progress wait; the routine
  // destroys the arrow only after its last hint.
  Arrow& arrow = kit.get_arrow();
  kit.stop_and_hide_arrow(&arrow);
  const CursorRef cursor = kit.get_cursor();
  const std::string& site = config.buildsite;
  allow(ctx.allowed_tags(), site, true);

  // A site not in state 1 skips the speed-up lesson and goes straight to the completion wait
  // below.
  if (field_has(services, site, 1)) {
    bubble = show_bubble(ctx, config.text_first, kGuidePortrait);
    fader.grab_field();
    allow(ctx.allowed_actions(), "action_show_craft_menu", true);
    // No bubble open: point at the site under construction.
    auto site_hint = [&layer, &ctx, &kit, &arrow, cursor, site] {
      // The two hints can follow each other in either order as the site's bubble opens and closes,
      // so each starts by clearing what the other left: here the block, the cursor and the arrow.
      ctx.fader().block_all(false);
      kit.stop_and_hide_cursor(cursor);
      kit.stop_and_hide_arrow(&arrow);
      const std::vector<TableRef> sites = ctx.services().get_objects(site, 1);
      if (sites.empty()) return;
      // Without a screen rect there is no place to point at, so the pointers stay hidden.
      if (!layer.host().tutorial_kit().get_screen_rect(Value(sites.front()), std::nullopt)) return;
      kit.animate_arrow_pointing(&arrow, kit.get_factory_center(Value(sites.front())));
    };
    // Its bubble open: point at the speed-up item.
    auto speed_up_hint = [&layer, &ctx, &kit, &arrow, cursor, &config] {
      ctx.fader().block_all(true);
      kit.stop_and_hide_arrow(&arrow);
      kit.stop_and_hide_cursor(cursor);
      kit.arrow_raise(&arrow);
      kit.animate_arrow_pointing(&arrow, get_top_item_point(layer, "ui_progress_bubble", "clock"));
      if (config.on_show_speed_up_cb) config.on_show_speed_up_cb();
    };
    // The hints refer to locals and config of this coroutine, so the wait that calls them has to
    // be awaited here and not started as a thread of its own.
    StateWait wait;
    wait.state = 2;
    wait.type_name = site;
    wait.cursor = cursor;
    wait.bubble_hint = speed_up_hint;
    wait.tap_hint = site_hint;
    co_await services.wait_quests_factory_progress(std::move(wait));
    // The last hint shown may have been the speed-up one, which leaves the block on.
    fader.block_all(false);
    destroy_bubble(bubble);
    kit.stop_and_hide_cursor(cursor);
    kit.stop_and_hide_arrow(&arrow);
    co_await wait_field_has(layer, services, site, state::state_wait_for_complete_build);
    co_await script::wait_seconds(kAfterBuildSeconds);
  }
  // Does the waiting when the step above was skipped; after that step it normally returns at once.
  co_await wait_field_has(layer, services, site, state::state_wait_for_complete_build);
  allow(ctx.allowed_actions(), "action_accelerate", false);
  // Comes before "action_complete_building" is granted, so that permission is given only when the
  // dialog has closed.
  co_await show_additional_build_factory_dlg(ctx, config);

  bubble = show_bubble(ctx, config.text_second, kGuidePortrait);
  allow(ctx.allowed_actions(), "action_complete_building", true);
  if (const std::vector<TableRef> sites = services.get_objects(site, 2); !sites.empty()) {
    if (layer.host().tutorial_kit().get_screen_rect(Value(sites.front()), std::nullopt))
      kit.animate_arrow_pointing(&kit.get_arrow(), kit.get_factory_center(Value(sites.front())));
  }
  co_await wait_field_has(layer, services, config.object_type);
  kit.stop_and_hide_cursor(cursor);
  // Withdrawn as soon as the finished object appears, so the permission does not carry over into
  // the next stage step.
  allow(ctx.allowed_actions(), "action_complete_building", false);
  destroy_bubble(bubble);
  kit.arrow().destroy();
  co_await script::wait_seconds(kAfterBuildSeconds);
  fader.set_hole_all();
  co_await services.wait_release_capture();
}

// Holds `config` by reference across the dialog, so the caller has to keep it alive until the task
// ends; awaiting it directly does that. Without a dialog text it returns before asking for the
// character.
script::Task<> show_additional_build_factory_dlg(Processor& ctx, const BuildConfig& config) {
  if (!config.dialog_text) co_return;
  const std::shared_ptr<ScriptedNpc> npc = ctx.get_npc(config.npc_config);
  auto dialog = script::Table::make();
  // A missing character does not cancel the dialog: it is shown with the text alone.
  if (npc) {
    dialog->set("npc_type", Value(npc->npc_type()));
    if (npc->data) dialog->set("dialog_animation", npc->data->get("idle_animation"));
  }
  dialog->set("text", Value(*config.dialog_text));
  dialog->set("wait", Value(true));
  co_await ctx.show_npc_dialog(dialog);
  ctx.close_npc_dialog(false);
}

// --- Blocking preset.

void block_field(Ctx& ctx, std::string_view allowed_tag, const ui::WidgetPath& path) {
  // No scope guard here: the fader, the main interface lock and the permissions stay as set after
  // the return, until other code changes them.
  ui::Fader& fader = ctx.fader();
  ctx.events().set(ui::kFaderClick);
  fader.activate(true);
  ctx.services().lock_ui_main_out(true);
  fader.focus_on_widget(path, false, true);
  allow(ctx.allowed_tags(), allowed_tag, true);
  allow(ctx.allowed_actions(), "action_click", true);
  // Removes the click handler and the click action that an earlier step may have left on the
  // fader, so a tap on it no longer triggers them.
  fader.set_on_click(script::Function());
  fader.set_click_action(std::nullopt);
}

}  // namespace moravale::tutorial
