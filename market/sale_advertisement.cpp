/*
 * Fills the advert part of the sale dialog and keeps it in step with the market's advert wait.
 * Building wires the two buttons; after that, update redraws the whole section from the market
 * state, the selection and the toggle, while on_timer refreshes only the texts that change with
 * time and calls update when the wait runs out. Widgets are held weakly, so each use locks them or
 * looks them up again and skips those that are gone. The decision to advertise reads the market
 * and the toggle, not the widgets.
 */
#include "market/sale_advertisement.h"

#include <cmath>
#include <string>

#include "core/layer.h"
#include "host/market.h"
#include "market/advert_rules.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kLayout = "ui_market_advertising";

// Compares before writing, so a caller that runs every frame does not set the same value again. A
// null widget is accepted.
void set_if_changed(const WidgetRef& w, std::string_view property, const Value& value) {
  if (w && !(w->get(property) == value)) w->set(property, value);
}

void show(const WidgetRef& root, std::string_view tag, bool visible) {
  if (WidgetRef w = root->find_child(tag, true, false)) w->set("visible", Value(visible));
}

// A button: shown and able to take taps, or neither.
void show_button(const WidgetRef& root, std::string_view tag, bool on) {
  if (WidgetRef w = root->find_child(tag, true, false)) {
    w->set("visible", Value(on));
    w->set("disabled", Value(!on));
  }
}

// A grey-look widget: its colours, or its grey look.
void set_enabled(const WidgetRef& root, std::string_view tag, bool on) {
  if (WidgetRef w = root->find_child(tag, true, false)) w->set("enabled", Value(on));
}

void set_caption(const WidgetRef& root, std::string_view tag, const std::string& text) {
  if (WidgetRef w = root->find_child(tag, true, false)) w->set("caption", Value(text));
}

}  // namespace

std::shared_ptr<SaleAdvertisement> SaleAdvertisement::create(
    core::Layer& layer, const std::shared_ptr<host::Dialog>& dialog) {
  // Building is a separate step because it calls weak_from_this, which gives an empty pointer
  // until a shared_ptr owns the object; from the constructor, the button actions would never reach
  // the section.
  std::shared_ptr<SaleAdvertisement> section(new SaleAdvertisement(layer));
  section->build(dialog);
  return section;
}

void SaleAdvertisement::build(const std::shared_ptr<host::Dialog>& dialog) {
  WidgetRef main = dialog ? dialog->find_child("advertising", true, false) : nullptr;
  if (!main) return;
  main_widget_ = main;
  host::Framework& fw = layer_.host().framework();
  const host::Rect rect = main->rect().value_or(host::Rect{});
  if (WidgetRef content = fw.json_ui_manager().create_widget(main, "vexa_widget", rect)) {
    fw.json_ui_manager().build_from_resource(kLayout, content);
  }
  // Social rights decide visibility once, here. While the section is hidden, update returns early.
  main->set("visible", Value(has_social_rights(layer_)));
  // The actions hold the section weakly, so a button does not keep it alive, and a tap after it is
  // gone does nothing.
  std::weak_ptr<SaleAdvertisement> weak = weak_from_this();
  if (WidgetRef speedup = main->find_child("speedup_button", true, false)) {
    speedup->set("action", Value(script::Function([weak](script::Args) {
                   if (auto s = weak.lock()) s->on_speedup();
                   return Value();
                 })));
  }
  if (WidgetRef toggle = main->find_child("newspaper_btn", true, false)) {
    newspaper_btn_ = toggle;
    toggle->set("action", Value(script::Function([weak](script::Args) {
                  if (auto s = weak.lock()) s->on_toggle();
                  return Value();
                })));
  }
}

// With enough gold this only ends the wait; the redraw comes from on_timer when it sees the wait
// drop to zero. Otherwise the dialog gets the shortfall: a price of 10 with 4 gold asks for 6.
void SaleAdvertisement::on_speedup() {
  host::MarketServices& services = layer_.host().market_services();
  host::Market& market = services.market();
  if (market.is_enought_gold_for_adv()) {
    market.accelerate_adv_timer();
    return;
  }
  // The sale dialog asks for the gold missing, not the whole price.
  layer_.host().framework().dialogs().show_not_enought_gold_dialog(advert_price(market) -
                                                                   services.get_gold());
}

void SaleAdvertisement::on_toggle() {
  // The flag flips even if update then draws nothing, and get_need_advertise reads the flag.
  adv_turned_on_ = !adv_turned_on_;
  update();
}

