// The settings dialog, the language list and the option screens.
#include "social/settings_dialogs.h"

#include <gtest/gtest.h>

#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

// Both suffixes matter to the clearing: a name can carry the full suffix or the base alone, and
// either way the bare name must come back.
TEST(SettingsTextTest, ImageSuffixesAndTheSafePlaceholder) {
  const ImageSuffix tablet_hd{"_ipad@2x", "_ipad"};
  EXPECT_EQ(tablet_hd.get_image_with_ext("sound_pressed"), "sound_pressed_ipad@2x");
  // The full suffix goes first. Taking "_ipad" out first would leave "sound@2x", in which
  // "_ipad@2x" no longer matches.
  EXPECT_EQ(tablet_hd.clear_image_ext("sound_ipad@2x"), "sound");
  EXPECT_EQ(tablet_hd.clear_image_ext("sound_ipad"), "sound");
  // With empty suffixes nothing is cut, so "_off" stays: it belongs to the image name, not to the
  // device.
  const ImageSuffix none{"", ""};
  EXPECT_EQ(none.clear_image_ext("sound_off"), "sound_off");

  struct Row {
    const char* text;
    const char* filled;
  };
  // The third row shows all the rules at once: "%%" becomes "%", "%d" is copied and uses up no
  // value, and "%s" still receives it. The second row leaves its second "%s" as written, and the
  // last keeps a lone "%" at the end of the text.
  for (const Row& row :
       {Row{"RATE \"%s\"!", "RATE \"Moravale\"!"}, Row{"%s and %s", "Moravale and %s"},
        Row{"100%% %d %s", "100% %d Moravale"}, Row{"no placeholder %", "no placeholder %"}}) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(fill_text_placeholder(row.text, "Moravale"), row.filled);
  }
}

// Both dialog names get the same widget tree, so the tests can look widgets up by the same tags
// under either declaration. Each test changes `config` first, then calls begin() and opens the
// dialog.
class SettingsTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    // The image names here are bare ("snd", "mus", "help"). The expected names in the tests are
    // built on them, such as "snd_off" or "help_pressed_ipad@2x", so a changed name has to be
    // changed there too.
    std::vector<sim::WidgetDecl> widgets = {
        widget("sound", {0, 0, 80, 80}, {},
               {widget("sound_icon", {10, 10, 60, 60}, {{"image_name", Value("snd")}}),
                widget("scale_widget")}),
        widget("music", {0, 0, 80, 80}, {},
               {widget("music_icon", {10, 10, 60, 60}, {{"image_name", Value("mus")}})}),
        widget("help_btn", {0, 0, 160, 80}, {},
               {widget("help_icon", {10, 10, 60, 60}, {{"image_name", Value("help")}})}),
        widget("facebook_btn", {0, 0, 80, 80}, {},
               {widget("facebook_icon"), widget("facebook_btn_label"),
                widget("facebook_btn_bg_active", {}, {{"visible", Value(false)}})}),
        widget("info_label"),
        widget("game_center_btn", {}, {}, {widget("game_center_icon"), widget("text")}),
        widget("google_plus_btn", {}, {}, {widget("google_play_icon"), widget("text")}),
        widget("new_icon", {}, {{"visible", Value(false)}}),
        widget("new_messages_counter"),
    };
    declare("ui_settings_dlg", widgets);
    declare("ui_settings_dlg_ios", widgets);
  }
  // A property that holds no string reads as "", so a missing image fails a comparison instead of
  // throwing.
  std::string image(const std::string& tag) {
    return prop(tag, "image_name").as_string().value_or("");
  }
  // Sends the press and then the release, as the buttons act on both. A failed ASSERT_TRUE leaves
  // only this helper: the failure is recorded, but the calling test goes on.
  void tap(const std::string& tag) {
    ASSERT_TRUE(host().ui().press(tag, "press_action"));
    ASSERT_TRUE(host().ui().press(tag, "release_action"));
  }
};

// The image and the volume must move together: "snd" to "snd_off" with volume 0, then back to
// "snd" with 0.8.
TEST_F(SettingsTest, SoundSwitchesBetweenZeroAndTheDefaultVolume) {
  begin();
  open("ui_settings_dlg");
  EXPECT_EQ(image("sound_icon"), "snd");
  tap("sound");
  EXPECT_TRUE(journal().contains("settings_controller.set_sound_volume 0"));
  EXPECT_EQ(image("sound_icon"), "snd_off");
  tap("sound");
  EXPECT_TRUE(journal().contains("settings_controller.set_sound_volume 0.8"));
  EXPECT_EQ(image("sound_icon"), "snd");
}

