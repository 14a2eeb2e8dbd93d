/*
 * Answers the social and profile dialogs from the configuration and journals what they ask the
 * host to do. The configuration is read by reference on each call, so later edits to it show at
 * once; the sound and music switches and the current language are instead copied at construction
 * and then change through calls. Optional services are handed out as pointers to objects
 * SimProfile owns, or as null when the configuration turns them off. The journal and the
 * configuration must outlive this object.
 */
#include "sim/social/profile_host.h"

#include <algorithm>
#include <cctype>

#include "sim/describe.h"

namespace moravale::sim {
namespace {

using host::kel::kel_network_type;

// The configuration keys networks by plain int, so each lookup and journal line goes through this
// cast.
int number_of(kel_network_type network) { return static_cast<int>(network); }

std::string quoted(std::string_view text) { return describe(script::Value(text)); }

// Keeps two cases apart in the journal: "nil" for no widget, "?" for a widget without a tag.
std::string tag_of(const std::shared_ptr<host::Widget>& widget) {
  return widget ? widget->tag().value_or("?") : "nil";
}

}  // namespace

// Journals invitations and sends nothing. The user ids arrive as one string and are written whole,
// without being split.
class SimProfile::Invitations final : public host::FriendInvitations {
 public:
  explicit Invitations(Journal& journal) : journal_(journal) {}
  void google_play_show_invite_friends_with_whence_param(std::string_view whence) override {
    journal_.add("friends_manager.google_play_show_invite_friends_with_whence_param " +
                 quoted(whence));
  }
  void social_invite_friend_with_whence_param(std::string_view user_ids,
                                              std::string_view whence) override {
    journal_.add("friends_manager.social_invite_friend_with_whence_param " + quoted(user_ids) +
                 " " + quoted(whence));
  }
  void secondary_invite_friend_with_whence_param(std::string_view user_ids,
                                                 std::string_view whence) override {
    journal_.add("friends_manager.secondary_invite_friend_with_whence_param " + quoted(user_ids) +
                 " " + quoted(whence));
  }

 private:
  Journal& journal_;
};

class SimProfile::Neighborhoods final : public host::NeighborhoodService {
 public:
  explicit Neighborhoods(const ProfileConfig& config) : config_(config) {}
  bool get_neighborhood_available() override { return config_.neighborhood_available; }
  bool is_neighborhood_valid(const script::TableRef& neighborhood) override {
    // A null table is invalid whatever the configuration says; the contents of a non-null one are
    // not looked at.
    return neighborhood && config_.neighborhood_valid;
  }
  // Wraps the configured users in a new record on each call, so fields set on one returned record
  // do not appear in the next. Without a users table the answer is null.
  script::TableRef own_neighborhood() override {
    script::TableRef users = config_.neighborhood_users.as_table();
    if (!users) return nullptr;
    auto record = script::Table::make();
    record->set("users", script::Value(users));
    return record;
  }

 private:
  const ProfileConfig& config_;
};

// Keeps on/off switches rather than volumes: they start from the configuration and then follow the
// last volume set.
class SimProfile::Settings final : public host::SettingsController {
 public:
  Settings(Journal& journal, const ProfileConfig& config)
      : journal_(journal),
        config_(config),
        sound_on_(config.sound_on),
        music_on_(config.music_on) {}
  bool has(std::string_view member) override {
    // The configuration lists what is missing, so a name it does not mention counts as present,
    // even one this class does not implement.
    return !config_.settings_missing.contains(std::string(member));
  }
  void set_sound_volume(double volume) override {
    journal_.add("settings_controller.set_sound_volume " + script::number_to_text(volume));
    // A volume of 0.3 turns the switch on; 0 or less turns it off. The number itself is not
    // stored.
    sound_on_ = volume > 0;
  }
  void set_music_volume(double volume) override {
    journal_.add("settings_controller.set_music_volume " + script::number_to_text(volume));
    music_on_ = volume > 0;
  }
  bool is_sound_volume_on() override { return sound_on_; }
  bool is_music_volume_on() override { return music_on_; }
  double default_sound_volume() override { return config_.default_sound_volume; }
  double default_music_volume() override { return config_.default_music_volume; }
  bool sound_on() const { return sound_on_; }
  bool music_on() const { return music_on_; }

