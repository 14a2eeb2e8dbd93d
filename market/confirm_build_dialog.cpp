/*
 * Shows what a build costs and turns the player's confirmation into one scheduled put command.
 * Opening the dialog fills a shared Build record from the parameters; the button then either
 * registers rewards and sends the put, or leaves a money check for after a purchase. Both ways
 * meet in run_cmd, where the record's flag decides whether a command goes out. The callbacks hold
 * the record and the rewards, not the dialog, so they can finish the work after it has closed.
 */
#include "market/confirm_build_dialog.h"

#include <memory>
#include <optional>
#include <string>

#include "core/layer.h"
#include "host/host.h"
#include "market/market_log.h"
#include "ui/dialog_module.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::market {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kModule = "ui_confirm_build";
constexpr std::string_view kPrefix = "[ui_confirm_build] ";
constexpr std::string_view kPutCommand = "tolv_put_command";

// Takes a number, or text that is a number from start to end: "41" gives 41, while "41a" gives
// none because stod reads two of its three characters. Text without a number makes stod throw,
// which also gives none.
std::optional<double> number_of(const Value& v) {
  if (auto n = v.as_number()) return n;
  auto text = v.as_string();
  if (!text) return std::nullopt;
  const std::string s(*text);
  std::size_t used = 0;
  double d = 0;
  try {
    d = std::stod(s, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (used != s.size()) return std::nullopt;
  return d;
}

// One opening's parameters and its sent flag: the pending action and the
// put's callbacks use them after the dialog has gone.
struct Build {
  // Filled in by read_params, before the confirm button gets its action.
  core::Layer* layer = nullptr;
  double object_id = 0;
  double price_coins = 0;
  std::string object_type;
  bool cmd_was_send = false;
};

void log(core::Layer& layer, std::string_view message) { log_line(layer, {kPrefix, message}); }

// Rewards registered at the confirmation and where they fly from.
struct PutRewards {
  // The same table goes to register, show and cancel, so a registration is settled with the list
  // it was made with.
  TableRef list;
  host::Point from;
};

void send_put(const std::shared_ptr<Build>& build, std::optional<PutRewards> rewards) {
  core::Layer& l = *build->layer;
  host::Host& h = l.host();
  const Value args[] = {Value(build->object_id), Value(h.native().room_id())};
  std::shared_ptr<host::Command> command = h.cclasses().new_command(kPutCommand, args);
  if (!command) {
    log(l, "unknown command class " + std::string(kPutCommand));
    // With no command neither callback will ever run, so the registered rewards have to be
    // withdrawn here.
    if (rewards) h.framework().country_view().cancel_artifacts_list(rewards->list);
    return;
  }
  command->append_complete_callback(script::Function([build, rewards](script::Args) {
    core::Layer& layer = *build->layer;
    host::Host& host = layer.host();
    if (rewards) {
      host.reward_display().show_artifacts_drop_on_screen(rewards->list, rewards->from,
                                                          std::nullopt, script::Function());
    }
    // The object is looked up by id when the answer arrives. If it is not there, the effect and
    // the focus are skipped, but the spending is still reported, with an empty product.
    TableRef object = host.territory_services().get_object_by_id(build->object_id);
    TableRef info;
    if (object) {
      host.territory_services().show_build_fx(object->get("position"));
      host.framework().scene_view().focus_on_object_like_as_tap(object, true, 0);
      info = host.framework().object_factory().get_object_info_by_type_name(
          object->get_string("type_name").value_or(""));
    } else {
      log(layer, "no field object " + script::number_to_text(build->object_id));
    }
    const std::string product = info ? info->get_string("produce").value_or("") : "";
    // A "bridge" built for 200 is reported under "resources_building"; the product "platform" goes
    // with an empty category.
    host.territory_services().statistics().send_statistics_coins_spending(
        product, "gold_build", product == "platform" ? "" : "resources_building",
        build->price_coins);
    return Value();
  }));
  // The sent flag stays set after a refusal, so a later run of the pending action does not send
  // the put again.
  command->append_error_callback(script::Function([build, rewards](script::Args) {
    if (rewards)
      build->layer->host().framework().country_view().cancel_artifacts_list(rewards->list);
    return Value();
  }));
  h.framework().cmd_processor().schedule(command, 0);
}

// `run_cmd`: the put goes once per opening.
void run_cmd(const std::shared_ptr<Build>& build, std::optional<PutRewards> rewards) {
  if (build->cmd_was_send) {
    // The caller registered these rewards before the call; no put will settle them, so they are
    // withdrawn.
    if (rewards)
      build->layer->host().framework().country_view().cancel_artifacts_list(rewards->list);
    return;
  }
  // Set before sending, so that a call made while the put is being sent already finds it.
  build->cmd_was_send = true;
  send_put(build, std::move(rewards));
}

// `check_money_and_run_cmd`, also the pending action.
void check_money_and_run_cmd(const std::shared_ptr<Build>& build) {
  host::Host& h = build->layer->host();
  // Having exactly the price is enough: 200 coins pay for 200, while a price of 201 opens the
  // offer.
  if (build->price_coins > h.territory_services().coins()) {
    h.shop_services().show_buy_coins_for_gold(build->price_coins, true);
    return;
  }
  run_cmd(build, std::nullopt);
}

class ConfirmBuildDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &ConfirmBuildDialog::on_init_dialog);
    bind("on_close_button_action", &ConfirmBuildDialog::close);
    TableRef table = script::Table::make();
    table->set("on_put_completed", Value(weak_action(&ConfirmBuildDialog::on_put_completed)));
    // Captures the record rather than the dialog, unlike the weak action above, so it still works
    // once the dialog has gone.
    table->set("check_money_and_run_cmd", Value(script::Function([build = build_](script::Args) {
                 check_money_and_run_cmd(build);
                 return Value();
               })));
    env().set("ui_confirm_build_dlg", Value(table));
  }

 private:
  host::Host& h() { return layer().host(); }
  ui::UiUtils& utils() { return ui::ui_utils_of(layer()); }

  void read_params() {
    build_->layer = &layer();
    // The id may arrive as text, hence number_of instead of param_number.
    build_->object_id = number_of(param("dlg_object_id")).value_or(0);
    const std::optional<double> coins = param_number("dlg_price_coins");
    build_->price_coins = coins.value_or(0);
    // The shown price counts only together with a coin price: `dlg_price` 70 without
    // `dlg_price_coins` shows 0.
    shown_price_ = coins ? param_number("dlg_price").value_or(0) : 0;
    build_->object_type = param_string("dlg_object_type").value_or("0");
  }

  void on_init_dialog() {
    h().framework().fire_quest_event("tutorial:build_bridge_dlg_opened", 1);
    auto d = dialog();
    if (!d) return;
    d->load_content(kModule);
    // A new opening may send its own put.
    build_->cmd_was_send = false;
    read_params();
    if (std::optional<std::string> model = param_string("dlg_model"))
      utils().set_image_name("barn_image", *model, d);
    d->set("caption", Value(param_string("dlg_title").value_or("")));
    if (std::optional<std::string> description = param_string("dlg_description"))
      utils().set_caption("description_label", *description, d);
    // Only {count} is filled in; {mb_icon} stays in the caption.
    utils().set_caption(
        "button_label_with_coins",
        ui::replace_fields(h().framework().strings().load("*MoraConfirmBuildButtonText",
                                                          "Build for {count}  {mb_icon}"),
                           {{"count", shown_price_}}),
        d);
    if (WidgetRef button = d->find_child("upgrade_button", true, false))
      button->set("action", Value(weak_action(&ConfirmBuildDialog::on_confirm_pressed)));
  }

  void on_confirm_pressed() {
    if (build_->price_coins > h().territory_services().coins()) {
      auto build = build_;
      // The check is left with the shop before the offer opens, so a purchase made there finds it.
      // It captures the record, not this dialog.
      h().shop_services().set_buy_money_sucess_callback(script::Function([build](script::Args) {
        check_money_and_run_cmd(build);
        return Value();
      }));
      close();
      check_money_and_run_cmd(build_);
      return;
    }
    process_confirm_action();
  }

  // The put rewards are registered now, and fly once the server agrees.
  void process_confirm_action() {
    auto d = dialog();
    std::optional<PutRewards> rewards;
    if (WidgetRef button = d ? d->find_child("upgrade_button", true, false) : nullptr) {
      TableRef object = h().territory_services().get_object_by_id(build_->object_id);
      TableRef info = object ? h().framework().object_factory().get_object_info_by_type_name(
                                   object->get_string("type_name").value_or(""))
                             : nullptr;
      if (!object) log(layer(), "no field object " + script::number_to_text(build_->object_id));
      if (TableRef list = info ? info->get_table("put_rewards") : nullptr) {
        // From here on the list must be shown or cancelled; run_cmd and the command's callbacks
        // see to that.
        h().framework().country_view().register_artifacts_list(list);
        // Taken while the button is still on screen, since the rewards fly after the dialog has
        // closed. A button without a "screen_rect" gives the centre of a default rect.
        const host::Rect r = host::rect_of(button->get("screen_rect")).value_or(host::Rect{});
        rewards = PutRewards{list, r.center()};
      }
      // Clearing the action keeps a second press from registering the rewards again.
      button->set("action", Value());
      h().framework().fire_quest_event("tutorial:milstone_rewards_collected", 1);
    }
    run_cmd(build_, std::move(rewards));
    close();
  }

  void on_put_completed() {
    read_params();
    // A missing type reads as "0", which is not "room", so the effect is shown.
    if (build_->object_type != "room") {
      if (TableRef object = h().territory_services().get_object_by_id(build_->object_id))
        h().territory_services().show_build_fx(object->get("position"));
    }
    close();
  }

  void close() {
    // Fires even when the dialog is already gone.
    h().framework().fire_quest_event("tutorial:build_bridge_dlg_was_opened", 1);
    if (auto d = dialog()) d->end_dialog();
  }

  // Shared with the callbacks, which may outlive the dialog.
  std::shared_ptr<Build> build_ = std::make_shared<Build>();
  double shown_price_ = 0;
};

}  // namespace

void register_confirm_build_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<ConfirmBuildDialog>(table, layer, kModule);
}

}  // namespace moravale::market
