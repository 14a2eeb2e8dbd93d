/*
 * Builds the settings dialog and the two dialogs it leads to, the language list and the option
 * page, and registers all three with the module table. The settings dialog opens the others by
 * file name and hands over a small parameter table: the page type for the options, a reference to
 * itself for the language list. Both of those fill a table widget through a delegate that asks the
 * dialog for its rows and cells. Option changes stay in memory until they are saved, whereas
 * choosing a language takes effect at once and restarts the game. Image names carry a device
 * suffix, so code that changes an icon strips the suffix or works around it.
 */
#include "social/settings_dialogs.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/host_number.h"
#include "core/layer.h"
#include "host/json_ui_manager.h"
#include "social/profile_dialog.h"
#include "ui/string_extensions.h"
#include "ui/ui_utils.h"

namespace moravale::social {
namespace {

using host::kel::kel_network_type;
using script::Args;
using script::Function;
using script::Value;

// The file names given to open_follow_up are the language and option names below with ".lua"
// added, so the two spellings have to stay in step.
constexpr std::string_view kSettingsDialog = "ui_settings_dlg";
constexpr std::string_view kLanguageDialog = "ui_settings_select_lang";
constexpr std::string_view kOptionsDialog = "ui_advanced_options_dlg";

// Removes the first match wherever it stands, not just at the end, and leaves later ones:
// "a_off_off" without "_off" is "a_off". Text without a match comes back unchanged.
std::string remove_first(std::string_view text, std::string_view part) {
  std::string out(text);
  if (part.empty()) return out;
  if (const std::size_t at = out.find(part); at != std::string::npos) out.erase(at, part.size());
  return out;
}

// The tablet check comes first, and both phone 6 sizes share one base. A tablet with a high
// density screen gets the base "_ipad" and the full suffix "_ipad@2x". Any other phone has an
// empty base, so its full suffix is "@2x" or nothing.
ImageSuffix device_suffix(const host::Device& device) {
  ImageSuffix s;
  if (device.is_tablet()) {
    s.base = "_ipad";
  } else if (device.is_phone_6() || device.is_phone_6plus()) {
    s.base = "_iphone6";
  }
  s.full = s.base + (device.is_hdpi() ? "@2x" : "");
  return s;
}

// --- Notification and advanced options.

struct OptionRow {
  std::string_view name;
  std::string_view default_label;
};

// The order here is the order of the cells, as the cell index picks the row directly.
constexpr OptionRow kNotificationRows[] = {
    {"crops", "Crops"},     {"animals", "Animals"},     {"events", "Events"},
    {"friends", "Friends"}, {"factories", "Factories"}, {"buildings", "Buildings"},
};
constexpr OptionRow kAdvancedRows[] = {{"DoubleTapToDonate", "Double tap to donate"}};
constexpr std::string_view kOptionsSection = "settings";
// Used for a row that has never been stored. Since 1 means on, every option starts switched on.
constexpr int kOptionDefault = 1;

// The suffix keeps the notification rows apart from the advanced rows, because both live in the
// same preference section: "crops" is stored as "crops_notify", "DoubleTapToDonate" under its
// plain name.
std::string preference_key(const OptionRow& row, bool notification) {
  return notification ? std::string(row.name) + "_notify" : std::string(row.name);
}

// Gives "*MoraNotifications_crops" for a notification row and "*MoraDoubleTapToDonate" for an
// advanced one.
std::string label_key(const OptionRow& row, bool notification) {
  return (notification ? std::string("*MoraNotifications_") : std::string("*Mora")) +
         std::string(row.name);
}

class OptionsDialog;

// Supplies the cells of the option table. The table is given this object as a shared pointer, so a
// strong pointer back to the table could keep both alive for good; the dialog is held weakly as
// well and locked on each call.
class OptionsDelegate final : public host::CellDelegate {
 public:
  explicit OptionsDelegate(std::weak_ptr<OptionsDialog> dialog) : dialog_(std::move(dialog)) {}
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { table_ = owner; }
  int get_cell_count() override;
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<OptionsDialog> dialog_;
  std::weak_ptr<host::Widget> table_;
};

// One class for two pages, told apart by the parameter "dlg_type". The switches work on
// table_for_save_, and the preferences change only when Save is pressed; cancel and the close
// button leave them as they were.
class OptionsDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    bind("on_init_dialog", &OptionsDialog::on_init_dialog);
    bind("on_post_init_dialog", &OptionsDialog::on_post_init_dialog);
    bind("on_btn_save_action", &OptionsDialog::on_btn_save_action);
    bind("on_btn_cancel_action", &OptionsDialog::close);
    bind("on_close_button_action", &OptionsDialog::close);
  }

