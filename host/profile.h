// The host services the social and profile dialogs use beyond the common
// ones: the network accounts and their log-in dialogs, invitations, the
// social service's network codes, text search in the player's alphabet, the
// neighbourhood and the friends panel, the player's daily statistics, the
// rights manager's age, the language list, sound and music settings, the
// support page, the name filter and a few host functions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/enums.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

namespace kel {
// Further members of `kel_network_type`, by the host's numbers.
inline constexpr kel_network_type kel_network_none{0};
inline constexpr kel_network_type kel_network_facebook{1};
inline constexpr kel_network_type kel_network_game_center{2};
inline constexpr kel_network_type kel_network_google_play_services{13};
}  // namespace kel

// `friends_manager` of the dialogs service, as invitations use it.
class FriendInvitations {
 public:
  virtual ~FriendInvitations() = default;
  // Opens the Google Play invitation screen; `whence` tags the source.
  virtual void google_play_show_invite_friends_with_whence_param(std::string_view whence) = 0;
  // Invites the users whose ids `user_ids` joins by ",".
  virtual void social_invite_friend_with_whence_param(std::string_view user_ids,
                                                      std::string_view whence) = 0;
  virtual void secondary_invite_friend_with_whence_param(std::string_view user_ids,
                                                         std::string_view whence) = 0;
};

// `neighborhood_manager`, as the neighbourhood tab uses it.
class NeighborhoodService {
 public:
  virtual ~NeighborhoodService() = default;
  // True when the neighbourhood feature is on.
  virtual bool get_neighborhood_available() = 0;
  virtual bool is_neighborhood_valid(const script::TableRef& neighborhood) = 0;
  // The player's own neighbourhood: `users` is a list of records with `id`
  // and `level`, the player among them; null when there is none.
  virtual script::TableRef own_neighborhood() = 0;
};

// The host object's settings controller; any member may be missing.
class SettingsController {
 public:
  virtual ~SettingsController() = default;
  // Whether the controller offers the member of that name
  // ("set_sound_volume", "is_music_volume_on", ...).
  virtual bool has(std::string_view member) = 0;
  virtual void set_sound_volume(double volume) = 0;
  virtual void set_music_volume(double volume) = 0;
  virtual bool is_sound_volume_on() = 0;
  virtual bool is_music_volume_on() = 0;
  virtual double default_sound_volume() = 0;
  virtual double default_music_volume() = 0;
};

// The host's support page (`get_html_support_dlg`).
class SupportPage {
 public:
  virtual ~SupportPage() = default;
  // The metadata under `key`; nothing when it is absent.
  virtual std::optional<std::string> get_metadata(std::string_view key) = 0;
  virtual void add_metadata(std::string_view key, std::string_view value) = 0;
  virtual void show() = 0;
};

// An object of the host class `tolv_language_controller`, as the language
// list and the settings flag use it. Indexes count from 0.
class LanguageList {
 public:
  virtual ~LanguageList() = default;
  // The codes of the languages offered, in list order.
  virtual std::vector<std::string> get_localizations() = 0;
  // The codes of languages announced but not offered yet.
  virtual std::vector<std::string> get_unavailable_localizations() = 0;
  virtual int get_localizations_count() = 0;
  virtual int get_current_index() = 0;
  virtual void select_language(int index) = 0;
  virtual std::string get_language_flag_name(int index) = 0;
  virtual std::string get_language_full_name_by_lang_code(std::string_view code) = 0;
  virtual std::string get_language_flag_name_by_lang_code(std::string_view code) = 0;
};

class ProfileServices {
 public:
  virtual ~ProfileServices() = default;

  // --- `framework.networks` (answers as for no account when it is missing)
  // `get_user_id`: the player's network user id.
  virtual std::string get_user_id() = 0;
  // `get_user`: the network's record of `user_id` (with `level`); null when
  // unknown or without the service.
  virtual script::TableRef get_user(std::string_view user_id) = 0;
  virtual bool can_send_to_wall() = 0;
  // The secondary networks of the device, in the host's order.
  virtual std::vector<kel::kel_network_type> get_secondary_networks() = 0;
  virtual bool is_secondary_network_disabled(kel::kel_network_type network) = 0;
  virtual bool is_secondary_network_logged(kel::kel_network_type network) = 0;
  virtual bool enable_disconnect_from_secondary_network(kel::kel_network_type network) = 0;
  virtual bool is_secondary_network_exist(kel::kel_network_type network) = 0;

