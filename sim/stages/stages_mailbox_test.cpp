/*
 * Checks the mailbox from both ends: the effects of placing, tapping and removing it, read back
 * from the layer's journal, and the JSON forms its step accepts. The fixture's tests call start()
 * first, since it builds the layer the other helpers use. The parsing test needs no layer.
 */
#include "sim/stages/stages_mailbox.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// No tutorial run: the fader and the gate let every tap through.
class MailboxTest : public ::testing::Test {
 protected:
  void start() {
    sim_ = std::make_unique<SimLayer>(config_);
    sim_->start();
  }
  std::vector<std::string> lines(std::string_view prefix) {
    return sim_->journal().with_prefix(prefix);
  }

  // Declared before the layer, so it is destroyed after it.
  SimConfig config_;
  // Null until start() has run.
  std::unique_ptr<SimLayer> sim_;
};

TEST_F(MailboxTest, ItsTapFiresTheEventThenOpensTheNewspaper) {
  start();
  place_mailbox(*sim_, {40, 30});
  tap_interactive_object(*sim_, "mailbox");
  const auto& journal = sim_->journal().lines();
  const auto fired =
      std::find(journal.begin(), journal.end(), "fire_quest_event tutorial:tap_on_mailbox 1");
  const auto opened =
      std::find(journal.begin(), journal.end(), "create ui_mailbox_dlg.lua on desktop");
  ASSERT_NE(fired, journal.end());
  ASSERT_NE(opened, journal.end());
  // Both iterators point into the same journal, so comparing them compares the order of the two
  // effects.
  EXPECT_LT(fired, opened);
  EXPECT_THAT(lines("do_modal ui_mailbox_dlg"), SizeIs(1));
}

TEST_F(MailboxTest, RemovedItIsNoLongerTapped) {
  start();
  place_mailbox(*sim_, {40, 30});
  remove_mailbox(*sim_);
  // The second removal finds nothing and must journal that instead of failing.
  remove_mailbox(*sim_);
  tap_interactive_object(*sim_, "mailbox");
  EXPECT_THAT(lines("mailbox"), ElementsAre("mailbox placed at 40,30", "mailbox removed",
                                            "mailbox: none on the field to remove"));
  EXPECT_THAT(lines("input refused tap_object mailbox"), SizeIs(1));
  EXPECT_THAT(lines("fire_quest_event tutorial:tap_on_mailbox"), IsEmpty());
}

TEST(MailboxStep, TakesAPointOrNull) {
  EXPECT_NO_THROW(
      parse_scenario(R"({"steps": [{"place_mailbox": [1, 2]}, {"place_mailbox": null}]})"));
  // The first two break the shape check (one element, not an array); the third passes it and fails
  // when "y" is read as a number.
  for (const char* bad :
       {R"({"steps": [{"place_mailbox": [1]}]})", R"({"steps": [{"place_mailbox": "here"}]})",
        R"({"steps": [{"place_mailbox": [1, "y"]}]})"}) {
    try {
      parse_scenario(bad);
      // Reached only when parsing did not throw.
      ADD_FAILURE() << bad;
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), HasSubstr("steps[0].place_mailbox")) << bad;
    }
  }
}

}  // namespace
}  // namespace moravale::sim
