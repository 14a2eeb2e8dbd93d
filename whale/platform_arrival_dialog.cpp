/*
 * Runs the dialog that counts down to the next whale, previews its orders and sells an early
 * arrival for gold. Opening reads the arrival time and the orders once; after that the timer
 * handler works out the time left and the price, redraws, and closes the dialog when the time is
 * up. The speed-up charges the price the timer stored last, so it does nothing before the first
 * timer call. Once scheduled, the command finishes without the dialog, which closes at once.
 */
#include "whale/platform_arrival_dialog.h"

#include <cmath>
#include <string>

#include "core/layer.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"

namespace moravale::whale {
namespace {

// The separator belongs to the message, not to the prefix: one message goes on with a space,
// another with a colon.
constexpr std::string_view kPrefix = "[ui_platform_arrival_dlg]";
// `CHECK_UPDATE_TIME`: the price label's refresh period, in timer ticks (ms).
constexpr double kCheckUpdateTime = 60000;

class PlatformArrivalDialog final : public ui::DialogModule {
 public:
  PlatformArrivalDialog(core::Layer& layer, script::Env& env, std::shared_ptr<WhaleShared> shared)
      : DialogModule(layer, env), shared_(std::move(shared)) {}

  void install() override {
    layer().load_script("process_locomotive_data.lua", env());
    bind("on_init_dialog", &PlatformArrivalDialog::on_init_dialog);
    bind("on_timer", &PlatformArrivalDialog::on_timer);
    bind("on_close_button_action", &PlatformArrivalDialog::on_close_button_action);
    // The send button reaches `speed_up` through this name in `on_init_dialog`, so the two texts
    // must stay the same.
    bind("on_speed_up_action", &PlatformArrivalDialog::speed_up);
  }

 private:
  // Seconds until the arrival. Server time is rounded up, so a begun second counts as gone: an
  // arrival at 1000 seen at 400.2 gives 1000 - 401 = 599. Zero or less means the whale is due.
  double time_left() { return arrival_ - std::ceil(layer().host().native().get_server_time_sec()); }

  // The bar shows the time passed and the label the time left. With a cooldown of 3600 and 600
  // seconds left, the bar stands at 3000. Either widget may be missing.
  void show_progress(const std::shared_ptr<host::Dialog>& d, double left) {
    if (auto bar = d->find_child("capacity_progress"))
      bar->set("pos", script::Value(cooldown_ - left));
    if (auto label = d->find_child("timer_label")) {
      label->set("caption", script::Value(layer().host().framework().formats().format_time_as_flash(
                                left, true, false)));
    }
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    auto& host = layer().host();
    // The content is loaded first because the child widgets looked up below come from it.
    d->load_content("ui_platform_arrival");
    d->set("caption",
           script::Value(host.framework().strings().load("*MoraPlatformDlgTitle", "Whale")));
    const script::TableRef data = host.whale_native().get_locomotive_data();
    // Without data or without `process_end` the arrival is 0, which lies in the past, so the first
    // timer call closes the dialog.
    arrival_ = data ? number_of(data->get("process_end")).value_or(0) : 0;
    // A value that is neither a number nor the text of one, such as "soon", is logged and counts
    // as 0. The dialog still opens.
    const std::optional<double> cooldown = number_of(param("cooldown_time"));
    if (!cooldown)
      layer().print(
          {std::string(kPrefix) + " invalid cooldown_time", param("cooldown_time").to_text()});
    cooldown_ = cooldown.value_or(0);
    LocomotiveData& offer = shared_->offer;
    if (const std::optional<OrderedItems> items =
            offer.process_ordered_items(data ? data->get_table("orders") : nullptr)) {
      // Widget tags count wagons from 1 and the array from 0, so wagon 2 is `order2_image` and
      // element 1. A wagon without an order is skipped.
      for (int i = 1; i <= kMaxWagonCount; ++i) {
        const std::optional<OrderedItem>& item = (*items)[static_cast<std::size_t>(i - 1)];
        if (!item) continue;
        auto image = d->find_child("order" + std::to_string(i) + "_image");
        if (image && item->image) {
          image->set("texture_name", script::Value(*item->image));
          image->set_ready_progress_as_indicator();
        }
        auto touch = d->find_child("order" + std::to_string(i) + "_touch");
        if (!touch || !item->item_id) continue;
        // The press handler outlives this loop, so it holds the picture weakly and the id by
        // value. It keeps no widget alive and does not refer to `items`.
        std::weak_ptr<host::Widget> weak_image = image;
        const double id = *item->item_id;
        touch->set("press_action", script::Value(weak_action<PlatformArrivalDialog>(
                                       [weak_image, id](PlatformArrivalDialog& self) {
                                         self.shared_->offer.show_popup(weak_image.lock(), id);
                                       })));
        touch->set("release_action",
                   script::Value(weak_action<PlatformArrivalDialog>(
                       [](PlatformArrivalDialog& self) { self.shared_->offer.hide_popup(); })));
      }
    }
    // The range is set before `show_progress` sets the position, so that the position already
    // falls on the right scale.
    if (auto bar = d->find_child("capacity_progress")) {
      auto range = script::Table::make();
      range->push(script::Value(0));
      range->push(script::Value(cooldown_));
      bar->set("range", script::Value(range));
    }
    show_progress(d, time_left());
    if (auto button = d->find_child("send_button"))
      button->set("action", script::Value(call_later("on_speed_up_action")));
  }

