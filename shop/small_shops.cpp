/*
 * Runs a sellout notice and a horseshoe shop. The notice fills its labels from parameters and
 * stores the day when it closes. The shop sorts the department's items by price and hands them to
 * a row delegate, whose buy buttons call back into the dialog. A purchase registers its cost as a
 * claim and schedules a command, and the command's answer settles or cancels that claim. Because
 * the answer can come after the dialog or the row has gone, the callbacks hold both weakly.
 */
#include "shop/small_shops.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/host.h"
#include "host/script/error.h"
#include "shop/reward_claim.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kFactoryPrefix = "[ui_factory_slots_discount] ";
constexpr std::string_view kItemsCommand = "tolv_create_items_command";
constexpr std::string_view kHorseshoesPrefix = "[ui_horseshoes_dlg] ";

// Gives a point only for a widget that is still attached and has a readable rectangle. on_bought()
// takes an empty result as the sign to start from the middle of the screen.
std::optional<host::Point> center_of(const WidgetRef& w) {
  if (!w || !w->is_attached()) return std::nullopt;
  std::optional<host::Rect> r = host::rect_of(w->get("screen_rect"));
  if (!r) return std::nullopt;
  return r->center();
}

class FactorySlotsDiscountDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &FactorySlotsDiscountDialog::on_init_dialog);
    bind("on_post_init_dialog", &FactorySlotsDiscountDialog::on_post_init_dialog);
    // Two names lead to one handler, and its flag makes a second call through either do nothing.
    bind("on_close_dialog", &FactorySlotsDiscountDialog::on_close_dialog);
    bind("on_close_button_action", &FactorySlotsDiscountDialog::on_close_dialog);
  }

 private:
  host::Host& h() { return layer().host(); }
  std::string load(std::string_view key, std::string_view text) {
    return h().framework().strings().load(key, text);
  }
  // A parameter the host left out leaves its label as the layout has it.
  void caption(const std::shared_ptr<host::Dialog>& d, std::string_view tag, const Value& value) {
    if (value.is_nil()) return;
    if (WidgetRef w = d->find_child(tag, true, false)) w->set("caption", value);
  }
  // A price may come as a text or a number and ends up as text. Anything else becomes nil, which
  // caption() skips.
  Value as_text(std::string_view name) {
    std::optional<std::string> t = script::text_or_number(param(name));
    return t ? Value(*t) : Value();
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_factory_slots_discount");
    caption(d, "button_label", Value(load("*TolvOk", "Ok")));
    if (WidgetRef ok = d->find_child("ok_button", true, false))
      ok->set("action", Value(call_later("on_close_dialog")));
    caption(d, "info_label",
            Value(load("*MoraSelloutDescription",
                       "Produce more goods!\nYou can buy an extra slot in any\nindustrial "
                       "building with a huge discount!")));
    caption(d, "disc_lbl", Value(load("*MoraDiscount", "Discount")));
    caption(d, "old_price_lbl", as_text("old_price"));
    caption(d, "new_price_lbl", as_text("new_price"));
    // Passed on as it came, without the conversion the prices get.
    caption(d, "discount_date_lbl", param("time_to_end"));
    d->set("close_button_action", Value(call_later("on_close_dialog")));
  }

  // Relies on on_init_dialog having loaded the content, since caption() only finds widgets that
  // exist.
  void on_post_init_dialog() {
    auto d = dialog();
    if (d) caption(d, "title", Value(load("*MoraSelloutTitle", "Sellout")));
  }

  void on_close_dialog() {
    auto d = dialog();
    if (!d || closed_) return;
    // Set before the dialog is ended, so a close that comes back from that call returns early and
    // the day is stored once.
    closed_ = true;
    d->end_dialog();
    // A day that is no number an int holds is stored as a missing one.
    const int day = core::checked_integer_or(
        h().log(), param_number("current_day").value_or(0),
        {kFactoryPrefix, "current_day", core::kIntRange, core::Fraction::kTruncate}, 0);
    // The key ends in the user id, so players sharing a device keep separate days.
    h().framework().preferences().set_int(
        "factories_upgrade_sale", "last_show_time." + std::string(h().native().user_id()), day);
  }

  bool closed_ = false;
};

