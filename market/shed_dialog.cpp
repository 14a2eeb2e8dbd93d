/*
 * Runs the storage dialog on top of the tab widget base: the host's callbacks enter through the
 * names bound in install(), and the overrides supply the layout, the tables and the refill after a
 * tab change. The active shed controller is the shared state; it is chosen before the tables are
 * filled, and the cell delegates, caption, frame width and upgrade panel all follow from it. It
 * may be null, so its users test it first. A purchase in a material cell comes back through
 * fill_upgrade_widget, which refreshes the panel without reopening the dialog.
 */
#include "market/shed_dialog.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/layer.h"
#include "host/shed_controller.h"
#include "host/shed_framework.h"
#include "market/market_log.h"
#include "ui/barn_silo_tabwidget.h"
#include "ui/cell_delegates.h"
#include "ui/dialog_module.h"
#include "ui/progress_format.h"

namespace moravale::market {
namespace {

using script::Value;
using ui::StorageType;
using WidgetRef = std::shared_ptr<host::Widget>;
using Controller = std::shared_ptr<host::ShedController>;

constexpr std::string_view kPrefix = "[ui_shed] ";
constexpr std::string_view kLayout = "ui_shed";
constexpr std::string_view kItemCell = "ui_shed_item_cell";
constexpr std::string_view kUpgradeCell = "ui_shed_upgrade_cell";
constexpr double kThemeFlags = 2;

class ShedDialog final : public ui::BarnSiloTabWidget {
 public:
  using BarnSiloTabWidget::BarnSiloTabWidget;

  void install() override {
    bind("on_init_dialog", &ShedDialog::init_dialog);
    bind("on_post_init_dialog", &ShedDialog::post_init_dialog);
    bind("on_upgrade_button_action", &ShedDialog::on_upgrade_button_action);
    bind("on_upgrade_button_unactive_action", &ShedDialog::on_upgrade_button_unactive_action);
    bind("on_close_button_action", &ShedDialog::on_close_button_action);
  }

  // The controller of the tab whose type is `tab`: the silo controller when
  // its department is that type, the barn controller otherwise.
  void set_active_controller(std::string_view tab) {
    // A missing silo controller falls through to the barn one, and that may be missing too, which
    // leaves shed_controller_ null.
    Controller silo = controller("silo_controller");
    if (silo && silo->department() == tab) {
      shed_controller_ = std::move(silo);
    } else {
      shed_controller_ = controller("barn_controller");
    }
  }

 private:
  Controller controller(std::string_view name) const {
    return script::object_as<host::ShedController>(param(name));
  }
  std::string load(std::string_view key, std::string_view default_text) {
    return layer().host().framework().strings().load(key, default_text);
  }

  void init_dialog() {
    const std::string tab = param_string("default_active_tab").value_or("");
    // The tab shown and the controller are chosen by different rules: "store" opens the barn tab,
    // yet takes the silo controller if that controller's department is "store".
    default_active_tab_ = tab == "silo" ? StorageType::silo : StorageType::barn;
    // The first tab switch chooses by the text the host gave, as this does.
    opening_tab_ = tab;
    set_active_controller(tab);
    if (auto d = dialog()) d->set("check_tap_by_widgets", Value(true));
    BarnSiloTabWidget::on_init_dialog();
    // Cleared once the base has opened the first tab; if it stayed set, later tab presses would go
    // on choosing the controller by the opening text.
    opening_tab_.reset();
  }

  void post_init_dialog() { BarnSiloTabWidget::on_post_init_dialog(); }

  void configure_form() override {
    auto d = dialog();
    if (!d) {
      log_line(layer(), {kPrefix, "configure_form: no dialog"});
      return;
    }
    d->set("theme_flags", Value(kThemeFlags));
    d->load_content(kLayout);
    if (WidgetRef button = find("upgrade_button")) {
      // The actions go by name, so these strings must stay equal to the ones bound in install().
      button->set("action", Value(call_later("on_upgrade_button_action")));
      button->set("unactive_action", Value(call_later("on_upgrade_button_unactive_action")));
    }
    if (WidgetRef close = find("close_button")) {
      close->set("action", Value(call_later("on_close_button_action")));
    }
  }