 private:
  Journal& journal_;
  const ProfileConfig& config_;
  bool sound_on_;
  bool music_on_;
};

// Layers metadata added at run time over the configured metadata, which stays untouched.
class SimProfile::Support final : public host::SupportPage {
 public:
  Support(Journal& journal, const ProfileConfig& config) : journal_(journal), config_(config) {}
  std::optional<std::string> get_metadata(std::string_view key) override {
    // Added values are looked up first, so they hide a configured value with the same key. A key
    // found in neither map gives nullopt, not an empty string.
    if (auto it = added_.find(std::string(key)); it != added_.end()) return it->second;
    if (auto it = config_.support_metadata.find(std::string(key));
        it != config_.support_metadata.end())
      return it->second;
    return std::nullopt;
  }
  void add_metadata(std::string_view key, std::string_view value) override {
    journal_.add("support_page.add_metadata " + quoted(key) + " " + quoted(value));
    // Adding a key again replaces its earlier value, while the journal keeps both calls.
    added_[std::string(key)] = std::string(value);
  }
  void show() override { journal_.add("support_page.show"); }

 private:
  Journal& journal_;
  const ProfileConfig& config_;
  std::map<std::string, std::string> added_;
};

// Holds no state of its own: the selected index lives in the SimProfile, so separately created
// lists see the same selection. A list must not outlive that SimProfile.
class SimProfile::Languages final : public host::LanguageList {
 public:
  explicit Languages(SimProfile& profile) : profile_(profile) {}
  std::vector<std::string> get_localizations() override { return codes(config().languages); }
  std::vector<std::string> get_unavailable_localizations() override {
    return codes(config().unavailable_languages);
  }
  // Counts the offered languages only; the unavailable ones are not included.
  int get_localizations_count() override { return static_cast<int>(config().languages.size()); }
  int get_current_index() override { return profile_.current_language_; }
  void select_language(int index) override {
    profile_.journal_.add("language_controller.select_language " + std::to_string(index));
    profile_.current_language_ = index;
  }
  std::string get_language_flag_name(int index) override {
    const auto& l = config().languages;
    // With the three default languages, index 0 gives "flag_en", while -1 and 3 give an empty
    // string.
    return index >= 0 && index < static_cast<int>(l.size()) ? l[index].flag : "";
  }
  std::string get_language_full_name_by_lang_code(std::string_view code) override {
    const LanguageDecl* d = find(code);
    return d ? d->name : "";
  }
  std::string get_language_flag_name_by_lang_code(std::string_view code) override {
    const LanguageDecl* d = find(code);
    return d ? d->flag : "";
  }

