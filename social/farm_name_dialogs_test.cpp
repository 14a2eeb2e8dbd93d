// The rename prompt and the farm name dialog on the simulated host.
#include <gtest/gtest.h>

#include <string>

#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::describe_rect;
using testing::widget;

constexpr char kRenameEvent[] = "fire_quest_event tutorial:rename 1";

class FarmNameTest : public testing::ProfileTest {
 protected:
  // Gives the field a limit of 10 and the cover a height of 300, which the limit and cover tests
  // calculate with. The farm name is empty, so a test that needs one sets it itself.
  void SetUp() override {
    declare("ui_ask_farm_rename", {widget("btn1", {}, {{"action", Value("on_btn1_action")}}),
                                   widget("btn2", {}, {{"action", Value("on_btn2_action")}})});
    declare("ui_name_your_farm",
            {widget("edit_name", {}, {{"max_length", Value(10)}}),
             widget("btn_ok", {}, {{"action", Value("on_btn_ok_action")}}),
             widget("btn_cancel", {}, {{"action", Value("on_btn_cancel_action")}}),
             widget("theme_frame_cover_background", {0, 0, 800, 300})});
    config.host.player.player_farm_name = "";
  }
  // Opens the prompt with a recorder as the opener's callback, so tests can count it and compare
  // its place with the event's.
  void open_prompt() {
    open("ui_ask_farm_rename_dlg", {{"close_callback", recorder("prompt closed")}});
  }
  // The player types `text` into the name field (the callback sees the old
  // caption, as on the host).
  void type(const std::string& text) {
    auto field = host().ui().find_on_screen("edit_name");
    ASSERT_TRUE(field);
    const Value self{script::ObjectRef(field)};
    // Cleared first, so that a string found in "text" after the callback can only be the one the
    // callback wrote to undo the input.
    field->init_prop("text", Value());
    const script::Function cb = field->get("text_change_callback").as_function();
    ASSERT_TRUE(cb);
    host().ui().dispatch([&] { script::call(cb, self, text); });
    const Value back = field->get("text");
    // Plays the host's part: the caption takes the restored text if there is one and the typed
    // text otherwise.
    field->set("caption", back.as_string() ? back : Value(text));
  }
  // Journal lines of scheduled renames, with the name sent at the end of each.
  std::vector<std::string> renames() { return lines("schedule tolv_set_farm_name_command"); }
};

// Covers both places the event can come from. Declining or closing the frame fires it as the
// prompt ends; the accepting rows fire it as the name dialog ends, with Cancel or with OK. A
// duplicate from either place would make the count two.
TEST_F(FarmNameTest, ThePromptFiresTheRenameEventOnceWhateverTheAnswer) {
  struct Row {
    const char* name;
    std::vector<const char*> presses;
    bool closes_prompt_with_frame = false;
  };
  for (const Row& row :
       {Row{"declined", {"btn2"}}, Row{"accepted, then cancelled", {"btn1", "btn_cancel"}},
        Row{"accepted, then OK", {"btn1", "btn_ok"}}, Row{"closed by its frame", {}, true}}) {
    SCOPED_TRACE(row.name);
    make();
    sim().start();
    // Each row starts from a new host and an empty journal, so the counts belong to that row
    // alone.
    journal().clear();
    open_prompt();
    for (const char* tag : row.presses) {
      ASSERT_TRUE(host().ui().press(tag));
      sim().tick();
    }
    if (row.closes_prompt_with_frame) {
      ASSERT_TRUE(host().ui().close("ui_ask_farm_rename_dlg"));
    }
    // Lets pending closes finish, so that both dialogs can be expected to be gone.
    sim().ticks(2);
    EXPECT_EQ(count(kRenameEvent), 1u);
    EXPECT_EQ(count("callback prompt closed"), 1u);
    EXPECT_EQ(host().ui().find_dialog("ui_ask_farm_rename_dlg"), nullptr);
    EXPECT_EQ(host().ui().find_dialog("ui_name_your_farm"), nullptr);
  }
}

// Compares positions in the journal, as counts alone would not show the order.
TEST_F(FarmNameTest, DeclineFiresTheEventBeforeTheOpenersCallback) {
  begin();
  open_prompt();
  ASSERT_TRUE(host().ui().press("btn2"));
  const auto& all = journal().lines();
  const auto fired = std::find(all.begin(), all.end(), kRenameEvent);
  const auto closed = std::find(all.begin(), all.end(), "callback prompt closed");
  ASSERT_NE(fired, all.end());
  EXPECT_LT(fired, closed);
}