  // Any other value, or none, selects the advanced page. The rows, the labels, the title and the
  // layout all follow from this one answer.
  bool notification() const { return param_string("dlg_type") == "notification"; }
  int row_count() const {
    return notification() ? static_cast<int>(std::size(kNotificationRows))
                          : static_cast<int>(std::size(kAdvancedRows));
  }

  // Builds one cell. The index is checked against row_count, which picks its array by the same
  // test as the lookup below, so it cannot run past the end of either one.
  WidgetRef create_notification_cell(const WidgetRef& table, int index, const host::Rect& rect) {
    if (!table || index < 0 || index >= row_count()) return nullptr;
    const bool notify = notification();
    const OptionRow& row = notify ? kNotificationRows[index] : kAdvancedRows[index];
    const std::string key = preference_key(row, notify);
    WidgetRef cell = table->create_child(rect);
    // The children come from the resource, so the caption, check mark and touch area can be set
    // only after this.
    host().framework().json_ui_manager().build_from_resource("ui_advanced_options_cell", cell);
    set_if(cell, "field_name", "caption", Value(text(label_key(row, notify), row.default_label)));
    set_if(cell, "check_image", "visible", Value(table_for_save_[key] == 1));
    // The action is stored inside the cell, so a strong pointer to the cell would form a cycle
    // that is never freed.
    std::weak_ptr<host::Widget> weak_cell = cell;
    set_if(cell, "check_touch_widget", "press_action",
           Value(weak_action<OptionsDialog>([key, weak_cell](OptionsDialog& self) {
             // Anything other than 1 counts as off, so 1 becomes 0 and every other value becomes
             // 1. The check mark is set from the same result and cannot drift from the map.
             const bool on = self.table_for_save_[key] != 1;
             self.table_for_save_[key] = on ? 1 : 0;
             if (auto c = weak_cell.lock()) set_if(c, "check_image", "visible", Value(on));
           })));
    return cell;
  }

 private:
  template <class F>
  static void for_each_row(F&& f) {
    // Visits the keys of both pages, whichever one is open. Loading and saving share this walk, so
    // a saved key always has a loaded value behind it.
    for (const OptionRow& row : kNotificationRows) f(preference_key(row, true));
    for (const OptionRow& row : kAdvancedRows) f(preference_key(row, false));
  }

  void load_all_settings() {
    host::Preferences& prefs = host().framework().preferences();
    for_each_row([&](const std::string& key) {
      table_for_save_[key] = prefs.get_int(kOptionsSection, key, kOptionDefault);
    });
  }

  // Writes only what differs from the preferences. A row that was never stored and is still on
  // compares 1 with the default 1 and stays unstored; switched off, it is stored as 0.
  void save_all_settings() {
    host::Preferences& prefs = host().framework().preferences();
    for_each_row([&](const std::string& key) {
      const int value = table_for_save_[key];
      if (prefs.get_int(kOptionsSection, key, kOptionDefault) != value)
        prefs.set_int(kOptionsSection, key, value);
    });
  }

  // Loads the layout, enlarges it for the longer notification page and attaches the rows. Without
  // the table widget it stops early and leaves the layout as loaded.
  void init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_advanced_options");
    WidgetRef table = find("advanced_options_table");
    if (!table) return;
    host::Rect list = table->rect().value_or(host::Rect{});
    if (notification()) {
      // The list grows by 70 percent and moves by 10, so the dialog has to grow by both. A list
      // 200 high becomes 340, and the dialog gains 150.
      const double grow = 0.7 * list.h;
      list.h += grow;
      list.y += 10;
      table->set_rect(list);
      host::Rect own = d->rect().value_or(host::Rect{});
      own.h += grow + 10;
      d->set_rect(own);
      for (std::string_view tag : {"title", "close_button"}) {
        if (WidgetRef w = find(tag)) {
          host::Rect r = w->rect().value_or(host::Rect{});
          // Moved by exactly what the dialog gained in height, so the title and close button keep
          // their distance from its upper end.
          r.y += grow + 10;
          w->set_rect(r);
        }
      }
    }
    // The list already has its final size when the delegate is attached and on_create runs. The
    // cast holds because this object is an OptionsDialog; shared_from_this needs it to be owned by
    // a shared pointer.
    table->set_delegate(std::make_shared<OptionsDelegate>(
        std::static_pointer_cast<OptionsDialog>(shared_from_this())));
    table->on_create();
    // Uses the enlarged height on the notification page, 340 in the example above, so it has to
    // follow the resizing.
    table->set("scroll_pos", host::to_value(host::Point{0, list.h}));
  }

  // The settings are loaded before the table is filled. A cell reads its state with operator[],
  // which would add a missing key as 0 and show the option as off.
  void on_init_dialog() {
    load_all_settings();
    init_dialog();
    if (auto d = dialog()) {
      set_if(d, "close_button", "action", Value(weak_action(&OptionsDialog::close)));
      set_if(d, "title", "caption",
             Value(notification() ? text("*MoraNotificationsTitle", "Notifications")
                                  : text("*MoraAdvancedOptionsTitle", "AdvancedOptions")));
    }
  }

  void on_post_init_dialog() {
    caption_if("btn_cancel_text", text("*MoraCancel", "Cancel"));
    caption_if("btn_save_text", text("*MoraSave", "Save"));
    shorten_frame_cover({.phone = 20, .tablet = 40, .phone_6 = 24},
                        "theme_frame_cover_background not found!");
  }

  // The flag makes a second press do nothing. Saving comes before closing, while the dialog and
  // its map are certain to be there.
  void on_btn_save_action() {
    if (saved_) return;
    saved_ = true;
    save_all_settings();
    close();
  }

  // The working copy, from preference key to 1 for on or 0 for off. It holds the rows of both
  // pages.
  std::map<std::string, int> table_for_save_;
  bool saved_ = false;
};

