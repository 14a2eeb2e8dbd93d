/*
 * Lets the player manage one market slot: see its product, count and price, advertise it, speed up
 * the wait for a free advert, or withdraw the offer. The parameter `slot_idx` picks the slot;
 * handlers read it again and ask the market for the current state instead of keeping a copy.
 * Opening loads the layout, builds the advert panel when the level allows it, and then wires the
 * buttons. After that the timer moves the times and bars and, while the slot is not advertised,
 * refreshes the panel. Advertising and withdrawing close the dialog; speeding up leaves it open.
 */
#include "market/edit_sale_dialog.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/commands.h"
#include "host/market.h"
#include "host/script/error.h"
#include "market/advert_rules.h"
#include "market/market_log.h"
#include "market/slot_record.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_market_sale_edit] ";
constexpr std::string_view kLayout = "ui_market_sale_edit";
constexpr std::string_view kAdvertLayout = "ui_market_advertizing_sale_edit";
constexpr std::string_view kCancelCommand = "tolv_market_cancel_product_command";
constexpr double kThemeFlags = 2;
// The count label's mark: the Cyrillic letter "х" (U+0445).
constexpr std::string_view kCountMark = "\xD1\x85";

class EditSaleDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &EditSaleDialog::on_init_dialog);
    bind("on_post_init_dialog", &EditSaleDialog::on_post_init_dialog);
    bind("on_timer", &EditSaleDialog::on_timer);
    bind("on_cancel_button_action", &EditSaleDialog::on_cancel_button_action);
    bind("run_cancel_add_product_command", &EditSaleDialog::run_cancel_add_product_command);
  }

 private:
  host::MarketServices& services() { return layer().host().market_services(); }
  host::Market& market() { return services().market(); }
  // Null without a dialog or a matching widget, so callers must check or use the helpers below,
  // which accept null.
  WidgetRef find(std::string_view tag) const {
    auto d = dialog();
    return d ? d->find_child(tag, true, false) : nullptr;
  }
  // A widget of the advert panel (inside "advertising").
  WidgetRef find_in_panel(std::string_view tag) const {
    // Null when the panel was not built or the host has destroyed it.
    WidgetRef panel = advertising_.lock();
    return panel ? panel->find_child(tag, true, false) : nullptr;
  }
  std::string load(std::string_view key, std::string_view default_text) {
    return layer().host().framework().strings().load(key, default_text);
  }
  std::string tr_ru(std::string_view key) {
    ui::UiUtils* ui = layer().ui_utils();
    // Without the UI utilities the key itself serves as the text.
    return ui ? ui->tr_ru(key) : std::string(key);
  }
  // None when the parameter is missing or checked_integer does not accept it; the handlers then
  // leave the market alone.
  std::optional<int> slot() {
    auto n = param_number("slot_idx");
    if (!n) return std::nullopt;
    return core::checked_integer(layer().host().log(), *n,
                                 {kPrefix, "slot_idx", core::kCountRange});
  }
  void end() {
    if (auto d = dialog()) d->end_dialog();
  }
  static void set_caption(const WidgetRef& w, const std::string& text) {
    if (w) w->set("caption", Value(text));
  }
  static void set_visible(const WidgetRef& w, bool on) {
    if (w) w->set("visible", Value(on));
  }

  bool is_valid_lvl_for_adv() { return market::is_valid_lvl_for_adv(layer()); }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->set("theme_flags", Value(kThemeFlags));
    d->load_content(kLayout);
    if (WidgetRef cancel = find("cancel_button")) {
      // Goes by the name bound in install, so the two strings must stay the same.
      cancel->set("action", Value(call_later("on_cancel_button_action")));
    }
    const bool level = is_valid_lvl_for_adv();
    const bool rights = has_social_rights(layer());
    if (WidgetRef create = find("create_btn")) {
      // A first setting only: update_dialog below sets the button again from the slot's advert
      // state.
      set_visible(create, level && rights);
      create->set("action", Value(weak_action(&EditSaleDialog::advertise)));
    }
    // Must run before update_dialog and the wiring of "speedup_button", which look for widgets
    // inside the panel. Below the needed level no panel exists, and those lookups give null.
    if (level) set_advertising(rights);
    if (auto s = slot()) {
      set_info(*s);
    } else {
      log_line(layer(), {kPrefix, "no slot_idx"});
    }
    update_dialog();
    // Without this widget the captions further down also keep the layout's own texts.
    if (!find("advertising")) return;
    if (WidgetRef speedup = find_in_panel("speedup_button")) {
      speedup->set("action", Value(weak_action(&EditSaleDialog::speed_up)));
    }
    if (find("donate_for_cancel_btn")) {
      set_caption(find("donate_count_lbl"),
                  services().format_thousands_separator(market().delete_slot_price()));
    }
    set_caption(find("button_label"), load("*TolvMarketAdvertise", "To advertise"));
    set_caption(find("title"), load("*MoraMarketEditAdv", "Edit"));
  }

  void on_post_init_dialog() {
    set_visible(find("theme_frame_bottom_element"), false);
    set_visible(find("theme_frame_cover_background"), false);
    WidgetRef bottom = find("theme_frame_bottom_1");
    WidgetRef fix = find("frame_fix");
    if (bottom && fix) {
      // The layout's "frame_fix" serves as a template: the theme's bottom frame takes over its
      // rect, and stays as it is when there is none.
      if (auto r = fix->rect()) bottom->set_rect(*r);
    }
  }

  void on_cancel_button_action() { end(); }

  // The advert panel, built into a widget made inside "advertising"; shown
  // only with social rights.
  void set_advertising(bool rights) {
    WidgetRef advertising = find("advertising");
    if (!advertising) {
      log_line(layer(), {kPrefix, "advertising widget not found"});
      return;
    }
    host::JsonUiManager& ui = layer().host().framework().json_ui_manager();
    const host::Rect rect = advertising->rect().value_or(host::Rect{});
    WidgetRef panel = ui.create_widget(advertising, "vexa_widget", rect);
    if (panel) ui.build_from_resource(kAdvertLayout, panel);
    // Kept as a weak reference, since the panel belongs to the widget tree.
    advertising_ = panel;
    // Without social rights the panel is built but hidden, so its widgets can still be found and
    // updated.
    set_visible(advertising, rights);
  }

  void set_info(int s) {
    auto info = SlotRecord::from(layer(), kPrefix, market().get_slot_info(s));
    if (!info) return;
    // A missing product id reads as -1, which means an empty slot: the grey trashcan shows and the
    // product's widgets are left alone. An id of 0 counts as a product.
    const double product = info->product_id.value_or(-1);
    if (product <= -1) {
      set_visible(find("image_trashcan"), false);
      set_visible(find("image_trashcan_gray"), true);
      return;
    }
    const bool available = market().is_cancel_available(s);
    // Exactly one of the two trashcan images is shown, depending on whether the offer can be
    // withdrawn now.
    set_visible(find("image_trashcan"), available);
    set_visible(find("image_trashcan_gray"), !available);
    if (WidgetRef icon = find("item_icon")) {
      script::TableRef object = services().get_object_info_by_type_id(product);
      auto path = object ? object->get_string("shop_image_path") : std::nullopt;
      // An unknown product only costs the icon; the count and the price below are still shown.
      if (!object) {
        log_line(
            layer(),
            {kPrefix, "not found object info for product_id=", script::number_to_text(product)});
      } else {
        if (path) icon->set("texture_name", Value(*path));
        icon->set_ready_progress_as_indicator();
      }
    }
    if (info->count) {
      // A count of 5 reads as "5" followed directly by the mark.
      set_caption(find("items_count"),
                  script::number_to_text(*info->count) + std::string(kCountMark));
    }
    if (info->price) {
      set_caption(find("coins_count"), services().format_thousands_separator(*info->price));
    }
  }

  void update_dialog() {
    if (WidgetRef withdraw = find("donate_for_cancel_btn")) {
      withdraw->set("action", Value(weak_action(&EditSaleDialog::withdraw)));
    }
    update_advertising();
  }

  AdvertState state(int s) {
    // An elapsed timer is not enough: without social rights the advert does not count as free.
    const bool free = is_free_advert_available(market()) && has_social_rights(layer());
    return advert_state(market().is_advertising_slot(s), market().is_published_slot(s), free);
  }

  // Sets the panel's widgets from one advert state, so that buttons, times and texts agree. It
  // runs on opening and again from the timer, so it must be fit to repeat.
  void update_advertising() {
    WidgetRef advertising = find("advertising");
    const bool level = is_valid_lvl_for_adv();
    auto s = slot();
    // Comes before the early return, so the button is hidden for a low level even without a panel
    // or a slot.
    if (!level) set_visible(find("create_btn"), false);
    if (!advertising || !s) return;
    const AdvertState st = state(*s);
    using S = AdvertState;
    if (WidgetRef create = find("create_btn")) {
      // Shown and active together, and only while a free advert can be placed.
      const bool on = st == S::free_advert && level;
      set_visible(create, on);
      create->set("active", Value(on));
    }
    // These two conditions are opposites: the speed-up button is offered during the wait, the
    // newspaper button in the other states.
    button(find_in_panel("speedup_button"), st == S::waiting_for_free);
    button(find_in_panel("newspaper_btn"), st != S::waiting_for_free);
    set_visible(find_in_panel("time_lbl2"), st == S::in_newspaper || st == S::waiting_for_free);
    WidgetRef want = find_in_panel("want_set_adv");
    if (st == S::waiting_for_publication) {
      set_visible(want, true);
      set_caption(want, tr_ru("*TolvMarketAdvertiseInWait"));
    } else if (st == S::free_advert) {
      set_visible(want, true);
      // The caption is the translated label, a colon and the slot's advert time.
      set_caption(want, tr_ru("*TolvMarketAdvertise") + ": " +
                            layer().host().framework().formats().format_time_as_flash(
                                market().get_adv_time(*s), false, false));
    }
    WidgetRef free_after = find_in_panel("advert_lbl_time_to_free_adv");
    set_visible(free_after, st == S::waiting_for_free);
    if (st == S::waiting_for_free) set_caption(free_after, tr_ru("*TolvMarketFreeAdvAfter"));
    if (st == S::waiting_for_publication || st == S::free_advert) {
      set_visible(find_in_panel("newspaper_icon"), true);
    }
    if (st != S::waiting_for_publication) {
      set_visible(find_in_panel("newspaper_icon_check"), st != S::waiting_for_free);
    }
    set_caption(find_in_panel("price"), script::number_to_text(advert_price(market())));
  }

  static void button(const WidgetRef& w, bool on) {
    if (!w) return;
    w->set("visible", Value(on));
    // Also disabled when hidden, so both properties always change together.
    w->set("disabled", Value(!on));
  }

  // Handles three cases: a published advert shows its remaining time and bar, an advertised but
  // unpublished slot hides that time, and a slot without an advert shows the wait for the next
  // free one.
  Value on_timer(script::Args) {
    if (!is_valid_lvl_for_adv()) return Value();
    auto s = slot();
    if (!s) return Value();
    host::Framework& fw = layer().host().framework();
    const double now = layer().host().native().get_server_time_sec();
    WidgetRef in_newspaper = find("in_newspaper_time");
    if (market().is_advertising_slot(*s)) {
      if (market().is_published_slot(*s)) {
        if (in_newspaper) {
          in_newspaper->set("caption", Value(fw.formats().format_time_as_flash(
                                           market().get_adv_time(*s), true, false)));
          in_newspaper->set("visible", Value(true));
        }
        const double life = market().life_interval();
        // Rounded up to whole seconds. With a life of 3600 and the end 900.4 seconds away, 901 are
        // left and the bar stands at 2699, so it fills as the advert runs out.
        const double left = std::ceil(market().get_adv_death_time(*s) - now);
        set_bar(find("progress_bar_sale"), life, life - left);
      } else {
        set_visible(in_newspaper, false);
      }
      // An advertised slot ends here, without the panel refresh below.
      return Value();
    }
    const double wait = market().get_time_to_start_adv();
    if (wait > 0) {
      set_caption(find("time_lbl2"), fw.formats().format_time_as_flash(wait, true, false));
    }
    // Repeated on each tick without an advert, so once the wait is over the panel changes to the
    // free advert without being reopened.
    update_advertising();
    set_visible(in_newspaper, false);
    if (wait > 0) {
      // The same sum as above: an interval of 600 with the next advert 149.2 seconds away gives
      // 600 - 150 = 450.
      const double interval = market().free_ad_interval();
      set_bar(find("progress_bar"), interval,
              interval - std::ceil(market().next_free_ad_time() - now));
    }
    return Value();
  }

  static void set_bar(const WidgetRef& bar, double range, double position) {
    if (!bar) return;
    // The range is a list of its lower and upper ends, {0, range}.
    auto r = script::Table::make();
    r->push(Value(0));
    r->push(Value(range));
    bar->set("range", Value(r));
    bar->set("position", Value(position));
  }

  void advertise() {
    if (auto s = slot()) {
      // The opener's `update_callback` is handed to the market, because this dialog closes right
      // after the call.
      market().advertise_slot(*s, param_function("update_callback"));
    } else {
      log_line(layer(), {kPrefix, "no slot_idx: nothing advertised"});
    }
    end();
  }

  void speed_up() {
    auto s = slot();
    if (!s) return;
    // Whichever way this goes, the dialog stays open; a purchase offer names the advert's price.
    if (market().is_enought_gold_for_adv()) {
      market().accelerate_adv_timer(*s);
    } else {
      layer().host().framework().dialogs().show_not_enought_gold_dialog(advert_price(market()));
    }
  }

  void withdraw() {
    auto s = slot();
    if (!s) {
      log_line(layer(), {kPrefix, "no slot_idx: nothing withdrawn"});
      end();
      return;
    }
    if (market().is_cancel_available(*s)) {
      // The market gets the opener's callback, and the opener's waiting function, if given, runs
      // after the request has been made.
      market().remove_product_from_slot(*s, param_function("update_callback"));
      if (script::Function waiting = param_function("waiting_start_func")) waiting();
    } else if (!market().is_enough_free_space_in_barn(*s)) {
      // Lack of barn space is tested before gold, so a player short of both hears about the barn
      // first.
      open_shed_overfill_msgbox(*s);
    } else {
      // Reached when withdrawal is unavailable although the barn has room; what remains is treated
      // as a lack of gold.
      layer().host().framework().dialogs().show_not_enought_gold_dialog(
          market().delete_slot_price());
    }
    end();
  }

  void open_shed_overfill_msgbox(int s) {
    auto info = SlotRecord::from(layer(), kPrefix, market().get_slot_info(s));
    if (!info) {
      log_line(layer(), {kPrefix, "no slot info for ", std::to_string(s)});
      return;
    }
    // A slot without a department still opens the message, with an empty name.
    layer().host().framework().npc_framework().show_shed_overfill_dialog(
        info->shed_department.value_or(""));
  }

  // Kept for callers outside the layer: cancels the slot's offer through
  // the server at once.
  Value run_cancel_add_product_command(script::Args args) {
    // The slot comes from the call's first argument, not from `slot_idx`. A missing or unaccepted
    // number ends the call before anything is saved or sent.
    auto n = script::arg(args, 0).as_number();
    const std::optional<int> index =
        n ? core::checked_integer(layer().host().log(), *n, {kPrefix, "slot", core::kCountRange})
          : std::nullopt;
    if (!index) return Value();
    const int s = *index;
    // The rewards are saved before the cancel command is created and scheduled.
    market().save_slot_rewards(s);
    host::Host& h = layer().host();
    const Value room(h.native().room_id());
    const Value slot_value(*n);
    const Value call_args[] = {slot_value, room};
    auto command = h.cclasses().new_command(kCancelCommand, script::Args(call_args));
    if (!command) {
      // An unknown command is raised as a script error, so it reaches the caller instead of only
      // the log.
      throw script::ScriptError("not found command class " + std::string(kCancelCommand));
    }
    // Neither answer changes anything here; the caller gets nil before the command has been
    // answered.
    command->append_complete_callback(script::Function([](script::Args) { return Value(); }));
    command->append_error_callback(script::Function([](script::Args) { return Value(); }));
    h.framework().cmd_processor().schedule(command, 0);
    return Value();
  }

  // Empty until set_advertising has built the panel.
  std::weak_ptr<host::Widget> advertising_;
};

}  // namespace

void register_edit_sale_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<EditSaleDialog>(table, layer, kEditSaleDialogModule);
}

}  // namespace moravale::market
