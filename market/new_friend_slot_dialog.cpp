/*
 * Fills the notice's widgets while the dialog starts and ends the dialog on request. install()
 * binds the handlers by name: on_init_dialog() loads the layout and writes the texts,
 * on_post_init_dialog() adds the title, and both buttons lead to close(). The module keeps no
 * state of its own, and each handler first checks that its dialog is still there.
 */
#include "market/new_friend_slot_dialog.h"

#include <string>

#include "core/layer.h"
#include "market/market_log.h"
#include "ui/dialog_module.h"
#include "ui/progress_format.h"
#include "ui/string_extensions.h"

namespace moravale::market {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

// Names the registered module and also the content it loads, so a change here affects both.
constexpr std::string_view kModule = "ui_market_new_friend_slot";
constexpr std::string_view kPrefix = "[ui_market_new_friend_slot] ";
// The notice announces one slot.
constexpr double kNewSlots = 1;

class NewFriendSlotDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("users.lua", env());
    bind("on_init_dialog", &NewFriendSlotDialog::on_init_dialog);
    bind("on_post_init_dialog", &NewFriendSlotDialog::on_post_init_dialog);
    bind("on_close_button_action", &NewFriendSlotDialog::close);
  }

 private:
  std::string load(std::string_view key, std::string_view default_text) {
    return layer().host().framework().strings().load(key, default_text);
  }

  // A widget that the layout lacks is logged and skipped, so the rest of the notice is still
  // filled.
  void set(const WidgetRef& root, std::string_view tag, std::string_view property, Value value) {
    if (WidgetRef w = root->find_child(tag, true, false)) {
      w->set(property, std::move(value));
    } else {
      log_line(layer(), {kPrefix, "not found ", tag});
    }
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content(kModule);
    const std::optional<double> friends = param_number("friends_count");
    if (!friends) log_line(layer(), {kPrefix, "friends_count is not a number"});
    // Without a usable number the notice still opens and speaks of 0 friends.
    const double count = friends.value_or(0);
    set(d, "description_label", "caption",
        Value(ui::format_progress_text(
            load(
                "*MoraMarketNewFriendSlotDesc",
                "You now have more friends - there are %d of them now!\nAn additional trading slot "
                "is available to you at the market!"),
            count)));
    // Reads the friends anew, but the number shown stays the one the host passed in friends_count.
    call("cache_friends");
    set(d, "info_label", "caption",
        Value(ui::replace_fields(load("*MoraMarketNewFriendSlotInfo",
                                      "Now you have {f_count} friends.\n{f_slots} additional slots "
                                      "are open in market! Wow!"),
                                 {{"f_count", count}, {"f_slots", kNewSlots}})));
    set(d, "market_image", "texture_name", Value("market_icon"));
    set(d, "button_label", "caption", Value(load("*TolvOk", "Ok")));
    set(d, "ok_button", "action", Value(weak_action(&NewFriendSlotDialog::close)));
  }

  void on_post_init_dialog() {
    if (auto d = dialog())
      set(d, "title", "caption", Value(load("*NoltCongratulationsString", "Hooray!")));
  }

  void close() {
    if (auto d = dialog()) d->end_dialog();
  }
};

}  // namespace

// Registers the module under kModule; the dialog object itself is private to this file.
void register_new_friend_slot_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<NewFriendSlotDialog>(table, layer, kModule);
}

}  // namespace moravale::market