// A dialog that is gone counts as one without rows, so the table has nothing to ask for.
int OptionsDelegate::get_cell_count() {
  auto d = dialog_.lock();
  return d ? d->row_count() : 0;
}

// The table may be gone too. Its lock then gives null, which create_notification_cell answers with
// null.
std::shared_ptr<host::Widget> OptionsDelegate::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  return d ? d->create_notification_cell(table_.lock(), index, rect) : nullptr;
}

// --- Language selection.

class LanguageDialog;

// The counterpart of OptionsDelegate for the language list, with the same weak links to the dialog
// and the table.
class LanguagesDelegate final : public host::CellDelegate {
 public:
  explicit LanguagesDelegate(std::weak_ptr<LanguageDialog> dialog) : dialog_(std::move(dialog)) {}
  void set_owner(const std::shared_ptr<host::Widget>& owner) override { table_ = owner; }
  int get_cell_count() override;
  std::shared_ptr<host::Widget> create_cell(int index, const host::Rect& rect) override;

 private:
  std::weak_ptr<LanguageDialog> dialog_;
  std::weak_ptr<host::Widget> table_;
};

// Lists the languages, those that can be chosen first and the announced ones after them. A row's
// index doubles as the language index passed to the controller, so the rows must not be sorted or
// filtered on their own.
class LanguageDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    lang_ = profile().new_language_controller();
    // The script is loaded into this dialog's environment during installation, ahead of the cells,
    // which call set_scales_on_press by name.
    layer().load_script("set_scale_on_press.lua", env());
    bind("on_init_dialog", &LanguageDialog::on_init_dialog);
    bind("on_post_init_dialog", &LanguageDialog::on_post_init_dialog);
    bind("on_select_language", &LanguageDialog::on_select_language);
    bind("on_close_button_action", &LanguageDialog::close);
  }

  int row_count() const { return static_cast<int>(rows_.size()); }

  // Builds one language row. A row below available_ gets a press action; a row from there on is
  // greyed out and has none.
  WidgetRef create_cell(const WidgetRef& table, int index, const host::Rect& rect) {
    if (!table || index < 0 || index >= row_count()) return nullptr;
    WidgetRef cell =
        host().framework().json_ui_manager().create_widget(table, "vexa_touch_widget", rect);
    if (!cell) return nullptr;
    host().framework().json_ui_manager().build_from_resource("ui_languages_table_cell", cell);
    const std::string& code = rows_[static_cast<std::size_t>(index)];
    const std::string name = lang_ ? lang_->get_language_full_name_by_lang_code(code) : "";
    const std::string flag = lang_ ? lang_->get_language_flag_name_by_lang_code(code) : "";
    // Adds the language name to the tag, so "row" would become "row_English" and the rows can be
    // told apart by tag.
    cell->set("tag", Value(cell->tag().value_or("") + "_" + name));
    set_if(cell, "check_image", "visible", Value(lang_ && index == lang_->get_current_index()));
    set_if(cell, "flag", "image_name", Value(flag));
    set_if(cell, "language_lbl", "caption", Value(name));
    if (index < available_) {
      const Value idx(index);
      const Value none{};
      // The row index is bound now, so the release needs no lookup of which cell was pressed.
      const Value release(call_later_with("on_select_language", idx));
      const Value argv[] = {Value(script::ObjectRef(cell)), none, release};
      call("set_scales_on_press", Args(argv));
    } else {
      // Replaces the language name set above. The flag stays, so the player can still tell which
      // language is announced.
      set_if(cell, "language_lbl", "caption", Value(text("*MoraLangComingSoon", "Comming soon!")));
      WidgetRef plain = cell->find_child("cell", true, false);
      WidgetRef gray = cell->find_child("cell_gray", true, false);
      if (plain && gray) {
        gray->set("visible", Value(true));
        // The normal content moves under the grey background, and its rect starts again at 0, 0
        // with the full cell size, as it now sits in a new parent. If either part is missing, the
        // cell keeps its normal look.
        plain->set_parent(gray);
        plain->set_rect({0, 0, rect.w, rect.h});
      }
    }
    return cell;
  }

 private:
  // Binds one argument to a function that is called later and ignores whatever the caller passes.
  // The lambda holds its own copy of the argument, so the pointer given to Args is valid for the
  // whole call.
  Function call_later_with(std::string_view name, Value argument) {
    Function later = call_later(name);
    return Function([later, argument](Args) { return later(Args(&argument, 1)); });
  }

  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    d->load_content("ui_languages_table");
    set_if(d, "close_button", "action", Value(weak_action(&LanguageDialog::close)));
    // Cleared first, so that running this again does not list the languages twice.
    rows_.clear();
    if (lang_) {
      rows_ = lang_->get_localizations();
      // The split between the two kinds of row. With three available and two announced languages,
      // rows 0 to 2 can be chosen and rows 3 and 4 are grey. This relies on the count matching the
      // length of the list just fetched.
      available_ = lang_->get_localizations_count();
      for (std::string& code : lang_->get_unavailable_localizations()) rows_.push_back(code);
    }
    if (WidgetRef table = find("languages_table")) {
      table->set_delegate(std::make_shared<LanguagesDelegate>(
          std::static_pointer_cast<LanguageDialog>(shared_from_this())));
      // The rows have to be complete by now, as the delegate takes its count from them.
      table->update_content();
    }
  }

  void on_post_init_dialog() {
    shorten_frame_cover({.phone = 20, .tablet = 40, .phone_6 = 24},
                        "[ui_settings_select_lang] theme_frame_cover_background not found!");
  }

  // Handles a tap on a language row. The first tap decides, even if it only closes the dialog, and
  // later ones are ignored. A missing or unusable number closes the dialog without a change.
  Value on_select_language(Args args) {
    if (chosen_) return Value();
    chosen_ = true;
    const std::optional<double> number = script::arg(args, 0).as_number();
    const std::optional<int> index =
        number ? core::checked_integer(
                     layer().host().log(), *number,
                     {"[ui_settings_select_lang] ", "language index", core::kCountRange})
               : std::nullopt;
    // The order matters, because the index is read only once it is known to exist. With language 0
    // current and three available, 1 and 2 are selected, while 0 and 3 just close the dialog
    // without a restart.
    if (!lang_ || !index || *index == lang_->get_current_index() ||
        *index >= lang_->get_localizations_count()) {
      close();
      return Value();
    }
    lang_->select_language(*index);
    // The settings dialog underneath still shows the old flag. It is updated after
    // select_language, so that the current index is already the new one, and skipped if the
    // parameter holds no widget.
    if (auto settings = script::object_as<host::Widget>(param("settings_dialog"))) {
      set_if(settings, "settings_language", "image_name",
             Value(lang_->get_language_flag_name(lang_->get_current_index())));
    }
    profile().restart_game();
    close();
    return Value();
  }

  std::shared_ptr<host::LanguageList> lang_;
  // Language codes by row, the available ones first.
  std::vector<std::string> rows_;
  // The number of rows at the front that can be chosen. It stays 0 without a controller, when
  // there are no rows either.
  int available_ = 0;
  bool chosen_ = false;
};