  void init_table() override {
    const Value hide(weak_action<ShedDialog>([](ShedDialog& w) { w.hide_popup(); }));
    if (WidgetRef table = find("items_table")) {
      // The tables get their delegates before on_create; when no controller is active, a base
      // delegate or null is set instead.
      table->set_delegate(stock_delegate());
      table->on_create();
      table->scroll_to_top();
      table->set("set_touch_up_callback", hide);
      table->set("set_cancel_popup_callback", hide);
    }
    if (WidgetRef table = find("upgrade_items_table")) {
      table->set_delegate(materials_delegate());
      table->on_create();
      table->scroll_to_top();
      table->set("set_touch_up_callback", hide);
      table->set("set_cancel_popup_callback", hide);
    }
  }

  void on_shed_type_changed(StorageType type) override {
    // During opening the host's text decides, afterwards the name of the pressed tab's storage
    // type.
    set_active_controller(opening_tab_ ? std::string_view(*opening_tab_) : storage_name(type));
  }

  void update_items_table() override {
    auto d = dialog();
    if (!d) return;
    // A missing controller is logged but does not end the refill: the table must still lose the
    // cells of the previous tab.
    if (!shed_controller_) {
      log_line(layer(), {kPrefix, "no shed controller for ",
                         storage_name(shed_type().value_or(StorageType::barn))});
    }
    if (shed_controller_) d->set("caption", Value(shed_controller_->description()));
    WidgetRef table = find("items_table");
    if (table) {
      // A delegate is created for one controller, so a tab change needs a new one before the
      // content is updated.
      table->set_delegate(stock_delegate());
      table->update_content();
    }
    set_dialog_position();
    // No controller counts as the highest level: the upgrade panel is hidden and
    // fill_upgrade_widget is not called.
    const bool max_level = !shed_controller_ || shed_controller_->is_max_level();
    if (WidgetRef panel = find("bg_update_shed")) panel->set("visible", Value(!max_level));
    if (!max_level) fill_upgrade_widget();
    if (table) table->scroll_to_top();
  }

  // The stock delegate of the active controller; one without cells when
  // there is no controller.
  std::shared_ptr<host::CellDelegate> stock_delegate() {
    // Both the controller and the delegate class must exist; if either is missing, the base
    // delegate, which is given no controller, is tried next.
    if (shed_controller_) {
      if (auto cls = ui::items_table_delegate_class(layer())) {
        return cls->create(*shed_controller_, std::string(kItemCell));
      }
    }
    if (auto base = ui::items_table_base_delegate_class(layer())) {
      return base->create(std::string(kItemCell));
    }
    return nullptr;
  }

  std::shared_ptr<host::CellDelegate> materials_delegate() {
    if (shed_controller_) {
      if (auto cls = ui::upgrade_items_table_delegate_class(layer())) {
        // The callback leads back to fill_upgrade_widget, so a material bought in a cell refreshes
        // the table, the labels and the button together.
        return cls->create(*shed_controller_, std::string(kUpgradeCell),
                           weak_action(&ShedDialog::fill_upgrade_widget));
      }
    }
    if (auto base = ui::items_table_base_delegate_class(layer())) {
      return base->create(std::string(kUpgradeCell));
    }
    return nullptr;
  }

