/*
 * Turns one stored item into a market offer. The stock fills the table, a tapped cell becomes the
 * SaleItem, and the steppers feed their values back into it. SaleItem is the source of quantity
 * and price: after a step, init_steppers copies its state and bounds into all four steppers and
 * update_enabled_buttons greys those at a bound. Timer calls drive the steppers and the advert
 * section. A storage switch drops the selection; the sale button passes the offer to the market
 * service and ends the dialog.
 */
#include "market/sale_dialog.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/market.h"
#include "market/market_log.h"
#include "market/sale_advertisement.h"
#include "market/sale_clamping_button.h"
#include "market/sale_gray_item.h"
#include "market/sale_item.h"
#include "ui/barn_silo_tabwidget.h"
#include "ui/dialog_module.h"

namespace moravale::market {
namespace {

using script::Value;
using ui::StockItem;
using ui::StockList;
using ui::StorageType;
using WidgetRef = std::shared_ptr<host::Widget>;
using Stepper = std::shared_ptr<SaleClampingButton>;

constexpr std::string_view kPrefix = "[ui_market_sale] ";
constexpr std::string_view kOfferLayout = "ui_market_target";
constexpr double kTableColumns = 2;

// The steppers, sale_btn_ and advertisement_ stay null until init_dialog has made them, so an
// override or timer call that comes earlier has to cope with that. This is why the shared helpers
// test them before use.
class MarketSaleDialog final : public ui::BarnSiloTabWidget {
 public:
  using BarnSiloTabWidget::BarnSiloTabWidget;

  void install() override {
    bind("on_init_dialog", &MarketSaleDialog::init_dialog);
    bind("on_post_init_dialog", &MarketSaleDialog::post_init_dialog);
    bind("on_timer", &MarketSaleDialog::on_timer);
    bind("on_close_button_action", &MarketSaleDialog::on_close_button_action);
  }

 private:
  host::MarketServices& services() { return layer().host().market_services(); }
  host::Market& market() { return services().market(); }
  std::string load(std::string_view key, std::string_view default_text) {
    return layer().host().framework().strings().load(key, default_text);
  }

  void init_dialog() {
    // The base comes first: the stepper and sale buttons looked up below belong to the offer
    // panel, which on_configured_form builds.
    BarnSiloTabWidget::on_init_dialog();
    auto d = dialog();
    if (!d) return;

    quantity_plus_ = stepper("quantity_plus_btn", &MarketSaleDialog::on_quantity_step);
    quantity_minus_ = stepper("quantity_minus_btn", &MarketSaleDialog::on_quantity_step);
    price_plus_ = stepper("price_plus_btn", &MarketSaleDialog::on_price_step);
    price_minus_ = stepper("price_minus_btn", &MarketSaleDialog::on_price_step);
    sale_btn_ = std::make_unique<SaleGrayItem>(find("sale_btn"));
    if (WidgetRef button = sale_btn_->widget()) {
      button->set("action", Value(weak_action(&MarketSaleDialog::place_offer)));
      if (WidgetRef label = button->find_child("button_label", true, false)) {
        label->set("caption", Value(load("*MoraMarketToSalePlace", "PLACE")));
      }
    }

    d->set("caption", Value(load("*MoraMarketSale", "Items for sale")));
    d->set("tag", Value(kSaleDialogModule));

    if (WidgetRef table = find("table")) {
      table->set("column_quantity", Value(kTableColumns));
      if (WidgetRef size = find("table_size")) {
        // Without a table_size widget, or a rect on it, the table keeps its own geometry.
        if (auto rect = size->rect()) table->set_rect(*rect);
      }
    }
    if (WidgetRef progress = find("progress_background")) progress->set("visible", Value(true));
    if (WidgetRef close = find("close_button")) {
      // The name must match the one bound in install.
      close->set("action", Value(call_later("on_close_button_action")));
    }
    advertisement_ = SaleAdvertisement::create(layer(), d);
    // Run last, because update_enabled_buttons does nothing before sale_btn_ is set and the advert
    // section is skipped while it is null.
    update_visual();
  }

  void post_init_dialog() { BarnSiloTabWidget::on_post_init_dialog(); }

