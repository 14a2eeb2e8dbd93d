/*
 * Fills the offer cells from the boatman's search record when the dialog opens and gives each
 * touch widget its own actions: a long touch shows a popup, a release buys. The release action
 * holds a copy of the offer, so a purchase uses the price that was shown and does not read the
 * group again. buy() leaves the outcome to two callbacks that hold the layer and no dialog,
 * because the tap asks for the dialog's destruction right after it. Apart from this, a timer reads
 * the hire time again and refreshes its label.
 */
#include "boatman/npc_dialog.h"

#include <string>
#include <utility>

#include "boatman/dialog_support.h"
#include "boatman/npc_boatman.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "host/host.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::boatman {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_boatman_npc_dialog] ";
constexpr int kGroups = 3;
// The most items and coins one offer group stands for.
constexpr int kMaxGroupCount = 10'000;
constexpr int kMaxGroupPrice = 100'000'000;

// An offer group, read once from the search record.
struct OfferGroup {
  // Both stay doubles, as the record's table yields them; group_of() has checked them by the time
  // a group exists.
  double count = 0;
  double price = 0;
};

class NpcDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &NpcDialog::on_init_dialog);
    bind("on_window_button_action", &NpcDialog::on_window_button_action);
    bind("on_cancel_button_action", &NpcDialog::on_cancel_button_action);
    bind("on_timer", &NpcDialog::on_timer);
  }

 private:
  // The content is loaded first because the steps after it look up widgets by tag in the dialog.
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().ui_utils()->load_content("ui_boatman_npc_dialog", d);
    show_boatman_portrait(layer(), env(), d);
    fill_groups(d);
    show_hire_time();
    // Stretched over the whole desktop, so that a tap beside the panel lands on this button.
    if (WidgetRef window = d->find_child("window_button", true, false)) {
      if (auto desktop = desktop_rect(layer())) window->set_rect(*desktop);
    }
  }

  // `index` counts from 0. Without a value the caller leaves the cell as it was loaded; a group
  // that is simply absent is not logged here, a group lacking one of its numbers is.
  std::optional<OfferGroup> group_of(host::BoatmanInfo& info, int index) {
    const script::TableRef group = info.get_group(index);
    if (!group) return std::nullopt;
    const std::optional<double> count = group->get_number("count");
    const std::optional<double> price = group->get_number("price");
    if (!count || !price) {
      log_line(layer(), {kPrefix, "offer group without count or price"});
      return std::nullopt;
    }
    // A group is offered only for a whole count and a whole price in range.
    host::Log& log = layer().host().log();
    // A count of 0 or 2.5 and a price of -1 are all refused. When the count fails, the price is
    // not checked any more.
    if (!core::checked_integer(log, *count, {kPrefix, "offer group count", {1, kMaxGroupCount}}) ||
        !core::checked_integer(log, *price, {kPrefix, "offer group price", {0, kMaxGroupPrice}}))
      return std::nullopt;
    return OfferGroup{*count, *price};
  }

  void fill_groups(const std::shared_ptr<host::Dialog>& d) {
    host::BoatmanInfo* info = layer().host().boatman().boatman_info();
    if (!info) {
      log_line(layer(), {kPrefix, "empty boatman info"});
      return;
    }
    // A missing id becomes 0 and so takes the same way out as an invalid one, before any cell is
    // touched.
    const double product = info->search_product_id().value_or(0);
    if (product <= 0) {
      log_line(layer(), {kPrefix, "invalid product id = ", script::number_to_text(product)});
      return;
    }
    for (int i = 0; i < kGroups; ++i) {
      WidgetRef cell = d->find_child("cell_" + std::to_string(i), true, false);
      // Without a cell the group is not even read, so a missing widget brings no log line about
      // its group.
      const std::optional<OfferGroup> group = cell ? group_of(*info, i) : std::nullopt;
      if (!cell || !group) continue;
      const script::TableRef object_info =
          layer().host().boatman().get_object_info_by_type_id(product);
      // Missing object info costs the cell its picture and the type name; count, price and the buy
      // action are still set below.
      if (object_info) {
        product_type_name_ = object_info->get_string("type_name").value_or(product_type_name_);
        if (WidgetRef image = cell->find_child("item_image", true, false)) {
          image->set("texture_name",
                     Value(object_info->get_string("shop_image_path").value_or("")));
          image->set_ready_progress_as_indicator();
        }
      } else {
        log_line(layer(),
                 {kPrefix, "no object info of the product ", script::number_to_text(product)});
      }
      if (WidgetRef count = cell->find_child("count_label", true, false)) {
        count->set("caption", Value(script::number_to_text(group->count)));
      }
      if (WidgetRef price = cell->find_child("price_label", true, false)) {
        price->set("caption", Value(script::number_to_text(group->price)));
      }
      WidgetRef touch = cell->find_child("cell_touch_widget", true, false);
      if (!touch) continue;
      // The actions are stored on this very widget, so a shared pointer in them would form a cycle
      // and keep it alive.
      std::weak_ptr<host::Widget> weak_touch = touch;
      touch->set("long_touch_action",
                 Value(weak_action<NpcDialog>([weak_touch, object_info](NpcDialog& self) {
                   self.layer().ui_utils()->show_popup(weak_touch.lock(), object_info);
                 })));
      touch->set("long_release_action", Value(weak_action<NpcDialog>([](NpcDialog& self) {
                   self.layer().host().framework().dialogs().hide_popup();
                 })));
      // `group` ends with this turn of the loop while the action runs later, so the action takes a
      // copy.
      const OfferGroup offer = *group;
      touch->set("release_action",
                 Value(weak_action<NpcDialog>([weak_touch, offer, i](NpcDialog& self) {
                   self.layer().host().boatman().release_capture(weak_touch.lock());
                   // Cells count from 0 and buy numbers from 1: a tap on cell_2 calls buy(offer,
                   // 3).
                   self.buy(offer, i + 1);
                   if (auto dlg = self.dialog()) dlg->delay_destroy_dialog();
                 })));
    }
  }

  // Starts the purchase and returns without reporting whether it went through; the result reaches
  // only the callbacks.
  void buy(const OfferGroup& group, int number) {
    if (bought_) {
      log_line(layer(), {kPrefix, "a group is bought already"});
      return;
    }
    // Set before the coins are compared, so a tap that ends in the coin dialog uses up the one
    // purchase as well.
    bought_ = true;
    auto& host = layer().host();
    // Coins equal to the price are enough: 500 coins buy a group for 500, while 499 lead to the
    // coin dialog.
    if (host.native().npc_orders().get_coins() < group.price) {
      host.boatman().show_buy_coins_for_gold(group.price, false);
      return;
    }
    if (auto boatman = npc_boatman(layer())) {
      host::TolvBoatman* record = host.boatman().tolv_boatman();
      // Turns the command number back into the list index, so number 3 reads list 2.
      script::TableRef rewards = record ? record->get_buy_cost(number - 1) : nullptr;
      if (!rewards) {
        log_line(layer(), {kPrefix, "no buy cost list"});
        // An empty table stands in for the list, so both callbacks have a table to pass on.
        rewards = script::Table::make();
      }
      core::Layer& l = layer();
      CommandCallbacks callbacks;
      callbacks.rewards = rewards;
      // May run after the dialog is gone, so price and type name are copied in and `this` is not
      // captured. The layer is held by reference and has to outlive the command.
      callbacks.success = [&l, rewards, price = group.price, type_name = product_type_name_] {
        l.host().framework().fire_quest_event("tutorial:boatman_buy_product", 1);
        l.host().boatman().boatman_statistics().send_statistics_gold_spend_st3("boatman", price,
                                                                               type_name);
        // The boatman is looked up again, since he may have left in the meantime. Without him
        // nobody can drop the rewards and the list is cancelled instead.
        if (auto b = npc_boatman(l)) {
          b->drop_rewards(rewards);
        } else {
          l.host().framework().country_view().cancel_artifacts_list(rewards);
        }
      };
      callbacks.error = [&l, rewards] {
        l.host().framework().country_view().cancel_artifacts_list(rewards);
        if (ui::UiUtils* ui = l.ui_utils()) ui->show_message_box("buy product failed!");
      };
      boatman->buy_command(number, std::move(callbacks));
      boatman->on_item_bought();
    }
    // The cancel button fires the same event, so it marks that the player has decided, not that a
    // purchase succeeded. The early returns above do not reach it.
    host.framework().fire_quest_event("npc_boatman:buy_product", 1);
  }

  void on_cancel_button_action() {
    if (auto d = dialog()) d->delay_destroy_dialog();
    host::BoatmanInfo* info = layer().host().boatman().boatman_info();
    if (info) {
      if (host::TolvBoatman* record = boatman_record(layer(), kPrefix)) {
        record->cancel_product(info->search_product_id().value_or(0));
      }
    }
    layer().host().framework().fire_quest_event("npc_boatman:buy_product", 1);
  }

  void on_window_button_action() {
    if (tutorial_holds(layer())) return;
    if (auto d = dialog()) d->end_dialog();
  }

  // countdown_ decides which timer calls refresh the label; an argument that is not a number
  // counts as 0.
  Value on_timer(script::Args args) {
    if (countdown_.due(script::arg(args, 0).as_number().value_or(0))) show_hire_time();
    return Value();
  }

  // Without a dialog or a record the label keeps its text; a record without a hire time is logged
  // and shown as 0.
  void show_hire_time() {
    auto d = dialog();
    host::TolvBoatman* record = boatman_record(layer(), kPrefix);
    if (!d || !record) return;
    const std::optional<double> hire_time = record->hire_time();
    if (!hire_time) log_line(layer(), {kPrefix, "hire_time is not a number"});
    // A translation has to keep the {time} field, since that is what the formatted time replaces.
    const std::string text =
        ui::replace_fields(layer().host().framework().strings().load("*MoraBoatmanTimerText",
                                                                     "Search available: {time}"),
                           {{"time", flash_time(layer(), hire_time.value_or(0))}});
    layer().ui_utils()->set_caption("timer_label", text, d);
  }

  // Filled by fill_groups() and copied into the success callback for the statistics; stays empty
  // when no object info names a type.
  std::string product_type_name_;
  Countdown countdown_;
  // Never reset, so buy() gets past its first check once per instance.
  bool bought_ = false;
};

}  // namespace

void register_npc_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<NpcDialog>(table, layer, "ui_boatman_npc_dialog");
}

}  // namespace moravale::boatman
