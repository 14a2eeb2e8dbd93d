/*
 * Shows three dialogs of the seasonal ratings: the reward won, the rewards by place and an info
 * page. The reward dialog sums the opener's list into one table of payable amounts, and a single
 * paid flag decides whether take flies and pays them or end_dialog pays at once. The rewards list
 * gathers its data at init and shares it with a cell delegate, which draws a cell for each place
 * group and one for the consolation reward if there is one. Its timer ends the dialog when the
 * rating's time is up.
 */
#include "social/season_reward_dialogs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/host_number.h"
#include "core/layer.h"
#include "host/host.h"
#include "host/script/table.h"
#include "social/reward_ranges.h"
#include "social/social_text.h"
#include "ui/dialog_module.h"
#include "ui/ui_utils.h"

namespace moravale::social {
namespace {

using script::TableRef;
using script::Value;

// --- ui_top_ratings_reward

constexpr std::string_view kRewardPrefix = "ui_top_ratings_reward: ";

class TopRatingsRewardDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &TopRatingsRewardDialog::on_init_dialog);
    bind("end_dialog", &TopRatingsRewardDialog::end_dialog);
  }

 private:
  void log(std::string_view line) { layer().print(std::string(kRewardPrefix) + std::string(line)); }

  // Every entry of the list with a text type and a whole amount from 1 to
  // kMaxSeasonReward, as simple rewards; amounts of one type add up, within
  // the same limit. An amount refused is logged and pays nothing.
  void collect_simple_rewards(const TableRef& list) {
    // Made before the null check, so after this call the table exists even when there was no list.
    simple_ = script::Table::make();
    if (!list) return;
    const std::int64_t n = list->length();
    for (std::int64_t i = 1; i <= n; ++i) {
      const TableRef e = list->get(i).as_table();
      const std::optional<std::string> type = e ? e->get_string("type_name") : std::nullopt;
      const std::optional<double> amount = e ? e->get_number("min_quantity") : std::nullopt;
      if (!type || type->empty() || !amount) continue;
      // The amount and the new sum are both checked. An amount of -5 after 10 would give a valid
      // sum of 5, so the amount has to pass alone. Two entries of 600,000,000 each pass alone but
      // sum to 1,200,000,000, so the second is refused and the first stays.
      const double total = simple_->get_number(*type).value_or(0) + *amount;
      const std::string name = "min_quantity of " + *type;
      const core::HostNumber number{kRewardPrefix, name, {1, kMaxSeasonReward}};
      if (!core::checked_integer<std::int64_t>(layer().host().log(), *amount, number) ||
          !core::checked_integer<std::int64_t>(layer().host().log(), total, number))
        continue;
      simple_->set(*type, Value(total));
    }
  }

  // Ends the dialog early, paying at once what the list holds.
  void end_early(std::string_view why) {
    log(why);
    // Paid before the dialog ends, so the end_dialog handler finds the flag set and does not pay
    // again.
    pay_now();
    if (auto d = dialog()) d->end_dialog();
  }

  // The route for paying without a flight. The flag is set before the payment, so a later call
  // returns at once. An empty table is not marked as paid.
  void pay_now() {
    if (paid_ || !simple_ || simple_->size() == 0) return;
    paid_ = true;
    host::Ratings& ratings = layer().host().ratings();
    ratings.pay_deferred_rewards(simple_);
    layer().host().reward_display().update_top_gui();
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    host::Framework& fw = layer().host().framework();
    ui::UiUtils& ui = *layer().ui_utils();
    d->load_content("ui_top_ratings_reward");
    d->set("caption",
           Value(fw.strings().load("*MoraTopRaitingsRewardDlgCaption", "Congratulations!")));
    ui.set_caption("reward_button_text",
                   fw.strings().load("*MoraTopRaitingsRewardDlgGetRewardBtn", "Receive"), d);
    const TableRef rewards = param_table("rewards");
    // Collected ahead of the checks below, because each early end pays from this table. A first
    // entry of unknown type ends the dialog, yet the valid amounts of the list are still paid.
    collect_simple_rewards(rewards);
    if (!rewards) {
      end_early("close dialog because of empty rewards list");
      return;
    }
    // The first entry supplies the picture and the amount on show, while the payment covers the
    // whole collected table. An empty list has no first entry and ends here too.
    const TableRef first = rewards->get(1).as_table();
    const std::optional<std::string> type = first ? first->get_string("type_name") : std::nullopt;
    if (!type || type->empty()) {
      end_early("close dialog because of empty reward");
      return;
    }
    const TableRef info = fw.object_factory().get_object_info_by_type_name(*type);
    if (!info) {
      end_early("close dialog because of unknown type_name");
      return;
    }
    if (simple_->size() == 0) {
      // Nothing of the list may be paid: no prize to take.
      end_early("close dialog because of no reward to pay");
      return;
    }
    const Value take = Value(weak_action<TopRatingsRewardDialog>(&TopRatingsRewardDialog::take));
    if (auto button = d->find_child("get_reward_button")) button->set("action", take);
    d->set("close_button_action", take);
    if (param_flag("is_consolation_reward")) {
      ui.set_caption("text1",
                     fw.strings().load("*MoraTopRaitingsRewardDlgConsolationReward",
                                       "You are not logged in seasonal top. No problem! The next "
                                       "time you will succeed!"),
                     d);
    }
    ui.set_texture_name("reward_image", info->get_string("shop_image_path").value_or(""), d);
    const double amount = first->get_number("min_quantity").value_or(0);
    ui.set_caption("reward_amount", plain_number(amount), d);
  }

  // The receive button and the frame's close button: flies the rewards from
  // the dialog's middle and pays them when they have landed.
  void take() {
    auto d = dialog();
    if (!d || paid_ || !simple_ || simple_->size() == 0) return;
    // Set before d->end_dialog() below; otherwise the end_dialog handler would pay at once and the
    // flight's callback would pay a second time.
    paid_ = true;
    host::Host& h = layer().host();
    const TableRef converted = h.reward_display().convert_rewards(simple_);
    // Registers the converted list, the same one the flight shows; the payment uses the
    // unconverted amounts.
    h.framework().country_view().register_artifacts_list(converted);
    host::Point from;
    // Prefers the rect on screen and falls back to the dialog's own. A rect at 100,50 of size 800
    // x 600 starts the flight at 500,350. With neither, the point keeps its default.
    const std::optional<host::Rect> r = host::rect_of(d->get("screen_rect"));
    if (const std::optional<host::Rect> shown = r ? r : d->rect()) {
      from = {shown->x + shown->w / 2, shown->y + shown->h / 2};
    }
    // The callback can run after the dialog has ended, so it captures the layer and the table of
    // amounts rather than this. The layer has to outlive the flight.
    core::Layer& l = layer();
    const TableRef simple = simple_;
    h.reward_display().show_artifacts_drop_on_screen(
        converted, from, 0, script::Function([&l, simple](script::Args) {
          l.host().ratings().pay_deferred_rewards(simple);
          l.host().reward_display().update_top_gui();
          return Value();
        }));
    d->end_dialog();
  }

  // The host calls this however the dialog ends; a prize not taken yet is
  // paid now.
  void end_dialog() {
    // Only the log line depends on this test; pay_now checks the same conditions again for itself.
    if (!paid_ && simple_ && simple_->size() > 0) log("closed without taking: paid at once");
    pay_now();
  }

  // Maps a type name to its summed amount. Null until on_init_dialog has run, which take, pay_now
  // and end_dialog each check.
  TableRef simple_;
  // True once the rewards are paid or their payment has been left to the flight's callback.
  bool paid_ = false;
};

