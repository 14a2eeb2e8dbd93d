// The controls of the whale loading dialog around its boxes: the offer
// panel (`platform_offer_panel`, the selected box's order with its load
// button `offer_load_button` and help button `offer_help_button`), the
// reward panel (`platform_reward_panel`, what the whole whale pays) and the
// send button (`send_train_button`). On a friend's farm the panel sits in
// another place, the help button and the reward panel are hidden, and the
// send button is neither shown nor given an action.
//
// Each control is made once when the dialog starts, or not at all when its
// main widget is missing; the dialog then goes on without it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/widget.h"
#include "whale/locomotive_data.h"
#include "whale/platform_scope.h"

namespace moravale::whale {

class PlatformDialog;

// `max_ordinary_help_request_count`: ordinary help requests per whale.
inline constexpr int kMaxOrdinaryHelpRequestCount = 3;
// `MAIN_REWARD_COUNT_MAX`: the reward panel's places.
inline constexpr int kMainRewardCountMax = 4;

class OfferLoadButton {
 public:
  static std::unique_ptr<OfferLoadButton> make(PlatformScope& scope);
  void enable(bool flag);
  void visible(bool flag);
  void set_action(script::Function action);

 private:
  explicit OfferLoadButton(std::shared_ptr<host::Widget> widget) : widget_(widget) {}
  std::weak_ptr<host::Widget> widget_;
};

class OfferHelpButton {
 public:
  static std::unique_ptr<OfferHelpButton> make(PlatformScope& scope, PlatformDialog& dlg);
  // Without the social rights both act as given false.
  void enable(bool flag);
  void visible(bool flag);
  // Ignored without the social rights.
  void set_action(script::Function action);
  void set_counter(int count);
  // The tap on the inactive button: "All requests are sent".
  void inactive_action();
  // The help requests left: 3 (4 with an own neighbourhood, or once its
  // help was used) less those asked and those helped.
  int get_help_amount();
  // The next request goes to the own neighbourhood.
  bool is_last_neighborhood_request();
  void update();

 private:
  OfferHelpButton(PlatformScope& scope, PlatformDialog& dlg, std::shared_ptr<host::Widget> button);
  bool social() const;
  int max_requests() const;
  bool neighborhood_help_in_use();

  PlatformScope& scope_;
  PlatformDialog& dlg_;
  std::weak_ptr<host::Widget> button_;
  std::weak_ptr<host::Widget> label_;
  std::weak_ptr<host::Widget> label_gray_;
  std::weak_ptr<host::Widget> counter_bg_;
  std::weak_ptr<host::Widget> count_label_;
};

class PlatformOfferPanel {
 public:
  // Nothing (logged "create offer panel fails") without the panel widget.
  static std::unique_ptr<PlatformOfferPanel> make(PlatformScope& scope, PlatformDialog& dlg);

  // The box's order, or the panel hidden for nothing, a closed or a helped box.
  void set_order_info(BoxRef record);
  void set_visible(bool flag);
  void press_load_button();
  void press_help_button();
  void press_help_button_inactive();
  void disable_help();
  void disable_load();
  void disable_buttons();
  void friend_display_mode();
  void update_display_mode();
  const BoxRef& record() const { return record_; }

 private:
  PlatformOfferPanel(PlatformScope& scope, PlatformDialog& dlg,
                     std::shared_ptr<host::Widget> panel);
  std::shared_ptr<host::Widget> child(std::string_view tag) const;
  void update_counters();
  void fill_rewards();

  PlatformScope& scope_;
  PlatformDialog& dlg_;
  std::weak_ptr<host::Widget> panel_;
  std::weak_ptr<host::Widget> help_asked_label_;
  std::unique_ptr<OfferLoadButton> load_button_;
  std::unique_ptr<OfferHelpButton> help_button_;
  BoxRef record_;
};

// Fills the reward panel once from the whole offer's simple rewards.
void platform_reward_panel(PlatformScope& scope, const SimpleRewards* rewards);

class SendTrainButton {
 public:
  static std::unique_ptr<SendTrainButton> make(PlatformScope& scope, PlatformDialog& dlg);

  void press();
  void try_send_train();
  // Enabled unless the offer is partly loaded with a box still to close or
  // to apply help to.
  void update();
  // The tap on the inactive button: "Whale is loading", or closing once sent.
  void inactive_action();
  // The confirmed empty send: once, then the dialog ends.
  void send_empty();
  bool already_sent() const { return already_sent_; }

 private:
  SendTrainButton(PlatformScope& scope, PlatformDialog& dlg, std::shared_ptr<host::Widget> button)
      : scope_(scope), dlg_(dlg), button_(button) {}
  std::optional<CompleteResult> state();

  PlatformScope& scope_;
  PlatformDialog& dlg_;
  std::weak_ptr<host::Widget> button_;
  bool already_sent_ = false;
  bool empty_sent_ = false;
};

}  // namespace moravale::whale