// One row of the horseshoe shop: an item of the department and its price.
struct Horseshoe {
  TableRef info;
  // Copied out of the info once, so the sorting, the label and the buy button all use the same
  // number.
  double price = 0;
};

// Rows and shop refer to each other, so the shop is declared first and create_cell() is defined
// after it, where its members are known.
class HorseshoeShopDialog;

// Supplies the table's rows on demand. The table is handed this object as a shared pointer, so
// strong references back to the table or the shop could keep them alive in a circle.
class HorseshoeRows final : public host::CellDelegate {
 public:
  HorseshoeRows(std::weak_ptr<HorseshoeShopDialog> shop, std::vector<Horseshoe> items,
                std::vector<std::size_t> order)
      : shop_(std::move(shop)), items_(std::move(items)), order_(std::move(order)) {}
  // Has to come before the first create_cell(), which returns null without a table.
  void set_owner(const WidgetRef& owner) override { table_ = owner; }
  // Items and order have the same length, so each row position has an item.
  int get_cell_count() override { return static_cast<int>(items_.size()); }
  WidgetRef create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<HorseshoeShopDialog> shop_;
  std::weak_ptr<host::Widget> table_;
  std::vector<Horseshoe> items_;
  // Row position (from 0) to the index of its item in `items_`.
  std::vector<std::size_t> order_;
};

class HorseshoeShopDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &HorseshoeShopDialog::on_init_dialog);
    bind("on_buy_button_pressed", &HorseshoeShopDialog::on_buy_button_pressed);
  }

  host::Host& h() { return layer().host(); }
  void log(std::string_view message) {
    layer().print(std::string(kHorseshoesPrefix) + std::string(message));
  }
  // A row's buy button: the environment's `on_buy_button_pressed`.
  void call_buy(script::Args args) { call("on_buy_button_pressed", args); }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_horseshoes_dlg");
    std::weak_ptr<HorseshoeShopDialog> weak =
        std::static_pointer_cast<HorseshoeShopDialog>(shared_from_this());
    // Hooked to the dialog's destruction and not to a button, so the claims are ended however the
    // dialog goes. The weak reference keeps the callback from holding the module alive.
    d->destroy_callback(script::Function([weak](script::Args) {
      if (auto self = weak.lock()) self->on_dialog_gone();
      return Value();
    }));
    TableRef infos = h().shop_sales().get_object_infos_by_shed_department("horseshoes");
    std::vector<Horseshoe> items;
    // Script tables count from 1. A missing list leaves the shop empty, and an entry that is no
    // table is passed over.
    for (std::int64_t k = 1, n = infos ? infos->length() : 0; k <= n; ++k) {
      TableRef info = infos->get(k).as_table();
      if (!info) continue;
      items.push_back({info, info->get_number("price_in_megabucks").value_or(0)});
    }
    // Sorts positions and leaves the items where they are. Prices of 30, 10 and 10 give the order
    // 1, 2, 0: the sort is stable, so equal prices stay in the host's order.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
      return items[a].price < items[b].price;
    });
    table_ = d->find_child("horseshoes_table", true, false);
    // Kept weakly as a member too, because a finished purchase refreshes the table later.
    WidgetRef table = table_.lock();
    if (!table) {
      log("no horseshoes_table");
      return;
    }
    // Items and order move into the delegate, so they are not to be used below. The delegate must
    // be in place before update_content() asks for rows.
    table->set_delegate(std::make_shared<HorseshoeRows>(weak, std::move(items), std::move(order)));
    table->update_content();
    core::Layer* l = &layer();
    // Captures just the layer, so it needs neither the dialog nor a row. A lifted touch and a
    // cancelled one both hide the pop-up a row opened.
    script::Function hide([l](script::Args) {
      l->host().framework().dialogs().hide_popup();
      return Value();
    });
    table->set("set_cancel_popup_callback", Value(hide));
    table->set("set_touch_up_callback", Value(hide));
  }

  Value on_buy_button_pressed(script::Args args) {
    // The arguments come from a row's button: type id, price and quantity label. The id is nil
    // when the item has none, and the purchase stops here before anything is booked.
    std::optional<double> item_id = script::arg(args, 0).as_number();
    std::optional<double> price = script::arg(args, 1).as_number();
    if (!item_id || !price) {
      log("error: on_buy_button_pressed() needs the item id and its price");
      return Value();
    }
    // Held weakly because the table may rebuild its rows while the purchase is under way.
    std::weak_ptr<host::Widget> label = script::object_as<host::Widget>(script::arg(args, 2));
    // Only a smaller balance is refused: 10 gold buys an item for 10, while 9 brings up the gold
    // dialog and ends the shop.
    if (h().shop_sales().get_gold() < *price) {
      h().framework().dialogs().show_not_enought_gold_dialog(*price);
      if (auto d = dialog()) d->end_dialog();
      return Value();
    }
    const Value command_args[] = {Value(script::number_to_text(*item_id)),
                                  Value(h().native().room_id()), Value(h().native().user_id())};
    std::shared_ptr<host::Command> command =
        h().cclasses().new_command(kItemsCommand, command_args);
    // Raised before the claim is registered, so no gold is booked for a command that cannot run.
    if (!command)
      throw script::ScriptError("not found command class " + std::string(kItemsCommand));
    TableRef simple = script::Table::make();
    // The cost is booked as a negative reward: a price of 10 registers -10 gold.
    simple->set("gold", Value(-*price));
    RewardClaimRef claim = claims_.add(RewardClaim::register_rewards(h(), simple));
    // Comes before the command is scheduled, so the claim is already waiting when the answer
    // arrives.
    claim->await_answer();
    std::weak_ptr<HorseshoeShopDialog> weak =
        std::static_pointer_cast<HorseshoeShopDialog>(shared_from_this());
    const double id = *item_id;
    const double cost = *price;
    core::Layer* l = &layer();
    command->append_complete_callback(
        script::Function([l, weak, claim, label, id, cost](script::Args) {
          auto self = weak.lock();
          // The module can outlive its dialog, so a successful lock is not enough and the flag is
          // checked as well. The callback owns a reference to the claim, which lets it be settled
          // without the shop.
          if (!self || self->gone_) {
            l->print(std::string(kHorseshoesPrefix) + "purchase completed after the shop ended");
            claim->fly_from_screen_centre(std::nullopt);
            return Value();
          }
          self->on_bought(*claim, label.lock(), id, cost);
          return Value();
        }));
    command->append_error_callback(script::Function([claim](script::Args) {
      // A failed command gives the claim up. This needs only the claim, so it also works once the
      // shop has ended.
      claim->cancel();
      return Value();
    }));
    // Scheduled last, so both callbacks are attached before the command can finish.
    h().framework().cmd_processor().schedule(command, 0);
    return Value();
  }

  void on_bought(RewardClaim& claim, const WidgetRef& label, double type_id, double price) {
    // The reward flies from the quantity label of the row that was tapped, provided that row is
    // still on screen.
    if (std::optional<host::Point> from = center_of(label)) {
      claim.fly(*from, std::nullopt);
      // The statistics want the type name, while the row passed only the id, so the info is looked
      // up again.
      if (TableRef info = h().shop_sales().get_object_info_by_type_id(type_id)) {
        const std::string name = info->get_string("type_name").value_or("");
        h().shop_sales().send_statistics_spent_gold("convert_to_horseshoe", "", price, name);
        h().shop_sales().send_statistics_horseshoes_obtaining("purchase", name, "", 1);
      }
    } else {
      // The row was rebuilt under the purchase: the item is bought all the same.
      claim.fly_from_screen_centre(std::nullopt);
    }
    // Rebuilding the rows is what brings the new quantity onto the screen, since the labels are
    // filled only when a row is created.
    if (WidgetRef table = table_.lock(); table && table->is_attached()) table->update_content();
  }

  void on_dialog_gone() {
    // Set before the claims are ended, so an answer from here on takes the path for a shop that is
    // gone.
    gone_ = true;
    if (claims_.end().left_to_answer > 0) log("the shop ended with a purchase under way");
  }

  std::weak_ptr<host::Widget> table_;
  RewardClaims claims_;
  bool gone_ = false;
};