// --- ui_top_ratings_rewards_list

constexpr std::string_view kListPrefix = "ui_top_ratings_rewards_list: ";
// Also bounds the number in the "reward_widget_<n>" tags, so a higher limit needs a matching row
// in the cell's layout.
constexpr int kMaxRewardsInCell = 4;

// A span of places with both ends included, and the rewards that on_init_dialog assigned to it.
struct PlaceGroup {
  double first = 0;
  double last = 0;
  std::vector<host::RewardRange> rewards;
};

struct RewardsListData {
  std::vector<PlaceGroup> groups;
  std::vector<host::RewardRange> consolation;
  bool has_consolation = false;
  // Empty when the opener gave no place or 0; no cell is then marked as the player's own.
  std::optional<double> place;
};

// Also used for reward amounts, which get the same thousands separators.
std::string format_place(core::Layer& layer, double n) {
  return layer.host().market_services().format_thousands_separator(n);
}

class RewardsListDelegate final : public host::CellDelegate {
 public:
  RewardsListDelegate(core::Layer& layer, std::shared_ptr<const RewardsListData> data)
      : layer_(layer), data_(std::move(data)) {}
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { owner_ = owner; }
  int get_cell_count() override {
    // The consolation cell comes after the groups: three groups and a consolation reward make four
    // cells, and index 3 is the consolation.
    return static_cast<int>(data_->groups.size()) + (data_->has_consolation ? 1 : 0);
  }
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override {
    auto owner = owner_.lock();
    if (!owner) return nullptr;
    host::Framework& fw = layer_.host().framework();
    auto cell = fw.json_ui_manager().create_widget(owner, "vexa_widget", rect);
    if (!cell) return nullptr;
    fw.json_ui_manager().build_from_resource("ui_top_ratings_rewards_list_cell", cell);
    const std::size_t i = static_cast<std::size_t>(index);
    const bool consolation = i >= data_->groups.size();
    std::string caption;
    bool mine = false;
    const std::vector<host::RewardRange>* rewards = nullptr;
    if (!consolation) {
      const PlaceGroup& g = data_->groups[i];
      // A group of one place shows a single number, such as "1"; a wider one shows both ends, such
      // as "4-10".
      caption = g.first == g.last
                    ? format_place(layer_, g.first)
                    : format_place(layer_, g.first) + "-" + format_place(layer_, g.last);
      mine = data_->place && within(*data_->place, g.first, g.last);
      rewards = &g.rewards;
    } else {
      // The consolation cell works with the last group; without one it
      // stays empty.
      if (data_->groups.empty()) return cell;
      // Consolation starts right after the last listed place. If the last group ends at 100, the
      // caption is "101+" and a player at place 101 or beyond sees this cell marked.
      const double last = data_->groups.back().last;
      caption = format_place(layer_, last + 1) + "+";
      mine = data_->place && *data_->place > last;
      rewards = &data_->consolation;
    }
    ui::UiUtils& ui = *layer_.ui_utils();
    // Other cells keep the look that the resource gave them.
    if (mine) {
      ui.show("bg_unselected", false, cell);
      ui.show("bg_selected", true, cell);
      ui.set_caption("position_label",
                     fw.strings().load("*MoraTopRaitingsRewardsListDlgPositionLabel", "Position"),
                     cell);
    }
    ui.set_caption("places_range_label", caption, cell);
    // The count picks the row laid out for exactly that many rewards. Six rewards give n = 4, so
    // "reward_widget_4" is shown and the last two are left out. With none, the cell keeps just its
    // caption.
    const int n = std::min<int>(kMaxRewardsInCell, static_cast<int>(rewards->size()));
    if (n == 0) return cell;
    auto row = cell->find_child("reward_widget_" + std::to_string(n));
    if (!row) return cell;
    row->set("visible", Value(true));
    for (int k = 1; k <= n; ++k) {
      // The tags count from 1 and the vector from 0.
      const host::RewardRange& r = (*rewards)[static_cast<std::size_t>(k - 1)];
      const TableRef info = fw.object_factory().get_object_info_by_type_name(r.type_name);
      const std::string image = info ? info->get_string("shop_image_path").value_or("") : "";
      if (auto w = row->find_child("reward_image_" + std::to_string(k)))
        w->set("texture_name", Value(image));
      if (auto w = row->find_child("reward_amount_" + std::to_string(k)))
        w->set("caption", Value(format_place(layer_, r.min_quantity)));
    }
    return cell;
  }