int LanguagesDelegate::get_cell_count() {
  auto d = dialog_.lock();
  return d ? d->row_count() : 0;
}

std::shared_ptr<host::Widget> LanguagesDelegate::create_cell(int index, const host::Rect& rect) {
  auto d = dialog_.lock();
  return d ? d->create_cell(table_.lock(), index, rect) : nullptr;
}

// --- The settings dialog.

constexpr Rgba kDisconnectedOutline{156.0 / 255, 10.0 / 255, 0, 1};
constexpr Rgba kConnectedOutline{0, 88.0 / 255, 19.0 / 255, 1};
// The key's "С" before "onnect" is the Cyrillic capital Es (U+0421).
constexpr std::string_view kSocNetConnectKey = "*MoraSocNet\xD0\xA1onnectButtonName";

// Describes one network button. The two names differ on purpose of use: key_name goes into text
// keys and shown_name into what the player reads, so the keys for Google Play contain
// "GooglePlus".
struct SecondaryNetwork {
  kel_network_type type;
  std::string_view button;
  std::string_view icon;
  std::string_view key_name;
  std::string_view shown_name;
};

constexpr SecondaryNetwork kGameCenter{host::kel::kel_network_game_center, "game_center_btn",
                                       "game_center_icon", "GameCenter", "Game Center"};