  void fill_upgrade_widget() {
    // The purchase callback can arrive after the dialog has closed, when there is nothing left to
    // fill.
    if (!dialog()) {
      log_line(layer(), {kPrefix, "the dialog has closed: the materials are not refilled"});
      return;
    }
    if (!shed_controller_) return;
    // The panel may be refilled after a purchase: keep the controller
    // alive through the host's calls.
    const Controller shed = shed_controller_;
    shed->fill_upgrade_need_object();
    if (WidgetRef table = find("upgrade_items_table")) {
      table->set_delegate(materials_delegate());
      table->update_content();
    }
    if (WidgetRef label = find("increase_label")) {
      // The capacity replaces the placeholder: with the default text and a next capacity of 120
      // the label reads "Increase to 120".
      label->set("caption",
                 Value(ui::format_progress_text(load("*MoraBarnSiloUpgrade", "Increase to %d"),
                                                shed->next_shed_capacity())));
    }
    if (WidgetRef label = find("button_label")) {
      label->set("caption", Value(load("*MoraInvitationsOkButton", "Ok")));
    }
    const bool ready = shed->ready_to_upgrade();
    // The look and the button take the same reading of readiness, so they cannot disagree:
    // `enabled` on the grey widget is true when the upgrade is possible.
    if (WidgetRef grey = find("upgrade_button_grayscaled")) grey->set("enabled", Value(ready));
    if (WidgetRef button = find("upgrade_button")) button->set("active", Value(ready));
  }

  // The width of the frame for the controller's level; centred on the
  // desktop. Without that frame the dialog keeps its size and place.
  void set_dialog_position() {
    auto d = dialog();
    if (!d || !shed_controller_) return;
    const bool max_level = shed_controller_->is_max_level();
    WidgetRef frame = find(max_level ? "frame_max_level_widget" : "frame_full_widget");
    auto frame_rect = frame ? frame->rect() : std::nullopt;
    auto rect = d->rect();
    WidgetRef desktop = layer().host().framework().windows().desktop();
    auto screen = desktop ? desktop->rect() : std::nullopt;
    // All three rectangles are needed before anything is changed, so a missing one leaves the
    // dialog exactly as it was.
    if (!frame_rect || !rect || !screen) {
      log_line(layer(), {kPrefix, "set_dialog_position: no frame or no desktop"});
      return;
    }
    // Only the width comes from the frame; the height stays the dialog's own. On a screen 1024
    // wide, a frame of 420 gives x = (1024 - 420) / 2 = 302.
    rect->w = frame_rect->w;
    rect->x = (screen->w - rect->w) / 2;
    rect->y = (screen->h - rect->h) / 2;
    d->set_rect(*rect);
  }

  void on_upgrade_button_action() {
    // The local reference keeps the controller alive while the dialog closes, since it is still
    // needed afterwards.
    const Controller shed = shed_controller_;
    if (auto d = dialog()) d->end_dialog();
    // Readiness is asked again at the tap, because the materials may have been spent since the
    // button was last refreshed. The upgrade starts after the dialog has been told to end.
    if (shed && shed->ready_to_upgrade()) {
      shed->on_update();
    } else {
      log_line(layer(), {kPrefix, "not ready to upgrade"});
    }
  }

  void on_upgrade_button_unactive_action() {
    WidgetRef button = find("upgrade_button");
    if (!button) return;
    // The rectangle on the screen is preferred for placing the tooltip; the widget's own rectangle
    // is the fallback.
    auto r = host::rect_of(button->get("screen_rect"));
    if (!r) r = button->rect();
    if (!r) return;
    host::Framework& fw = layer().host().framework();
    std::string text = load("*MoraNotEnoughResourses", "MoraNotEnoughResourses");
    // The text's placeholder holds the boatman's level.
    if (auto level = layer().host().shed_framework().boatman_level()) {
      text = ui::format_progress_text(text, *level);
    } else {
      // Without a level the tooltip is still shown, with its placeholder left unfilled.
      log_line(layer(), {kPrefix, "no boatman level"});
    }
    fw.show_tooltip(text, r->center(), std::nullopt);
  }

  void on_close_button_action() {
    hide_popup();
    if (auto d = dialog()) d->end_dialog();
  }

  Controller shed_controller_;
  // Holds the host's text only while init_dialog runs; empty at any other time.
  std::optional<std::string> opening_tab_;
};

}  // namespace

void register_shed_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<ShedDialog>(table, layer, kShedDialogModule);
}

}  // namespace moravale::market