  Value on_timer(script::Args args) {
    // A call without a numeric time counts as 0, at which no stepper makes a step.
    const double tick = script::arg(args, 0).as_number().value_or(0);
    // A step runs its callback before the loop goes on, and that callback reloads all four
    // steppers. A second stepper held at the same time therefore already works from the new offer.
    for (const Stepper* s : {&quantity_plus_, &quantity_minus_, &price_plus_, &price_minus_}) {
      if (*s) (*s)->on_timer(tick);
    }
    if (advertisement_) advertisement_->on_timer();
    return Value();
  }

  void on_close_button_action() {
    if (auto d = dialog()) d->end_dialog();
  }

  // --- The offer panel and the goods -------------------------------------

  void on_configured_form() override {
    BarnSiloTabWidget::on_configured_form();
    WidgetRef right = find("right_dialog");
    if (!right) {
      log_line(layer(), {kPrefix, "invaid ui_barn_silo_tabwidget form!"});
      return;
    }
    if (WidgetRef background = find("capacity_progress_background")) {
      background->set("visible", Value(true));
    }
    layer().host().framework().json_ui_manager().build_from_resource(kOfferLayout, right);
    if (WidgetRef offer = find("offer"))
      offer->set("caption", Value(load("*TolvMarketOffer", "Offer")));
  }

  void on_shed_type_changed(StorageType type) override {
    BarnSiloTabWidget::on_shed_type_changed(type);
    host::Storage& storage = services().storage();
    auto stock = type == StorageType::silo ? storage.silo_items_in_stock_without_level_check()
                                           : storage.barn_items_in_stock_without_level_check();
    if (!stock) {
      // The table is emptied first, or the goods of the storage shown before would stay on view
      // under the new tab.
      set_content({});
      log_line(layer(), {kPrefix, "!!error: empty content!!"});
      return;
    }
    set_content(sale_goods_list(*this, *stock, type));
  }

  void on_barn_active() override { on_storage_active(StorageType::barn); }
  void on_silo_active() override { on_storage_active(StorageType::silo); }

  void on_storage_active(StorageType type) {
    host::Storage& storage = services().storage();
    // Read before update_visual, which puts the capacity into the bar's range and the label.
    storage_capacity_ =
        type == StorageType::silo ? storage.get_silo_capacity() : storage.get_barn_capacity();
    mark_selected(nullptr);
    update_visual();
  }

  // Runs on opening and twice per tab switch; drops the selection.
  void update_visual() override {
    BarnSiloTabWidget::update_visual();
    const bool silo = shed_type() == StorageType::silo;
    if (WidgetRef title = find("title_label")) {
      title->set("caption", Value(silo ? load("*Silo", "Зернохранилище") : load("*Barn", "Амбар")));
    }
    host::Storage& storage = services().storage();
    const double amount = silo ? storage.silo_quantity() : storage.barn_quantity();
    if (WidgetRef bar = find("capacity_progress")) {
      auto range = script::Table::make();
      range->push(Value(0));
      range->push(Value(storage_capacity_));
      bar->set("range", Value(range));
      bar->set("position", Value(amount));
    }
    if (WidgetRef label = find("capacity_label")) {
      label->set("caption", Value(services().format_thousands_separator(amount) + "/" +
                                  services().format_thousands_separator(storage_capacity_)));
    }
    if (WidgetRef icon = find("sale_item")) icon->set("texture_name", Value(""));
    // The item goes before update_enabled_buttons, which reads a null sale_item_ as nothing
    // selected and greys all five buttons.
    if (sale_item_) {
      sale_item_->reset();
      sale_item_.reset();
    }
    update_enabled_buttons();
    if (WidgetRef buttons = find("buttons_widget")) buttons->set("visible", Value(true));
    if (advertisement_) advertisement_->update();
  }

  // --- Selecting goods -----------------------------------------------------