constexpr SecondaryNetwork kGooglePlay{host::kel::kel_network_google_play_services,
                                       "google_plus_btn", "google_play_icon", "GooglePlus",
                                       "Google Play"};

// The settings dialog itself. It keeps no copy of the volume, network or language state but asks
// the services each time it draws a button, so a refresh shows what really took effect.
class SettingsDialog final : public ProfileDialog {
 public:
  using ProfileDialog::ProfileDialog;

  void install() override {
    // Set before any button is wired, since mark_btn_pressed copies the suffix into its press
    // action.
    suffix_ = device_suffix(host().device());
    lang_ = profile().new_language_controller();
    bind("on_init_dialog", &SettingsDialog::on_init_dialog);
    bind("on_timer", &SettingsDialog::update_support_notifications);
    bind("close_dialog", &SettingsDialog::close_dialog);
    bind("on_close_button_action", &SettingsDialog::close_dialog);
  }

 private:
  void on_init_dialog() {
    auto d = dialog();
    if (!d) return;
    layer().print({"platform_name = ", host().device().platform_name().value_or("")});
    // The two layouts differ by the secondary network. The same question decides below whether
    // that button is updated, so both answers have to agree.
    d->load_content(is_secondary_network_available() ? "ui_settings_dlg" : "ui_settings_dlg_ios");
    const Value close_action(weak_action(&SettingsDialog::close_dialog));
    set_if(d, "close_button", "action", close_action);
    d->set("close_button_action", close_action);
    d->set("caption", Value(text("*MoraSettingsDlgTitle", "Settings")));

    mark_btn_pressed("facebook_btn", "facebook_icon", d,
                     weak_action(&SettingsDialog::on_connect_to_facebook));
    mark_btn_pressed("help_btn", "help_icon", d,
                     weak_action(&SettingsDialog::on_help_button_pressed));
    mark_btn_pressed("notification_btn", "notification_icon", d,
                     weak_action<SettingsDialog>(
                         [](SettingsDialog& self) { self.open_options("notification"); }));
    mark_btn_pressed("advanced_button", "advanced_icon", d,
                     weak_action<SettingsDialog>(
                         [](SettingsDialog& self) { self.open_options("advanced_options"); }));
    mark_btn_pressed("music", "music_icon", d,
                     weak_action(&SettingsDialog::on_music_volume_changed));
    mark_btn_pressed("sound", "sound_icon", d,
                     weak_action(&SettingsDialog::on_sound_volume_changed));
    mark_btn_pressed("language", "settings_language", d,
                     weak_action(&SettingsDialog::open_select_lang_dialog));

    update_volume_icon(Volume::sound);
    update_volume_icon(Volume::music);
    update_lang_button();
    if (is_secondary_network_available()) update_secondary_network_button();
    update_facebook_button();
    // The same method is bound to on_timer. Calling it here as well fills the message badge at the
    // opening, without waiting for the timer.
    update_support_notifications();
    if (WidgetRef rate = find("rate_btn_label")) {
      // With both default texts the label reads: RATE "Moravale"!
      rate->set("caption", Value(fill_text_placeholder(text("*MoraAppRateTitle", "RATE \"%s\"!"),
                                                       text("*MoraGameName", "Moravale"))));
    }
    set_if(d, "set_farm_name_btn", "action",
           Value(weak_action(&SettingsDialog::on_change_farm_name_action)));
    set_if(d, "rate_btn", "action", Value(weak_action<SettingsDialog>([](SettingsDialog& self) {
             if (self.profile().has_feedback_page()) self.profile().go_to_feedback_page();
           })));
  }

  void close_dialog() {
    layer().print("close dialog");
    close();
  }

