// The season reward panel of a tab of the top ratings dialog: the rewards of
// the player's place (or the consolation reward when the place earns none),
// the place group, and the time left in the season; after the season's end
// a short text instead (results being counted, or the reward on its way).
// Its button opens the rewards list `ui_top_ratings_rewards_list`. When a
// new season has begun while the dialog is open, the panel calls its
// timer-end callback once per fill, so the dialog fetches again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/ratings.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

enum class RewardPanelState {
  not_init_state = -1,
  progress_bar_state = 0,
  wait_reward_state = 1,
  wait_new_data_state = 2,
};

// A reward the player's place brings.
struct CurrentReward {
  double reward_amount = 0;
  std::string reward_type;
  // The consolation reward's places ("100+").
  std::optional<std::string> reward_range;
};

// The reward action's ranges and its consolation variant's.
struct TopRewards {
  std::vector<host::RewardRange> rewards;
  std::optional<std::vector<host::RewardRange>> promotional;
};

class RewardPanel : public std::enable_shared_from_this<RewardPanel> {
 public:
  // `create_user_reward_panel`: the panel over `widget` for `top`, filled at
  // once.
  static std::shared_ptr<RewardPanel> create(core::Layer& layer,
                                             std::shared_ptr<host::Widget> widget, std::string top,
                                             std::optional<double> place,
                                             std::function<void()> timer_end);

  // Fills the whole panel: rewards, countdown, state.
  void fill_data();
  // One countdown step.
  void on_timer();
  // Takes the new place and fills again.
  void refill(std::optional<double> place);

  RewardPanelState state() const { return panel_state_; }

  // The rewards of `place` from the lists (logged as the panel logs).
  static std::vector<CurrentReward> current_rewards(core::Layer& layer, const TopRewards& lists,
                                                    std::optional<double> place);

 private:
  RewardPanel(core::Layer& layer, std::shared_ptr<host::Widget> widget, std::string top,
              std::optional<double> place, std::function<void()> timer_end);

  TopRewards get_top_rewards_with_promotional();
  void fill_reward_info();
  void init_progress();
  void fill_state();
  void set_state(RewardPanelState state);
  void open_rewards_list_dialog();
  void log(std::string_view line);
  // The layout position of slot `i`, read once.
  std::optional<host::Rect> layout_rect(int i, const std::shared_ptr<host::Widget>& slot);

  core::Layer& layer_;
  std::weak_ptr<host::Widget> widget_;
  std::string top_;
  std::optional<double> place_;
  std::function<void()> timer_end_;
  bool send_update_by_timer_ = false;
  double progress_all_duration_ = 0;
  double progress_end_time_ = 0;
  RewardPanelState panel_state_ = RewardPanelState::not_init_state;
  std::weak_ptr<host::Widget> time_label_;
  std::map<int, host::Rect> layout_rects_;
};

}  // namespace moravale::social