  void select_item(const StockItem* item, double total_quantity, const WidgetRef& cell) override {
    // A call without an item or without stock hides the cell's frame and leaves the present offer
    // alone.
    if (!item || total_quantity <= 0) {
      if (cell) {
        if (WidgetRef frame = cell->find_child("frame", false, false))
          frame->set("visible", Value(false));
      }
      update_enabled_buttons();
      return;
    }
    const std::optional<double> unit = market().price_in_coins(item->info);
    if (!unit)
      log_line(layer(), {kPrefix, "the coin price of ", item->type_name, " is not a number"});
    // Zero passes, so goods with a price of 0 can be offered for nothing. A negative price is
    // turned down without a log line. Either refusal leaves the earlier offer and its mark in
    // place, because nothing has been changed up to here.
    if (!unit || *unit < 0) {
      update_enabled_buttons();
      return;
    }
    sale_item_ = std::make_unique<SaleItem>(layer(), 1, total_quantity, *unit,
                                            market().max_price_in_coins(item->info), dialog());
    if (WidgetRef icon = find("sale_item")) {
      if (auto path = item->info ? item->info->get_string("shop_image_path") : std::nullopt) {
        icon->set("texture_name", Value(*path));
      }
      icon->set_ready_progress_as_indicator();
    }
    // The starting quantity is set first, since init_steppers reads quantity and price back from
    // the item to work out the bounds.
    sale_item_->set_quantity(sale_item_->start_quantity());
    init_steppers();
    const std::optional<double> type_id =
        item->info ? item->info->get_number("type_id") : std::nullopt;
    if (!type_id)
      log_line(layer(), {kPrefix, "no type_id in the object info of ", item->type_name});
    // 0 stands for no id: the goods can still be selected and priced, but place_offer then places
    // nothing.
    sell_item_id_ = type_id.value_or(0);
    mark_selected(cell);
    if (advertisement_) advertisement_->update();
    update_enabled_buttons();
  }

  void mark_selected(const WidgetRef& cell) {
    // The cell is held weakly because the table may have been filled anew since; then there is no
    // old mark to take off. The old mark goes before the new one is set, so tapping the same cell
    // twice leaves it marked.
    if (WidgetRef previous = item_selected_.lock()) {
      if (WidgetRef mark = previous->find_child("selection", true, false))
        mark->set("visible", Value(false));
    }
    item_selected_ = cell;
    if (cell) {
      if (WidgetRef mark = cell->find_child("selection", true, false))
        mark->set("visible", Value(true));
    }
    if (advertisement_) advertisement_->set_item_selected(cell);
  }

  // --- Steppers and enabling -------------------------------------------------

  Stepper stepper(std::string_view tag, void (MarketSaleDialog::*on_step)(double)) {
    Stepper s = SaleClampingButton::create(layer(), find(tag));
    // The dialog owns the stepper and the stepper owns this callback, so a strong pointer here
    // would form a cycle and neither would be freed. shared_from_this needs an owning shared_ptr,
    // so this cannot run from a constructor.
    std::weak_ptr<MarketSaleDialog> weak =
        std::static_pointer_cast<MarketSaleDialog>(shared_from_this());
    s->set_press_action([weak, on_step](SaleClampingButton&, double value) {
      if (auto self = weak.lock()) ((*self).*on_step)(value);
    });
    return s;
  }

  void on_quantity_step(double value) {
    if (!sale_item_) return;
    sale_item_->set_quantity(value);
    after_step();
  }

  void on_price_step(double value) {
    if (!sale_item_) return;
    sale_item_->set_price(value, true);
    after_step();
  }

  // A quantity step also moves the price and its ceiling, so all four steppers are reloaded, not
  // just the pressed one. Otherwise the price steppers would go on from the old total.
  void after_step() {
    init_steppers();
    update_enabled_buttons();
  }

  void init_steppers() {
    if (!sale_item_ || !quantity_plus_) return;
    const SaleItem& s = *sale_item_;
    quantity_plus_->init_params(s.quantity(), s.min_quantity(), s.max_quantity(), 1);
    quantity_minus_->init_params(s.quantity(), s.min_quantity(), s.max_quantity(), -1);
    // The price is for the whole offer, so its ceiling grows with the quantity: at 30 coins a
    // piece at most, 8 pieces allow 240 and 10 pieces 300.
    const double highest = s.one_element_max_price() * s.quantity();
    price_plus_->init_params(s.price(), s.one_element_min_price(), highest, 1);
    price_minus_->init_params(s.price(), s.one_element_min_price(), highest, -1);
  }

