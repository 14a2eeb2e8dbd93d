// Sharing: the wall post text, the preview fit, the share and photo dialogs.
#include "social/sharing.h"

#include <gtest/gtest.h>

#include "core/services/social_profile.h"
#include "social/profile_test_support.h"

namespace moravale::social {
namespace {

using script::Value;
using testing::widget;

// Each row goes straight to the free function, so the client column holds the finished text rather
// than a key. Caption and message are expected empty in every row, because neither way of building
// a post fills them.
TEST(WallPostTest, SplitsAtTheFirstBlankLineUnlessTheClientHasAText) {
  struct Row {
    const char* name;
    std::string raw;
    std::string client;
    std::string post_name;
    std::string post_description;
  };
  for (const Row& row : {
           // In the third row the pair sits at position 0, so the name is just its first break
           // turned into a blank. In the fourth the later pair stays in the body and becomes two
           // blanks. The client row keeps its breaks, as that branch copies the raw text
           // unchanged.
           Row{"headline, blank line, two body lines", "Big news\n\nline one\nline two", "",
               "Big news ", "line one line two"},
           Row{"no blank line", "one\ntwo", "", "", ""},
           Row{"begins with the pair", "\n\nbody", "", " ", "body"},
           Row{"the first pair counts", "a\n\nb\n\nc", "", "a ", "b  c"},
           Row{"a client text", "raw\n\ntext", "Headline", "Headline", "raw\n\ntext"},
       }) {
    SCOPED_TRACE(row.name);
    const services::WallPost post = build_wall_post(row.raw, row.client);
    EXPECT_EQ(post.post_name, row.post_name);
    EXPECT_EQ(post.post_description, row.post_description);
    EXPECT_EQ(post.post_caption, "");
    EXPECT_EQ(post.post_message, "");
  }
}

TEST(PreviewFitTest, KeepsTheScreensShape) {
  struct Row {
    const char* name;
    double screen_w, screen_h;
    host::Rect expected;
    double shrink;
  };
  // The tall row takes the width branch: 300 * 768 / 1024 = 225, and half of the 175 saved moves x
  // from 10 to 97.5. The last row has equal ratios and must come back unchanged.
  for (const Row& row : {Row{"wide screen", 1000, 500, {10, 20, 400, 200}, 100},
                         Row{"tall screen", 768, 1024, {97.5, 20, 225, 300}, 0},
                         Row{"same shape", 800, 600, {10, 20, 400, 300}, 0}}) {
    SCOPED_TRACE(row.name);
    const PreviewFit fit = fit_preview({10, 20, 400, 300}, row.screen_w, row.screen_h);
    // Rectangles are compared in their text form, so a mismatch shows the numbers of both.
    EXPECT_EQ(testing::describe_rect(fit.image), testing::describe_rect(row.expected));
    EXPECT_DOUBLE_EQ(fit.dialog_shrink, row.shrink);
  }
}

class ShareDialogTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    // The layout has its own caption and image name, so a test can tell a widget that was left
    // alone from one that was overwritten.
    declare(
        "ui_shed_upgrade_share",
        {widget("share_btn"), widget("upgrade_shed_text", {}, {{"caption", Value("layout text")}}),
         widget("bg", {}, {{"image_name", Value("layout_bg")}})});
  }
  std::shared_ptr<sim::SimDialog> open_share(
      std::initializer_list<std::pair<const char*, Value>> p) {
    return open("ui_shed_upgrade_share", p);
  }
};