// Accepting ends the prompt first, so its opener is called back while the event count is still 0.
// Cancelling the name dialog brings the count to 1 and schedules no rename.
TEST_F(FarmNameTest, AcceptingFiresTheEventOnlyWhenTheNameDialogEnds) {
  begin();
  open_prompt();
  ASSERT_TRUE(host().ui().press("btn1"));
  sim().tick();
  ASSERT_TRUE(host().ui().find_dialog("ui_name_your_farm"));
  EXPECT_EQ(count(kRenameEvent), 0u) << "the prompt has ended, the name dialog is open";
  EXPECT_EQ(count("callback prompt closed"), 1u);
  ASSERT_TRUE(host().ui().press("btn_cancel"));
  EXPECT_EQ(count(kRenameEvent), 1u);
  EXPECT_TRUE(renames().empty());
}

// The prompt sets allow_close_empty to false and a direct opening leaves it true. In the last row
// two blanks are not empty when OK is checked, so the dialog closes, but cleaning leaves nothing
// to send.
TEST_F(FarmNameTest, AnEmptyFieldIsRefusedOnlyWhenTheOpenerSaysSo) {
  struct Row {
    const char* name;
    bool from_prompt;
    std::string text;
    bool stays_open;
  };
  for (const Row& row : {Row{"from the prompt, empty", true, "", true},
                         Row{"from the settings, empty", false, "", false},
                         Row{"from the prompt, two blanks", true, "  ", false}}) {
    SCOPED_TRACE(row.name);
    make();
    sim().start();
    journal().clear();
    if (row.from_prompt) {
      open_prompt();
      ASSERT_TRUE(host().ui().press("btn1"));
    } else {
      open("ui_name_your_farm");
    }
    // Replaces whatever name was proposed, so every row tests its own text.
    type(row.text);
    ASSERT_TRUE(host().ui().press("btn_ok"));
    sim().tick();
    EXPECT_EQ(host().ui().find_dialog("ui_name_your_farm") != nullptr, row.stays_open);
    EXPECT_EQ(journal().contains("print skip empty name"), row.stays_open);
    EXPECT_TRUE(renames().empty());
  }
}

// The blanks in front and the newlines go, while a blank at the end stays: "\tGreen " is sent as
// "Green ". The last row shows that the filter's answer, "B**", is what the command carries.
TEST_F(FarmNameTest, TheTypedNameIsCleanedThenFilteredAndSentOnce) {
  struct Row {
    const char* name;
    std::string typed;
    bool filter;
    std::string sent;
  };
  for (const Row& row : {Row{"leading blanks and a newline", "  Green\n", false, "\"Green\""},
                         Row{"a tab in front, a trailing blank", "\tGreen ", false, "\"Green \""},
                         Row{"a newline inside", "Gr\neen", false, "\"Green\""},
                         Row{"through the filter", "Bad", true, "\"B**\""}}) {
    SCOPED_TRACE(row.name);
    config.host.profile.censure_filter = row.filter;
    // The same word list is set in each row, but it matters only where the filter is present.
    config.host.profile.censored = {{"Bad", "B**"}};
    make();
    sim().start();
    journal().clear();
    open("ui_name_your_farm");
    type(row.typed);
    // Both presses share one dispatch, so the second reaches a dialog that has already scheduled
    // its rename and must not add another command.
    host().ui().dispatch([&] {
      host().ui().press("btn_ok");
      host().ui().press("btn_ok");
    });
    // Leaves time for the command to succeed; its completion callback clears the platform string,
    // which the last check looks for.
    sim().ticks(2);
    ASSERT_EQ(renames().size(), 1u);
    EXPECT_EQ(renames()[0], "schedule tolv_set_farm_name_command " + row.sent);
    EXPECT_EQ(journal().contains("field.clear_platform_string"), true);
  }
}