  // The press feedback of a button: the icon's pressed image, a smaller
  // scale and, on a button that is not square, the icon moved right while
  // it is held.
  void mark_btn_pressed(std::string_view btn_tag, std::string_view icon_tag,
                        const WidgetRef& parent, Function release) {
    WidgetRef btn = parent ? parent->find_child(btn_tag, true, false) : nullptr;
    if (!btn) {
      layer().print("btn == nil");
      return;
    }
    WidgetRef icon = btn->find_child(icon_tag, true, false);
    if (!icon) {
      layer().print("icon == nil");
      return;
    }
    // The button stores both actions, so a strong pointer to the button in them would keep it
    // alive through itself.
    std::weak_ptr<host::Widget> weak_btn = btn;
    std::weak_ptr<host::Widget> weak_icon = icon;
    auto shift = [weak_btn, weak_icon](double direction) {
      auto b = weak_btn.lock();
      auto i = weak_icon.lock();
      if (!b || !i) return;
      const host::Rect br = b->rect().value_or(host::Rect{});
      if (br.w == br.h) return;
      host::Rect ir = i->rect().value_or(host::Rect{});
      // The icon moves by 0.3 of its width, 12 for a width of 40, to the right on press and back
      // on release. The two steps cancel out as long as the width stays the same in between.
      ir.x += direction * 0.3 * ir.w;
      i->set_rect(ir);
    };
    auto scale = [weak_btn](double s) {
      if (auto b = weak_btn.lock()) set_if(b, "scale_widget", "scale", Value(s));
    };
    const ImageSuffix suffix = suffix_;
    btn->set("press_action", Value(Function([weak_icon, suffix, shift, scale](Args) {
               if (auto i = weak_icon.lock()) {
                 const std::string name = i->get("image_name").as_string().value_or("");
                 // "_pressed" has to go in front of the device suffix. With the suffix "@2x",
                 // "help_icon@2x" is stripped to "help_icon" and becomes "help_icon_pressed@2x".
                 i->set("image_name", Value(suffix.get_image_with_ext(suffix.clear_image_ext(name) +
                                                                      "_pressed")));
               }
               scale(0.9);
               shift(1);
               return Value();
             })));
    btn->set("release_action", Value(Function([weak_icon, release, shift, scale](Args) {
               if (auto i = weak_icon.lock()) {
                 const std::string name = i->get("image_name").as_string().value_or("");
                 // Only the middle part is cut out, so the device suffix stays:
                 // "help_icon_pressed@2x" is "help_icon@2x" again.
                 i->set("image_name", Value(remove_first(name, "_pressed")));
               }
               // The icon has its normal name back before the action runs, so update_volume_icon
               // never has to deal with "_pressed". The action may close the dialog; the scale and
               // shift that follow lock their widgets first and do nothing if these are gone.
               if (release) release();
               scale(1);
               shift(-1);
               return Value();
             })));
  }

  // Works as a toggle: with Facebook as the current network it goes back to a guest, otherwise it
  // connects. Without a networks object it takes the second path.
  void on_connect_to_facebook() {
    host::Networks* networks = host().framework().networks();
    if (networks && networks->current_network() == host::kel::kel_network_facebook) {
      profile().connect_to_guest();
    } else {
      profile().connect_to_facebook();
    }
  }

  void on_help_button_pressed() {
    layer().print("on_help_button_pressed");
    host::SupportPage* page = profile().get_html_support_dlg();
    const std::optional<std::string> pay_group = profile().promotions_pay_group();
    // The page is shown only with a pay group at hand, and both metadata entries are in place
    // before it appears.
    if (!page || !pay_group) return;
    page->add_metadata("pay_group", *pay_group);
    page->add_metadata("user_id", profile().get_user_id());
    page->show();
  }

  // Takes the focus away from the current window before the next dialog opens. The table is a
  // local of the caller, so the pointer is good for the duration of this call only.
  void open_follow_up(std::string_view file, const script::Table* params) {
    host().framework().windows().set_focused(nullptr);
    ui::ui_utils_of(layer()).open_dialog(file, params);
  }

  void open_options(std::string_view type) {
    script::Table params;
    params.set("dlg_type", Value(type));
    open_follow_up("ui_advanced_options_dlg.lua", &params);
  }

  void open_select_lang_dialog() {
    script::Table params;
    // Lets the language dialog change the flag on this one after a choice.
    if (auto d = dialog()) params.set("settings_dialog", Value(script::ObjectRef(d)));
    open_follow_up("ui_settings_select_lang.lua", &params);
  }

  void on_change_farm_name_action() { open_follow_up("ui_name_your_farm.lua", nullptr); }

  enum class Volume { sound, music };