// The first row meets all three conditions and each other row lacks exactly one, so a condition
// dropped from ShareDialog::share makes one row fail.
TEST_F(ShareDialogTest, PublishesOnlyWithAnActionAnItemAndAWall) {
  struct Row {
    const char* name;
    bool action;
    bool item;
    bool wall;
    bool publishes;
  };
  for (const Row& row :
       {Row{"all there", true, true, true, true}, Row{"no item", true, false, true, false},
        Row{"no action", false, true, true, false}, Row{"no wall", true, true, false, false}}) {
    SCOPED_TRACE(row.name);
    // The wall setting is put into `config` before begin(), and every row begins anew, so no row
    // sees the dialog of the one before.
    config.host.profile.can_send_to_wall = row.wall;
    begin();
    auto params = script::Table::make();
    params->set("level", Value(12));
    open_share({{"action_name", row.action ? Value("level:earn") : Value()},
                {"item_id", row.item ? Value("og_level_up") : Value()},
                {"title", Value("Level 12!")},
                {"banner", Value("img_addr")},
                {"params", Value(params)}});
    // Title and banner are shown in all rows, since filling the widgets does not depend on whether
    // the action can be published.
    EXPECT_EQ(caption("upgrade_shed_text"), "Level 12!");
    EXPECT_EQ(prop("bg", "image_name"), Value("img_addr"));
    // Both presses happen within one dispatch, before the tick, so the second one reaches the
    // dialog's handler guard; the journal may then hold one action at most.
    host().ui().dispatch([&] {
      host().ui().press("share_btn");
      host().ui().press("share_btn");
    });
    sim().tick();
    EXPECT_EQ(lines("fire_tolv_social_action").size(), row.publishes ? 1u : 0u);
    // The dialog must be gone in the rows that publish nothing, too.
    EXPECT_EQ(host().ui().find_dialog("ui_shed_upgrade_share"), nullptr);
  }
}

TEST_F(ShareDialogTest, EmptyTitleAndBannerKeepTheLayoutsAndASecondOpenDoesNothing) {
  begin();
  auto share = services::social_profile_of(layer().globals());
  // The service is not among the globals until the builder's script has been loaded, so it is
  // fetched again after the load.
  ASSERT_FALSE(share) << "the host loads the builder";
  host().ui().dispatch([&] { layer().load_script("social_share_builder.lua"); });
  share = services::social_profile_of(layer().globals());
  ASSERT_TRUE(share);
  services::ShareRecord record;
  record.action_name = "level:earn";
  record.item_id = "x";
  // The texts are present but empty, which is a different case from leaving the fields unset: they
  // travel through the parameters and are dropped only in the dialog.
  record.banner = "";
  record.title = "";
  host().ui().dispatch([&] { share->open_share_dialog(record); });
  EXPECT_EQ(caption("upgrade_shed_text"), "layout text");
  EXPECT_EQ(prop("bg", "image_name"), Value("layout_bg"));
  // Clearing the journal removes the line of the first opening, so any "create" line found below
  // would come from the second one.
  journal().clear();
  record.title = "again";
  host().ui().dispatch([&] { share->open_share_dialog(record); });
  EXPECT_TRUE(lines("create ui_shed_upgrade_share").empty());
}

TEST_F(ShareDialogTest, TheHostBuildsAWallPostThroughTheGlobalFunction) {
  config.host.client_strings["level_post"] = "I grew!";
  begin();
  host().ui().dispatch([&] { layer().load_script("social_share_builder.lua"); });
  // The second argument is the key set in `client_strings` above. The raw text contains a pair of
  // breaks on purpose: it must arrive whole in the description, because the client text takes
  // precedence over splitting.
  const Value args[] = {Value("raw\n\nbody"), Value("level_post")};
  const Value post =
      layer().globals().call("build_wall_post", script::Args(args)).value_or(Value());
  ASSERT_TRUE(post.as_table());
  EXPECT_EQ(post.as_table()->get_string("post_name"), "I grew!");
  EXPECT_EQ(post.as_table()->get_string("post_description"), "raw\n\nbody");
}

TEST_F(ShareDialogTest, ThePhotoCaptionHoldsTheFarmNameAndAtMostAHundredCharacters) {
  // With a 400 x 300 box on this desktop both ratios are 2.56, and the new height is 400 * 768 /
  // 1024 = 300.
  declare("ui_share_screenshot",
          {widget("caption_edit"), widget("screenshot_image", {0, 0, 400, 300})});
  config.host.player.farm_name = "Oak Hill";
  begin();
  open("ui_share_screenshot");
  EXPECT_EQ(caption("caption_edit"), "My camp Oak Hill in the Moravale!");
  EXPECT_EQ(prop("caption_edit", "max_length"), Value(100));
  // The desktop, 1024 x 768, has the box's own shape: nothing changes.
  EXPECT_EQ(testing::describe_rect(host().ui().find_on_screen("screenshot_image")->rect()),
            "0,0,400,300");
}

}  // namespace
}  // namespace moravale::social