// Each row removes one more source of a name. The last two differ only in has_default_farm_name,
// so they show that the host's default is used only when the host says it has one.
TEST_F(FarmNameTest, TheProposedNameFallsBackToTheNetworkNameThenTheDefault) {
  struct Row {
    const char* name;
    std::string farm;
    std::string user;
    bool has_default;
    std::string proposed;
  };
  for (const Row& row :
       {Row{"own farm name", "Oak Hill", "Ann", true, "Oak Hill"},
        Row{"network user name", "", "Ann", true, "Ann"},
        Row{"host default", "", "", true, "My Farm"}, Row{"no default", "", "", false, ""}}) {
    SCOPED_TRACE(row.name);
    config.host.player.player_farm_name = row.farm;
    config.host.profile.user_name = row.user;
    config.host.profile.has_default_farm_name = row.has_default;
    make();
    sim().start();
    open("ui_name_your_farm");
    EXPECT_EQ(caption("edit_name"), row.proposed);
  }
}

// Four of the eight letters take two bytes each in UTF-8, which makes 12 bytes against a limit of
// 10. The field must return to "Oak", the last accepted text, and not to a shortened form of the
// new one.
TEST_F(FarmNameTest, TextLongerThanTheFieldInBytesIsUndone) {
  begin();
  open("ui_name_your_farm");
  type("Oak");
  type("Ünïcödé1");  // 8 letters, 12 bytes
  EXPECT_EQ(caption("edit_name"), "Oak");
  EXPECT_TRUE(journal().contains("print [ui_name_your_farm::on_text_change] text to long"));
  type("0123456789");
  EXPECT_EQ(caption("edit_name"), "0123456789") << "exactly the limit";
}

// Makes the command fail after three ticks, while the dialog goes after one, so the error callback
// has to work without it.
TEST_F(FarmNameTest, AFailedRenameShowsTheErrorBoxAfterTheDialogHasGone) {
  config.host.commands["tolv_set_farm_name_command"].result = sim::CommandOutcome::Result::fail;
  config.host.commands["tolv_set_farm_name_command"].ticks = 3;
  begin();
  open("ui_name_your_farm", {{"close_callback", recorder("name closed")}});
  type("Pine");
  ASSERT_TRUE(host().ui().press("btn_ok"));
  sim().tick();
  EXPECT_EQ(host().ui().find_dialog("ui_name_your_farm"), nullptr);
  // Drops what opening and closing the dialog wrote, so the checks below see only what follows the
  // failure.
  journal().clear();
  sim().ticks(4);
  const auto boxes = lines("dialogs.show_message_box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("button_text=\"Ok\""), std::string::npos);
  EXPECT_NE(boxes[0].find("dlg_text=\"Rename farm failed\""), std::string::npos);
  EXPECT_NE(boxes[0].find("dlg_title=\"Error\""), std::string::npos);
  EXPECT_FALSE(journal().contains("field.clear_platform_string"));
  // Any "set " line here would mean that a callback still wrote to a widget of the closed dialog.
  EXPECT_TRUE(lines("set ").empty()) << "no widget is touched";
}

// The free space is 224 x 168, which gives x = 112 and y = 168 with the keyboard and y = 84
// without it. The tablet setting selects the 60 to take off the cover, so its height goes from 300
// to 240.
TEST_F(FarmNameTest, KeyboardMovesTheDialogAndTheCoverIsShortened) {
  config.device.is_tablet = true;
  begin();
  open("ui_name_your_farm");
  auto d = host().ui().find_dialog("ui_name_your_farm");
  ASSERT_TRUE(d);
  // Desktop 1024 x 768, dialog 800 x 600.
  EXPECT_EQ(describe_rect(d->rect()), "112,168,800,600");
  auto field = host().ui().find_on_screen("edit_name");
  // Calls the stored action directly, as the host would when the keyboard hides; showing it again
  // must restore the first position exactly.
  host().ui().dispatch([&] { field->get("keyboard_hide_action").as_function()(); });
  EXPECT_EQ(describe_rect(d->rect()), "112,84,800,600");
  host().ui().dispatch([&] { field->get("keyboard_show_action").as_function()(); });
  EXPECT_EQ(describe_rect(d->rect()), "112,168,800,600");
  EXPECT_EQ(describe_rect(host().ui().find_on_screen("theme_frame_cover_background")->rect()),
            "0,0,800,240");
  EXPECT_EQ(d->get("center_dialog"), Value(false));
  EXPECT_TRUE(journal().contains("windows.set_focused edit_name"));
}

}  // namespace
}  // namespace moravale::social
