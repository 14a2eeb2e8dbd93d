/*
 * Runs two timed sale dialogs on a shared base that closes them once the server time passes
 * `sale_end_`. On initialisation a dialog reads the end and the offer strings, has `cells_` parse
 * them and build the cells, and gives the buy buttons their actions. A decor button passes the
 * object's type name to the sale controller; a tools button checks the gold, registers the rewards
 * and schedules a server command whose answer decides what becomes of them. `closed_` and `gone_`
 * tell a late answer that the dialog has ended, while the claim captured by the callbacks outlives
 * it.
 */
#include "shop/sale_dialogs.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/layer.h"
#include "host/host.h"
#include "host/script/error.h"
#include "shop/reward_claim.h"
#include "shop/sale_cells.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kToolsCommand = "tolv_create_tools_sale_items_command";
constexpr int kDecorItems = 3;
constexpr int kToolsItems = 5;

std::optional<std::string> text_of(const script::Value& v) {
  std::optional<std::string_view> s = v.as_string();
  return s ? std::optional<std::string>(std::string(*s)) : std::nullopt;
}

// What both sales do on every tick: close once their end has passed.
class SaleDialog : public ui::DialogModule {
 public:
  SaleDialog(core::Layer& layer, script::Env& env) : DialogModule(layer, env), cells_(layer) {}

 protected:
  host::Host& h() { return layer().host(); }

  // An end of 0 or less means no limit. At the exact end the sale is still open: with an end of
  // 100 it stays at 100 and closes at 101.
  void close_at_sale_end() {
    auto d = dialog();
    if (!d || closed_ || sale_end_ <= 0) return;
    const double now = h().native().get_server_time_sec();
    if (sale_end_ >= now) return;
    cells_.log("sale is over: end " + script::number_to_text(sale_end_) + ", server time " +
               script::number_to_text(now));
    // Set before end_dialog() so that a further tick or button press doesn't end the dialog again.
    closed_ = true;
    d->end_dialog();
  }

  SaleCells cells_;
  double sale_end_ = 0;
  bool closed_ = false;
};

class DecorSaleDialog final : public SaleDialog {
 public:
  using SaleDialog::SaleDialog;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &DecorSaleDialog::on_init_dialog);
    bind("on_timer", &DecorSaleDialog::close_at_sale_end);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_decor_sale");
    if (!cells_.init_common("[UI_DECOR_SALE] ", "decor_sale", d)) {
      layer().print("[UI_DECOR_SALE] error: the sale cells are not initialised");
      closed_ = true;
      d->end_dialog();
      return;
    }
    controller_ = h().shop_sales().new_decor_sale_controller();
    if (!controller_) {
      cells_.log("no decor sale controller");
      return;
    }
    sale_end_ = controller_->action_end();
    TableRef items = controller_->get_sale_items();
    for (std::int64_t key = 1, n = items ? items->length() : 0; key <= n; ++key) {
      if (key > kDecorItems) {
        cells_.log("error: too many elements in decor sale list");
        break;
      }
      std::optional<std::string> text = text_of(items->get(key));
      std::optional<SaleItem> item = text ? cells_.parse_sale_item(*text) : std::nullopt;
      // A bad string leaves its own slot empty and doesn't move later offers up: if the second
      // fails, the third still goes to sale_item_3.
      if (!item) continue;
      // Copied because `item` ends with this pass of the loop, while the action runs on a later
      // press.
      const std::string id = item->object_id;
      cells_.create_sale_item_cell(
          static_cast<int>(key), *item,
          weak_action<DecorSaleDialog>([id](DecorSaleDialog& self) { self.place(id); }));
    }
  }

  void place(const std::string& object_id) {
    std::optional<double> type_id = number_of(object_id);
    TableRef info = type_id ? h().shop_sales().get_object_info_by_type_id(*type_id) : nullptr;
    std::optional<std::string> type_name = info ? info->get_string("type_name") : std::nullopt;
    if (!type_name || !controller_) return;
    controller_->try_to_place_item_on_the_field(*type_name);
  }

  std::shared_ptr<host::DecorSaleController> controller_;
};

