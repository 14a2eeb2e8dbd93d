/*
 * Runs the dialog in which the player buys coins or premium currency. Set-up creates the purchase
 * controller, turns its two item tables into sorted lists and gives the table widget a delegate;
 * opening a tab then selects one list and refreshes the table, which asks back for cells. Touching
 * a cell starts a purchase through the controller. The completion works on a small state object
 * shared with the controller's callback, so it can arrive after the dialog has ended. That state
 * also tells the end handler whether a purchase closed the dialog or the player left without one.
 */
#include "shop/bank_dialog.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/enums.h"
#include "host/host.h"
#include "shop/shop_log.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;
using host::kel::kel_network_type;

constexpr std::string_view kModule = "ui_money";
constexpr std::string_view kPrefix = "[ui_money] ";
// The delegate reports this count for either tab, whatever the list holds; create_cell answers
// nullptr for positions past the list's end.
constexpr int kCellCount = 6;
// The premium-currency kind of a flash sale.
constexpr double kPremiumSale = 2;

// The kinds of entry of a tab: the flash-sale pack stands first.
enum class EntryType { flash_sale = 1, ordinary = 2 };

// One row of a tab. `amount` is read from the item once, so sorting need not go back to the script
// table.
struct Entry {
  EntryType type = EntryType::ordinary;
  TableRef barter_item;
  double amount = 0;
};

// The names below vary: coins are also "shell", and premium is also "acorns", "bucks" and "gold".
enum class Tab { coins, premium };

// What a purchase's completion needs once the bank may have ended: the
// controller calls it whenever the store answers.
struct BankState {
  // The completion dereferences this without a check, so it is set before the callback is created,
  // and the layer must still exist when the callback runs.
  core::Layer* layer = nullptr;
  // The amount of the item last passed to buy(), reported by the completion's statistics; -1
  // before any purchase.
  double item_amout_chosen = -1;
  bool ended = false;
  // Tells on_end that a purchase closed the bank, so that the selection and the success callback
  // are left in place.
  bool bought = false;
  // Weak, because the controller's callback holds this state and must not keep the dialog alive
  // through it.
  std::weak_ptr<host::Dialog> dialog;
};

