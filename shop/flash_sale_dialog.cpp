/*
 * Shows a timed sale offer, sells it and closes itself when the sale runs out. Opening reads the
 * sale's end time and first offer from the promotions, fills the widgets from the matching pack
 * and ties the accept button to a purchase. The timer handler then counts down against server
 * time. A purchase answers later through callbacks, which may find the dialog gone, so they hold
 * it weakly. The purchase answer and the exit handler share one closed flag, so whichever comes
 * first decides how the dialog ends.
 */
#include "shop/flash_sale_dialog.h"

#include <memory>
#include <optional>
#include <string>

#include "core/layer.h"
#include "host/host.h"
#include "shop/offer_support.h"
#include "ui/dialog_module.h"
#include "ui/progress_format.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kModule = "ui_special_offer_dlg";
constexpr std::string_view kPrefix = "[ui_special_offer_dlg] ";

// One instance serves one open dialog. It must be owned by a shared_ptr, since buy_offer calls
// shared_from_this() to get its weak reference.
class FlashSaleDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  // The close button and the dialog's end share one handler. Its closed_ check lets the first of
  // the two do the work and makes the second return at once.
  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &FlashSaleDialog::on_init_dialog);
    bind("on_post_init_dialog", &FlashSaleDialog::on_post_init_dialog);
    bind("on_timer", &FlashSaleDialog::update_progress);
    bind("on_close_button_action", &FlashSaleDialog::open_bank_on_exit);
    bind("on_end_dialog", &FlashSaleDialog::open_bank_on_exit);
  }

 private:
  host::Host& h() { return layer().host(); }
  host::ShopServices& shop() { return h().shop_services(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  std::string load(std::string_view key, std::string_view default_text) {
    return h().framework().strings().load(key, default_text);
  }
  void log(std::string_view message) { layer().print(std::string(kPrefix) + std::string(message)); }

  // The content is loaded first because set_up looks up its child widgets. The direct
  // update_progress() call fills the countdown without waiting for the first timer event, and
  // starts closing the dialog if the sale has already ended.
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_special_offer");
    TableRef offers = init_offers_data();
    if (!offers) {
      d->end_dialog();
      return;
    }
    // The caption is kept on the dialog itself; on_post_init_dialog copies it to the "title"
    // widget.
    d->set("caption", Value(load("*MoraSpecialOfferTitle", "SALE!")));
    set_up(d, offers);
    update_progress();
  }

  // The `flash_sales` branch: its end time and its offers, else nothing.
  TableRef init_offers_data() {
    TableRef promotions = shop().get_promotions();
    TableRef sales = promotions ? promotions->get_table("flash_sales") : nullptr;
    std::optional<double> end = sales ? sales->get_number("offer_time_end") : std::nullopt;
    TableRef offers = sales ? sales->get_table("offers") : nullptr;
    // Both the end time and the offer list are required. flash_sale_end_ is set only when both
    // exist, so an unset value means that no sale was found.
    if (!end || !offers) {
      log("no flash sale offer");
      return nullptr;
    }
    flash_sale_end_ = whole_seconds(*end);
    return offers;
  }

  // Only the first offer is shown; script lists count from 1. The chain runs from offer key to
  // product id to pack, and each gap ends differently: without a key the dialog stays as laid out,
  // without a pack the accept button becomes an exit, and without an amount the dialog ends.
  void set_up(const std::shared_ptr<host::Dialog>& d, const TableRef& offers) {
    TableRef first = offers->get(1).as_table();
    std::optional<std::string> key = first ? first->get_string("offer_key") : std::nullopt;
    if (!key) {
      log("no offer key");
      return;
    }
    const std::string product_id = shop().get_product_id_by_key(*key);
    TableRef pack = shop().get_pack_item(product_id);
    WidgetRef accept = d->find_child("accept_offer_button", true, false);
    if (!pack) {
      log("no pack for " + product_id);
      if (accept) accept->set("action", Value(weak_action(&FlashSaleDialog::open_bank_on_exit)));
      return;
    }
    // "items" is a list of pairs and the amount is the second value of the first pair, so a first
    // pair of {"x", 500} gives 500.
    TableRef pairs = pack->get_table("items");
    TableRef pair = pairs ? pairs->get(1).as_table() : nullptr;
    std::optional<double> amount = pair ? pair->get(2).as_number() : std::nullopt;
    if (!amount) {
      log("no items in pack " + product_id);
      d->end_dialog();
      return;
    }
    if (WidgetRef label = d->find_child("new_price", true, false)) {
      // Without a price the label is hidden, so the layout's own text is not shown as if it were
      // one.
      if (std::optional<std::string> price = price_text(layer(), pack, product_id)) {
        label->set("caption", Value(*price));
      } else {
        label->set("visible", Value(false));
      }
    }
    // A missing discount counts as 0, which hides the badge background. A discount of 50 reads
    // "+50%"; a negative one gets no plus, as its number already carries a sign.
    const double discount = pack->get_number("discount").value_or(0);
    utils().set_caption("discount",
                        (discount > 0 ? "+" : "") + script::number_to_text(discount) + "%", d);
    if (discount == 0) utils().show("discount_rate_bg", false, d);
    const std::string old = old_price(pack->get_string("real_product").value_or(""));
    if (!old.empty()) utils().set_caption("old_price", old, d);
    utils().set_caption("acorns_amount", script::number_to_text(*amount), d);
    // The accept action runs long after this method has returned, so it captures the product id
    // and the amount by value.
    const double bought = *amount;
    if (accept)
      accept->set("action",
                  Value(weak_action<FlashSaleDialog>([product_id, bought](FlashSaleDialog& self) {
                    self.buy_offer(product_id, bought);
                  })));
    // Reached only when the offer is fully set up, so a dialog that gave up earlier is not counted
    // as opened. A missing statistics service is logged and changes nothing else.
    if (host::ShopStatistics* stats = shop().statistics()) {
      stats->send_statistics_special_offer_dlg_opened();
      stats->send_statistics_sale_window_open("bucks", "bucks");
    } else {
      log("no statistics service");
    }
  }

  // Asks the barter service for its price first and searches the money items only when that is
  // empty. The first item with the same product id settles the result: if it has no numeric price
  // the search stops and the text stays empty. set_up then leaves the "old_price" widget
  // untouched.
  std::string old_price(const std::string& real_product) {
    host::MoneyBarter* barter = shop().money_barter();
    if (!barter) {
      log("no money barter service");
      return "";
    }
    std::string text = barter->get_price(real_product);
    if (!text.empty()) return text;
    TableRef packs = shop().new_buy_money_controller(*barter)->fill_buks_money_items();
    // The length is read once before the loop, and a null list counts as empty.
    for (std::int64_t i = 1, n = packs ? packs->length() : 0; i <= n; ++i) {
      TableRef p = packs->get(i).as_table();
      if (!p || p->get_string("product_id") != real_product) continue;
      if (std::optional<double> price = p->get_number("price"))
        return shop().format_thousands_separator(*price);
      break;
    }
    return "";
  }

  void on_post_init_dialog() {
    auto d = dialog();
    if (!d) return;
    utils().show("frame", false, d);
    utils().set_caption("title", d->get("caption"), d);
  }

  // With an end of 1000 and a server time of 940 the timer shows 60 seconds; at 1000 nothing
  // remains and the dialog is destroyed. Does nothing until an end time is known.
  void update_progress() {
    auto d = dialog();
    if (!d || !flash_sale_end_ || over_) return;
    WidgetRef timer = d->find_child("timer", true, false);
    if (!timer) return;
    const double remaining = *flash_sale_end_ - whole_seconds(h().native().get_server_time_sec());
    if (remaining > 0) {
      timer->set("caption",
                 Value(h().framework().formats().format_time_as_flash(remaining, true, false)));
      return;
    }
    // The destruction is delayed, so more timer events may still arrive; over_ keeps them from
    // asking for it again.
    over_ = true;
    d->delay_destroy_dialog();
  }

  // A second tap waits for the first purchase's answer.
  void buy_offer(const std::string& product_id, double amount) {
    if (purchasing_) return;
    host::MoneyBarter* barter = shop().money_barter();
    TableRef sales = barter ? barter->get_flash_sales() : nullptr;
    TableRef record;
    // The search stops at the first sale whose product id matches.
    for (std::int64_t i = 1, n = sales ? sales->length() : 0; i <= n && !record; ++i) {
      TableRef s = sales->get(i).as_table();
      if (s && s->get_string("product_id") == product_id) record = s;
    }
    // purchasing_ is still false here, so a later tap can try again.
    if (!record) {
      log("no flash sale record for " + product_id);
      return;
    }
    // Set before purchase() is called: if the answer came during that call, setting it afterwards
    // would leave the flag on and block later taps.
    purchasing_ = true;
    // The callbacks use the layer through a raw pointer, so it must outlive the purchase. The
    // dialog need not: the message and the statistics work without it.
    core::Layer* l = &layer();
    std::weak_ptr<FlashSaleDialog> weak =
        std::static_pointer_cast<FlashSaleDialog>(shared_from_this());
    auto finish = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->purchasing_ = false;
      auto d = self->dialog();
      if (!d || self->closed_) return;
      // Set before end_dialog() so that open_bank_on_exit, if the ending triggers it, returns at
      // once and does not open the bank after a purchase answer. A failed purchase closes the
      // dialog this way too.
      self->closed_ = true;
      d->end_dialog();
    };
    shop().purchase(record,
                    std::make_shared<OnceDelegate>(
                        [l, amount, finish] {
                          on_success_buying(*l, amount);
                          if (host::ShopStatistics* s = l->host().shop_services().statistics())
                            s->send_statistics_special_offer_buy();
                          finish();
                        },
                        [l, finish](double status) {
                          show_purchase_error(*l, "*NoltBuyError", "Error", "*NoltOKButton", "Ok",
                                              status);
                          finish();
                        }));
  }

  // Static and given the layer, because the player must get the message even if the offer dialog
  // is already gone. If the box cannot be created, that is logged and the caller still reports the
  // purchase.
  static void on_success_buying(core::Layer& l, double amount) {
    host::Host& h = l.host();
    std::shared_ptr<host::Dialog> box = h.cclasses().create_scriptable_dialog(
        h.framework().windows().desktop(), "ui_message_box.lua");
    if (!box) {
      l.print(std::string(kPrefix) + "error in message_box dialog");
      return;
    }
    host::Strings& s = h.framework().strings();
    // The box takes its texts and button settings from its script environment, so they are all set
    // before do_modal().
    script::Env& env = box->scripting_object();
    env.set("dlg_title", Value(s.load("*MoraCongratulationsString", "Congratulations!")));
    env.set("dlg_text",
            Value(ui::format_progress_text(s.load("*MoraYouGetMegabucksSuccessfully",
                                                  "You have successfully obtained  %d  megabucks."),
                                           amount)));
    env.set("btn1_ok_type", Value(true));
    env.set("btn1_with_bucks", Value(false));
    env.set("btn1_is_big", Value(false));
    env.set("btn1_text", Value(s.load("*MoraCommonContinue", "Continue")));
    env.set("on_blur", Value(true));
    env.set("with_close", Value(true));
    box->do_modal();
  }

  // Ends the dialog once by the exit route. A missing "opened_place_dlg" compares unequal to both
  // 1 and 2, so the bank opens only for those two places.
  void open_bank_on_exit() {
    auto d = dialog();
    if (!d || closed_) return;
    closed_ = true;
    const std::optional<double> place = param_number("opened_place_dlg");
    if (place == 1 || place == 2) shop().show_add_bucks_dialog();
    WidgetRef desktop = h().framework().windows().desktop();
    // The remark on the sale button is hidden only if the main screen is on the desktop and has
    // that button.
    if (desktop && desktop->find_child("ui_main", true, false)) {
      if (WidgetRef button = desktop->find_child("ui_main_flash_sale_button", true, false))
        utils().show("remark_flash_sale", false, button);
    }
    // The key ends with the user id, so each user's end time is stored apart: id "42" gives
    // "flash_sale42". An unknown end time is stored as nil.
    shop().set_string("flash_sale", "flash_sale" + std::string(h().native().user_id()),
                      flash_sale_end_ ? Value(*flash_sale_end_) : Value());
    d->end_dialog();
  }

  // End of the sale in whole server seconds, empty until init_offers_data finds one.
  std::optional<double> flash_sale_end_;
  // True from the start of a purchase until its answer arrives.
  bool purchasing_ = false;
  bool over_ = false;
  // Set by the purchase answer or by the exit handler, whichever ends the dialog first; the other
  // then does nothing.
  bool closed_ = false;
};

}  // namespace

void register_flash_sale_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<FlashSaleDialog>(table, layer, kModule);
}

}  // namespace moravale::shop
