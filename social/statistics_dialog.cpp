/*
 * Shows the statistics of the farm being looked at, the player's own or a visited one. Opening the
 * dialog first settles which of the two it is, since names, level and friends count come from
 * different sources in each case. The friends directory lives in the dialog's script environment
 * and has to be filled by cache_friends before it is read. The remaining figures come from the
 * profile service and are written straight into captions.
 */
#include "social/statistics_dialog.h"

#include <string>

#include "core/layer.h"
#include "social/profile_dialog.h"
#include "ui/ui_utils.h"

namespace moravale::social {
namespace {

using script::Value;

constexpr std::string_view kModule = "ui_statistics";
constexpr std::string_view kUnknownUser = "unknown_user";

std::string number_text(double n) { return script::number_to_text(n); }

class StatisticsDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    // This script is loaded into the dialog's own environment, where the code below calls
    // cache_friends and reads friends_list and all_friends.
    layer().load_script("users.lua", env());
    bind("get_friends_count", &StatisticsDialog::get_friends_count);
    bind("on_init_dialog", &StatisticsDialog::on_init_dialog);
    bind("on_close_button_action", &StatisticsDialog::close);
    bind("on_rename_button_action", &StatisticsDialog::on_rename_button_action);
  }

 private:
  bool at_home() { return host().native().owner_id() == host().native().user_id(); }

  // The dialog's own count: the directory's in-game friends at home, today's
  // friends and subscriptions of the visited farm and its bot friend there.
  script::Value get_friends_count(script::Args) {
    if (at_home()) {
      // The list is read only after this call has refreshed it; if there is still no list, the
      // count is 0.
      call("cache_friends");
      const script::TableRef list = env().get("friends_list").as_table();
      return Value(static_cast<double>(list ? list->length() : 0));
    }
    host::ProfileServices& p = profile();
    // The 1 is the bot friend: 3 daily friends and 2 subscriptions give 6.
    return Value(p.get_daily_friends() + p.get_daily_subscriptions() + 1);
  }

  // The directory's record of the farm's owner; null when it has none.
  script::TableRef owner_record(const std::string& owner) {
    const script::TableRef all = env().get("all_friends").as_table();
    return all ? all->get_table(owner) : nullptr;
  }

  // At home the name comes from the network profile, on a visit from the directory. A missing
  // profile or record gives the unknown-user text. A bot, or a record without a full name, gets
  // the game's bot name, while a home profile without a full name gives an empty text.
  std::string owner_name(bool home, const std::string& owner) {
    if (home) {
      host::Networks* networks = host().framework().networks();
      script::TableRef profile = networks ? networks->user_profile() : nullptr;
      if (!profile) return std::string(kUnknownUser);
      return profile->get_string("full_name").value_or("");
    }
    script::TableRef record = owner_record(owner);
    if (!record) return std::string(kUnknownUser);
    const std::string full = record->get_string("full_name").value_or("");
    if (record->get("is_bot").truthy() || full.empty()) return host().native().get_bot_name(owner);
    return full;
  }

  // On a visit the directory is asked first, then the profile service, and "1" is the last resort.
  // A record whose level is neither text nor number is passed over like a missing one.
  std::string owner_level(bool home, const std::string& owner) {
    if (home) return number_text(host().native().level());
    if (script::TableRef record = owner_record(owner)) {
      if (auto level = script::text_or_number(record->get("level"))) return *level;
    }
    if (script::TableRef user = profile().get_user(owner)) {
      if (auto level = script::text_or_number(user->get("level"))) return *level;
    }
    return "1";
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->set("theme_flags", Value(2));
    d->load_content(kModule);
    ui::UiUtils& ui = ui::ui_utils_of(layer());
    host::GameNative& native = host().native();
    host::ProfileServices& p = profile();
    const bool home = at_home();
    const std::string owner(native.owner_id());
    // On a visited farm the owner is looked up in the directory, so it is
    // filled first; at home the friends count fills it.
    if (!home) call("cache_friends");

    std::string name = native.farm_name();
    // The farm's own name wins; the owner's name is looked up only for a farm that has none.
    if (name.empty()) name = ui.tr_ru("*TolvStatisticsFarmIs") + owner_name(home, owner);
    ui.set_caption("farm_name", name, d);
    ui.set_caption("day_run_wagon_count", number_text(p.get_daily_board_orders()), d);
    // The count is called by its script name, and a call that fails or returns something other
    // than a number shows as 0.
    const std::optional<double> friends = call("get_friends_count").value_or(Value()).as_number();
    ui.set_caption("friends_count", number_text(friends.value_or(0)), d);
    ui.set_caption("day_visit_count", number_text(p.get_daily_visits()), d);
    ui.set_caption("shop_profit_value", number_text(p.get_daily_market_income()), d);
    ui.set_caption("likes_count", number_text(p.get_likes_rating()), d);
    ui.set_caption("star_count", owner_level(home, owner), d);
  }

  void on_rename_button_action() {
    // Only the player's own farm can be renamed, so on a visit the button does nothing.
    if (!at_home()) return;
    auto farm_name = host().cclasses().create_scriptable_dialog(
        host().framework().windows().desktop(), "ui_name_your_farm.lua");
    if (farm_name) farm_name->do_modal();
  }
};

}  // namespace

void register_statistics_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<StatisticsDialog>(table, layer, kModule);
}

}  // namespace moravale::social
