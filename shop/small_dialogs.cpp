/*
 * Runs four dialogs that share one shape: install() loads the base script and binds handlers by
 * name, then on_init_dialog loads the content, fills in the texts and hooks actions onto the
 * widgets it finds. A widget missing from the layout is skipped. The chest and the rating prompt
 * each keep a flag that lets only the first answer through, and the chest's id and price are read
 * once at opening and reused by its buttons.
 */
#include "shop/small_dialogs.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/layer.h"
#include "host/host.h"
#include "ui/dialog_module.h"
#include "ui/progress_format.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::shop {
namespace {

using script::TableRef;
using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

// ----------------------------------------------------------- treasure chest

class TreasureChestDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &TreasureChestDialog::on_init_dialog);
    bind("on_close_button_pressed", &TreasureChestDialog::on_close_button_pressed);
  }

 private:
  static constexpr std::string_view kPrefix = "[ui_treasure_chest] ";
  host::Host& h() { return layer().host(); }
  // Asks the host anew on each call. Without a chest service it logs a line and returns null, so
  // callers test the result.
  host::Chests* chests() {
    host::Chests* c = h().gift_services().chests();
    if (!c) layer().print(std::string(kPrefix) + "no chest service");
    return c;
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("chest_dlg");
    // An unusable parameter gives -1, which is still sent to the host like another id.
    id_ = chest_id_of(param("chest_id"));
    // The price stays empty when there is no service or the cost is no number, and buy() then
    // refuses to open the chest instead of treating it as free.
    if (host::Chests* c = chests()) price_ = c->get_cost(id_).as_number();
    host::Strings& strings = h().framework().strings();
    d->set("caption", Value(strings.load("*MoraUiTreasureChestTitleNew", "Meteorite!")));
    // Only {count} is filled in below. {mb_icon} is left in the caption as a mark, so a price of
    // 25 gives "25 {mb_icon}  Crack open".
    const std::string text =
        "{count} {mb_icon}  " + strings.load("*MoraUiTreasureChestOpenNew", "Crack open");
    ui::UiUtils& u = ui::ui_utils_of(layer());
    WidgetRef buy = u.find_el("buy", d, kPrefix);
    if (buy) {
      u.set_caption("price_text",
                    ui::replace_fields(text, {{"count", price_ ? Value(*price_) : Value()}}), buy);
      buy->set("action", Value(weak_action(&TreasureChestDialog::buy)));
    }
    d->set("close_button_action",
           Value(weak_action(&TreasureChestDialog::on_close_button_pressed)));
  }

  void buy() {
    auto d = dialog();
    if (!d || done_) return;
    // Set before any host call and shared with the close button, so a second press, or a close
    // after a purchase, does nothing.
    done_ = true;
    host::Chests* c = chests();
    // A missing price only logs, enough gold opens the chest at once, and too little asks for
    // money. A balance equal to the price is enough: 25 gold pays 25. Without a service none of
    // these runs and the dialog just ends.
    if (c && !price_) {
      layer().print(std::string(kPrefix) + "no price for chest " + script::number_to_text(id_));
    } else if (c && *price_ <= h().gift_services().gold()) {
      c->run_chest_open_command(id_);
    } else if (c) {
      // The answer acts on the chest by its id alone: this dialog is gone by then.
      core::Layer* l = &layer();
      // The callbacks hold the layer by plain pointer, so it has to outlive them. The service is
      // fetched again when the answer comes, and a missing one makes the answer do nothing.
      const double id = id_;
      auto service = [l] { return l->host().gift_services().chests(); };
      h().gift_services().show_not_enougth_money_dialog(
          false, *price_, true, script::Function([service, id](script::Args) {
            // Declining to buy gold gives the chest up, just as the close button does.
            if (host::Chests* s = service()) s->run_chest_cancel_command(id);
            return Value();
          }),
          script::Function([service, id](script::Args) {
            // After the gold is bought the chest opens without another look at the balance.
            if (host::Chests* s = service()) {
              s->reset_actived_sell_animation(id);
              s->run_chest_open_command(id);
            }
            return Value();
          }));
    }
    d->end_dialog();
  }

  void on_close_button_pressed() {
    auto d = dialog();
    if (!d || done_) return;
    done_ = true;
    // Closing without buying is an answer too: the host is told that the chest is given up.
    if (host::Chests* c = chests()) c->run_chest_cancel_command(id_);
    d->end_dialog();
  }

  // The same value chest_id_of() gives for an unusable parameter.
  double id_ = -1;
  std::optional<double> price_;
  bool done_ = false;
};

// -------------------------------------------------------------- first chest

class FirstChestDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &FirstChestDialog::on_init_dialog);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_first_meteor");
    host::Host& h = layer().host();
    WidgetRef portrait;
    // The portrait is optional, since the game may have no factory set. The call comes before the
    // lookups below, so a "person_image" it adds can be found by them.
    if (const auto& factory = layer().game().create_npc_widget) {
      const std::string anchor[] = {"bg"};
      portrait = factory("ferrik_1", d, anchor);
    }
    const double offset = h.device().is_tablet() ? 50 : 25;
    WidgetRef desktop = h.framework().windows().desktop();
    const host::Rect desk = desktop ? desktop->rect().value_or(host::Rect{}) : host::Rect{};
    // The line where portrait and box meet. On a phone with a desktop 1024 wide it is 1024 * 0.5 -
    // 25 = 487; a tablet moves it 50 to the left of the centre instead.
    const double middle = desk.w * 0.5 - offset;
    if (WidgetRef bg = d->find_child("bg", true, false)) {
      const host::Rect r = bg->rect().value_or(host::Rect{});
      // The box starts at the line, keeps its size and is centred in height: 200 high on a desktop
      // of 768 gives 384 - 100 = 284.
      bg->set_rect({middle, desk.h * 0.5 - r.h * 0.5, r.w, r.h});
    }
    if (WidgetRef person = d->find_child("person_image", true, false)) {
      const host::Rect r = person->rect().value_or(host::Rect{});
      // The portrait's right edge touches the line, so one 200 wide starts at 287. Its height on
      // the screen is left as it was, and it goes behind the other widgets where they overlap.
      person->set_rect({middle - r.w, r.y, r.w, r.h});
      person->send_to_back();
    }
    if (WidgetRef ok = d->find_child("ok_btn", true, false))
      ok->set("action", Value(weak_action<FirstChestDialog>([](FirstChestDialog& self) {
                if (auto dlg = self.dialog()) dlg->end_dialog();
              })));
  }
};

// ------------------------------------------------------------ rating prompt

class AppRatingDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &AppRatingDialog::on_init_dialog);
  }

 private:
  static constexpr std::string_view kPrefix = "[ui_app_rating_dlg] ";

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_app_rating_dlg");
    host::Strings& strings = layer().host().framework().strings();
    ui::UiUtils& u = ui::ui_utils_of(layer());
    // Only the first %s of the title takes the name, and the name itself is not formatted again. A
    // game called "100%s %d" therefore appears as written.
    u.set_caption("title",
                  ui::format_progress_text(strings.load("*MoraAppRateTitle", "Rate \"%s\"!"),
                                           strings.load("*MoraGameName", "Moravale")),
                  d);
    // The key is its own fallback, so an untranslated button shows the key.
    u.set_caption("rate_button_label", strings.load("*MoraAppRateRateBtn", "*MoraAppRateRateBtn"),
                  d);
    // Each button is paired with the parameter that holds the opener's callback. The parameter is
    // read at the press, so a callback set after opening is still found.
    wire(d, "rate_button", "rate_pressed");
    wire(d, "no_thanks_button", "cancel_pressed");
    wire(d, "later_button", "later_pressed");
    layer().host().gift_services().send_statistics_rate_app_open_dialog(false);
  }

  void wire(const std::shared_ptr<host::Dialog>& d, std::string_view tag,
            std::string_view callback) {
    WidgetRef button = d->find_child(tag, true, false);
    if (!button) return;
    // The action outlives this call, so it needs its own copies of the two texts.
    const std::string t(tag);
    const std::string c(callback);
    button->set(
        "action",
        Value(weak_action<AppRatingDialog>([t, c](AppRatingDialog& self) { self.pressed(t, c); })));
  }

  // The first press answers; a second one, before the dialog has gone,
  // runs nothing.
  void pressed(const std::string& tag, const std::string& callback) {
    auto d = dialog();
    if (!d || answered_) return;
    // Set before the callback runs, so a press made from inside it is dropped as well.
    answered_ = true;
    layer().print(std::string(kPrefix) + tag + " pressed");
    // The callback is optional and runs while the dialog still stands. It may end the dialog
    // itself, which is why dialog() is asked again before the destruction.
    if (script::Function fn = param_function(callback)) fn({});
    if (auto still = dialog()) still->delay_destroy_dialog();
  }

  bool answered_ = false;
};

// ----------------------------------------------------------- content teaser

class ContentAnnouncingDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    layer().load_script("ui_base.lua", env());
    bind("on_init_dialog", &ContentAnnouncingDialog::on_init_dialog);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_content_announcing_dlg");
    host::Strings& strings = layer().host().framework().strings();
    ui::ui_utils_of(layer()).set_caption(
        "description_label",
        ui::replace_fields(
            strings.load("*MoraContentAnnouncingDesc", "Will open at level: {level}!"),
            {{"level", param("level")}}),
        d);
    d->set("caption", Value(param_string("title").value_or("")));
    if (WidgetRef image = d->find_child("content_announcing_image", true, false)) {
      // The texture follows from the type by name alone: "boatman" asks for "boatman_announcing".
      image->set("texture_name", Value(param_string("type").value_or("") + "_announcing"));
      image->set_ready_progress_as_indicator();
    }
  }
};

}  // namespace

double chest_id_of(const Value& param) {
  // NaN and the infinities count as no id, for numbers here and for texts below.
  if (std::optional<double> n = param.as_number()) return std::isfinite(*n) ? *n : -1;
  const std::optional<std::string_view> text = param.as_string();
  if (!text || text->empty()) return -1;
  double id = -1;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, id);
  // The whole text has to be used up: "12" gives 12, while "12a" stops at the letter and gives -1.
  // The finite check is needed because from_chars also accepts "inf" and "nan".
  return ec == std::errc() && ptr == end && std::isfinite(id) ? id : -1;
}

void register_small_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<TreasureChestDialog>(table, layer, "ui_treasure_chest");
  ui::register_dialog_module<FirstChestDialog>(table, layer, "ui_first_chest_dlg");
  ui::register_dialog_module<AppRatingDialog>(table, layer, "ui_app_rating_dlg");
  ui::register_dialog_module<ContentAnnouncingDialog>(table, layer, "ui_content_announcing_dlg");
}

}  // namespace moravale::shop
