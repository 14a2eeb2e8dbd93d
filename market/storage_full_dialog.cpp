/*
 * Fills the storage-full notice from its dialog parameters and closes it again by one of three
 * ways: the upgrade button, the background button or a press on the touch widget. The first step
 * loads the layout and wires the buttons, the second writes the button's text and stretches the
 * touch widget over the screen. The ways out meet in close().
 */
#include "market/storage_full_dialog.h"

#include <memory>
#include <string>

#include "core/layer.h"
#include "market/market_log.h"
#include "ui/dialog_module.h"

namespace moravale::market {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_shed_overfill] ";
constexpr std::string_view kLayout = "ui_shed_overfill";

class StorageFullDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    // The button handlers are bound by name because on_init_dialog refers to them by the same
    // names in call_later; a rename has to change both places.
    bind("on_init_dialog", &StorageFullDialog::on_init_dialog);
    bind("on_post_init_dialog", &StorageFullDialog::on_post_init_dialog);
    bind("on_upgrade_button_action", &StorageFullDialog::on_upgrade_button_action);
    bind("on_background_button_action", &StorageFullDialog::on_background_button_action);
  }

 private:
  WidgetRef find(std::string_view tag) const {
    auto d = dialog();
    return d ? d->find_child(tag, true, false) : nullptr;
  }
  std::optional<host::Rect> top_desktop_rect() {
    WidgetRef top = layer().host().framework().windows().top_desktop();
    return top ? top->rect() : std::nullopt;
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    // Without a top desktop the dialog keeps the rectangle it has.
    if (auto rect = top_desktop_rect()) d->set_rect(*rect);
    d->load_content(kLayout);
    if (WidgetRef label = find("dscription_label")) {
      // A missing description clears the caption, while a missing model below leaves the layout's
      // own image in place.
      label->set("caption", Value(param_string("dlg_description").value_or("")));
    }
    if (WidgetRef image = find("barn_image")) {
      if (auto model = param_string("dlg_model")) image->set("texture_name", Value(*model));
    }
    if (WidgetRef button = find("upgrade_button")) {
      button->set("action", Value(call_later("on_upgrade_button_action")));
    }
    if (WidgetRef button = find("background_button")) {
      button->set("action", Value(call_later("on_background_button_action")));
    }
  }

  void on_post_init_dialog() {
    if (WidgetRef label = find("button_label")) {
      label->set("caption", Value(layer().host().framework().strings().load(
                                "*MoraUnlockClusterUnlock", "Upgrade")));
    }
    WidgetRef touch = find("shed_overfill_touch_widget");
    if (!touch) return;
    if (auto rect = top_desktop_rect()) touch->set_rect(*rect);
    touch->set("press_action", Value(weak_action(&StorageFullDialog::close)));
  }

  void on_upgrade_button_action() {
    // The callback is optional: without it the press is logged and the dialog closes just the
    // same.
    if (script::Function upgrade = param_function("upgrade_button_callback")) {
      upgrade();
    } else {
      log_line(layer(), {kPrefix, "no upgrade_button_callback"});
    }
    close();
  }

  void on_background_button_action() { close(); }

  void close() {
    if (auto d = dialog()) d->end_dialog();
  }
};

}  // namespace

void register_storage_full_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<StorageFullDialog>(table, layer, kStorageFullDialogModule);
}

}  // namespace moravale::market