TEST_F(SettingsTest, WithoutAControllerTheIconsShowOffAndStayOffWhenTapped) {
  config.host.profile.settings_controller = false;
  begin();
  open("ui_settings_dlg");
  EXPECT_EQ(image("sound_icon"), "snd_off");
  EXPECT_EQ(image("music_icon"), "mus_off");
  // Two taps, because a switch that worked would be back at its first state after the second one,
  // and a suffix added to the shown name would by then read "snd_off_off".
  tap("sound");
  tap("sound");
  EXPECT_EQ(image("sound_icon"), "snd_off") << "one \"_off\", however often it is refreshed";
  EXPECT_TRUE(lines("settings_controller.").empty());
}

// The help button is 160 by 80, so it takes the path for buttons that are not square. Its icon
// starts at x 10, stands at 28 while held and must return to 10, with y and size unchanged
// throughout.
TEST_F(SettingsTest, AHeldIconShowsItsPressedImageWithTheDeviceSuffix) {
  config.device.is_tablet = true;
  config.device.is_hdpi = true;
  begin();
  open("ui_settings_dlg");
  ASSERT_TRUE(host().ui().press("help_btn", "press_action"));
  EXPECT_EQ(image("help_icon"), "help_pressed_ipad@2x");
  EXPECT_EQ(testing::describe_rect(host().ui().find_on_screen("help_icon")->rect()), "28,10,60,60")
      << "a button that is not square moves its icon right";
  // The scale widget sits inside the sound button, so holding help must leave its scale unset.
  EXPECT_EQ(prop("scale_widget", "scale"), Value());
  ASSERT_TRUE(host().ui().press("help_btn", "release_action"));
  EXPECT_EQ(image("help_icon"), "help_ipad@2x");
  EXPECT_EQ(testing::describe_rect(host().ui().find_on_screen("help_icon")->rect()), "10,10,60,60");
}

TEST_F(SettingsTest, TheSecondaryNetworkButtonFollowsTheNetworksState) {
  // `logged_network` picks the button (13 gives google_plus_btn, 2 gives game_center_btn), while
  // the three sets pick its text and what its release calls.
  struct Row {
    const char* name;
    int logged_network;
    std::set<int> disabled, disconnect, logged;
    const char* shown;
    const char* text;
    const char* release_line;
  };
  // The first row puts 13 in two sets at once: the disabled state wins over the permission to
  // disconnect, both in the text and in the call.
  for (const Row& row : {
           Row{"disabled and disconnectable",
               13,
               {13},
               {13},
               {},
               "google_plus_btn",
               "Google Play has been disabled.",
               "dialogs.connect_to_secondary_network 12 13"},
           Row{"disconnect allowed",
               13,
               {},
               {13},
               {},
               "google_plus_btn",
               "Connecting to Google Play ...",
               "dialogs.show_disconnect_from_nested_network_dialog 13"},
           Row{"logged in",
               13,
               {},
               {},
               {13},
               "google_plus_btn",
               "Google Play is being used.",
               "dialogs.connect_to_google_service"},
           Row{"Game Center, not logged",
               2,
               {},
               {},
               {},
               "game_center_btn",
               "Log in to Game Center to save your progress.",
               "dialogs.connect_to_gamecenter"},
       }) {
    SCOPED_TRACE(row.name);
    config.host.profile.secondary_logged_network = row.logged_network;
    // The same list serves every row. Network 13 exists in the Game Center row too, so there the
    // button follows the logged network and not this list.
    config.host.profile.existing_networks = {0, 13};
    config.host.profile.disabled_networks = row.disabled;
    config.host.profile.disconnect_allowed = row.disconnect;
    config.host.profile.logged_networks = row.logged;
    begin();
    open("ui_settings_dlg");
    auto button = host().ui().find_on_screen(row.shown);
    // Stops the test before the pointer is used below if the button is not on screen.
    ASSERT_TRUE(button);
    EXPECT_TRUE(visible(row.shown));
    // The text is looked up inside the button because both network buttons have a child named
    // "text".
    EXPECT_EQ(button->find_child("text")->get("caption").as_string(), row.text);
    tap(row.shown);
    EXPECT_TRUE(journal().contains(row.release_line));
  }
}

