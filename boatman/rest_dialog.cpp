/*
 * Shows the rest time and reads it from the boatman's record again on each due timer call, so the
 * label follows the record and nothing is counted down here. A time that cannot be read counts as
 * 0, which on such a call also asks for the dialog's destruction. The accelerate button compares
 * the record's price with the player's gold, closes the dialog and then has the record end the
 * rest.
 */
#include "boatman/rest_dialog.h"

#include "boatman/dialog_support.h"
#include "boatman/npc_boatman.h"
#include "core/layer.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::boatman {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_boatman_rest_dialog] ";

class RestDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &RestDialog::on_init_dialog);
    bind("on_timer", &RestDialog::on_timer);
    bind("on_window_button_action", &RestDialog::close);
    bind("on_accelerate_button_action", &RestDialog::on_accelerate_button_action);
  }

 private:
  // The rest left; a record without it has none.
  double rest_time() {
    host::TolvBoatman* record = boatman_record(layer(), kPrefix);
    const std::optional<double> t = record ? record->time_to_free_search() : std::nullopt;
    if (record && !t) log_line(layer(), {kPrefix, "time_to_free_search is not a number"});
    return t.value_or(0);
  }

  void show_time(double seconds) {
    if (auto d = dialog()) {
      layer().ui_utils()->set_caption("timer_label", flash_time(layer(), seconds), d);
    }
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().ui_utils()->load_content("ui_boatman_rest_dialog", d);
    const std::optional<host::Rect> desktop = desktop_rect(layer());
    if (desktop) d->set_rect(*desktop);
    show_boatman_portrait(layer(), env(), d);
    if (WidgetRef window = d->find_child("window_button", true, false); window && desktop) {
      // Only the size is changed; the button keeps its own x and y.
      host::Rect rect = window->rect().value_or(host::Rect{});
      rect.w = desktop->w;
      rect.h = desktop->h;
      window->set_rect(rect);
    }
    show_time(rest_time());
  }

  Value on_timer(script::Args args) {
    const double tick = script::arg(args, 0).as_number().value_or(0);
    if (!countdown_.due(tick)) return Value();
    const double t = rest_time();
    if (t <= 0) {
      if (auto d = dialog()) d->delay_destroy_dialog();
    }
    show_time(t);
    return Value();
  }

  void on_accelerate_button_action() {
    host::TolvBoatman* record = boatman_record(layer(), kPrefix);
    if (!record) return;
    const std::optional<double> cost = record->get_speedup_cost();
    // A missing cost ends the action; taken as 0 it would pass the gold check below.
    if (!cost) {
      log_line(layer(), {kPrefix, "get_speedup_cost is not a number"});
      return;
    }
    auto& host = layer().host();
    // Gold equal to the cost is enough: 10 gold pay a cost of 10. When it is short, the dialog
    // stays open, since close() is not reached.
    if (host.native().npc_orders().get_gold() < *cost) {
      host.boatman().show_add_bucks_dialog(script::Function());
      return;
    }
    close();
    if (auto boatman = npc_boatman(layer())) {
      if (boatman->object()) boatman->object()->hide_bubble();
    }
    // `record` was fetched before close() and is used after it, so it must not depend on the
    // dialog's life.
    record->boatman_speed_up();
  }

  void close() {
    if (auto d = dialog()) d->end_dialog();
  }

  Countdown countdown_;
};

}  // namespace

void register_rest_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<RestDialog>(table, layer, "ui_boatman_rest_dialog");
}

}  // namespace moravale::boatman