 private:
  const ProfileConfig& config() const { return profile_.profile(); }
  static std::vector<std::string> codes(const std::vector<LanguageDecl>& list) {
    std::vector<std::string> out;
    for (const auto& l : list) out.push_back(l.code);
    return out;
  }
  // Searches the offered languages before the unavailable ones, so an offered entry wins if a code
  // is in both. The pointer refers into the configuration's vectors and is valid only while they
  // are unchanged.
  const LanguageDecl* find(std::string_view code) const {
    for (const auto* list : {&config().languages, &config().unavailable_languages})
      for (const auto& l : *list)
        if (l.code == code) return &l;
    return nullptr;
  }
  SimProfile& profile_;
};

// The helper services keep references to the journal and to config.profile, not copies.
SimProfile::SimProfile(Journal& journal, HostConfig& config)
    : journal_(journal),
      config_(config),
      invitations_(std::make_unique<Invitations>(journal)),
      neighborhoods_(std::make_unique<Neighborhoods>(config.profile)),
      settings_(std::make_unique<Settings>(journal, config.profile)),
      support_(std::make_unique<Support>(journal, config.profile)),
      current_language_(config.profile.current_language) {}

// Defined here because the header only forward-declares the nested classes, and unique_ptr needs
// their complete types to delete them.
SimProfile::~SimProfile() = default;

std::string SimProfile::get_user_id() {
  // Any configured network id takes precedence, even an empty one; the player's id is used only
  // when none is set.
  return profile().network_user_id.value_or(config_.player.user_id);
}

script::TableRef SimProfile::get_user(std::string_view user_id) {
  // With networks switched off, even a configured user is not found.
  if (!config_.social.networks) return nullptr;
  auto it = profile().network_users.find(std::string(user_id));
  return it == profile().network_users.end() ? nullptr : it->second.as_table();
}

bool SimProfile::can_send_to_wall() { return profile().can_send_to_wall; }

std::vector<kel_network_type> SimProfile::get_secondary_networks() {
  std::vector<kel_network_type> out;
  for (int n : profile().secondary_networks) out.push_back(kel_network_type{n});
  return out;
}

// This and the next three queries each read their own set, so the answers are independent: a
// network can be logged in without being listed as existing.
bool SimProfile::is_secondary_network_disabled(kel_network_type network) {
  return profile().disabled_networks.contains(number_of(network));
}
bool SimProfile::is_secondary_network_logged(kel_network_type network) {
  return profile().logged_networks.contains(number_of(network));
}
bool SimProfile::enable_disconnect_from_secondary_network(kel_network_type network) {
  return profile().disconnect_allowed.contains(number_of(network));
}
bool SimProfile::is_secondary_network_exist(kel_network_type network) {
  return profile().existing_networks.contains(number_of(network));
}

// Journals the account first, then the network. The logged network and the sets stay as
// configured.
void SimProfile::connect_to_secondary_network(kel_network_type account, kel_network_type network) {
  journal_.add("dialogs.connect_to_secondary_network " + std::to_string(number_of(account)) + " " +
               std::to_string(number_of(network)));
}

void SimProfile::show_disconnect_from_nested_network_dialog(kel_network_type network) {
  journal_.add("dialogs.show_disconnect_from_nested_network_dialog " +
               std::to_string(number_of(network)));
}

kel_network_type SimProfile::get_secondary_logged_network() {
  return kel_network_type{profile().secondary_logged_network};
}

host::FriendInvitations* SimProfile::friends_manager() {
  // This switch sits in the social part of the configuration, not in the profile part like the
  // other services.
  return config_.social.friends_manager ? invitations_.get() : nullptr;
}

// Separates two kinds of absence: nullopt when there is no social API, an empty string when the
// API has no code for the network. By default 13 gives "gs" and 5 gives an empty string.
std::optional<std::string> SimProfile::get_social_network_code(kel_network_type network) {
  if (!profile().social_api) return std::nullopt;
  auto it = profile().network_codes.find(number_of(network));
  return it == profile().network_codes.end() ? std::string() : it->second;
}

// Works in place, which is possible because each mapped letter has the same byte length as its
// capital. Characters outside the handled ranges, such as U+0100, pass unchanged.
std::string SimProfile::tolower(std::string_view text) {
  // ASCII letters, and the two-byte Latin-1, Greek and Cyrillic capitals of
  // UTF-8 (the host's alphabets), each to its small letter.
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The unsigned cast matters: std::tolower is undefined for negative values other than EOF, and
    // the range tests below need the byte as 0 to 255.
    auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      out[i] = static_cast<char>(std::tolower(c));
      continue;
    }
    // A lead byte at the very end has no second byte to read, so it is left as it is.
    if (i + 1 >= out.size()) break;
    auto d = static_cast<unsigned char>(out[i + 1]);
    // Joins five bits of the lead byte with six of the next: C3 84 gives 0xC4. The result is
    // meaningful only for a two-byte lead, which the next test checks.
    const unsigned cp = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
    unsigned lower = cp;
    // Bytes of three- and four-byte sequences fail this test one at a time and so are copied
    // through.
    if ((c & 0xE0u) == 0xC0u) {
      // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no small
      // form.
      if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3AB))
        lower = cp + 0x20;
      else if (cp >= 0x410 && cp <= 0x42F)
        lower = cp + 0x20;
      else if (cp >= 0x400 && cp <= 0x40F)
        lower = cp + 0x50;
      if (lower != cp && lower < 0x800) {
        // Both bytes are rewritten because the lead can change too: U+0401 is D0 81, and its small
        // letter U+0451 is D1 91.
        out[i] = static_cast<char>(0xC0u | (lower >> 6));
        out[i + 1] = static_cast<char>(0x80u | (lower & 0x3Fu));
      }
      // Steps over the second byte, so the loop's own increment lands on the next character.
      ++i;
    }
  }
  return out;
}

// Returns a position counted from 1, with 0 for not found. An empty part is found at position 1.
double SimProfile::utf8_find(std::string_view text, std::string_view part) {
  const std::size_t at = text.find(part);
  if (at == std::string_view::npos) return 0;
  // Positions count characters, not bytes.
  double chars = 1;
  // Bytes of the form 10xxxxxx continue a character and are not counted. If a two-byte letter
  // comes before the match, the match is at byte offset 2 and the result is 2.
  for (std::size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) ++chars;
  return chars;
}

host::NeighborhoodService* SimProfile::neighborhood_manager() {
  return profile().neighborhood_manager ? neighborhoods_.get() : nullptr;
}