void SaleAdvertisement::update() {
  WidgetRef main = main_widget_.lock();
  if (!main || main->get("visible").as_bool() == false) return;
  host::Framework& fw = layer_.host().framework();
  host::Market& market = layer_.host().market_services().market();
  const bool free = is_free_advert_available(market);
  const bool selected = item_selected_;
  const bool on = adv_turned_on_;
  if (WidgetRef simple = main->find_child("advertising_simple", true, false)) {
    simple->set("visible", Value(true));
    if (selected) {
      set_caption(main, "time_lbl1",
                  fw.formats().format_time_as_flash(market.life_interval(), false, false));
    }
    WidgetRef label = main->find_child("advert_lbl", true, false);
    // on_timer writes its caption through this reference, so it has no label to fill until update
    // has got this far once.
    advert_lbl_ = label;
    if (label) label->set("visible", Value(free));
    show(main, "time_lbl1", free);
    show(main, "advert_lbl_time_to_free_adv", !free);
    show(main, "time_lbl2", !free);
    show_button(main, "speedup_button", !free);
    show_button(main, "newspaper_btn", free);
    // The icons follow from three flags. With a free advert and the toggle on, selected goods show
    // the icon, its background and the check; with nothing selected, the grey icon and the lock
    // check show instead.
    set_enabled(main, "newspaper_grayscaled_widget", selected);
    show(main, "newspaper_icon", selected);
    show(main, "newspaper_icon_bg", selected);
    show(main, "newspaper_icon_gray", free && !selected);
    show(main, "newspaper_icon_check", selected && on && free);
    show(main, "newspaper_icon_lock_check", on && !selected);
    // Grey only when an advert is free but no goods are selected.
    set_enabled(main, "advert_widget", selected || !free);
    if (!free) {
      if (ui::UiUtils* ui = layer_.ui_utils()) {
        set_caption(main, "advert_lbl_time_to_free_adv", ui->tr_ru("*TolvMarketFreeAdvAfter"));
      }
    }
  }
  set_caption(main, "price", script::number_to_text(advert_price(market)));
}

void SaleAdvertisement::on_timer() {
  host::Framework& fw = layer_.host().framework();
  host::Market& market = layer_.host().market_services().market();
  const double t = market.get_time_to_start_adv();
  // The texts are made again only when what they show changes: the timer
  // runs every frame.
  if (t <= 0) {
    // The empty test covers the first pass: a life of 0 would equal the initial advert_life_ and
    // leave the caption unmade.
    if (WidgetRef label = advert_lbl_.lock()) {
      const double life = market.life_interval();
      if (advert_caption_.empty() || life != advert_life_) {
        const std::string text = fw.strings().load("*TolvMarketAdvertise", "Advertise");
        const std::string duration = fw.formats().format_time_as_flash(life, false, false);
        advert_caption_ = ui::replace_fields(text + ": {time}", {{"time", duration}});
        advert_life_ = life;
      }
      set_if_changed(label, "caption", Value(advert_caption_));
    }
    // Redraws once, on the step from a positive wait to none. The stored time starts at 0, so a
    // first call without a wait does not redraw.
    if (last_time_to_adv_ > 0) update();
  } else if (std::floor(t) != std::floor(last_time_to_adv_) || last_time_to_adv_ <= 0) {
    // Reached when the whole second changes: 12.9 to 12.1 is skipped, 12.1 to 11.9 is not. The
    // test for no earlier wait catches a new one below a second, since 0.4 and 0 have the same
    // floor.
    if (WidgetRef main = main_widget_.lock()) {
      set_if_changed(main->find_child("time_lbl2", true, false), "caption",
                     Value(fw.formats().format_time_as_flash(t, true, false)));
    }
  }
  // Stored last, because the tests above need the previous call's time.
  last_time_to_adv_ = t;
}

// The qualifier picks the free function; the bare name would find this member, which takes no
// argument.
bool SaleAdvertisement::is_valid_lvl_for_adv() { return market::is_valid_lvl_for_adv(layer_); }

// Asks the market afresh on each call, so the answer does not depend on the last redraw. The
// selection plays no part.
bool SaleAdvertisement::get_need_advertise() {
  return is_free_advert_available(layer_.host().market_services().market()) &&
         is_valid_lvl_for_adv() && adv_turned_on_ && has_social_rights(layer_);
}

}  // namespace moravale::market
