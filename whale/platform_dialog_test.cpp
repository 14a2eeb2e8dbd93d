/*
 * Runs the whale loading dialog in a simulated host and judges it by the text lines the host
 * journal collects: widget properties set, commands scheduled, quest events, analytics, sounds and
 * prints. A typical test changes `config`, calls `start()` and `open_dialog()`, takes a mark in
 * the journal, acts through a button, a box tap or a server response, and compares the lines
 * written since the mark. Simulated time moves only where a test ticks, so a check before a tick
 * sees the immediate effect and a check after it sees the answer. Two derived fixtures reuse the
 * base helpers with their own offers: one for loads the server rejects, one for a visit to a
 * friend's farm.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/layer.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

using Result = sim::CommandOutcome::Result;

// Base fixture for the own farm and parent of the other two. Its helpers shorten the recurring
// steps: remember a place in the journal, press the load button, pick out one kind of line.
class PlatformDialogTest : public WhaleTest {
 protected:
  // The count of lines so far is also the index of the next line to come, so a mark of 40 makes
  // `since` start at the first line written afterwards. Take it right before the action under
  // test, or lines from opening the dialog slip into exact lists such as `ElementsAre`.
  std::size_t mark() { return journal().lines().size(); }
  // Loads whichever box is selected at the moment. The result is false when the button takes no
  // press, which one test relies on while a load is still unanswered.
  bool load() { return host().ui().press("send_button"); }
  std::vector<std::string> events(std::size_t from) { return since(from, "fire_quest_event"); }
  std::vector<std::string> scheduled(std::size_t from) { return since(from, "schedule"); }
  // Looks for error lines only. The callers therefore add their own check that no "set " line
  // follows, which is what shows that no widget property was written.
  void no_widget_touched_after_close(std::size_t from) {
    EXPECT_THAT(since(from, "error:"), IsEmpty());
  }
};

// The mark is taken before opening, because the libraries are loaded while the dialog is being
// made. The list is exact in order and in repeats: 15 loads of 12 different libraries, with
// `ui_mora_platform_utils.lua`, `ui_platform_utils.lua` and `print_table.lua` each loaded twice. A
// change to the registered prologue shows up here first.
TEST_F(PlatformDialogTest, OpeningLoadsItsLibrariesAndSelectsTheFirstBox) {
  start();
  const std::size_t from = mark();
  auto d = open_dialog();
  ASSERT_TRUE(d);
  EXPECT_THAT(
      since(from, "load_stream"),
      ElementsAre("load_stream set_scale_on_press.lua", "load_stream generic_animators.lua",
                  "load_stream print_table.lua", "load_stream users.lua", "load_stream ui_base.lua",
                  "load_stream focus_on_manufacture.lua", "load_stream ui_platform_messages.lua",
                  "load_stream ui_mora_platform_utils.lua", "load_stream ui_platform_utils.lua",
                  "load_stream ui_mora_platform_utils.lua", "load_stream ui_platform_utils.lua",
                  "load_stream print_table.lua", "load_stream ui_platform_barn_emulator.lua",
                  "load_stream ui_platform_animator_manager.lua",
                  "load_stream locomotive_dlg_options_default.lua"));
  EXPECT_TRUE(journal().contains("set ui_platform_dlg.caption = Whale"));
  EXPECT_TRUE(journal().contains("sound.play_sample Whale_water_splash"));
  EXPECT_TRUE(journal().contains("set main_box.image_name = slot_selected"));
  EXPECT_TRUE(journal().contains("set goods_image.texture_name = wheat_icon"));
  EXPECT_TRUE(journal().contains("set goods_need_label.caption = /3"));
  // The whole whale's rewards in the display options' order.
  EXPECT_TRUE(journal().contains("set reward_label_1.caption = 5"));
  EXPECT_TRUE(journal().contains("set reward_image_1.image_name = ui_leader_icon_whale"));
  EXPECT_TRUE(journal().contains("set reward_label_2.caption = 100"));
  // The whale pays two kinds of reward, 5 and 100, so the third place of the panel has to be
  // hidden and not left with an old or empty caption.
  EXPECT_TRUE(journal().contains("set reward_label_3.visible = false"));
  // A wagon of two boxes stands centred: each box moved by one box width.
  EXPECT_TRUE(journal().contains("set box_11_1.rect = {1=100,2=0,3=100,4=40}"));
  EXPECT_TRUE(journal().contains("set box_21_1.rect = {1=150,2=0,3=100,4=40}"));
  sim().tick();
  EXPECT_TRUE(journal().contains("set sending_time_label.caption = Whale will depart in 01:00:00"));
}

// The plain path of a load: pressing the button only schedules the command, and everything the
// player gains is reported after the tick in which the server completes it. Coins, events and
// analytics before that tick would reward a load that can still fail.
TEST_F(PlatformDialogTest, ABoxLoadedFromTheBarn) {
  start();
  open_dialog();
  const std::size_t from = mark();
  ASSERT_TRUE(load());
  EXPECT_THAT(scheduled(from),
              ElementsAre("schedule tolv_locomotive_complete_slot_command \"57_1\" 0"));
  // Both offer buttons are off while the box's load is out.
  EXPECT_THAT(since(from), Contains("set send_button.active = false"));
  sim().tick();
  EXPECT_THAT(since(from, "country_view.register_artifacts_list"),
              ElementsAre(HasSubstr("{min_quantity=20,type_name=\"coins\"}")));
  // The reward flight starts at the centre of the box. The first box stands at 100,0 and measures
  // 100 by 40, which gives 100 + 50 = 150 and 0 + 20 = 20.
  EXPECT_THAT(since(from, "country_view.show_artifacts_drop_on_screen"),
              ElementsAre(HasSubstr(" at 150,20 0")));
  // The 20 coins are reported twice on purpose of the check: once under an empty prefix and once
  // under `train`. Both lines are expected, in this order, after the event for the slot itself.
  EXPECT_THAT(events(from), ElementsAre("fire_quest_event train:locomotive_complete_slot 1",
                                        "fire_quest_event :locomotive_get_coins 20",
                                        "fire_quest_event train:locomotive_get_coins 20"));
  EXPECT_THAT(since(from, "statistics."),
              ElementsAre("statistics.send_statistics_consumables_spend train wheat 3",
                          "statistics.send_statistics_coins_obtaining order_train 20 coins",
                          "statistics.send_statistics_exp_obtaining order_train wheat 4"));
  // State 1 marks a box the player loaded. A box closed by applying a friend's help gets state 2
  // instead, as the test for applied help shows.
  EXPECT_EQ(slot("57_1")->get_number("state"), 1);
  EXPECT_THAT(since(from), Contains("set completed_icon.visible = true"));
  // The selection moved on to the next box of the wagon.
  EXPECT_THAT(since(from, "set goods_image.texture_name"),
              ElementsAre("set goods_image.texture_name = wheat_icon"));
  EXPECT_TRUE(dialog());
}

// The barn holds 1 of the 3 wheat a box needs, so 2 are offered for 4 gold. The load must follow
// the purchase and not run beside it: when the purchase fails, no load command may go out.
TEST_F(PlatformDialogTest, MissingItemsAreBoughtForGoldBeforeTheLoad) {
  struct Row {
    const char* name;
    Result buy;
    bool loads;
  };
  for (const Row& row :
       {Row{"bought", Result::complete, true}, Row{"purchase failed", Result::fail, false}}) {
    SCOPED_TRACE(row.name);
    // Each row needs its own world, while the test framework runs `SetUp` just once per test. The
    // order matters: first an empty `config`, then `SetUp`, then the row's own settings, and
    // `start()` last.
    config = {};
    SetUp();
    config.host.npc.barn_items["57"] = 1;
    config.host.commands["tolv_create_items_command"] = {row.buy, 1};
    start();
    open_dialog();
    const std::size_t from = mark();
    ASSERT_TRUE(load());
    auto offer = dialog("buy_for_gold");
    ASSERT_TRUE(offer);
    script::Env& env = offer->scripting_object();
    EXPECT_EQ(env.get("btn1_big_text").as_string(), "4");
    EXPECT_EQ(env.get("items_list_text").as_table()->get(1).as_string(), "2");
    env.get("btn1_callback").as_function()();
    // The command names the type once per missing unit, so 2 missing wheat become "57,57" and not
    // a type with a count.
    EXPECT_THAT(scheduled(from),
                ElementsAre("schedule tolv_create_items_command \"57,57\" 0 \"1001\""));
    sim().tick();
    // One set of checks serves both rows. The load command and the purchase analytics appear only
    // when the purchase succeeded, the network error dialog only when it did not.
    EXPECT_EQ(!since(from, "schedule tolv_locomotive_complete_slot_command").empty(), row.loads);
    EXPECT_EQ(!since(from, "statistics.send_statisticts_buy_for_gold").empty(), row.loads);
    EXPECT_EQ(dialog("network_connection_error") != nullptr, !row.loads);
  }
}

// The missing count is what the box needs less the 1 unit in the barn, and it must be a whole
// number of at most 1000. The rows give 2000000001 - 1 = 2000000000, 1002 - 1 = 1001 and 1.5 - 1 =
// 0.5; for 1e300 the subtraction changes nothing in a double. Each one is refused with a log line
// before a price is shown or a command scheduled.
TEST_F(PlatformDialogTest, AMissingCountPastTheLimitIsRefusedBeforeTheOffer) {
  struct Row {
    const char* name;
    const char* quantity;
    const char* line;
  };
  const Row rows[] = {
      {"2e9 missing", "2000000001",
       "print [ui_platform_messages] purchase refused: 2000000000 missing of type 57"},
      {"1e300 missing", "1e300",
       "print [ui_platform_messages] purchase refused: 1e+300 missing of type 57"},
      {"one past the limit", "1002",
       "print [ui_platform_messages] purchase refused: 1001 missing of type 57"},
      {"half a unit", "1.5",
       "print [ui_platform_messages] purchase refused: 0.5 missing of type 57"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    std::string offer = default_offer();
    const std::string three = "\"quantity\": 3";
    // The quantity goes in as text, so the JSON reader sees the literal just as the row spells it,
    // 1e300 included. Only the first match is replaced. Should the default offer stop containing
    // this text, `find` returns `npos` and `replace` throws, so the row can't pass on an unchanged
    // offer.
    offer.replace(offer.find(three), three.size(), "\"quantity\": " + std::string(row.quantity));
    config.host.whale.locomotive = json(offer);
    config.host.npc.barn_items["57"] = 1;
    // At 2 gold a unit, 1001 units would cost 2002, far below this sum. In that row a lack of gold
    // can't be the reason for the refusal.
    config.host.npc.gold = 1e9;
    start();
    open_dialog();
    const std::size_t from = mark();
    ASSERT_TRUE(load());
    EXPECT_THAT(since(from, "print [ui_platform_messages] purchase refused"),
                ElementsAre(row.line));
    EXPECT_EQ(dialog("buy_for_gold"), nullptr);
    EXPECT_THAT(scheduled(from), IsEmpty());
  }
}

// With nothing in the barn all 3 wheat must be bought, 3 times 2 gold = 6. The player has 5, and
// the gold dialog receives the full 6, not the 1 that is lacking. Gold is checked when the offer's
// button is used, so the offer itself still opens.
TEST_F(PlatformDialogTest, TooLittleGoldOpensTheHostsGoldDialogWithTheWholePrice) {
  config.host.npc.barn_items["57"] = 0;
  config.host.npc.gold = 5;
  start();
  open_dialog();
  ASSERT_TRUE(load());
  dialog("buy_for_gold")->scripting_object().get("btn1_callback").as_function()();
  EXPECT_THAT(lines("dialogs.show_not_enought_gold_dialog"),
              ElementsAre("dialogs.show_not_enought_gold_dialog 6"));
  EXPECT_THAT(lines("schedule tolv_create_items_command"), IsEmpty());
}

// With this option on, the load pauses at the host's question, which names type 57 and the 3 units
// the box needs. No command of any kind may be scheduled until the player agrees; then the usual
// direct load goes out, once.
TEST_F(PlatformDialogTest, TheLastCropsAreProposedFirst) {
  config.host.whale.propose_last_crops = true;
  start();
  open_dialog();
  ASSERT_TRUE(load());
  EXPECT_THAT(lines("dialogs.get_last_crops"), ElementsAre("dialogs.get_last_crops 57 3"));
  EXPECT_THAT(lines("schedule"), IsEmpty());
  host().whale().agree_last_crops();
  EXPECT_THAT(lines("schedule tolv_locomotive_complete_slot_command"), SizeIs(1));
}

// The help button goes off at once, before any answer, so that a second press can't spend another
// request. The help caption, the box's mark and the new count are checked after the tick in which
// the request is accepted.
TEST_F(PlatformDialogTest, AHelpRequestTurnsTheBoxIntoAHelpBox) {
  start();
  open_dialog();
  const std::size_t from = mark();
  ASSERT_TRUE(host().ui().press("help_button"));
  // The request names the box as `locomotive_slot:` followed by the slot id. The help data and the
  // friend's `help_ok` and `help_error` answers use the same key, so the prefix must match
  // everywhere. The neighbourhood flag travels as text, not as a boolean.
  EXPECT_THAT(since(from, "requests_processor.create_request"),
              ElementsAre("requests_processor.create_request complete_locomotive_slot "
                          "{item_id=\"locomotive_slot:57_1\",neighborhood=\"false\"}"));
  EXPECT_THAT(since(from), Contains("set help_button.active = false"));
  sim().tick();
  EXPECT_THAT(since(from, "request complete_locomotive_slot accepted"), SizeIs(1));
  EXPECT_THAT(
      since(from),
      Contains("set help_asked_label.caption = Your friend is on the way! Wait or load yourself."));
  EXPECT_THAT(since(from), Contains("set box_help_mark.visible = true"));
  // Three requests per whale: one is asked.
  EXPECT_THAT(since(from, "set help_count_label.caption"),
              Contains("set help_count_label.caption = 2"));
}

// A box with an open help request takes another way than a plain box: the delayed command is
// scheduled, and the box counts as loaded only when the `complete_locomotive_slot` response names
// it. Until then it shows the progress circle.
TEST_F(PlatformDialogTest, AnOwnHelpBoxLoadsThroughTheQueue) {
  start();
  // Status 0 stands for help that was asked and not yet given. Status 1 together with a helper id
  // means a friend has filled the box.
  set_help(R"({"locomotive_slot:57_1": {"status": 0}})");
  open_dialog();
  std::size_t from = mark();
  ASSERT_TRUE(load());
  EXPECT_THAT(scheduled(from),
              ElementsAre("schedule tolv_locomotive_delayed_complete_slot_command \"57_1\" 0"));
  EXPECT_THAT(since(from), Contains("set circle_progress.visible = true"));
  // Reserved: the other wheat box shows what is left for it.
  sim().ticks(3);
  // Three ticks without a response must bring no event, since the scheduled command alone doesn't
  // prove that the server accepted the load.
  EXPECT_THAT(events(from), IsEmpty());
  respond("complete_locomotive_slot", R"({"slot_id": "57_1"})");
  EXPECT_THAT(events(from), Contains("fire_quest_event train:locomotive_complete_slot 1"));
  EXPECT_THAT(since(from), Contains("set circle_progress.visible = false"));
  // The same response again changes nothing.
  from = mark();
  // Neither a bare notification nor a repeat of the same response may fire events again, or the
  // player would be credited twice for one box.
  host().whale().notify();
  respond("complete_locomotive_slot", R"({"slot_id": "57_1"})");
  EXPECT_THAT(events(from), IsEmpty());
}

// Two wagons ask for wheat; each pays its own goods.
constexpr std::string_view kTwoWheatWagons =
    R"({"state": "active", "process_end": 1767229200, "orders": {
    "1": {"item_id": 57, "quantity": 1, "slots": [{"id": "57_1", "state": 0}],
          "rewards": {"fill_locomotive_slot": [{"items": [{"bread": {"min_quantity": 2}}, {"coins": {"min_quantity": 5}}]}]}},
    "2": {"item_id": 57, "quantity": 2, "slots": [{"id": "57_2", "state": 0}],
          "rewards": {"fill_locomotive_slot": [{"items": [{"corn": {"min_quantity": 3}}, {"exp": {"min_quantity": 1}}]}]}}},
    "rewards": {"fill_locomotive_slot": []}})";

// Two wagons ask for the same wheat but pay different goods, 2 bread against 3 corn, so goods
// taken back for the wrong wagon show at once. Their coins and experience must not appear among
// the barn changes.
class SlotErrorTest : public PlatformDialogTest {
 protected:
  // The base `SetUp` runs first and the offer is replaced after it. Both slots carry an open help
  // request, which sends their loads through the queue; the rejections in these tests arrive as
  // responses to such loads.
  void SetUp() override {
    PlatformDialogTest::SetUp();
    config.host.whale.locomotive = json(kTwoWheatWagons);
    config.host.whale.help_data =
        json(R"({"locomotive_slot:57_1": {"status": 0}, "locomotive_slot:57_2": {"status": 0}})");
  }
  // Both help boxes loaded, their answers out.
  void load_both() {
    // The first box is already selected when the dialog opens and can be loaded without a tap. The
    // second wagon's box is tapped explicitly; `press_box` takes the wagon first, then the box
    // within it.
    start();
    open_dialog();
    ASSERT_TRUE(load());
    ASSERT_TRUE(press_box(2, 1));
    ASSERT_TRUE(load());
  }
  // The reason `slot_have_help` says a friend was faster. It is the one that takes goods back and
  // shows the message; the test with another reason expects just a log line.
  script::Value error(std::string_view slot) {
    return json(R"({"slot_id": ")" + std::string(slot) + R"(", "reason": "slot_have_help"})");
  }
};

// A rejected load of slot 57_1 takes back the 2 bread of its own wagon and leaves the corn of the
// other wagon alone. The take-back is tied to the load and used up by the first error, so a repeat
// can't drain the barn further.
TEST_F(SlotErrorTest, EachErrorTakesBackItsOwnWagonsGoodsOnce) {
  load_both();
  std::size_t from = mark();
  host().whale().deliver_response("complete_locomotive_slot_error", error("57_1"));
  EXPECT_THAT(since(from, "native.add_to_barn"), ElementsAre("native.add_to_barn bread -2"));
  EXPECT_THAT(since(from, "native.clear_responses_for"), SizeIs(1));
  EXPECT_TRUE(dialog("cant_complete_slot_57_1"));
  EXPECT_THAT(since(from), Contains("set circle_progress.visible = false"));
  // A repeated error without a new load takes nothing.
  from = mark();
  host().whale().deliver_response("complete_locomotive_slot_error", error("57_1"));
  EXPECT_THAT(since(from, "native.add_to_barn"), IsEmpty());
  // The friend-helped message still stands: it is not shown twice.
  EXPECT_THAT(lines("set ui_message_box.tag = cant_complete_slot_57_1"), SizeIs(1));
  // That message belongs to a failed help load on a friend's farm and must not appear on the own
  // farm.
  EXPECT_FALSE(dialog("unable_close_box"));
  EXPECT_THAT(events(from), IsEmpty());
}

// Both errors are queued before a single notification, so the handler meets them in one list. It
// has to work through the whole list before clearing it: one clear, yet both take-backs in queue
// order and a message for each slot.
TEST_F(SlotErrorTest, TwoErrorsInOneListAreBothTakenBackAndReported) {
  load_both();
  const std::size_t from = mark();
  host().whale().queue_response("complete_locomotive_slot_error", error("57_1"));
  host().whale().queue_response("complete_locomotive_slot_error", error("57_2"));
  host().whale().notify();
  EXPECT_THAT(since(from, "native.add_to_barn"),
              ElementsAre("native.add_to_barn bread -2", "native.add_to_barn corn -3"));
  EXPECT_THAT(since(from, "native.clear_responses_for"), SizeIs(1));
  EXPECT_TRUE(dialog("cant_complete_slot_57_1"));
  EXPECT_TRUE(dialog("cant_complete_slot_57_2"));
}

// The other half of the rule that a take-back happens once: it holds per load, not per slot. After
// the first error the box is loaded anew, and a second error must take the 2 bread back again.
TEST_F(SlotErrorTest, AnErrorAfterANewLoadTakesBackAgain) {
  load_both();
  host().whale().deliver_response("complete_locomotive_slot_error", error("57_1"));
  // The message is dismissed and given a tick to go before the box is tapped and loaded again.
  ASSERT_TRUE(host().ui().press("btn0_green"));
  sim().tick();
  ASSERT_TRUE(press_box(1, 1));
  ASSERT_TRUE(load());
  const std::size_t from = mark();
  host().whale().deliver_response("complete_locomotive_slot_error", error("57_1"));
  EXPECT_THAT(since(from, "native.add_to_barn"), ElementsAre("native.add_to_barn bread -2"));
}

TEST_F(SlotErrorTest, OtherReasonsAreLoggedOnly) {
  load_both();
  const std::size_t from = mark();
  host().whale().deliver_response("complete_locomotive_slot_error",
                                  json(R"({"slot_id": "57_2", "reason": "x"})"));
  EXPECT_THAT(since(from, "print [ui_platform_messages] err_reason = x"), SizeIs(1));
  EXPECT_FALSE(dialog("cant_complete_slot_57_2"));
}

// The dialog opens while help is merely asked, and the friend fills the box afterwards. A load
// must therefore read the help data afresh when the button is pressed; trusting what the box
// displays would schedule a load for a box already filled.
TEST_F(PlatformDialogTest, ABoxAFriendFilledMeanwhileIsNotLoaded) {
  start();
  set_help(R"({"locomotive_slot:57_1": {"status": 0}})");
  open_dialog();
  set_help(R"({"locomotive_slot:57_1": {"status": 1, "helper_id": "3003"}})");
  const std::size_t from = mark();
  ASSERT_TRUE(load());
  EXPECT_THAT(scheduled(from), IsEmpty());
  EXPECT_THAT(
      since(from),
      Contains("strings.load *MoraWhaleCompleteSlotErrorTitle -> Friend help you to fill box"));
}

// Follows `direct_pending_` through a failure. While the command is out, selecting another box and
// coming back must not switch the button on again, so one load is scheduled and not two. The
// failed answer releases the slot, and the retry goes through.
TEST_F(PlatformDialogTest, AnUnansweredDirectLoadCannotBeSentAgainButANetworkErrorAllowsARetry) {
  config.host.commands["tolv_locomotive_complete_slot_command"] = {Result::fail, 3};
  start();
  open_dialog();
  ASSERT_TRUE(load());
  // Selecting the box anew keeps its buttons off while its load is out.
  ASSERT_TRUE(press_box(1, 2));
  ASSERT_TRUE(press_box(1, 1));
  EXPECT_FALSE(load());
  EXPECT_THAT(lines("schedule tolv_locomotive_complete_slot_command"), SizeIs(1));
  ASSERT_TRUE(tick_until([&] { return dialog("network_connection_error") != nullptr; }, 5));
  // Confirms the error dialog first; the tick lets it go before the boxes are tapped again.
  ASSERT_TRUE(host().ui().press("btn0_green"));
  sim().tick();
  const std::size_t from = mark();
  ASSERT_TRUE(press_box(1, 2));
  ASSERT_TRUE(press_box(1, 1));
  ASSERT_TRUE(load());
  // The lock never stops a load.
  EXPECT_THAT(since(from, "print [ui_platform_dlg] try_load_box: slot is locked\t57_1"), SizeIs(1));
  EXPECT_THAT(scheduled(from), SizeIs(1));
}

// The command takes longer than the dialog's end. The three events are the same as for a load with
// the dialog open, because the player has paid the wheat either way and must get the credit.
TEST_F(PlatformDialogTest, ALoadTheServerCompletesAfterTheDialogClosedStillReportsTheBox) {
  config.host.commands["tolv_locomotive_complete_slot_command"] = {Result::complete, 3};
  start();
  open_dialog();
  ASSERT_TRUE(load());
  // The dialog needs a tick to disappear after the close. The mark is taken only after that, so
  // any "set " line found later was written without a dialog.
  host().ui().close("ui_platform_dlg");
  sim().tick();
  ASSERT_FALSE(dialog());
  const std::size_t from = mark();
  ASSERT_TRUE(tick_until(
      [&] { return !since(from, "command tolv_locomotive_complete_slot_command").empty(); }, 5));
  EXPECT_THAT(events(from), ElementsAre("fire_quest_event train:locomotive_complete_slot 1",
                                        "fire_quest_event :locomotive_get_coins 20",
                                        "fire_quest_event train:locomotive_get_coins 20"));
  EXPECT_THAT(since(from, "statistics.send_statistics_consumables_spend"), SizeIs(1));
  // From the centre of the screen: the box is gone.
  EXPECT_THAT(since(from, "country_view.show_artifacts_drop_on_screen"),
              ElementsAre(HasSubstr(" at 512,384 0")));
  no_widget_touched_after_close(from);
  EXPECT_THAT(since(from, "set "), IsEmpty());
}

// The request takes 3 ticks, the dialog closes before the first of them, and 5 ticks are enough
// for the answer to come.
TEST_F(PlatformDialogTest, CallbacksAfterTheDialogIsGoneTouchNoWidget) {
  config.host.whale.request_ticks = 3;
  start();
  open_dialog();
  ASSERT_TRUE(host().ui().press("help_button"));
  host().ui().close("ui_platform_dlg");
  const std::size_t from = mark();
  sim().ticks(5);
  // Proves that the late answer did arrive. Without this line the empty lists below would also
  // pass if the callback had not run at all.
  EXPECT_THAT(since(from, "request complete_locomotive_slot accepted"), SizeIs(1));
  no_widget_touched_after_close(from);
  EXPECT_THAT(since(from, "set "), IsEmpty());
}

// A box in state 2 names its helper, so opening the dialog asks for that player's avatar. Closing
// without a tick in between leaves the question open, and the check for the manager's answer makes
// sure the late callback really ran.
TEST_F(PlatformDialogTest, AnAvatarAnsweredAfterTheDialogClosedChangesNothing) {
  config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200, "orders": {
      "1": {"item_id": 57, "quantity": 3, "slots": [{"id": "57_1", "state": 2, "helper_id": "3003"},
                                                    {"id": "57_2", "state": 0}],
            "rewards": {"fill_locomotive_slot": []}}},
      "rewards": {"fill_locomotive_slot": []}})");
  config.host.whale.players["3003"] = json(R"({"avatar_url": "https://cdn/3003.png"})");
  start();
  open_dialog();
  host().ui().close("ui_platform_dlg");
  const std::size_t from = mark();
  sim().ticks(2);
  EXPECT_THAT(since(from, "player_info_manager answers 3003"), Not(IsEmpty()));
  no_widget_touched_after_close(from);
  EXPECT_THAT(since(from, "set "), IsEmpty());
}

// The rows leave out the state, the orders, and then both. Each must log the invalid data and end
// the dialog exactly once, even though the end happens while the dialog is still being made.
TEST_F(PlatformDialogTest, MissingOfferDataClosesTheDialog) {
  for (const char* data : {R"({"orders": {}})", R"({"state": "active"})", "{}"}) {
    SCOPED_TRACE(data);
    config = {};
    SetUp();
    config.host.whale.locomotive = json(data);
    start();
    open_dialog();
    EXPECT_THAT(lines("print [ui_platform_dlg] invalid locomotive_data"), Not(IsEmpty()));
    EXPECT_THAT(lines("end_dialog ui_platform_dlg"), SizeIs(1));
    // The dialog that ended itself while it was made is left alone: no
    // reward panel, send button or box is written after the end.
    const auto& all = journal().lines();
    const auto end = std::find(all.begin(), all.end(), "end_dialog ui_platform_dlg");
    // Stops the test if the line is absent; the index computed next would otherwise lie beyond the
    // journal.
    ASSERT_NE(end, all.end());
    // One past the end line: with the dialog ended on index 41, the search for later writes starts
    // at 42.
    const std::size_t after = static_cast<std::size_t>(end - all.begin()) + 1;
    EXPECT_THAT(since(after, "set "), IsEmpty());
    sim().tick();
    EXPECT_FALSE(dialog());
  }
}

// The end time lies 3601 seconds before the one the other offers here use. The dialog still opens
// and is ended by the first tick. Empty `orders` are accepted because the key is present; leaving
// the key out would end the dialog as invalid data.
TEST_F(PlatformDialogTest, TheDepartureCountdownClosesTheDialog) {
  start();
  set_offer(
      R"({"state": "active", "process_end": 1767225599, "orders": {}, "rewards": {"fill_locomotive_slot": []}})");
  open_dialog();
  ASSERT_TRUE(dialog());
  sim().tick();
  EXPECT_THAT(lines("end_dialog ui_platform_dlg"), SizeIs(1));
}

// One response is a table without a slot id, the other a bare number where a table is expected.
// Neither names a slot, hence two lines of the first kind. The load stays unanswered, so no event
// may fire.
TEST_F(PlatformDialogTest, BadResponsesAreLoggedAndGrantNothing) {
  start();
  set_help(R"({"locomotive_slot:57_1": {"status": 0}})");
  open_dialog();
  ASSERT_TRUE(load());
  const std::size_t from = mark();
  respond("complete_locomotive_slot", R"({"reason": "no slot"})");
  host().whale().deliver_response("complete_locomotive_slot", script::Value(7));
  EXPECT_THAT(since(from, "print [ui_platform_dlg] response without slot"), SizeIs(2));
  EXPECT_THAT(since(from, "print [ui_platform_dlg] response without name or data"), SizeIs(1));
  EXPECT_THAT(events(from), IsEmpty());
}

}  // namespace
}  // namespace moravale::whale::testing

namespace moravale::whale::testing {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// A friend's farm whose owner asked help for a wheat box (the box's rating
// is 2) and a corn box, which needs a level the visitor has not reached.
class FriendsFarmTest : public PlatformDialogTest {
 protected:
  // Changing the owner of the farm makes this a visit. Help is open for 57_1 and 58_1 but not for
  // 57_2, which gives the tests two boxes to fill and one that must refuse. The settings are
  // written after the base `SetUp` and can still be changed before `start()`.
  void SetUp() override {
    PlatformDialogTest::SetUp();
    visit_friend_in(config);
    config.host.whale.platform->help_is_needed = true;
    config.host.whale.locomotive =
        json(R"({"state": "active", "process_end": 1767229200, "orders": {
        "1": {"item_id": 57, "quantity": 3, "slots": [{"id": "57_1", "state": 0}, {"id": "57_2", "state": 0}],
              "rewards": {"fill_locomotive_slot": [{"items": [{"exp": {"min_quantity": 4}},
                                                              {"locomotive_rating": {"min_quantity": 2}}]}]}},
        "2": {"item_id": 58, "quantity": 2, "slots": [{"id": "58_1", "state": 0}],
              "rewards": {"fill_locomotive_slot": [{"items": [{"exp": {"min_quantity": 6}}]}]}}},
        "rewards": {"fill_locomotive_slot": []}})");
    config.host.whale.help_data =
        json(R"({"locomotive_slot:57_1": {"status": 0}, "locomotive_slot:58_1": {"status": 0}})");
  }
  // The owner id set here returns as the second argument of the help command, naming the player
  // who receives the help.
  static void visit_friend_in(sim::SimConfig& c) { c.host.player.owner_id = "2002"; }
};

// Takes a visit through to its end: fill the wheat box, then the corn box, and see the dialog
// close once no request is left. On the way it checks that a visitor can neither ask for help nor
// send the whale.
TEST_F(FriendsFarmTest, AHelpLoadIsHandledOnceAndTheDialogClosesWhenNothingIsLeft) {
  start();
  ASSERT_TRUE(open_dialog());
  EXPECT_TRUE(journal().contains("set help_button.visible = false"));
  EXPECT_TRUE(journal().contains("set friend_needs_help_label.visible = true"));
  EXPECT_THAT(lines("set train_button.action"), IsEmpty());
  std::size_t from = mark();
  ASSERT_TRUE(load());
  EXPECT_THAT(scheduled(from), ElementsAre("schedule tolv_help_friend_command_locomotive "
                                           "\"locomotive_slot:57_1\" \"2002\" 0 false"));
  // The items promised to the waiting load are held back.
  EXPECT_THAT(since(from), Contains("set circle_progress.visible = true"));
  from = mark();
  respond("help_ok", R"({"item_id": "locomotive_slot:57_1"})");
  // The repeated answer must change nothing. The exact event list below holds one set of events
  // for the two answers, with the box's rating of 2 in the first.
  respond("help_ok", R"({"item_id": "locomotive_slot:57_1"})");
  EXPECT_THAT(events(from), ElementsAre("fire_quest_event :locomotive_get_rating 2",
                                        "fire_quest_event locomotive_slot:help 1",
                                        "fire_quest_event friend:help 1"));
  EXPECT_THAT(since(from, "statistics.send_statistics_exp_obtaining"),
              ElementsAre("statistics.send_statistics_exp_obtaining friends_help wheat 4"));
  // The corn box still waits for help, so the dialog has to stay open after the first box.
  EXPECT_TRUE(dialog());
  // The corn box is paid in the help load: no purchase, no reservation.
  from = mark();
  // No box is tapped here: after the wheat box was done, the selection moved past 57_2, which
  // needs no help, to the corn box.
  ASSERT_TRUE(load());
  EXPECT_THAT(
      scheduled(from),
      ElementsAre(
          "schedule tolv_help_friend_command_locomotive \"locomotive_slot:58_1\" \"2002\" 0 true"));
  respond("help_ok", R"({"item_id": "locomotive_slot:58_1"})");
  EXPECT_THAT(since(from, "delay_destroy_dialog ui_platform_dlg"), Not(IsEmpty()));
  // The dialog is ended with a delay and is gone only after the next tick.
  sim().tick();
  EXPECT_FALSE(dialog());
}

// The visitor's counterpart of a rejected own load. It opens a different message, removes the
// progress circle and leaves the barn's goods untouched, and no help event is fired for the box.
TEST_F(FriendsFarmTest, AHelpErrorShowsTheBoxFullMessage) {
  start();
  open_dialog();
  ASSERT_TRUE(load());
  const std::size_t from = mark();
  respond("help_error", R"({"item_id": "locomotive_slot:57_1"})");
  EXPECT_TRUE(dialog("unable_close_box"));
  EXPECT_THAT(since(from), Contains("set circle_progress.visible = false"));
  EXPECT_THAT(since(from, "native.add_to_barn"), IsEmpty());
  EXPECT_THAT(events(from), IsEmpty());
}

TEST_F(FriendsFarmTest, BoxesThatNeedNoHelpAreGreyAndRefuseTaps) {
  start();
  open_dialog();
  EXPECT_TRUE(journal().contains("set box_gray_panel.visible = true"));
  const std::size_t from = mark();
  // Three taps without a tick in between: each is taken by the box, but none starts an animation
  // right away. The jolts are spread over the next three ticks, one for each.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(press_box(1, 2));
  EXPECT_THAT(since(from, "animation.add_animator"), IsEmpty());
  sim().ticks(3);
  // One jolt per timer call.
  EXPECT_THAT(since(from, "animation.add_animator whole_box_container"),
              Each(HasSubstr("translate 0,0>2,2 0.1")));
  EXPECT_THAT(since(from, "animation.add_animator whole_box_container"), SizeIs(3));
}

// The platform says help is needed, but the help data names no box. The dialog does open and then
// ends itself with delay, so it is gone after one tick.
TEST_F(FriendsFarmTest, WithoutAHelpBoxTheDialogClosesRightAfterOpening) {
  config.host.whale.help_data = json("{}");
  start();
  open_dialog();
  EXPECT_THAT(lines("delay_destroy_dialog ui_platform_dlg"), Not(IsEmpty()));
  sim().tick();
  EXPECT_FALSE(dialog());
}

// Here the platform itself reports no need, so the dialog isn't opened at all, although the help
// data still lists two boxes.
TEST_F(FriendsFarmTest, AFriendsPlatformWithoutNeedOpensNothing) {
  config.host.whale.platform->help_is_needed = false;
  start();
  EXPECT_FALSE(open_dialog());
}

// --- Sending --------------------------------------------------------------------

constexpr std::string_view kLoadedOffer =
    R"({"state": "active", "process_end": 1767229200, "orders": {
    "1": {"item_id": 57, "quantity": 3, "slots": [{"id": "57_1", "state": 1}, {"id": "57_2", "state": 1}],
          "rewards": {"fill_locomotive_slot": []}}},
    "rewards": {"fill_locomotive_slot": [{"items": [{"coins": {"min_quantity": 50}}]}]}})";

// Every box of this offer is in state 1, so no confirmation is needed. Two presses before the
// first tick must lead to one command, one sound and one end of the dialog. The command waits for
// the tick, as sending is allowed only once no reward is flying.
TEST_F(PlatformDialogTest, AFullWhaleIsSentOnceTheRewardsHaveLanded) {
  config.host.whale.locomotive = json(kLoadedOffer);
  start();
  open_dialog();
  const std::size_t from = mark();
  ASSERT_TRUE(host().ui().press("train_button"));
  ASSERT_TRUE(host().ui().press("train_button"));
  EXPECT_THAT(scheduled(from), IsEmpty());
  sim().tick();
  EXPECT_THAT(scheduled(from), ElementsAre("schedule tolv_locomotive_send_train_command 0"));
  EXPECT_THAT(since(from, "sound.play_sample"), ElementsAre("sound.play_sample Fountain"));
  EXPECT_THAT(since(from, "print train_departure_waiting"), SizeIs(1));
  EXPECT_THAT(since(from, "end_dialog ui_platform_dlg"), SizeIs(1));
  EXPECT_TRUE(whale().is_departure_waiting());
  sim().ticks(2);
  // A full whale has its own event, `locomotive_send_filled_train`; sending an empty one fires
  // `locomotive_send_train`.
  EXPECT_THAT(events(from), Contains("fire_quest_event train:locomotive_send_filled_train 1"));
  // Sent, the whale takes no tap until it is reset.
  const std::size_t taps = mark();
  host().whale().tap();
  EXPECT_THAT(since(taps, "dialogs.show_platform_dialog"), IsEmpty());
}

// The test starts a flight itself, with no rewards in it, to hold the send back. After 3 of its 5
// ticks the whale must still be waiting. `land_flights` then ends the flight early, and the next
// tick sends the whale.
TEST_F(PlatformDialogTest, TheSendWaitsForFlyingRewards) {
  config.host.whale.locomotive = json(kLoadedOffer);
  config.host.reward_display.flight_ticks = 5;
  start();
  open_dialog();
  host().reward_display().show_artifacts_drop_on_screen(script::Table::make(), {}, 0, {});
  const std::size_t from = mark();
  ASSERT_TRUE(host().ui().press("train_button"));
  sim().ticks(3);
  EXPECT_THAT(scheduled(from), IsEmpty());
  host().whale().land_flights();
  sim().tick();
  EXPECT_THAT(scheduled(from), SizeIs(1));
}

// With nothing loaded, sending needs the player's consent. Two presses open one confirmation, and
// two confirmations schedule one command, so the send is guarded at both steps.
TEST_F(PlatformDialogTest, AnEmptyWhaleIsSentAfterOneConfirmation) {
  start();
  open_dialog();
  const std::size_t from = mark();
  ASSERT_TRUE(host().ui().press("train_button"));
  ASSERT_TRUE(host().ui().press("train_button"));
  sim().tick();
  EXPECT_THAT(since(from, "create ui_send_whale_empty.lua"), SizeIs(1));
  ASSERT_TRUE(dialog("ui_send_whale_empty"));
  EXPECT_TRUE(journal().contains("set ui_send_whale_empty.caption = SEND THE WHALE?"));
  // Two fast taps arrive before the confirmation is gone.
  script::Env& confirm = dialog("ui_send_whale_empty")->scripting_object();
  // The send action is called twice within one dispatch, while the confirmation and the
  // environment `confirm` refers to still exist.
  host().ui().dispatch([&] {
    confirm.call("on_send_button_action");
    confirm.call("on_send_button_action");
  });
  EXPECT_THAT(since(from, "print DEBUG send empty train"), SizeIs(1));
  EXPECT_THAT(scheduled(from), ElementsAre("schedule tolv_locomotive_send_train_command 0"));
  EXPECT_THAT(since(from, "end_dialog ui_platform_dlg"), SizeIs(1));
  sim().tick();
  EXPECT_THAT(events(from), ElementsAre("fire_quest_event train:locomotive_send_train 1"));
}

// Cancelling has to lift the guard that keeps a double press from opening two confirmations;
// otherwise the train button would stay without effect. The counts run over the whole journal: two
// confirmations, no send.
TEST_F(PlatformDialogTest, CancellingTheEmptySendAsksAgainNextTime) {
  start();
  open_dialog();
  ASSERT_TRUE(host().ui().press("train_button"));
  sim().tick();
  ASSERT_TRUE(host().ui().press("cancel_button"));
  sim().tick();
  EXPECT_FALSE(dialog("ui_send_whale_empty"));
  ASSERT_TRUE(host().ui().press("train_button"));
  sim().tick();
  EXPECT_THAT(lines("create ui_send_whale_empty.lua"), SizeIs(2));
  EXPECT_THAT(lines("schedule tolv_locomotive_send_train_command"), IsEmpty());
}

// One box loaded and one open is neither a full nor an empty whale, so the send button is off. Its
// action for that state is called directly and shows a tooltip; the position in the middle of the
// line is left unchecked.
TEST_F(PlatformDialogTest, APartlyLoadedWhaleIsStillLoading) {
  config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200, "orders": {
      "1": {"item_id": 57, "quantity": 3, "slots": [{"id": "57_1", "state": 1}, {"id": "57_2", "state": 0}],
            "rewards": {"fill_locomotive_slot": []}}},
      "rewards": {"fill_locomotive_slot": []}})");
  start();
  open_dialog();
  EXPECT_TRUE(journal().contains("set train_button.active = false"));
  host().ui().find("train_button")->get("unactive_action").as_function()();
  EXPECT_THAT(
      lines("show_tooltip"),
      ElementsAre(AllOf(HasSubstr("show_tooltip Whale is loading at "), EndsWith(" 0 true"))));
}

// Tapping a box that a friend has filled applies the help. The second tap comes while the first
// command is still out, when the slot's state has not changed yet, so the dialog has to remember
// by itself which slots it has applied.
TEST_F(PlatformDialogTest, HelpAFriendGaveIsAppliedOncePerBox) {
  config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200, "orders": {
      "1": {"item_id": 57, "quantity": 3,
            "slots": [{"id": "57_1", "state": 0}, {"id": "57_2", "state": 0}, {"id": "57_3", "state": 0}],
            "rewards": {"fill_locomotive_slot": []}}},
      "rewards": {"fill_locomotive_slot": []}})");
  // The helper's id is a number here and text in other tests. Both forms must work: the command
  // carries it as "3003", and the player's entry is found under that text.
  config.host.whale.help_data =
      json(R"({"locomotive_slot:57_2": {"status": 1, "helper_id": 3003}})");
  config.host.whale.players["3003"] = json(R"({"avatar_url": "https://cdn/3003.png"})");
  start();
  open_dialog();
  std::size_t from = mark();
  ASSERT_TRUE(press_box(1, 2));
  ASSERT_TRUE(press_box(1, 2));
  EXPECT_THAT(scheduled(from),
              ElementsAre("schedule tolv_apply_help_command \"locomotive_slot:57_2\" \"3003\" 0"));
  // The selection moved on to the next box that can be loaded.
  EXPECT_THAT(since(from, "set goods_image.texture_name"), Not(IsEmpty()));
  sim().tick();
  // State 2 records that the box was closed with a friend's help; it is reached only after the
  // command's tick.
  EXPECT_EQ(slot("57_2")->get_number("state"), 2);
  // The avatars of the helping player: the active one while the help
  // waited, the plain one once applied.
  EXPECT_THAT(lines("set active_helper_avatar.reset_avatar_widget"),
              Contains("set active_helper_avatar.reset_avatar_widget = https://cdn/3003.png"));
  EXPECT_THAT(lines("set helper_avatar.reset_avatar_widget"),
              Contains("set helper_avatar.reset_avatar_widget = https://cdn/3003.png"));
}

// Slot 57_1 is loaded normally and 57_2 was filled by a friend, so after the load only applying
// the help is left to do. The label then asks for both steps, applying the help and sending the
// whale.
TEST_F(PlatformDialogTest, AHelpedBoxWaitsForApplyingTheHelp) {
  config.host.whale.locomotive = json(R"({"state": "active", "process_end": 1767229200, "orders": {
      "1": {"item_id": 57, "quantity": 3, "slots": [{"id": "57_1", "state": 0}, {"id": "57_2", "state": 0}],
            "rewards": {"fill_locomotive_slot": []}}},
      "rewards": {"fill_locomotive_slot": []}})");
  config.host.whale.help_data =
      json(R"({"locomotive_slot:57_2": {"status": 1, "helper_id": "3003"}})");
  start();
  open_dialog();
  ASSERT_TRUE(load());
  sim().tick();
  // The last regular box is loaded; the helped box still waits.
  EXPECT_TRUE(journal().contains("set apply_help_and_send_whale_label.visible = true"));
  const std::size_t from = mark();
  ASSERT_TRUE(press_box(1, 2));
  EXPECT_THAT(scheduled(from), SizeIs(1));
  // No tick has passed since the tap. The labels change as soon as the help is applied from the
  // dialog, without waiting for the server's answer.
  EXPECT_THAT(since(from), Contains("set send_whale_label.visible = true"));
  EXPECT_THAT(since(from), Contains("set apply_help_and_send_whale_label.visible = false"));
}

}  // namespace
}  // namespace moravale::whale::testing