 private:
  core::Layer& layer_;
  // Shared with the dialog that filled it, and const here: the cells only read it.
  std::shared_ptr<const RewardsListData> data_;
  // Weak, so the delegate does not keep the widget alive. Once the widget is gone, create_cell
  // returns null.
  std::weak_ptr<host::Widget> owner_;
};

class TopRatingsRewardsListDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &TopRatingsRewardsListDialog::on_init_dialog);
    bind("on_timer", &TopRatingsRewardsListDialog::on_timer);
  }

 private:
  void log(std::string_view line) { layer().print(std::string(kListPrefix) + std::string(line)); }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_top_ratings_rewards_list");
    services::TopRatings* logic = layer().game().top_logic.get();
    const std::string top = param_string("top_name").value_or("");
    // Filled completely before the delegate is made, which then sees it as const.
    auto data = std::make_shared<RewardsListData>();
    int skipped = 0;
    // Copies: the lists the opener gave stay as they are.
    std::vector<host::RewardRange> rewards = ranges_from_value(param("rewards_list"), &skipped);
    data->consolation = ranges_from_value(param("promotional_rewards_list"), &skipped);
    if (skipped > 0)
      log("skipped " + std::to_string(skipped) + " reward entries without type_name");
    data->has_consolation = !data->consolation.empty();
    // The first consolation entry also competes for the place groups like an ordinary reward.
    // Without bounds it matches none of them.
    if (data->has_consolation) rewards.push_back(data->consolation.front());
    const std::optional<double> place = param_number("top_place");
    // A place of 0 counts as having no place.
    if (place && *place != 0) data->place = place;
    const auto config = logic ? logic->get_top_from_config(top) : nullptr;
    if (config) {
      for (const auto& [first, last] : config->get_rating_groups()) {
        PlaceGroup g{first, last, {}};
        for (const host::RewardRange& r : rewards) {
          // A reward joins each group that holds either end of its range: one for places 3 to 5
          // appears in both the group 1 to 3 and the group 4 to 10.
          if (within(r.min_value, first, last) || within(r.max_value, first, last))
            g.rewards.push_back(r);
        }
        data->groups.push_back(std::move(g));
      }
    } else {
      // Without a configuration there is nothing to list.
      log("no config for " + top);
      // With no groups and no consolation the cell count is 0, so the board stays empty.
      data->has_consolation = false;
    }
    // Without the logic the end time is 0, so the first on_timer finds no time left and ends the
    // dialog.
    end_time_ = logic ? logic->get_progress_end_time(top) : 0;
    if (auto back = d->find_child("back_button")) {
      back->set("action", Value(weak_action<TopRatingsRewardsListDialog>([](auto& self) {
                  if (auto dlg = self.dialog()) dlg->end_dialog();
                })));
    }
    if (auto spinboard = d->find_child("rewards_spinboard")) {
      auto delegate = std::make_shared<RewardsListDelegate>(layer(), data);
      spinboard->set_delegate(delegate);
      spinboard->on_create();
    }
    layer().ui_utils()->set_caption("time_label", std::string_view(""), d);
  }

  void on_timer() {
    auto d = dialog();
    if (!d) return;
    host::Host& h = layer().host();
    // Rounded up, so 0.2 seconds left still counts as 1 and the dialog ends only when the end time
    // is reached.
    const double left = std::ceil(end_time_ - h.native().get_server_time_sec());
    if (left <= 0) {
      d->end_dialog();
      return;
    }
    if (auto label = d->find_child("time_label"))
      label->set("caption", Value(h.framework().formats().format_time_as_flash(left, true, false)));
  }

  // In seconds on the server's clock, the one on_timer subtracts from it.
  double end_time_ = 0;
};

// --- ui_top_ratings_info

class TopRatingsInfoDialog final : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

  void install() override {
    bind("on_init_dialog", &TopRatingsInfoDialog::on_init_dialog);
    bind("on_back_button_action", &TopRatingsInfoDialog::on_back_button_action);
  }

 private:
  void on_init_dialog() {
    if (auto d = dialog()) d->load_content("ui_top_ratings_info");
  }
  // Leads back to the top players rather than just closing: the info page ends first, then the
  // host shows the other dialog.
  void on_back_button_action() {
    if (auto d = dialog()) d->end_dialog();
    layer().host().ratings().show_top_players_dialog();
  }
};

}  // namespace

// Each of the three names is also the name of the content its dialog loads.
void register_season_reward_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<TopRatingsRewardDialog>(table, layer, "ui_top_ratings_reward");
  ui::register_dialog_module<TopRatingsRewardsListDialog>(table, layer,
                                                          "ui_top_ratings_rewards_list");
  ui::register_dialog_module<TopRatingsInfoDialog>(table, layer, "ui_top_ratings_info");
}

}  // namespace moravale::social