// An absent rights record counts as permission: the button is hidden only when the right is
// present and false.
TEST_F(SettingsTest, TheFacebookButtonByRightsAndConnection) {
  struct Row {
    const char* name;
    std::optional<bool> social_right;
    int network;
    bool button_shown;
    const char* label;
    const char* release_line;
  };
  for (const Row& row : {Row{"no rights record", std::nullopt, 1, true, "Facebook connected",
                             "dialogs.connect_to_guest"},
                         Row{"social mechanics refused", false, 1, false, "<none>", nullptr},
                         Row{"not connected", true, 12, true, "Facebook disconnected",
                             "dialogs.connect_to_facebook"}}) {
    SCOPED_TRACE(row.name);
    config.host.player.can_use_social_mechanics = row.social_right;
    config.host.social.current_network = row.network;
    begin();
    open("ui_settings_dlg");
    EXPECT_EQ(visible("facebook_btn"), row.button_shown);
    EXPECT_EQ(caption("facebook_btn_label"), row.label);
    // A null `release_line` marks the row whose button is hidden, so there is nothing to tap and
    // no line to search for.
    if (row.release_line) {
      // The hint shows only while the player is not connected: hidden for network 1, visible for
      // 12.
      EXPECT_EQ(visible("info_label"), row.network != 1);
      tap("facebook_btn");
      EXPECT_TRUE(journal().contains(row.release_line));
    } else {
      EXPECT_FALSE(visible("info_label"));
    }
  }
}

TEST_F(SettingsTest, TheNotConnectedKeyHasACyrillicEs) {
  config.host.social.current_network = 12;
  // The bytes D0 A1 are the Cyrillic letter Es, which looks just like the Latin C of the key
  // below. Keys match byte by byte, so retyping this one by hand would select the other text. The
  // escape ends at "o", which is no hex digit; a letter from a to f there would be read as part of
  // it.
  config.host.strings["*MoraSocNet\xD0\xA1onnectButtonName"] = "{soc_net}: log in";
  config.host.strings["*MoraSocNetConnectButtonName"] = "latin key";
  begin();
  open("ui_settings_dlg");
  EXPECT_EQ(caption("facebook_btn_label"), "Facebook: log in");
}

TEST_F(SettingsTest, TheSupportBadgeFollowsTheCount) {
  struct Row {
    std::optional<std::string> count;
    bool shown;
  };
  for (const Row& row :
       {Row{"3", true}, Row{"0", false}, Row{"", false}, Row{std::nullopt, false}}) {
    SCOPED_TRACE(row.count.value_or("absent"));
    // `config` outlives the loop pass, so without this the "absent" row would still see the count
    // of the row before it.
    config.host.profile.support_metadata.clear();
    if (row.count) config.host.profile.support_metadata["notification_count"] = *row.count;
    begin();
    open("ui_settings_dlg");
    EXPECT_EQ(visible("new_icon"), row.shown);
    // A count that is present reaches the counter's caption even when it hides the badge, as "0"
    // and "" do.
    if (row.count) {
      EXPECT_EQ(caption("new_messages_counter"), *row.count);
    }
  }
}

TEST_F(SettingsTest, HelpShowsTheSupportPageOnlyWithPromotions) {
  for (bool promotions : {true, false}) {
    SCOPED_TRACE(promotions);
    // The pay group is the only thing that differs between the passes. With it, a tap shows the
    // page and adds both metadata entries; without it, none of the three happens.
    config.host.profile.pay_group = promotions ? std::optional<std::string>("B") : std::nullopt;
    begin();
    open("ui_settings_dlg");
    tap("help_btn");
    EXPECT_EQ(journal().contains("support_page.show"), promotions);
    EXPECT_EQ(journal().contains("support_page.add_metadata pay_group B"), promotions);
    EXPECT_EQ(journal().contains("support_page.add_metadata user_id 1001"), promotions);
  }
}

// Sets up only the two announced languages; the offered ones come from the base fixture's
// configuration.
class LanguageTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    config.host.profile.unavailable_languages = {{"pl", "Polski", "flag_pl"},
                                                 {"tr", "Turkce", "flag_tr"}};
    declare("ui_languages_table", {widget("languages_table", {0, 0, 400, 300})});
    declare("ui_languages_table_cell",
            {widget("cell"), widget("cell_gray", {}, {{"visible", Value(false)}}),
             widget("check_image"), widget("flag"), widget("language_lbl")});
  }
  // Each row is found by the cell's tag plus the language name, as in
  // "ui_languages_table_cell_English".
  std::shared_ptr<sim::SimWidget> row(const std::string& name) {
    return host().ui().find_on_screen("ui_languages_table_cell_" + name);
  }
  // Returns false both for a missing row and for a row without a release handler, so a caller
  // cannot tell the two apart. The row is tested first because the handler is read through it.
  bool release(const std::string& name) {
    auto r = row(name);
    if (!r || !r->get("release_action").as_function()) return false;
    host().ui().dispatch([&] { r->get("release_action").as_function()(); });
    return true;
  }
};