  script::Value on_timer(script::Args args) {
    auto d = dialog();
    if (!d) return script::Value();
    const double ticks = script::arg(args, 0).as_number().value_or(0);
    auto& host = layer().host();
    const double left = time_left();
    // The cost call gets milliseconds: 600 seconds left are passed as 600000. The result is stored
    // for `speed_up`.
    price_ = host.whale_native().get_cost_accelerate(left * 1000);
    // When the time is up the handler returns early, so no zero or negative countdown is drawn.
    if (left <= 0) {
      layer().print({std::string(kPrefix) + ": new locomotive arrives. Expiration time = ",
                     script::number_to_text(arrival_),
                     script::number_to_text(host.native().get_server_time_sec())});
      d->delay_destroy_dialog();
      return script::Value();
    }
    show_progress(d, left);
    // A `last_refresh_` of 0 means the label has not been filled yet, so the first call fills it.
    // After a refresh at tick 50 the next one comes once the ticks pass 60050.
    if (ticks - last_refresh_ > kCheckUpdateTime || !price_ || last_refresh_ == 0) {
      if (auto label = d->find_child("count_lbl")) {
        const std::string text =
            host.framework().strings().load("*MoraSpecialOfferAccorns", "{count} {mb_icon}");
        label->set("caption", script::Value(ui::replace_field(text, "count", *price_).text));
      }
      last_refresh_ = ticks;
    }
    return script::Value();
  }

  void speed_up() {
    // The price is empty until the first timer call, so a press before that only logs a line.
    if (!price_) {
      layer().print("ERROR: speed_up: accelerate_price is nil");
      return;
    }
    core::Layer& l = layer();
    auto& host = l.host();
    const double price = *price_;
    // Gold equal to the price is enough. With less, the dialog stays open and nothing is
    // scheduled.
    if (host.native().npc_orders().get_gold() < price) {
      host.framework().dialogs().show_not_enought_gold_dialog(price);
      return;
    }
    SimpleRewards payment;
    // A payment is a reward with a negative amount: a price of 10 registers -10 gold. It is
    // registered before the command runs, so the error callback has to cancel the same `list`.
    payment.set("gold", -price);
    const script::TableRef list = host.reward_display().convert_rewards(payment.to_table());
    host.framework().country_view().register_artifacts_list(list);
    const script::Value zero[] = {script::Value(0)};
    auto command = new_command(l, "tolv_locomotive_accelerate_train_command", zero);
    // The callbacks run after the dialog has ended, so they capture the layer, the list and the
    // price but not this object. The layer is held by reference and has to outlive the command.
    command->append_complete_callback(script::Function([&l, list, price](script::Args) {
      auto& h = l.host();
      host::Point point;
      // Without a platform the drop starts from a default `Point`.
      if (auto platform = h.whale_framework().get_platform())
        point = platform->get_screen_rect().center();
      h.reward_display().show_artifacts_drop_on_screen(list, point, 0, script::Function());
      h.whale_native().whale_statistics().send_statisticts_accelerate("train", "train", price);
      return script::Value();
    }));
    command->append_error_callback(script::Function([&l, list](script::Args) {
      l.host().framework().country_view().cancel_artifacts_list(list);
      return script::Value();
    }));
    host.framework().cmd_processor().schedule(command, 0);
    // The dialog ends without waiting for the command's answer.
    if (auto d = dialog()) d->end_dialog();
  }

  void on_close_button_action() {
    if (auto d = dialog()) d->end_dialog();
  }

  std::shared_ptr<WhaleShared> shared_;
  // Server time in seconds; 0 when the offer gave none.
  double arrival_ = 0;
  double cooldown_ = 0;
  // Written by `on_timer` and read by `speed_up`; empty until the first timer call.
  std::optional<double> price_;
  // Timer tick of the last label refresh; 0 means there has been none.
  double last_refresh_ = 0;
};

}  // namespace

void register_platform_arrival_dialog(core::Layer& layer, script::ModuleTable& table,
                                      std::shared_ptr<WhaleShared> shared) {
  // The loader runs at each load of the module, so every load gets an object of its own, bound to
  // its own environment, while `shared` is the same for all of them.
  table.register_module("ui_platform_arrival_dlg", [&layer, shared](script::ModuleLoad& load) {
    auto module = std::make_shared<PlatformArrivalDialog>(layer, load.env, shared);
    module->install();
    return script::Value();
  });
}

}  // namespace moravale::whale