class ToolsSaleDialog final : public SaleDialog {
 public:
  using SaleDialog::SaleDialog;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &ToolsSaleDialog::on_init_dialog);
    bind("on_post_init_dialog", &ToolsSaleDialog::on_post_init_dialog);
    bind("on_timer", &ToolsSaleDialog::close_at_sale_end);
    bind("on_play_button_action", &ToolsSaleDialog::on_play_button_action);
    bind("on_buy_button_callback", &ToolsSaleDialog::on_buy_button_callback);
    bind("set_sale_persent", &ToolsSaleDialog::set_sale_persent_call);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_tools_sale");
    if (!cells_.init_common("[UI_TOOLS_SALE] ", "tools_sale", d)) {
      layer().print("[UI_TOOLS_SALE] error: the sale cells are not initialised");
      closed_ = true;
      d->end_dialog();
      return;
    }
    // A weak pointer, so the callback given to the dialog doesn't keep this module alive. It is
    // set before the early return below, so a dialog without a tools promotion also reports its
    // end.
    std::weak_ptr<ToolsSaleDialog> weak =
        std::static_pointer_cast<ToolsSaleDialog>(shared_from_this());
    d->destroy_callback(script::Function([weak](script::Args) {
      if (auto self = weak.lock()) self->on_dialog_gone();
      return Value();
    }));
    TableRef promotions = h().shop_services().get_promotions();
    TableRef custom = promotions ? promotions->get_table("custom_sale") : nullptr;
    TableRef branch = custom ? custom->get_table("tools_sale") : nullptr;
    if (!branch) {
      cells_.log("no tools sale in the promotions");
      return;
    }
    // Without action_end this is 0, and the timer never closes the sale.
    sale_end_ = branch->get_number("action_end").value_or(0);
    TableRef items = param_table("sale_items");
    for (std::int64_t key = 1, n = items ? items->length() : 0; key <= n; ++key) {
      if (key > kToolsItems) {
        cells_.log("error: too many elements in tools sale list");
        break;
      }
      std::optional<std::string> text = text_of(items->get(key));
      std::optional<SaleItem> item = text ? cells_.parse_sale_item(*text) : std::nullopt;
      if (!item) continue;
      // Only the offer in the first place sets the percentage here; if its string doesn't parse,
      // no later offer stands in for it.
      if (key == 1) set_sale_persent(Value(item->sale_price), Value(item->old_price));
      // The action is made before the cell is built, so it captures this shared holder, which is
      // filled afterwards. The widget inside is weak; a strong one would close a ring of ownership
      // from the cell through its button and action back to the cell.
      auto cell = std::make_shared<std::weak_ptr<host::Widget>>();
      const std::string id = item->object_id;
      const std::string price = item->sale_price;
      WidgetRef built = cells_.create_sale_item_cell(
          static_cast<int>(key), *item,
          weak_action<ToolsSaleDialog>([id, price, cell](ToolsSaleDialog& self) {
            WidgetRef c = cell->lock();
            WidgetRef icon = c ? c->find_child("item_icon", true, false) : nullptr;
            // Id, price, icon is the order on_buy_button_callback() reads. A missing icon goes as
            // an empty value, and the flight then starts from the screen centre.
            const Value args[] = {Value(id), Value(price),
                                  icon ? Value(script::ObjectRef(icon)) : Value()};
            self.call("on_buy_button_callback", args);
          }));
      *cell = built;
    }
  }

  void on_post_init_dialog() {
    if (auto d = dialog()) ui::ui_utils_of(layer()).show("close_button", false, d);
  }

  void on_play_button_action() {
    auto d = dialog();
    if (!d || closed_) return;
    closed_ = true;
    d->end_dialog();
  }

  Value set_sale_persent_call(script::Args args) {
    set_sale_persent(script::arg(args, 0), script::arg(args, 1));
    return Value();
  }

  // Both prices must be above 0, which also keeps the division valid, and the sale price may not
  // exceed the old one. Adding 0.5 before floor() rounds halves up: 5 against 8 gives 37.5, then
  // 38, and 20 against 30 gives 33.
  void set_sale_persent(const Value& sale_value, const Value& old_value) {
    std::optional<std::string> sale_text = script::text_or_number(sale_value);
    std::optional<std::string> old_text = script::text_or_number(old_value);
    std::optional<double> sale = sale_text ? number_of(*sale_text) : std::nullopt;
    std::optional<double> old = old_text ? number_of(*old_text) : std::nullopt;
    if (!sale || !old || *sale <= 0 || *old <= 0) {
      cells_.log("error: set_sale_persent() needs two prices above 0");
      return;
    }
    if (*sale > *old) {
      cells_.log("set_sale_persent() sale price bigger than old price");
      return;
    }
    const double percent = std::floor((*old - *sale) / *old * 100 + 0.5);
    if (auto d = dialog())
      ui::ui_utils_of(layer()).set_caption("sale_percent_lbl",
                                           script::number_to_text(percent) + "%", d);
  }

  Value on_buy_button_callback(script::Args args) {
    std::optional<std::string> item_id = text_of(script::arg(args, 0));
    std::optional<std::string> price_text = text_of(script::arg(args, 1));
    if (!item_id || !price_text) {
      cells_.log("error: on_buy_button_callback() needs the item id and the price as texts");
      return Value();
    }
    std::optional<double> price = number_of(*price_text);
    if (!price) {
      cells_.log("error: on_buy_button_callback() price is no number: " + *price_text);
      return Value();
    }
    // A balance equal to the price is enough: 5 gold buys a tool for 5, while 4 gold opens the
    // dialog instead.
    if (h().shop_sales().get_gold() < *price) {
      h().framework().dialogs().show_not_enought_gold_dialog(*price);
      return Value();
    }
    const Value command_args[] = {Value(*item_id), Value(h().native().room_id()),
                                  Value(h().native().user_id())};
    std::shared_ptr<host::Command> command =
        h().cclasses().new_command(kToolsCommand, command_args);
    // Thrown before the rewards are registered, so no claim is left without an answer.
    if (!command)
      throw script::ScriptError("not found command class " + std::string(kToolsCommand));
    std::optional<double> type_id = number_of(*item_id);
    TableRef info = type_id ? h().shop_sales().get_object_info_by_type_id(*type_id) : nullptr;
    const std::optional<std::string> type_name =
        info ? info->get_string("type_name") : std::nullopt;
    // The list holds the cost as a negative amount beside the gain: an axe for 5 gives gold -5 and
    // axe 1. Without a type name it carries the gold alone.
    TableRef simple = script::Table::make();
    simple->set("gold", Value(-*price));
    if (type_name) simple->set(*type_name, Value(1));
    RewardClaimRef claim = claims_.add(RewardClaim::register_rewards(h(), simple));
    // Marks the claim as waiting for the server, so that the dialog's end leaves it to the
    // callbacks below instead of withdrawing it.
    claim->await_answer();
    std::weak_ptr<host::Widget> icon = script::object_as<host::Widget>(script::arg(args, 2));
    std::weak_ptr<ToolsSaleDialog> weak =
        std::static_pointer_cast<ToolsSaleDialog>(shared_from_this());
    // The callback can run after this object is gone, so the layer and the prefix are captured
    // apart from it; the layer itself has to outlive the command.
    core::Layer* l = &layer();
    const std::string prefix = cells_.script_name();
    command->append_complete_callback(
        script::Function([l, weak, claim, icon, type_name, prefix](script::Args) {
          // The analytics go whether or not the sale is still open.
          if (type_name) {
            if (host::ShopStatistics* s = l->host().shop_services().statistics())
              s->send_statistics("consumables_gain", "packs", "tools", *type_name, 1);
          }
          auto self = weak.lock();
          WidgetRef i = icon.lock();
          // The tool is bought: its flight leaves from the icon, or from the
          // screen centre once the icon or the sale is gone.
          if (!self || self->closed_ || self->gone_) {
            l->print(prefix + "purchase completed after the sale ended");
            claim->fly_from_screen_centre(std::nullopt);
            return Value();
          }
          // A widget can still be locked after it has left the dialog, so its rectangle is used
          // only while it is attached.
          std::optional<host::Rect> r =
              i && i->is_attached() ? host::rect_of(i->get("screen_rect")) : std::nullopt;
          if (r) {
            claim->fly(r->center(), std::nullopt);
          } else {
            claim->fly_from_screen_centre(std::nullopt);
          }
          return Value();
        }));
    // The strong `claim` capture lets a refusal withdraw the rewards even when the dialog is gone.
    command->append_error_callback(script::Function([claim](script::Args) {
      claim->cancel();
      return Value();
    }));
    // Scheduled last, so both callbacks are in place before an answer can come.
    h().framework().cmd_processor().schedule(command, 0);
    return Value();
  }

  // Runs from the dialog's destroy callback, so it also covers an end that didn't set `closed_`,
  // such as a close from outside.
  void on_dialog_gone() {
    gone_ = true;
    if (claims_.end().left_to_answer > 0) cells_.log("the sale ended with a purchase under way");
  }

  RewardClaims claims_;
  bool gone_ = false;
};

}  // namespace

void register_sale_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<DecorSaleDialog>(table, layer, "ui_decor_sale");
  ui::register_dialog_module<ToolsSaleDialog>(table, layer, "ui_tools_sale");
}

}  // namespace moravale::shop