// Widgets are held weakly here, so a tab switch or a completion first looks up what it needs and
// skips what is gone.
class BankDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &BankDialog::on_init_dialog);
    bind("on_post_init_dialog", &BankDialog::on_post_init_dialog);
    bind("on_buy_complete", &BankDialog::on_buy_complete);
    bind("end_dialog", &BankDialog::on_end);
  }

 private:
  // Both references are weak: the delegate keeps neither the bank nor the table alive, and once
  // the bank is gone it answers no cell.
  class Cells final : public host::CellDelegate {
   public:
    explicit Cells(std::weak_ptr<BankDialog> bank) : bank_(std::move(bank)) {}
    void set_owner(const WidgetRef& table) override { table_ = table; }
    int get_cell_count() override { return kCellCount; }
    WidgetRef create_cell(int index, const host::Rect& rect) override {
      auto bank = bank_.lock();
      return bank ? bank->create_cell(table_.lock(), index, rect) : nullptr;
    }

   private:
    std::weak_ptr<BankDialog> bank_;
    std::weak_ptr<host::Widget> table_;
  };

  host::Host& h() { return layer().host(); }
  host::ShopServices& shop() { return h().shop_services(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }
  std::string load(std::string_view key, std::string_view default_text) {
    return h().framework().strings().load(key, default_text);
  }
  void log(std::initializer_list<std::string_view> parts) {
    std::string line(kPrefix);
    for (std::string_view p : parts) line += p;
    layer().print(line);
  }

  // ----------------------------------------------------------------- set-up

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    state_->layer = &layer();
    state_->dialog = d;
    send_open_window_stat();
    host::MoneyBarter* barter = shop().money_barter();
    // Without the barter service controller_ stays empty: both lists end up empty and buy() only
    // logs.
    if (barter) {
      controller_ = shop().new_buy_money_controller(*barter);
      // The callback captures the shared state and not `this`, since it may run after the module
      // is destroyed.
      std::shared_ptr<BankState> state = state_;
      controller_->set_buy_complete_callback(script::Function([state](script::Args) {
        on_purchase_completed(*state);
        return Value();
      }));
    } else {
      log({"no money barter service"});
    }
    // Must come before the lists are built, because insert_and_sort compares amounts with the
    // flash sale's pack.
    if (shop().is_flash_sale_active()) init_flashsale_item();
    d->load_content("money_dlg");
    TableRef coins = controller_ ? controller_->fill_coins_money_items() : nullptr;
    TableRef bucks = controller_ ? controller_->fill_buks_money_items() : nullptr;
    // Only logged: set-up goes on, and insert_and_sort turns a null table into an empty list.
    if (!coins || coins->length() == 0 || !bucks || bucks->length() == 0) log({"no barter items"});
    WidgetRef table = d->find_child("table", true, false);
    if (!table) {
      log({"not found table"});
      return;
    }
    table_ = table;
    barter_items_coins_ = insert_and_sort(coins);
    barter_items_gold_ = insert_and_sort(bucks);
    // On first set-up shown_ is still null, so any cell requested during these calls is answered
    // with nullptr; the rows appear when open_tab selects a list.
    table->set_delegate(
        std::make_shared<Cells>(std::static_pointer_cast<BankDialog>(shared_from_this())));
    table->on_create();
    table->scroll_to_top();
    const Value hide(ui::hide_popup_action(layer()));
    table->set("set_touch_up_callback", hide);
    table->set("set_cancel_popup_callback", hide);
    if (WidgetRef acorns = d->find_child("switch_to_acorns", true, false))
      acorns->set("action", Value(weak_action(&BankDialog::open_accorns_dialog)));
    if (WidgetRef shell = d->find_child("switch_to_shell", true, false))
      shell->set("action", Value(weak_action(&BankDialog::open_coins_dialog)));
  }

  // Reports that the window was opened. A missing network service only leaves the user id empty,
  // while a missing statistics service ends the report.
  void send_open_window_stat() {
    host::ShopNetworks* networks = shop().networks();
    if (!networks) log({"no networks service"});
    host::ShopStatistics* stats = shop().statistics();
    if (!stats) {
      log({"no statistics service"});
      return;
    }
    TableRef args = script::Table::make();
    args->set("user_level", Value(h().native().level()));
    args->set("subtype1", Value("window"));
    args->set("subtype2", Value("payments"));
    args->set("subtype3", Value("show"));
    stats->send_custom_event(networks ? networks->get_user_id() : "",
                             param_flag("coins_dialog") ? "coins" : "bucks", args);
  }

  // Without sale info the active flag stays false, and the lists are sorted as if no sale ran. An
  // offer without a type gets -1, which differs from kPremiumSale.
  void init_flashsale_item() {
    TableRef info = shop().get_flash_sale_info();
    if (!info) {
      log({"no flash sale info"});
      return;
    }
    flash_sale_active_ = true;
    flash_sale_offer_type_ = info->get_number("type").value_or(-1);
    flash_sale_product_id_ =
        shop().get_product_id_by_key(info->get_string("offer_key").value_or(""));
  }

  // Answers the amount of the premium pack on sale, or 0 when there is no active sale, the sale is
  // of another kind or its pack is not found.
  double get_flashsale_amount() {
    if (!flash_sale_active_ || flash_sale_offer_type_ != kPremiumSale) return 0;
    TableRef pack = shop().get_pack_item(flash_sale_product_id_);
    return pack ? pack->get_number("amount").value_or(0) : 0;
  }

  // Script tables count from 1, hence the loop bounds; elements that are not tables are skipped.
  // With a sale amount of 300, items of 500, 100 and 300 come out as 300, 100, 500.
  std::vector<Entry> insert_and_sort(const TableRef& items) {
    std::vector<Entry> out;
    if (!items) return out;
    const double sale_amount = get_flashsale_amount();
    for (std::int64_t i = 1, n = items->length(); i <= n; ++i) {
      TableRef item = items->get(i).as_table();
      if (!item) continue;
      const double amount = item->get_number("amount").value_or(0);
      out.push_back(
          {amount == sale_amount ? EntryType::flash_sale : EntryType::ordinary, item, amount});
    }
    // The type decides first, by the enum's numeric order, then the amount. Stable sorting keeps
    // items that tie on both in the order of the script table.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
      if (a.type != b.type) return a.type < b.type;
      return a.amount < b.amount;
    });
    return out;
  }

  void on_post_init_dialog() {
    auto d = dialog();
    if (!d) return;
    utils().show("theme_frame_cover_background", false, d);
    const std::array<std::string_view, 4> labels{"acorn_text", "shell_text", "acorn_text_inactive",
                                                 "shell_text_inactive"};
    // The captions are set only when all four labels exist; if one is missing, none is touched.
    if (std::all_of(labels.begin(), labels.end(),
                    [&](std::string_view t) { return d->find_child(t, true, false) != nullptr; })) {
      const std::string acorns =
          ui::replace_fields("{mb_icon} {count}", {{"count", load("*MoraAcorns", "Acorns")}});
      const std::string shell =
          ui::replace_fields("{mb_icon} {count}", {{"count", load("*MoraShell", "Shell")}});
      utils().set_caption("acorn_text", acorns, d);
      utils().set_caption("acorn_text_inactive", acorns, d);
      utils().set_caption("shell_text", shell, d);
      utils().set_caption("shell_text_inactive", shell, d);
    }
    if (param_flag("coins_dialog")) {
      open_coins_dialog();
    } else {
      open_accorns_dialog();
    }
  }

  // ------------------------------------------------------------------ tabs

  void open_coins_dialog() { open_tab(Tab::coins); }
  void open_accorns_dialog() { open_tab(Tab::premium); }

  // Selects the list before refreshing the table, because create_cell reads both tab_ and shown_
  // while the table rebuilds. If the table is gone, the tab buttons and the caption still change.
  void open_tab(Tab tab) {
    auto d = dialog();
    if (!d) return;
    env().set("coins_dialog", Value(tab == Tab::coins));
    tab_ = tab;
    shown_ = tab == Tab::coins ? &barter_items_coins_ : &barter_items_gold_;
    if (WidgetRef table = table_.lock()) table->update_content();
    on_switch_tab(d, tab);
    d->set("caption", Value(tab == Tab::coins ? load("*MoraMoneyCoinsTitle", "Buy coins")
                                              : load("*MoraMoneyGoldTitle", "Buy acorns")));
  }

  // Does nothing unless both buttons exist. The frame is raised first and the chosen tab's button
  // last, so that button ends up above the frame.
  void on_switch_tab(const WidgetRef& d, Tab tab) {
    WidgetRef acorns = d->find_child("switch_to_acorns", true, false);
    WidgetRef shell = d->find_child("switch_to_shell", true, false);
    if (!acorns || !shell) return;
    if (WidgetRef frame = d->find_child("frame_widget", true, false)) frame->raise();
    // Shows one of a button's two backgrounds and dims the icon to half alpha when its tab is not
    // the open one.
    auto look = [&](const WidgetRef& button, std::string_view icon, bool shown) {
      utils().show("tab_bg", shown, button);
      utils().show("tab_bg_inactive", !shown, button);
      utils().set_prop(icon, "alpha", Value(shown ? 1.0 : 0.5), button);
    };
    look(acorns, "tab_acorn_icon", tab == Tab::premium);
    look(shell, "tab_shell_icon", tab == Tab::coins);
    (tab == Tab::premium ? acorns : shell)->raise();
  }

  // ----------------------------------------------------------------- cells

  WidgetRef create_cell(const WidgetRef& table, int index, const host::Rect& rect) {
    // Positions count from 0. The upper check is needed because the table asks for kCellCount
    // cells even when the list is shorter.
    if (!shown_ || index < 0 || index >= static_cast<int>(shown_->size())) return nullptr;
    const Entry& entry = (*shown_)[static_cast<std::size_t>(index)];
    // The tag and the picture name count from 1: the first cell gets a tag ending in "_1" and, in
    // the coins tab, "icon_ui_shell_amount_1".
    const int n = index + 1;
    if (!table || !entry.barter_item) {
      if (!table) log({"parent"});
      if (!entry.barter_item) log({"barter_item"});
      return nullptr;
    }
    WidgetRef cell =
        h().framework().json_ui_manager().create_widget(table, "vexa_touch_widget", rect);
    if (!cell) return nullptr;
    h().framework().json_ui_manager().build_from_resource("money_cell", cell);
    // Extends the tag the cell already has, so it must follow build_from_resource, which fills the
    // cell. A cell without a tag gets the suffix alone.
    cell->set("tag", Value(std::string(cell->get("tag").as_string().value_or("")) + "_" +
                           std::to_string(n)));
    if (WidgetRef price = cell->find_child("items_price_label", true, false))
      shop().set_rotate(price, -4, true);
    // The flash-sale cell shows the flash-sale record's price, and buys it.
    const bool flash = tab_ == Tab::premium && entry.type == EntryType::flash_sale;
    // Null for ordinary entries, and also when no current sale carries the stored product id.
    TableRef record = flash ? flash_sale_record() : nullptr;
    TableRef buys = record ? record : entry.barter_item;
    if (WidgetRef touch = cell->find_child("premium_container", true, false)) {
      touch->raise();
      // The action keeps its own reference to the item and receives the bank as an argument, so it
      // does not capture `this`.
      touch->set("release_action",
                 Value(weak_action<BankDialog>([buys](BankDialog& b) { b.buy(buys); })));
    }
    // Tested before `flash`, which is false in this tab anyway: a coins row shows its own item
    // whatever its entry type.
    if (tab_ == Tab::coins) {
      fill_row(cell, "coins_stroke_icon", "{count}{mb_icon}", "icon_ui_shell_amount_", n,
               entry.barter_item, entry.amount);
    } else if (!flash) {
      fill_row(cell, "gold_stroke_icon", "{count}{mb_icon}", "icon_ui_accorn_amount_", n,
               entry.barter_item, entry.amount);
      utils().show("sale_image", entry.barter_item->get("is_best_price").truthy(), cell);
    } else if (record) {
      // The sale record's amount takes precedence; the entry's amount stands in when the record
      // has none.
      fill_row(cell, "gold_stroke_icon", "{count} {mb_icon}", "icon_ui_accorn_amount_", n, record,
               record->get_number("amount").value_or(entry.amount));
    }
    return cell;
  }

  // Answers the first sale whose product id equals the one stored at set-up. A sale without a
  // product id never matches, because an empty optional differs from every string.
  TableRef flash_sale_record() {
    host::MoneyBarter* barter = shop().money_barter();
    TableRef sales = barter ? barter->get_flash_sales() : nullptr;
    if (!sales) return nullptr;
    for (std::int64_t i = 1, n = sales->length(); i <= n; ++i) {
      TableRef s = sales->get(i).as_table();
      if (s && s->get_string("product_id") == flash_sale_product_id_) return s;
    }
    return nullptr;
  }

  // Fills amount, picture and price of a cell. The picture follows the row's position `n` and not
  // the product. When get_price answers nothing, the price label keeps its text.
  void fill_row(const WidgetRef& cell, std::string_view amount_image, std::string_view caption,
                std::string_view texture, int n, const TableRef& item, double amount) {
    utils().set_image_name("items_amount", amount_image, cell);
    utils().set_caption(
        "items_amount",
        ui::replace_fields(caption, {{"count", shop().format_thousands_separator(amount)}}), cell);
    utils().set_texture_name("item_image", std::string(texture) + std::to_string(n), cell);
    if (std::optional<std::string> price = get_price(item))
      utils().set_caption("items_price_label", *price, cell);
  }

  // The store's own text (a currency symbol moved first when the opener
  // asks for it); "$" and the catalogue price when the store has none.
  std::optional<std::string> get_price(const TableRef& item) {
    if (!item) {
      log({"no barter item for the price"});
      return std::nullopt;
    }
    host::MoneyBarter* barter = shop().money_barter();
    // Without a barter service the text is empty, which leads to the catalogue price just as an
    // empty answer from the store does.
    std::string text = barter ? barter->get_price(item->get_string("product_id").value_or("")) : "";
    if (text.empty()) {
      std::optional<double> price = item->get_number("price");
      return "$" + (price ? shop().format_thousands_separator(*price) : std::string());
    }
    // Only the store's text is rearranged; the "$" form has already been returned above.
    if (param_flag("is_adding_dollar_sign")) text = utils().adjust_price_string(text);
    return text;
  }

  // -------------------------------------------------------------- purchase

  void buy(const TableRef& item) {
    if (!controller_) {
      log({"no buy money controller"});
      return;
    }
    // Stored before the purchase starts, because the completion reads it and could come while
    // controller_->buy is still running.
    state_->item_amout_chosen = item->get_number("amount").value_or(0);
    shop().set_bonus_display_amount(item, 0);
    controller_->set_active_handler_callback(shop().buy_money_sucess_callback());
    // A false answer matters only for the sign-in check at the end of this method.
    const bool started = controller_->buy(item);
    host::ShopNetworks* networks = shop().networks();
    if (!networks) return;
    if (TableRef list = networks->get_secondary_networks()) {
      // Stops at the first Game Center or Google Play entry. network_ keeps the find, so later
      // purchases skip the search.
      for (std::int64_t i = 1, n = list->length(); i <= n && !network_; ++i) {
        std::optional<double> type = list->get(i).as_number();
        if (type &&
            (*type == static_cast<double>(kel_network_type::kel_network_game_center) ||
             *type == static_cast<double>(kel_network_type::kel_network_google_play_services)))
          network_ = *type;
      }
    }
    const double google = static_cast<double>(kel_network_type::kel_network_google_play_services);
    // Offers the Google sign-in only when Google Play was the network found, the purchase did not
    // start and the player is not signed in. If the list names Game Center first, network_ holds
    // that and no sign-in follows; an empty network_ compares unequal too.
    if (network_ == google && !started && !networks->is_secondary_network_logged(google))
      shop().connect_to_google_service();
  }

  // The controller's buy-complete function; a completion after the bank
  // has ended is still counted, but touches nothing of it.
  static void on_purchase_completed(BankState& state) {
    // Static and given only the state, so it needs no living BankDialog.
    core::Layer& l = *state.layer;
    if (host::ShopStatistics* stats = l.host().shop_services().statistics())
      stats->send_statistics("donat_gain", "real", "not_action", "donate", state.item_amout_chosen);
    if (state.ended) return;
    // Set before end_dialog, because on_end reads it to decide whether to reset the shop.
    state.bought = true;
    if (auto d = state.dialog.lock()) d->end_dialog();
  }

  // Closes the bank as on_purchase_completed does, but sends no statistics.
  void on_buy_complete() {
    if (state_->ended) return;
    state_->bought = true;
    if (auto d = dialog()) d->end_dialog();
  }

  void on_end() {
    // From here on a late completion is only counted.
    state_->ended = true;
    h().framework().dialogs().hide_popup();
    // Leaving without a purchase drops the selected objects and replaces the success callback with
    // an empty function; after a purchase both are left as they are.
    if (state_->bought) return;
    shop().reset_selected_objects();
    shop().set_buy_money_sucess_callback(script::Function());
  }

  // Made together with the module and shared with the controller's callback, so it lives as long
  // as either holds it.
  std::shared_ptr<BankState> state_ = std::make_shared<BankState>();
  std::shared_ptr<host::BuyMoneyController> controller_;
  std::weak_ptr<host::Widget> table_;
  std::vector<Entry> barter_items_coins_;
  std::vector<Entry> barter_items_gold_;
  // Points at one of the two lists above, or is null until a tab is opened. open_tab sets it
  // together with tab_, and the two must agree.
  const std::vector<Entry>* shown_ = nullptr;
  Tab tab_ = Tab::premium;
  bool flash_sale_active_ = false;
  double flash_sale_offer_type_ = -1;
  std::string flash_sale_product_id_;
  // The first matching secondary network, found by buy(); empty until then, or when the list names
  // neither of the two.
  std::optional<double> network_;
};

}  // namespace

void register_bank_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<BankDialog>(table, layer, kModule);
}

}  // namespace moravale::shop
