// The simulated host services of the social and profile dialogs, answering
// from HostConfig::profile (and the player's rights record). Every call that
// asks the host to do something is journaled by the host's name; the
// friends panel keeps the notifications its tab requests until the scenario
// or test delivers them, as the real panel reports a tab change later.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/profile.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

// A notification the friends panel sends: event and value (the provider is
// always "mora_ui_friends_panel").
struct PanelNotification {
  std::string event_id;
  double value = 0;
};

class SimProfile final : public host::ProfileServices {
 public:
  SimProfile(Journal& journal, HostConfig& config);
  ~SimProfile() override;

  std::string get_user_id() override;
  script::TableRef get_user(std::string_view user_id) override;
  bool can_send_to_wall() override;
  std::vector<host::kel::kel_network_type> get_secondary_networks() override;
  bool is_secondary_network_disabled(host::kel::kel_network_type network) override;
  bool is_secondary_network_logged(host::kel::kel_network_type network) override;
  bool enable_disconnect_from_secondary_network(host::kel::kel_network_type network) override;
  bool is_secondary_network_exist(host::kel::kel_network_type network) override;

  void connect_to_gamecenter() override { journal_.add("dialogs.connect_to_gamecenter"); }
  void connect_to_google_service() override { journal_.add("dialogs.connect_to_google_service"); }
  void connect_to_facebook() override { journal_.add("dialogs.connect_to_facebook"); }
  void connect_to_guest() override { journal_.add("dialogs.connect_to_guest"); }
  void connect_to_secondary_network(host::kel::kel_network_type account,
                                    host::kel::kel_network_type network) override;
  void show_disconnect_from_nested_network_dialog(host::kel::kel_network_type network) override;
  void show_connect_to_guest_dialog() override {
    journal_.add("dialogs.show_connect_to_guest_dialog");
  }
  host::kel::kel_network_type get_secondary_logged_network() override;
  host::FriendInvitations* friends_manager() override;

  std::optional<std::string> get_social_network_code(host::kel::kel_network_type network) override;
  std::string tolower(std::string_view text) override;
  double utf8_find(std::string_view text, std::string_view part) override;

  host::NeighborhoodService* neighborhood_manager() override;
  void add_tab(const std::shared_ptr<host::Widget>& panel,
               const std::shared_ptr<host::Widget>& tab) override;
  void activate_tab(const std::shared_ptr<host::Widget>& panel, std::string_view tab_name) override;
  double get_tab_index(const std::shared_ptr<host::Widget>& panel,
                       std::string_view tab_name) override;
  void set_cancel_popup_callback(const std::shared_ptr<host::Widget>& spinboard,
                                 script::Function callback) override;

  double get_daily_board_orders() override { return profile().daily_board_orders; }
  double get_daily_friends() override { return profile().daily_friends; }
  double get_daily_subscriptions() override { return profile().daily_subscriptions; }
  double get_daily_visits() override { return profile().daily_visits; }
  double get_daily_market_income() override { return profile().daily_market_income; }
  double get_likes_rating() override { return profile().likes_rating; }
  std::string user_name() override { return profile().user_name; }
  bool has_default_farm_name() override { return profile().has_default_farm_name; }
  std::optional<std::string> promotions_pay_group() override { return profile().pay_group; }
  bool has_age_rights() override;
  void set_age(double age) override;

  void restart_game() override { journal_.add("framework.restart_game"); }
  bool has_feedback_page() override { return profile().feedback_page; }
  void go_to_feedback_page() override { journal_.add("framework.go_to_feedback_page"); }
  host::SettingsController* settings_controller() override;
  host::SupportPage* get_html_support_dlg() override;
  std::shared_ptr<host::LanguageList> new_language_controller() override;

  bool has_censure_filter() override { return profile().censure_filter; }
  std::string censure(std::string_view name) override;
  void clear_platform_string() override { journal_.add("field.clear_platform_string"); }
  void reset_object_pointer(const std::shared_ptr<host::Widget>& widget) override;
  script::TableRef get_rewards(const script::TableRef& object_info, double number,
                               std::string_view action) override;
  double day_no() override { return profile().day_no; }

  // Simulation side.
  // The notifications the panel has to send, oldest first; taken once.
  std::vector<PanelNotification> take_panel_notifications();
  // The tabs added to the panel, in order.
  const std::vector<std::weak_ptr<host::Widget>>& tabs() const { return tabs_; }
  // The spinboard's cancel hook (the player tapped beside the bubble).
  bool cancel_popup(const std::shared_ptr<host::Widget>& spinboard);
  // The age the rights manager holds; nothing before one was written.
  std::optional<double> age() const { return age_; }
  int current_language() const { return current_language_; }
  bool sound_on() const;
  bool music_on() const;

 private:
  class Invitations;
  class Neighborhoods;
  class Settings;
  class Support;
  class Languages;
  friend class Settings;
  friend class Languages;

  const ProfileConfig& profile() const { return config_.profile; }

  Journal& journal_;
  HostConfig& config_;
  std::unique_ptr<Invitations> invitations_;
  std::unique_ptr<Neighborhoods> neighborhoods_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Support> support_;
  std::vector<PanelNotification> panel_notifications_;
  std::vector<std::weak_ptr<host::Widget>> tabs_;
  std::vector<std::pair<std::weak_ptr<host::Widget>, script::Function>> cancel_callbacks_;
  std::optional<double> age_;
  int current_language_;
};

}  // namespace moravale::sim
