/*
 * Fills the season reward panel of one top: the rewards for the player's place, the countdown to
 * the season's end, and a text that replaces both once the season is over. A fill works out the
 * rewards, reads the progress times and then picks the state, in that order, since the state is
 * judged by the end time just read. The timer repeats the last step, rewrites the countdown and,
 * when a new season has begun, asks the owner once for fresh data. The panel holds its widgets
 * weakly, so each step first checks that they still exist.
 */
#include "social/top_reward_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "social/reward_ranges.h"
#include "ui/ui_utils.h"

namespace moravale::social {
namespace {

using script::Value;

constexpr std::string_view kPrefix = "ui_top_ratings: ";
// Fewer rewards than this are spread over the strip.
constexpr int kSpreadBelow = 4;
// Slots the layout holds at least; those beyond the rewards are hidden.
constexpr int kLayoutSlots = 4;

// Children shown while the season runs and hidden in both waiting states, where
// in_progress_info_label takes their place.
constexpr std::string_view kStateWidgets[] = {"reward_panel", "progress_background", "place_info",
                                              "reward_info",  "reward_range",        "time_label"};

std::string thousands(core::Layer& layer, double n) {
  return layer.host().market_services().format_thousands_separator(n);
}

// Slot tags count from 1, so slot i shows the reward at index i - 1.
std::string slot_tag(int i) { return "reward_info_" + std::to_string(i); }

}  // namespace

// Filling is kept out of the constructor because it calls weak_from_this(), which yields an empty
// pointer until a shared_ptr owns the object. A button bound any earlier would do nothing when
// pressed.
std::shared_ptr<RewardPanel> RewardPanel::create(core::Layer& layer,
                                                 std::shared_ptr<host::Widget> widget,
                                                 std::string top, std::optional<double> place,
                                                 std::function<void()> timer_end) {
  std::shared_ptr<RewardPanel> panel(
      new RewardPanel(layer, std::move(widget), std::move(top), place, std::move(timer_end)));
  panel->fill_data();
  return panel;
}

RewardPanel::RewardPanel(core::Layer& layer, std::shared_ptr<host::Widget> widget, std::string top,
                         std::optional<double> place, std::function<void()> timer_end)
    : layer_(layer),
      widget_(widget),
      top_(std::move(top)),
      place_(place),
      timer_end_(std::move(timer_end)) {}

void RewardPanel::log(std::string_view line) {
  layer_.print(std::string(kPrefix) + std::string(line));
}

// Serves a new delivery on the same widgets. The remembered layout positions survive it, and the
// state widgets are rewritten just when the state changes.
void RewardPanel::refill(std::optional<double> place) {
  place_ = place;
  fill_data();
}

// Looks up two lists under the player's reward action: for "weekly" these are "weekly" and
// "weekly_promotional". Without logic, a configured top or a non-empty action, the result stays as
// constructed, and the panel then shows no rewards.
TopRewards RewardPanel::get_top_rewards_with_promotional() {
  TopRewards out;
  services::TopRatings* logic = layer_.game().top_logic.get();
  if (!logic) return out;
  const std::optional<std::string> action = logic->get_user_ratings_info(top_).rewards_action;
  const auto config = logic->get_top_from_config(top_);
  if (!config || !action || action->empty()) return out;
  out.rewards = config->get_rewards_for_action(*action);
  out.promotional = config->get_rewards_for_action(*action + "_promotional");
  return out;
}

// Finds what the given place earns. With a range 1 to 100 of 5 gold, place 3 gives one reward of 5
// without a range text of its own. Place 250 matches nothing, so the first promotional reward is
// offered, if there is one, with the text "100+". A player without a place takes that second path
// too.
std::vector<CurrentReward> RewardPanel::current_rewards(core::Layer& layer, const TopRewards& lists,
                                                        std::optional<double> place) {
  std::vector<CurrentReward> out;
  if (place) {
    // The loop goes on after a match, so a place covered by several entries earns all of them, in
    // list order.
    for (const host::RewardRange& r : lists.rewards) {
      if (within(*place, r.min_value, r.max_value))
        out.push_back({r.min_quantity, r.type_name, {}});
    }
  }
  if (!out.empty()) return out;
  if (lists.promotional && !lists.promotional->empty()) {
    layer.print(std::string(kPrefix) + "get_current_rewards_info - have promotional_rewards");
    const host::RewardRange& first = lists.promotional->front();
    // The last entry's upper bound stands for the end of the rewarded places, so the list is
    // expected in ascending order. The check for an empty list is needed because back() on an
    // empty vector is undefined.
    const double last = lists.rewards.empty() ? 0 : lists.rewards.back().max_value;
    out.push_back({first.min_quantity, first.type_name, thousands(layer, last) + "+"});
    return out;
  }
  layer.print(std::string(kPrefix) +
              "get_current_rewards_info - we are not in any reward interval");
  return out;
}

// Also clears the flag that holds back repeated update requests, so each fill lets the timer ask
// once more. init_progress() has to run before fill_state(), which would otherwise judge the
// season by the previous end time.
void RewardPanel::fill_data() {
  send_update_by_timer_ = false;
  auto w = widget_.lock();
  if (!w) return;
  if (auto button = w->find_child("get_reward_button")) {
    // The button's action holds the panel weakly. A strong pointer would keep the panel alive for
    // as long as the button keeps its action.
    std::weak_ptr<RewardPanel> weak = weak_from_this();
    button->set("action", Value(script::Function([weak](script::Args) {
                  if (auto self = weak.lock()) self->open_rewards_list_dialog();
                  return Value();
                })));
  }
  fill_reward_info();
  init_progress();
  fill_state();
}

// Remembers where a slot stood when first asked. Spreading moves the slots, so reading the current
// position on a refill would add the new shift to the old one. A slot that has no rectangle yet is
// not remembered and is asked again next time.
std::optional<host::Rect> RewardPanel::layout_rect(int i,
                                                   const std::shared_ptr<host::Widget>& slot) {
  auto it = layout_rects_.find(i);
  if (it != layout_rects_.end()) return it->second;
  const std::optional<host::Rect> r = slot->rect();
  if (r) layout_rects_.emplace(i, *r);
  return r;
}

void RewardPanel::fill_reward_info() {
  auto w = widget_.lock();
  if (!w) return;
  const std::vector<CurrentReward> rewards =
      current_rewards(layer_, get_top_rewards_with_promotional(), place_);
  const int n = static_cast<int>(rewards.size());
  // A refill with fewer rewards than before shows only the new number.
  for (int i = n + 1; i <= kLayoutSlots; ++i) {
    if (auto slot = w->find_child(slot_tag(i))) slot->set("visible", Value(false));
  }
  // All the layout's slots have been hidden by now. Returning here also protects the division by n
  // and the use of rewards.front() below.
  if (n == 0) {
    log("fill_reward_info:rewards_count=" + std::to_string(n));
    return;
  }
  host::Framework& fw = layer_.host().framework();
  for (int i = 1; i <= n; ++i) {
    auto slot = w->find_child(slot_tag(i));
    if (!slot) continue;
    slot->set("visible", Value(true));
    const CurrentReward& r = rewards[static_cast<std::size_t>(i - 1)];
    auto image = slot->find_child("reward_image");
    auto amount = slot->find_child("reward_amount");
    const script::TableRef info = fw.object_factory().get_object_info_by_type_name(r.reward_type);
    if (!info) {
      log("fill_reward_info - cannot get object_info");
      if (image) image->set("texture_name", Value(""));
      if (amount) amount->set("caption", Value(""));
      return;
    }
    if (image) image->set("texture_name", Value(info->get_string("shop_image_path").value_or("")));
    if (amount) amount->set("caption", Value(thousands(layer_, r.reward_amount)));
  }
  auto first = w->find_child(slot_tag(1));
  auto strip = w->find_child("reward_panel");
  // Four or more rewards stay where the layout puts them.
  if (n < kSpreadBelow && first && strip) {
    const std::optional<host::Rect> slot_rect = layout_rect(1, first);
    const std::optional<host::Rect> strip_rect = strip->rect();
    if (slot_rect && strip_rect) {
      // Half of each reward's share of the free width. With one slot of 100 in a strip of 400 this
      // is 150, and the slot moves that far right of its layout position.
      const double s = ((strip_rect->w - slot_rect->w * n) / n) / 2;
      for (int i = 1; i <= n; ++i) {
        auto slot = w->find_child(slot_tag(i));
        if (!slot) continue;
        if (std::optional<host::Rect> r = layout_rect(i, slot)) {
          r->x += i * s;
          slot->set_rect(*r);
        }
      }
    }
  }
  auto caption = w->find_child("reward_range");
  if (!caption) return;
  services::TopRatings* logic = layer_.game().top_logic.get();
  const auto config = logic ? logic->get_top_from_config(top_) : nullptr;
  // The caption prefers the configured place group: place 3 in the group 1 to 100 reads "1-100",
  // and a group of a single place shows one number. Outside every group, the reward's own text is
  // used, such as "100+", then the bare place, then nothing.
  if (config && place_) {
    for (const auto& [first_place, last_place] : config->get_rating_groups()) {
      if (!within(*place_, first_place, last_place)) continue;
      caption->set("caption",
                   Value(first_place == last_place ? thousands(layer_, first_place)
                                                   : thousands(layer_, first_place) + "-" +
                                                         thousands(layer_, last_place)));
      return;
    }
  }
  const CurrentReward& r = rewards.front();
  caption->set("caption", Value(r.reward_range ? *r.reward_range
                                               : (place_ ? script::number_to_text(*place_) : "")));
}

// Reads the end time that the state and the countdown depend on. A top without a positive season
// length keeps the earlier end time and gets no countdown label. The label starts empty, and the
// timer writes the first time into it.
void RewardPanel::init_progress() {
  services::TopRatings* logic = layer_.game().top_logic.get();
  if (!logic) return;
  progress_all_duration_ = logic->get_progress_length(top_);
  if (progress_all_duration_ <= 0) return;
  progress_end_time_ = logic->get_progress_end_time(top_);
  auto w = widget_.lock();
  auto label = w ? w->find_child("time_label") : nullptr;
  time_label_ = label;
  if (label) label->set("caption", Value(""));
}

void RewardPanel::fill_state() {
  services::TopRatings* logic = layer_.game().top_logic.get();
  if (!logic) return;
  const double end = progress_end_time_;
  // Rounded up, so that with 0.2 seconds to go it gives 1 and the season still counts as running.
  const double left = std::ceil(end - layer_.host().native().get_server_time_sec());
  const services::UserRatingsInfo r = logic->get_user_ratings_info(top_);
  // A prize is missing when it is marked as not received, or when the last one was received before
  // this season's end. If neither field is set, nothing is owed.
  const bool prize_missing =
      (r.prize_got && !*r.prize_got) || (r.prize_got_time && *r.prize_got_time < end);
  RewardPanelState next = RewardPanelState::progress_bar_state;
  // Checked before the remaining time, so a player who is owed a prize sees the reward text even
  // though the season is over as well.
  if (end < logic->get_generate_top_time() && prize_missing) {
    next = RewardPanelState::wait_reward_state;
  } else if (left <= 0) {
    next = RewardPanelState::wait_new_data_state;
  }
  set_state(next);
}

// Does nothing when the state is unchanged, which lets the timer call it on each run without
// rewriting widgets.
void RewardPanel::set_state(RewardPanelState state) {
  if (state == panel_state_) return;
  panel_state_ = state;
  log("set new state = " + std::to_string(static_cast<int>(state)));
  auto w = widget_.lock();
  if (!w) return;
  const bool running = state == RewardPanelState::progress_bar_state;
  ui::UiUtils& ui = *layer_.ui_utils();
  for (std::string_view tag : kStateWidgets) {
    if (auto child = w->find_child(tag)) child->set("visible", Value(running));
  }
  if (auto text = w->find_child("in_progress_info_label")) {
    text->set("visible", Value(!running));
    host::Strings& strings = layer_.host().framework().strings();
    if (state == RewardPanelState::wait_reward_state) {
      text->set("caption", Value(strings.load("*MoraTopRaitingsDlgWaitRewardText",
                                              "You deserve a reward, it already have. Sloths. "
                                              "According snowdrifts. Sooner or later they will "
                                              "reach!")));
    } else if (state == RewardPanelState::wait_new_data_state) {
      text->set("caption", Value(strings.load("*MoraTopRaitingsDlgWaitNewTopText",
                                              "Season of the competition is over! After counting "
                                              "the results of the rating will be updated.")));
    }
  }
  ui.activate("get_reward_button", running, w);
}

// While time is left this just updates the state and the countdown. Once it has run out, each run
// asks the logic for the end time again until that lies in the future, which means a new season
// has begun.
void RewardPanel::on_timer() {
  fill_state();
  host::GameNative& native = layer_.host().native();
  const double left = std::ceil(progress_end_time_ - native.get_server_time_sec());
  if (left > 0) {
    if (auto label = time_label_.lock()) {
      label->set("caption", Value(layer_.host().framework().formats().format_time_as_flash(
                                left, true, false)));
    }
    return;
  }
  services::TopRatings* logic = layer_.game().top_logic.get();
  if (!logic) return;
  progress_end_time_ = logic->get_progress_end_time(top_);
  if (progress_end_time_ <= native.get_server_time_sec()) return;
  if (!send_update_by_timer_ && timer_end_) {
    // Set before the call on purpose: if the callback refills the panel at once, fill_data()
    // clears the flag, and setting it afterwards would undo that.
    send_update_by_timer_ = true;
    timer_end_();
  }
}

// Opens the full reward list as a modal dialog. Its values must be set before do_modal(), as the
// dialog runs from there. A missing place or promotional list is passed as an empty value.
void RewardPanel::open_rewards_list_dialog() {
  host::Host& h = layer_.host();
  auto dialog = h.cclasses().create_scriptable_dialog(
      h.framework().windows().desktop(), script::module_file_name("ui_top_ratings_rewards_list"));
  if (!dialog) return;
  const TopRewards lists = get_top_rewards_with_promotional();
  script::Env& env = dialog->scripting_object();
  env.set("rewards_list", ranges_to_value(lists.rewards));
  env.set("promotional_rewards_list",
          lists.promotional ? ranges_to_value(*lists.promotional) : Value());
  env.set("top_place", place_ ? Value(*place_) : Value());
  env.set("top_name", Value(top_));
  dialog->do_modal();
}

}  // namespace moravale::social