// Returns null when the table, the shop or the new child is missing. Otherwise the row is returned
// even if parts of its layout were not found.
WidgetRef HorseshoeRows::create_cell(int index, const host::Rect& rect) {
  WidgetRef table = table_.lock();
  auto shop = shop_.lock();
  if (!table || !shop) return nullptr;
  WidgetRef row = table->create_child(rect);
  if (!row) return nullptr;
  host::Host& h = shop->h();
  // The layout has to be built first, because the lookups below search its widgets.
  h.framework().json_ui_manager().build_from_resource("ui_horseshoes_table_cell", row);
  // An index outside the list leaves the row as the layout has it.
  if (index < 0 || static_cast<std::size_t>(index) >= order_.size()) return row;
  // The order translates the row into an item: with the order 1, 2, 0 the top row shows items_[1].
  const Horseshoe& item = items_[order_[static_cast<std::size_t>(index)]];
  const TableRef& info = item.info;
  if (WidgetRef image = row->find_child("horseshoe_image", true, false)) {
    if (std::optional<std::string> path = info->get_string("shop_image_path"))
      image->set("image_name", Value(*path));
    image->set_ready_progress_as_indicator();
  }
  if (WidgetRef alert = row->find_child("horseshoe_alert_widget", true, false)) {
    // The action is stored on this very widget, so a strong reference would make it keep itself
    // alive.
    std::weak_ptr<host::Widget> weak = alert;
    host::Host* hp = &h;
    alert->set("press_action", Value(script::Function([hp, weak, info](script::Args) {
                 WidgetRef w = weak.lock();
                 if (!w) return Value();
                 // Built at the press from the info table, which the action keeps a reference to.
                 TableRef record = script::Table::make();
                 record->set("type", Value(6));
                 record->set("alert_text", info->get("description_text"));
                 record->set("caption", info->get("description"));
                 hp->framework().dialogs().show_popup(w, record);
                 return Value();
               })));
    alert->set("release_action", Value(script::Function([hp](script::Args) {
                 hp->framework().dialogs().hide_popup();
                 return Value();
               })));
  }
  const std::string type_name = info->get_string("type_name").value_or("");
  WidgetRef quantity = row->find_child("horseshoes_quantity_label", true, false);
  if (quantity) {
    // The count is the one at the time the row is built and does not follow later changes by
    // itself.
    quantity->set(
        "caption",
        Value(script::number_to_text(h.shop_sales().get_barn_items_count_by_type_name(type_name))));
  }
  if (WidgetRef cost = row->find_child("item_cost_label_upgrade", true, false))
    cost->set("caption", Value(script::number_to_text(item.price)));
  if (WidgetRef buy = row->find_child("item_buy_button", true, false)) {
    // May be empty. The button then passes nil and the dialog refuses the purchase with a log
    // line.
    std::optional<double> type_id = info->get_number("type_id");
    std::weak_ptr<HorseshoeShopDialog> weak_shop = shop_;
    std::weak_ptr<host::Widget> weak_label = quantity;
    const double price = item.price;
    buy->set("action",
             Value(script::Function([weak_shop, weak_label, type_id, price](script::Args) {
               auto s = weak_shop.lock();
               if (!s) return Value();
               // A label that has gone is passed as nil. The purchase still runs, and its reward
               // starts from the middle of the screen.
               WidgetRef l = weak_label.lock();
               const Value args[] = {type_id ? Value(*type_id) : Value(), Value(price),
                                     l ? Value(script::ObjectRef(l)) : Value()};
               s->call_buy(args);
               return Value();
             })));
  }
  return row;
}

}  // namespace

// The names are the keys under which the two dialogs are found in the module table.
void register_small_shops(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<FactorySlotsDiscountDialog>(table, layer, "ui_factory_slots_discount");
  ui::register_dialog_module<HorseshoeShopDialog>(table, layer, "ui_horseshoes_dlg");
}

}  // namespace moravale::shop