  // Switches one volume between 0 and its default; a level in between is not remembered. The
  // controller is asked with has() before each optional method, and if it cannot report the state,
  // the volume counts as off and is set to the default.
  void change_volume(Volume which) {
    host::SettingsController* c = profile().settings_controller();
    const bool sound = which == Volume::sound;
    if (c && c->has(sound ? "set_sound_volume" : "set_music_volume")) {
      const bool on = c->has(sound ? "is_sound_volume_on" : "is_music_volume_on") &&
                      (sound ? c->is_sound_volume_on() : c->is_music_volume_on());
      const double volume =
          on ? 0 : (sound ? c->default_sound_volume() : c->default_music_volume());
      if (sound) {
        c->set_sound_volume(volume);
      } else {
        c->set_music_volume(volume);
      }
    }
    // Runs even when nothing could be set, and reads the state back from the controller instead of
    // assuming the change worked.
    update_volume_icon(which);
  }
  void on_sound_volume_changed() { change_volume(Volume::sound); }
  void on_music_volume_changed() { change_volume(Volume::music); }

  // Shows the off image when there is no controller or it cannot report the state.
  void update_volume_icon(Volume which) {
    const bool sound = which == Volume::sound;
    host::SettingsController* c = profile().settings_controller();
    const bool on = c && c->has(sound ? "is_sound_volume_on" : "is_music_volume_on") &&
                    (sound ? c->is_sound_volume_on() : c->is_music_volume_on());
    WidgetRef icon = find(sound ? "sound_icon" : "music_icon");
    if (!icon) return;
    // The device suffix comes off first and goes back on last, so "_off" stays in front of it.
    // With the suffix "_ipad", "sound_icon_off_ipad" yields the plain name "sound_icon" and then
    // "sound_icon_ipad" for on or "sound_icon_off_ipad" for off.
    const std::string bare =
        suffix_.clear_image_ext(icon->get("image_name").as_string().value_or(""));
    // The off form is the bare name with one "_off", however often the
    // icon is refreshed while off.
    const std::string plain = remove_first(bare, "_off");
    icon->set("image_name", Value(suffix_.get_image_with_ext(on ? plain : plain + "_off")));
  }

  void update_lang_button() {
    if (!lang_) return;
    if (auto d = dialog()) {
      set_if(d, "settings_language", "image_name",
             Value(lang_->get_language_flag_name(lang_->get_current_index())));
    }
  }

  bool is_secondary_network_available() {
    kel_network_type logged = profile().get_secondary_logged_network();
    // A Game Center login is asked about as if there were no secondary login.
    if (logged == host::kel::kel_network_game_center) logged = host::kel::kel_network_none;
    return profile().is_secondary_network_exist(logged);
  }

  // Hides both network buttons and then shows one: Game Center if the player is logged in there,
  // Google Play otherwise. If the chosen button is not in the layout, both stay hidden.
  void update_secondary_network_button() {
    auto d = dialog();
    if (!d) return;
    set_if(d, kGameCenter.button, "visible", Value(false));
    set_if(d, kGooglePlay.button, "visible", Value(false));
    const bool game_center =
        profile().get_secondary_logged_network() == host::kel::kel_network_game_center;
    const SecondaryNetwork& net = game_center ? kGameCenter : kGooglePlay;
    WidgetRef button = find(net.button);
    if (!button) {
      layer().print({"not found ", net.button});
      return;
    }
    button->set("visible", Value(true));
    host::ProfileServices& p = profile();
    const bool logged = p.is_secondary_network_logged(net.type);
    const bool disconnect = p.enable_disconnect_from_secondary_network(net.type);
    const bool disabled = p.is_secondary_network_disabled(net.type);
    std::string key;
    std::string default_text;
    Function action;
    // The actions hold a plain pointer to the services and nothing of the dialog, so the services
    // have to live as long as the button.
    host::ProfileServices* services = &p;
    const kel_network_type type = net.type;
    // The first state that applies wins: disabled, then open to disconnecting, then plainly logged
    // in or not. For Google Play the first two give the keys "*SettingsDisabledGooglePlus" and
    // "*SettingsGooglePlusConnecting"; the last two share one key for both networks.
    if (disabled) {
      key = ui::replace_field("*SettingsDisabled{network}", "network", net.key_name).text;
      default_text = "{network_name} has been disabled.";
      action = Function([services, type](Args) {
        services->connect_to_secondary_network(
            host::kel::kel_network_type::kel_network_facebook_guest, type);
        return Value();
      });
    } else if (disconnect) {
      key = ui::replace_field("*Settings{network}Connecting", "network", net.key_name).text;
      default_text = "Connecting to {network_name} ...";
      action = Function([services, type](Args) {
        services->show_disconnect_from_nested_network_dialog(type);
        return Value();
      });
    } else {
      key = logged ? "*SettingsNetworkUsed" : "*SettingsNetwork";
      default_text = logged ? "{network_name} is being used."
                            : "Log in to {network_name} to save your progress.";
      action = Function([services, game_center](Args) {
        if (game_center) {
          services->connect_to_gamecenter();
        } else {
          services->connect_to_google_service();
        }
        return Value();
      });
    }
    // The default text uses {network_name} and is filled before the lookup, while the text that
    // comes back has {network} filled after it. The default for a logged out player reads "Log in
    // to Google Play to save your progress."
    default_text = ui::replace_field(default_text, "network_name", net.shown_name).text;
    const std::string caption =
        ui::replace_field(text(key, default_text), "network", net.shown_name).text;
    set_if(button, "text", "caption", Value(caption));
    mark_btn_pressed(net.button, net.icon, d, action);
  }