  void update_enabled_buttons() {
    // init_dialog assigns sale_btn_ after the four steppers, so this one test also covers the
    // unguarded stepper calls below. Keep that order.
    if (!sale_btn_) return;
    const bool selected = sale_item_ != nullptr;
    sale_btn_->set_enabled(selected);
    // The host gives no tap to a button that is not active, so this is set beside the grey look.
    if (WidgetRef button = sale_btn_->widget()) button->set("active", Value(selected));
    if (!selected) {
      for (const Stepper* s : {&quantity_plus_, &quantity_minus_, &price_plus_, &price_minus_}) {
        (*s)->set_enabled(false);
      }
      return;
    }
    const SaleItem& s = *sale_item_;
    quantity_minus_->set_enabled(s.quantity() > s.min_quantity());
    quantity_plus_->set_enabled(s.quantity() < s.max_quantity());
    price_minus_->set_enabled(s.price() > s.one_element_min_price());
    // This must stay the same product as the ceiling in init_steppers, or the button would look
    // usable at a bound where its steps change nothing.
    price_plus_->set_enabled(s.price() < s.one_element_max_price() * s.quantity());
  }

  // --- Placing the offer -------------------------------------------------------

  void place_offer() {
    host::Framework& fw = layer().host().framework();
    fw.sound().play_sample("Product");
    const std::optional<double> slot = param_number("slot_idx");
    // The conditions below run in order: the busy test needs an index that passed checked_integer,
    // and an id of 0 means the goods had no type_id.
    if (!slot) {
      log_line(layer(), {kPrefix, "no slot_idx: nothing placed"});
    } else if (const std::optional<int> index = core::checked_integer(
                   layer().host().log(), *slot, {kPrefix, "slot_idx", core::kCountRange});
               index && sell_item_id_ != 0 && sale_item_ && !market().is_slot_busy(*index)) {
      const bool advertise = advertisement_ && advertisement_->get_need_advertise();
      market().add_product_to_slot(*index, sell_item_id_, sale_item_->quantity(),
                                   sale_item_->price_rounded(), advertise, false);
    }
    // Reached on every path above, so a missing or busy slot places nothing and still ends the
    // dialog. The tutorial event after it does not depend on a placed offer either.
    if (auto d = dialog()) d->end_dialog();
    if (fw.is_tutorial_mode()) fw.fire_quest_event("tutorial:set_to_sale_completed", 1);
  }

  // Null means that nothing is selected: select_item sets it and update_visual drops it.
  std::unique_ptr<SaleItem> sale_item_;
  Stepper quantity_plus_;
  Stepper quantity_minus_;
  Stepper price_plus_;
  Stepper price_minus_;
  std::unique_ptr<SaleGrayItem> sale_btn_;
  double sell_item_id_ = 0;
  // Stays 0 until on_storage_active has run for a storage.
  double storage_capacity_ = 0;
  std::shared_ptr<SaleAdvertisement> advertisement_;
  std::weak_ptr<host::Widget> item_selected_;
};

Value no_value(script::ModuleLoad&) { return Value(); }

}  // namespace

StockList sale_goods_list(ui::BarnSiloTabWidget& dialog, const std::vector<script::TableRef>& stock,
                          StorageType type) {
  StockList list;
  list.reserve(stock.size());
  for (const script::TableRef& info : stock) list.push_back(StockItem::from(info));
  StockList sold =
      dialog.get_sold_items(dialog.get_content_without_disabled_by_events(std::move(list)));
  // Sorting comes last, so only the goods that were kept are ordered. Of wheat 25, bread 4, nails
  // 7 and statue 9, the statue falls out and wheat, nails, bread remain.
  dialog.sort_shed_content(&sold, type, false);
  return sold;
}

void register_sale_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<MarketSaleDialog>(table, layer, kSaleDialogModule);
  for (std::string_view part : {"ui_market_sale_item", "ui_market_sale_clamping_button",
                                "ui_market_sale_gray_item", "ui_market_sale_advertisement"}) {
    table.register_module(part, &no_value);
  }
}

}  // namespace moravale::market
