// The hard-update, reload and trees announcement notices.
#include "ui/notice_dialogs.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/layer.h"
#include "host/framework.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;

// Each dialog module here follows one pattern: install binds environment functions by name, and
// on_init_dialog fetches the dialog, returns if there is none, logs, and loads the layout before
// any widget is looked up. Presses come back into the module that wired them and end the dialog
// there. The function at the end ties each class to the module name it is opened under.
class HardUpdateDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &HardUpdateDialog::on_init_dialog);
    bind("items_to_give", &HardUpdateDialog::items_to_give);
  }

 private:
  // Builds a new table on each call. Script tables count from 1, so entry 1 is
  // kHardUpdateRewards[0].
  Value items_to_give(Args) {
    auto list = script::Table::make();
    for (std::string_view type_name : kHardUpdateRewards) list->push(Value(type_name));
    return Value(list);
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().print("[ui_hard_update] on_init_dialog");
    d->load_content("ui_hard_update");
    host::ObjectFactory& objects = layer().host().framework().object_factory();
    // Widget names count from 1 and the array from 0: index 1, update_reward_decor, goes to
    // reward_image_2 and reward_image_popup_2. A skipped reward leaves its place empty; later ones
    // do not move up.
    for (std::size_t i = 0; i < kHardUpdateRewards.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      WidgetRef image = d->find_child("reward_image_" + n, true, false);
      WidgetRef touch = d->find_child("reward_image_popup_" + n, true, false);
      TableRef info = objects.get_object_info_by_type_name(kHardUpdateRewards[i]);
      // Checked before the first set, so an incomplete reward gets neither texture nor actions. A
      // missing shop_image_path only leaves the texture unset; the pop-up is still bound.
      if (!image || !touch || !info) continue;
      if (auto path = info->get_string("shop_image_path")) image->set("texture_name", Value(*path));
      // Moves info away, so anything that reads it has to come earlier in the loop body.
      bind_popup(touch, std::move(info));
    }
    if (WidgetRef done = d->find_child("button_done", true, false)) {
      done->set("action", Value(weak_action(&HardUpdateDialog::on_done)));
    }
  }

  // A press shows the reward's pop-up; a release or a move hides it.
  void bind_popup(const WidgetRef& touch, TableRef info) {
    core::Layer* owner = &layer();
    // A strong reference would close a cycle, widget to action to widget, and neither would be
    // freed.
    std::weak_ptr<host::Widget> anchor = touch;  // the widget holds the action
    touch->set("press_action", Value(Function([owner, anchor, info](Args) {
                 UiUtils* ui = owner->ui_utils();
                 if (auto widget = anchor.lock(); widget && ui) ui->show_popup(widget, info);
                 return Value();
               })));
    const Function hide = hide_popup_action(*owner);
    touch->set("release_action", Value(hide));
    touch->set("move_action", Value(hide));
  }

  void on_done() {
    if (auto d = dialog()) d->end_dialog();
  }
};

// When the notice goes and what it blocks is the host's.
class ReloadGameBlockingDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override { bind("on_init_dialog", &ReloadGameBlockingDialog::on_init_dialog); }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().print("[ui_reload_game_blocking] on_init_dialog");
    d->load_content("ui_reload_game_blocking");
  }
};

class AnnounceTreesDialog final : public DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &AnnounceTreesDialog::on_init_dialog);
    bind("on_close_dialog", &AnnounceTreesDialog::on_close_dialog);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().print("[ui_announce_trees] on_init_dialog");
    d->load_content("ui_announce_trees");
    if (WidgetRef done = d->find_child("button_done", true, false)) {
      // Goes through the environment's name, so a function put there before the dialog is shown
      // runs instead of the method below.
      done->set("action", Value(call_later("on_close_dialog")));
    }
    d->set("close_button_action", Value(call_later("on_close_dialog")));
  }

  // Runs once: a second press before the host destroys the dialog would
  // otherwise run `close_callback` again.
  void on_close_dialog() {
    if (ended_) return;
    auto d = dialog();
    if (!d) return;
    // Set before end_dialog and the callback, so a call that comes back in from either returns at
    // the check above.
    ended_ = true;
    // Read before ending: the host may drop the environment with the dialog.
    const Function close_callback = param_function("close_callback");
    d->end_dialog();
    // The parameter is optional; an empty function is skipped.
    if (close_callback) close_callback();
  }

  // Never reset, so one module instance ends its dialog at most once.
  bool ended_ = false;
};

}  // namespace

void register_notice_dialogs(core::Layer& layer, script::ModuleTable& table) {
  register_dialog_module<HardUpdateDialog>(table, layer, "ui_hard_update");
  register_dialog_module<ReloadGameBlockingDialog>(table, layer, "ui_reload_game_blocking");
  register_dialog_module<AnnounceTreesDialog>(table, layer, "ui_announce_trees");
}

}  // namespace moravale::ui