  void update_facebook_button() {
    auto d = dialog();
    if (!d) return;
    host::RightsManager* rights = host().native().rights_manager();
    // Without the right to social features the button and its hint disappear and nothing else is
    // set. If there is no rights manager, the button is treated as allowed.
    if (rights && !rights->can_use_social_mechanics()) {
      set_if(d, "facebook_btn", "visible", Value(false));
      set_if(d, "info_label", "visible", Value(false));
      return;
    }
    host::Networks* networks = host().framework().networks();
    const bool connected =
        networks && networks->current_network() == host::kel::kel_network_facebook;
    if (WidgetRef label = find("facebook_btn_label")) {
      const std::string loaded =
          connected ? text("*MoraSocNetDisconnectButtonName", "{soc_net} connected")
                    : text(kSocNetConnectKey, "{soc_net} disconnected");
      label->set("outline_color",
                 color_value(connected ? kConnectedOutline : kDisconnectedOutline));
      if (connected) set_if(d, "facebook_btn_bg_active", "visible", Value(true));
      label->set("caption", Value(ui::replace_field(loaded, "soc_net", "Facebook").text));
      // The hint is meant for players who are not connected, so it is the opposite of the
      // connected state.
      set_if(d, "info_label", "visible", Value(!connected));
    }
  }

  // Updates the message badge. Without a page or a count the badge stays as it is. A count of "3"
  // shows the icon, an empty one or "0" hides it; the counter gets the text in either case.
  void update_support_notifications() {
    host::SupportPage* page = profile().get_html_support_dlg();
    if (!page) return;
    const std::optional<std::string> count = page->get_metadata("notification_count");
    if (!count) return;
    auto d = dialog();
    if (!d) return;
    set_if(d, "new_icon", "visible", Value(!count->empty() && *count != "0"));
    set_if(d, "new_messages_counter", "caption", Value(*count));
  }

  ImageSuffix suffix_;
  // May be null, in which case the language button keeps the image from the layout.
  std::shared_ptr<host::LanguageList> lang_;
};

}  // namespace

// Expects a name without a suffix. Given one that already has it, it would add a second, which is
// why callers strip the name first.
std::string ImageSuffix::get_image_with_ext(std::string_view name) const {
  return std::string(name) + full;
}

// The full suffix has to go first. From "a_ipad@2x" it leaves "a", while removing the base first
// would leave "a@2x", which no longer contains the full suffix. The second step handles names that
// carry the base alone, such as "a_ipad".
std::string ImageSuffix::clear_image_ext(std::string_view name) const {
  return remove_first(remove_first(name, full), base);
}

// Puts the value in place of the first "%s" and turns "%%" into "%". Later placeholders and single
// percent signs are copied as they are: "50%% of %s, %s" with "X" gives "50% of X, %s". The value
// is inserted without being scanned, so a percent sign in it is kept.
std::string fill_text_placeholder(std::string_view text, std::string_view value) {
  std::string out;
  out.reserve(text.size() + value.size());
  bool filled = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      // Checked before the placeholder, and both signs are consumed together, so "%%s" gives the
      // literal text "%s".
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (text[i + 1] == 's' && !filled) {
        out += value;
        filled = true;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Ties each class to the name under which its dialog is opened. The language and option dialogs
// need their own entries, because the settings dialog opens them by name and does not create them
// directly.
void register_settings_dialogs(core::Layer& layer, script::ModuleTable& table) {
  ui::register_dialog_module<SettingsDialog>(table, layer, kSettingsDialog);
  ui::register_dialog_module<LanguageDialog>(table, layer, kLanguageDialog);
  ui::register_dialog_module<OptionsDialog>(table, layer, kOptionsDialog);
}

}  // namespace moravale::social