void SimProfile::add_tab(const std::shared_ptr<host::Widget>& panel,
                         const std::shared_ptr<host::Widget>& tab) {
  journal_.add("friends_panel.add_tab " + tag_of(panel) + " " + tag_of(tab));
  // Stored weakly, so the list does not keep a tab alive. Entries are not removed, and tabs of
  // different panels share the one list.
  tabs_.push_back(tab);
}

void SimProfile::activate_tab(const std::shared_ptr<host::Widget>& panel,
                              std::string_view tab_name) {
  journal_.add("friends_panel.activate_tab " + tag_of(panel) + " " + std::string(tab_name));
  // The tab name becomes the event id, with value 1. The tab need not have been added with
  // add_tab, and repeated requests queue repeated notifications.
  panel_notifications_.push_back({std::string(tab_name), 1});
}

double SimProfile::get_tab_index(const std::shared_ptr<host::Widget>& /*panel*/,
                                 std::string_view tab_name) {
  auto it = profile().tab_indexes.find(std::string(tab_name));
  // A tab without a configured index gets 1.
  return it == profile().tab_indexes.end() ? 1 : it->second;
}

void SimProfile::set_cancel_popup_callback(const std::shared_ptr<host::Widget>& spinboard,
                                           script::Function callback) {
  journal_.add("spinboard.set_cancel_popup_callback " + tag_of(spinboard));
  // Drops the entries of destroyed spinboards before adding one, so the list does not grow with
  // widgets that are gone.
  std::erase_if(cancel_callbacks_, [](const auto& c) { return c.first.expired(); });
  cancel_callbacks_.emplace_back(spinboard, std::move(callback));
}

// Returns true only if a callback ran. The callback stays registered, so a later cancel runs it
// again.
bool SimProfile::cancel_popup(const std::shared_ptr<host::Widget>& spinboard) {
  for (const auto& [widget, callback] : cancel_callbacks_) {
    if (widget.lock() == spinboard && callback) {
      callback(script::Args());
      return true;
    }
  }
  return false;
}

bool SimProfile::has_age_rights() {
  // The player's record counts as soon as it holds a value, even a negative one; otherwise the
  // global base decides.
  return config_.player.can_use_social_mechanics.has_value() || profile().rights_manager_base;
}

void SimProfile::set_age(double age) {
  journal_.add("rights_manager.age = " + script::number_to_text(age));
  // The age is only remembered for age(); it does not affect has_age_rights.
  age_ = age;
}

host::SettingsController* SimProfile::settings_controller() {
  return profile().settings_controller ? settings_.get() : nullptr;
}

// Returns the same object each time, so metadata added through one call is still there on the
// next.
host::SupportPage* SimProfile::get_html_support_dlg() {
  return profile().support_page ? support_.get() : nullptr;
}

std::shared_ptr<host::LanguageList> SimProfile::new_language_controller() {
  if (!profile().language_controller) return nullptr;
  // Makes a new list per call, unlike the services above, but the selection is shared through this
  // object.
  return std::make_shared<Languages>(*this);
}

// Names are matched whole and exactly; one without an entry comes back unchanged. The journal gets
// the name as it was passed in.
std::string SimProfile::censure(std::string_view name) {
  journal_.add("censure_filter.censure " + quoted(name));
  auto it = profile().censored.find(std::string(name));
  return it == profile().censored.end() ? std::string(name) : it->second;
}

void SimProfile::reset_object_pointer(const std::shared_ptr<host::Widget>& widget) {
  journal_.add("__reset_object_pointer " + tag_of(widget));
}

// Follows object_info to "rewards" to the action's table and gives null at the first missing step.
// The number plays no part in the answer.
script::TableRef SimProfile::get_rewards(const script::TableRef& object_info, double /*number*/,
                                         std::string_view action) {
  if (!object_info) return nullptr;
  script::TableRef rewards = object_info->get_table("rewards");
  return rewards ? rewards->get_table(action) : nullptr;
}

std::vector<PanelNotification> SimProfile::take_panel_notifications() {
  // Leaves an empty queue behind, so a notification is delivered once and a second call returns
  // nothing until another tab is activated.
  return std::exchange(panel_notifications_, {});
}

// Reads the live switches, and works even when settings_controller() answers null.
bool SimProfile::sound_on() const { return settings_->sound_on(); }
bool SimProfile::music_on() const { return settings_->music_on(); }

}  // namespace moravale::sim
