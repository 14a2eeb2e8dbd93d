/*
 * Shows the three hire packages and turns a tap on one into a hire command. Opening fills one cell
 * for each package from the boatman's record and gives its button an action that remembers the
 * package and its days. A tap reads the price again, checks the gold, sends the command and closes
 * the dialog. The answer arrives after that, so the success and error callbacks work on the layer
 * and never on the dialog.
 */
#include "boatman/hire_dialog.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "boatman/dialog_support.h"
#include "boatman/npc_boatman.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "ui/cell_delegates.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::boatman {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr std::string_view kPrefix = "[ui_boatman_hire_dialog] ";
// Packages 0 to 2 index the record's prices and days and also name the cells, "cell_0" to
// "cell_2".
constexpr int kPackages = 3;

class HireDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &HireDialog::on_init_dialog);
    bind("on_cancel_button_action", &HireDialog::close);
    bind("on_window_button_action", &HireDialog::close);
    bind("open_social_share_dialog", &HireDialog::open_social_share_dialog);
  }

 private:
  // A package's price in gold: the promotion when it is above 0.
  struct Price {
    double gold = 0;
    // 0 stands for no promotion, which is also what a package without one gets.
    double discount = 0;
  };

  Price price_of(host::TolvBoatman& record, int package) {
    Price price;
    const std::optional<double> gold = record.hire_price(package);
    if (!gold) log_line(layer(), {kPrefix, "hire_price is not a number"});
    price.gold = gold.value_or(0);
    price.discount = record.promotion(package).value_or(0);
    return price;
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    auto& ui = *layer().ui_utils();
    ui.load_content("ui_boatman_hire_dialog", d);
    show_boatman_portrait(layer(), env(), d);
    // The window button is stretched over the whole desktop; without a desktop rect it keeps the
    // size the layout gave it.
    if (WidgetRef window = d->find_child("window_button", true, false)) {
      if (auto desktop = desktop_rect(layer())) {
        window->set_rect({0, 0, desktop->w, desktop->h});
      }
    }
    host::TolvBoatman* record = boatman_record(layer(), kPrefix);
    if (!record) return;
    for (int i = 0; i < kPackages; ++i) fill_cell(*record, d, i);
  }

  void fill_cell(host::TolvBoatman& record, const std::shared_ptr<host::Dialog>& d, int i) {
    auto& strings = layer().host().framework().strings();
    const Price price = price_of(record, i);
    double shown = price.gold;
    const std::string tag = "cell_" + std::to_string(i);
    WidgetRef cell;
    // A package has two possible cells, and just the chosen one is filled and made visible. With a
    // price of 25 and a promotion of 20, package 1 uses "cell_1_sale", shows 25 as the old price
    // and 20 as the price to pay.
    if (price.discount > 0) {
      cell = d->find_child(tag + "_sale", true, false);
      if (WidgetRef old_price = cell ? cell->find_child("old_price", true, false) : nullptr) {
        old_price->set("visible", Value(true));
        auto label = ui::discount_widget(layer());
        label->set_label_widget(old_price);
        label->set_capture(script::number_to_text(price.gold));
      }
      shown = price.discount;
    } else {
      cell = d->find_child(tag, true, false);
    }
    if (!cell) return;
    cell->set("visible", Value(true));
    const std::optional<double> days = record.hire_days(i);
    if (!days) {
      log_line(layer(), {kPrefix, "hire_days is not a number"});
      // The button gets its action further down, so a package without a day count can't be hired
      // from its cell.
      return;
    }
    if (WidgetRef count = cell->find_child("day_count_label", true, false)) {
      count->set("caption", Value(script::number_to_text(*days)));
    }
    if (WidgetRef word = cell->find_child("day_label", true, false)) {
      word->set("caption", Value(strings.load(day_word_key(*days), "")));
    }
    if (WidgetRef bg = cell->find_child("price_bg", true, false)) {
      if (WidgetRef label = bg->find_child("price_label", true, false)) {
        label->set("caption", Value(script::number_to_text(shown)));
      }
    }
    if (WidgetRef button = cell->find_child("cell_button", true, false)) {
      const double package_days = *days;
      // The action captures the index and the days by value, and `weak_action` hands it the dialog
      // when it runs. The price is left out because `hire_boatman` reads it from the record at the
      // tap.
      button->set("action", Value(weak_action<HireDialog>([i, package_days](HireDialog& self) {
                    self.hire_boatman(i, package_days);
                  })));
    }
  }

  // Sends the hire for one package. For a price of 25 with a promotion of 20 it checks for 20 gold
  // and sends the package's 3 days. If the character or the record is gone, it just closes.
  void hire_boatman(int package, double days) {
    auto boatman = npc_boatman(layer());
    host::TolvBoatman* record = boatman_record(layer(), kPrefix);
    if (!boatman || !record) {
      close();
      return;
    }
    const Price price = price_of(*record, package);
    const double gold = price.discount > 0 ? price.discount : price.gold;
    // With too little gold the dialog stays open, so the player can still pick a cheaper package.
    if (!layer().ui_utils()->check_enough_money(gold, "gold")) return;
    script::TableRef rewards = record->get_hire_cost(package);
    if (!rewards) {
      log_line(layer(), {kPrefix, "no hire cost list"});
      rewards = script::Table::make();
    }
    core::Layer& l = layer();
    CommandCallbacks callbacks;
    callbacks.rewards = rewards;
    // The callbacks capture the layer and plain values instead of `this`, because the dialog is
    // closed by the time the command is answered.
    callbacks.success = [&l, rewards, gold, days] {
      l.host().boatman().boatman_statistics().send_statistics_spent_gold(
          "boatman", "buy", gold, script::number_to_text(days));
      // The character is looked up again, as he may have gone since the tap. Without him the list
      // is cancelled, so that it does not stay registered.
      if (auto b = npc_boatman(l)) {
        b->drop_rewards(rewards);
      } else {
        l.host().framework().country_view().cancel_artifacts_list(rewards);
      }
    };
    callbacks.error = [&l, rewards] {
      l.host().framework().country_view().cancel_artifacts_list(rewards);
      // The dialog has closed already: the box tells the player the hire failed.
      if (ui::UiUtils* ui = l.ui_utils()) ui->show_message_box("hire boatman failed!");
    };
    boatman->hire_command(days, std::move(callbacks));
    close();
  }

  void close() {
    if (auto d = dialog()) d->end_dialog();
  }

  // No control of the dialog runs it; it names no item, so the share
  // dialog posts nothing.
  void open_social_share_dialog() {
    auto& framework = layer().host().framework();
    framework.windows().set_focused(nullptr);
    script::Table params;
    params.set("action_name", Value("og_hunter:hire"));
    params.set("banner", Value("img_addr"));
    params.set("title",
               Value(framework.strings().load("*MoraHunterHireShareText", "You hired a hunter")));
    params.set("params", Value(script::Table::make()));
    layer().ui_utils()->open_dialog("ui_shed_upgrade_share.lua", &params);
  }
};

}  // namespace

// Picks the word for "day" by the last digit of the rounded count: 21 takes the first form, 3 and
// 22 the second, 7 and 30 the third.
std::string_view day_word_key(double days) {
  // A count that no integer holds takes the word of many days.
  const std::optional<std::int64_t> whole = core::to_integer(
      std::round(days),
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
      core::Fraction::kRefuse);
  if (!whole) return "*MoraDayCount5";
  const std::int64_t n = *whole;
  // In C++ the remainder of a negative number is negative or zero. Adding 10 and taking it again
  // gives a digit from 0 to 9: for -3 it gives 7.
  const std::int64_t last = ((n % 10) + 10) % 10;
  if (last == 1 && n != 11) return "*MoraDayCount1";
  // 12 to 14 end in 2 to 4 but take the word for many, so the range from 10 to 20 is left out
  // here, as 11 is above.
  if (last >= 2 && last <= 4 && (n < 10 || n > 20)) return "*MoraDayCount2";
  return "*MoraDayCount5";
}

void register_hire_dialog(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<HireDialog>(table, layer, "ui_boatman_hire_dialog");
}

}  // namespace moravale::boatman