TEST_F(LanguageTest, ListsTheOfferedThenTheAnnouncedLanguages) {
  begin();
  open("ui_settings_select_lang");
  auto table = host().ui().find_on_screen("languages_table");
  // Three offered languages and two announced ones.
  ASSERT_EQ(table->cells().size(), 5u);
  int checks = 0;
  for (const char* name : {"English", "Deutsch", "Francais"}) {
    auto r = row(name);
    ASSERT_TRUE(r) << name;
    // An unset "visible" does not count as a check mark, so exactly one row must have it set to
    // true.
    if (r->find_child("check_image")->get("visible").as_bool() == true) ++checks;
    EXPECT_TRUE(r->get("release_action").as_function()) << name;
  }
  EXPECT_EQ(checks, 1);
  for (const char* name : {"Polski", "Turkce"}) {
    auto r = row(name);
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(r->find_child("language_lbl")->get("caption").as_string(), "Comming soon!");
    EXPECT_EQ(r->find_child("cell_gray")->get("visible").as_bool(), true);
    // The two widgets are declared side by side, so an announced row must move its cell under the
    // gray one.
    EXPECT_EQ(r->find_child("cell")->parent(), r->find_child("cell_gray"));
    EXPECT_FALSE(r->get("release_action").as_function()) << "an announced language does nothing";
  }
}

TEST_F(LanguageTest, AnotherLanguageSelectsUpdatesTheFlagRestartsAndCloses) {
  struct Row {
    const char* name;
    const char* tapped;
    bool with_settings;
    bool restarts;
  };
  for (const Row& r : {Row{"another language", "Francais", true, true},
                       Row{"the current language", "English", true, false},
                       Row{"without a settings dialog", "Deutsch", false, true}}) {
    SCOPED_TRACE(r.name);
    begin();
    // The settings dialog is open in every row. `with_settings` decides only whether the language
    // list is handed a reference to it.
    auto settings = open("ui_settings_dlg");
    if (r.with_settings) {
      open("ui_settings_select_lang", {{"settings_dialog", Value(script::ObjectRef(settings))}});
    } else {
      open("ui_settings_select_lang");
    }
    // Drops what opening the dialogs has logged, so the checks below see only the effects of the
    // tap.
    journal().clear();
    ASSERT_TRUE(release(r.tapped));
    sim().tick();
    EXPECT_EQ(journal().contains("framework.restart_game"), r.restarts);
    EXPECT_EQ(lines("language_controller.select_language").size(), r.restarts ? 1u : 0u);
    if (r.with_settings && r.restarts) {
      const auto& all = journal().lines();
      // Indices count from zero in list order: English 0, Deutsch 1, Francais 2.
      const auto select =
          std::find(all.begin(), all.end(), "language_controller.select_language 2");
      const auto flag =
          std::find(all.begin(), all.end(), "set settings_language.image_name = flag_fr");
      const auto restart = std::find(all.begin(), all.end(), "framework.restart_game");
      // A line that was not found gives end(). A missing selection or flag therefore fails one of
      // these two comparisons, and a missing restart has already failed the check above.
      EXPECT_LT(select, flag);
      EXPECT_LT(flag, restart);
    }
    EXPECT_EQ(host().ui().find_dialog("ui_settings_select_lang"), nullptr);
    host().ui().close("ui_settings_dlg");
    sim().tick();
  }
}

TEST_F(LanguageTest, AnIndexOutOfRangeOnlyCloses) {
  begin();
  auto d = open("ui_settings_select_lang");
  // The list has five rows, so no tap can deliver a 7; the script method is called directly
  // instead.
  const Value index(7);
  host().ui().dispatch(
      [&] { d->scripting_object().call("on_select_language", script::Args(&index, 1)); });
  sim().tick();
  EXPECT_TRUE(lines("language_controller.select_language").empty());
  EXPECT_FALSE(journal().contains("framework.restart_game"));
  EXPECT_EQ(host().ui().find_dialog("ui_settings_select_lang"), nullptr);
}

class OptionsTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    declare("ui_advanced_options",
            {widget("advanced_options_table", {0, 60, 400, 200}), widget("title", {0, 0, 400, 40}),
             widget("btn_save", {}, {{"action", Value("on_btn_save_action")}}),
             widget("btn_cancel", {}, {{"action", Value("on_btn_cancel_action")}})});
    declare("ui_advanced_options_cell",
            {widget("field_name"), widget("check_image"), widget("check_touch_widget")});
  }
  // Reads the table afresh on each call, so the options dialog must be open.
  std::vector<std::shared_ptr<host::Widget>> rows() {
    return host().ui().find_on_screen("advanced_options_table")->cells();
  }
  // Runs the touch widget's own handler, so the row changes as it would for a player. Rows count
  // from zero, and at() throws for one that does not exist.
  void flip(std::size_t row) {
    auto touch = rows().at(row)->find_child("check_touch_widget");
    host().ui().dispatch([&] { touch->get("press_action").as_function()(); });
  }
  bool checked(std::size_t row) {
    return rows().at(row)->find_child("check_image")->get("visible").as_bool() == true;
  }
};

TEST_F(OptionsTest, NotificationRowsInOrderAndTheAdvancedRow) {
  begin();
  open("ui_advanced_options_dlg", {{"dlg_type", Value("notification")}});
  std::vector<std::string> labels;
  for (const auto& r : rows())
    labels.push_back(r->find_child("field_name")->get("caption").as_string().value_or(""));
  EXPECT_EQ(labels, (std::vector<std::string>{"Crops", "Animals", "Events", "Friends", "Factories",
                                              "Buildings"}));
  // The table is declared at y 60 with height 200. With six rows it must end up at y 70 with
  // height 340.
  EXPECT_EQ(testing::describe_rect(host().ui().find_on_screen("advanced_options_table")->rect()),
            "0,70,400,340");
  EXPECT_TRUE(journal().contains("set title.caption = Notifications"));
  // The same dialog opens again with another type, so the first one is closed and a tick passes
  // before that.
  host().ui().close("ui_advanced_options_dlg");
  sim().tick();
  open("ui_advanced_options_dlg", {{"dlg_type", Value("advanced_options")}});
  // Stops here on a wrong count, since the next check indexes the first row.
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0]->find_child("field_name")->get("caption").as_string(),
            "Double tap to donate");
}

TEST_F(OptionsTest, SaveWritesOnlyWhatChanged) {
  struct Row {
    const char* name;
    std::vector<std::size_t> flips;
    const char* leave;  // the button that ends the dialog
    std::vector<std::string> written;
  };
  // Flipping row 2 twice brings back its starting value, so saving has nothing to write.
  // Cancelling and closing both drop the flips already made.
  for (const Row& r :
       {Row{"nothing changed", {}, "btn_save", {}},
        Row{"crops off", {0}, "btn_save", {"preferences.set_int settings crops_notify 0"}},
        Row{"off and on again", {2, 2}, "btn_save", {}}, Row{"cancelled", {0, 1}, "btn_cancel", {}},
        Row{"closed", {0}, "close", {}}}) {
    SCOPED_TRACE(r.name);
    begin();
    open("ui_advanced_options_dlg", {{"dlg_type", Value("notification")}});
    for (bool on : {true}) EXPECT_EQ(checked(0), on);
    for (std::size_t f : r.flips) flip(f);
    // "close" is no widget tag: it stands for closing the dialog through the host, without either
    // button.
    if (std::string(r.leave) == "close") {
      ASSERT_TRUE(host().ui().close("ui_advanced_options_dlg"));
    } else {
      ASSERT_TRUE(host().ui().press(r.leave));
    }
    sim().tick();
    // Compares the whole list, so an extra write fails as well as a missing one.
    EXPECT_EQ(lines("preferences.set_int"), r.written);
    EXPECT_EQ(host().ui().find_dialog("ui_advanced_options_dlg"), nullptr);
  }
}

TEST_F(OptionsTest, AStoredValueShowsAtReopeningAndOddValuesCountAsOff) {
  config.preferences["settings"]["crops_notify"] = Value(0);
  config.preferences["settings"]["animals_notify"] = Value(5);
  begin();
  open("ui_advanced_options_dlg", {{"dlg_type", Value("notification")}});
  EXPECT_FALSE(checked(0));
  EXPECT_FALSE(checked(1)) << "5 is not 1";
  // Nothing is stored for this row here, and it shows as on.
  EXPECT_TRUE(checked(2));
  // The stored 5 shows as off, so a single flip turns the row on and Save writes 1. The crops row
  // is not touched, and its stored 0 is not written again.
  flip(1);
  EXPECT_TRUE(checked(1));
  ASSERT_TRUE(host().ui().press("btn_save"));
  EXPECT_EQ(lines("preferences.set_int"),
            (std::vector<std::string>{"preferences.set_int settings animals_notify 1"}));
}

}  // namespace
}  // namespace moravale::social