  // --- `framework.dialogs`: log-in, guest and disconnect dialogs
  virtual void connect_to_gamecenter() = 0;
  virtual void connect_to_google_service() = 0;
  virtual void connect_to_facebook() = 0;
  virtual void connect_to_guest() = 0;
  virtual void connect_to_secondary_network(kel::kel_network_type account,
                                            kel::kel_network_type network) = 0;
  virtual void show_disconnect_from_nested_network_dialog(kel::kel_network_type network) = 0;
  virtual void show_connect_to_guest_dialog() = 0;
  // The secondary network the player is logged in with.
  virtual kel::kel_network_type get_secondary_logged_network() = 0;
  // Null when the dialogs service has no friends manager.
  virtual FriendInvitations* friends_manager() = 0;

  // --- `social_api`: the code of a network's users (`network_prefix`);
  // nothing when the service or its `get_social_network_code` is missing.
  virtual std::optional<std::string> get_social_network_code(kel::kel_network_type network) = 0;

  // --- Texts in any alphabet the host supports
  // `framework.formats.tolower`.
  virtual std::string tolower(std::string_view text) = 0;
  // `kel.utf8.find`: the position (from 1) of `part` in `text`, 0 when it
  // does not occur; the empty part occurs at 1.
  virtual double utf8_find(std::string_view text, std::string_view part) = 0;

  // --- The neighbourhood and the host's friends panel
  // Null when the host has no neighbourhood service.
  virtual NeighborhoodService* neighborhood_manager() = 0;
  virtual void add_tab(const std::shared_ptr<Widget>& panel,
                       const std::shared_ptr<Widget>& tab) = 0;
  // Asks the panel to activate the tab; the panel reports the change with
  // its notification.
  virtual void activate_tab(const std::shared_ptr<Widget>& panel, std::string_view tab_name) = 0;
  virtual double get_tab_index(const std::shared_ptr<Widget>& panel, std::string_view tab_name) = 0;
  // A spinboard's `set_cancel_popup_callback`.
  virtual void set_cancel_popup_callback(const std::shared_ptr<Widget>& spinboard,
                                         script::Function callback) = 0;

  // --- `game.native`: today's statistics of the farm on screen
  virtual double get_daily_board_orders() = 0;
  virtual double get_daily_friends() = 0;
  virtual double get_daily_subscriptions() = 0;
  virtual double get_daily_visits() = 0;
  virtual double get_daily_market_income() = 0;
  virtual double get_likes_rating() = 0;
  // The player's social network user name ("" when none).
  virtual std::string user_name() = 0;
  virtual bool has_default_farm_name() = 0;
  // `pay_group` of `get_promotions_ptr`, as text; nothing without the
  // promotions object.
  virtual std::optional<std::string> promotions_pay_group() = 0;
  // The rights manager for the age: `rights_manager` of `game.native`, else
  // the global `rights_manager_base`; false when neither exists.
  virtual bool has_age_rights() = 0;
  virtual void set_age(double age) = 0;

  // --- The host object and its services
  virtual void restart_game() = 0;
  virtual bool has_feedback_page() = 0;
  virtual void go_to_feedback_page() = 0;
  // Null when the host object has no settings controller.
  virtual SettingsController* settings_controller() = 0;
  // Null when the host gives no support page.
  virtual SupportPage* get_html_support_dlg() = 0;
  // `tolv_language_controller.new()`; null when it cannot be made.
  virtual std::shared_ptr<LanguageList> new_language_controller() = 0;

  // --- Smaller services
  // The global name filter `censure_filter`: whether there is one, and its
  // `censure` of a name.
  virtual bool has_censure_filter() = 0;
  virtual std::string censure(std::string_view name) = 0;
  // `clear_platform_string` of `game.field.native`.
  virtual void clear_platform_string() = 0;
  // `__reset_object_pointer`: the script lets go of the widget.
  virtual void reset_object_pointer(const std::shared_ptr<Widget>& widget) = 0;
  // `get_rewards(number, action)` of an object info: a list of reward
  // entries, or null.
  virtual script::TableRef get_rewards(const script::TableRef& object_info, double number,
                                       std::string_view action) = 0;
  // `day_no` of `kstl_time_game`: the number of the current day.
  virtual double day_no() = 0;
};

}  // namespace moravale::host
