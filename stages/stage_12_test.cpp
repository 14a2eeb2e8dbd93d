/*
 * Plays the mill stages, and one water stage case, against a simulated host. Quests, objects and
 * object infos are put into the configuration before start(), ticks then let the stage coroutines
 * advance, and the checks read the journal of host calls. Which stage runs is decided by the
 * quests marked done and active, not by calling a stage directly.
 */
#include "stages/stage_12.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "stages/stage_11.h"
#include "tutorial/guide_test_support.h"

namespace moravale::stages {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The stage list's quests before the mill stages, all done, and the
// restored storeroom and canopy standing: the mill stage whose quest is
// active is the first to start.
constexpr double kDoneBefore[] = {10001, 11002, 11003, 11005, 11014, 11015, 11010,
                                  11021, 11006, 11004, 11007, 11008, 11009, 11013};
// The object id under which the building site is placed, given a screen rectangle and later moved
// to state 2.
constexpr double kSite = 7;

class MillStagesTest : public tutorial::testing::GuideTest {
 protected:
  // Call it before start(). The active quest selects the stage under test, and for 11012 quest
  // 11011 must also be done, as kDoneBefore does not contain it.
  void field_before(double active_quest) {
    for (const double q : kDoneBefore) config.host.tutorial.quests[q].completed = true;
    if (active_quest == 11012) config.host.tutorial.quests[11011].completed = true;
    config.host.tutorial.quests[active_quest].started = true;
    config.host.tutorial.quests[active_quest].active = true;
    object(1, "silo", 0);
    object(2, "barn", 0);
  }
  void site_info() {
    auto info = script::Table::make();
    // The sides differ on purpose for the check: swapping width and height would give (3, 2)
    // instead of (2, 3).
    info->set("width", script::Value(2.0));
    info->set("height", script::Value(3.0));
    config.host.object_infos["coconut_mill_buildsite"] = script::Value(info);
  }
  // The texts the system dialogs showed.
  std::vector<std::string> dialog_texts() {
    std::vector<std::string> out;
    for (const std::string& line : journal().lines()) {
      // Keeps what follows the first " = ", which is three characters long:
      // "description_text_label.caption = Tap it" yields "Tap it". Journal order is kept, so
      // back() is the latest text.
      if (line.find("description_text_label.caption = ") != std::string::npos)
        out.push_back(line.substr(line.find(" = ") + 3));
    }
    return out;
  }
};

TEST_F(MillStagesTest, TheMillsCellsComeFromItsSitesInfo) {
  site_info();
  start();
  EXPECT_EQ(tutorial::testing::text(calculate_coconut_mill_size(layer())), "(2, 3)");
  EXPECT_EQ(tutorial::testing::text(calculate_coconut_mill_point()), "(16, 4)");
}

TEST_F(MillStagesTest, WithoutTheSitesInfoTheMillsSizeIsZero) {
  start();
  EXPECT_EQ(tutorial::testing::text(calculate_coconut_mill_size(layer())), "(0, 0)");
}

// The production stage finishes a mill that is still a building site; its
// construction's two dialogs have lines of their own.
TEST_F(MillStagesTest, AMillStillBuildingIsFinishedFirstWithItsOwnLines) {
  field_before(11012);
  object(kSite, "coconut_mill_buildsite", 1);
  screen_rect(kSite, {320, 200, 80, 80});
  start();
  sim().ticks(30);
  const std::vector<std::string> shown = dialog_texts();
  // An assertion that stops the test, because back() on an empty vector is undefined.
  ASSERT_THAT(shown, Not(IsEmpty()));
  EXPECT_THAT(shown.back(), HasSubstr("Speed the building up"));
  // The site is moved to state 2 by hand, which brings up the second construction text in place of
  // the first.
  host().guide().set_state(kSite, 2);
  sim().ticks(40);
  EXPECT_THAT(dialog_texts().back(), HasSubstr("Tap it"));
}

TEST_F(MillStagesTest, WithoutAMillTheProductionStageEndsAfterTheGuide) {
  field_before(11012);
  start();
  sim().ticks(30);
  EXPECT_THAT(lines("print tutorial stage 12,  check point 4: not found coconut_mill"),
              Not(IsEmpty()));
}

TEST_F(MillStagesTest, WithoutAGlacierTheWaterStageCompletesItsQuestAtOnce) {
  for (const double q : kDoneBefore) {
    // field_before is not used here, since it would mark 11004 as completed, and that is the quest
    // this test needs active.
    if (q != 11004) config.host.tutorial.quests[q].completed = true;
  }
  config.host.tutorial.quests[11004].started = true;
  config.host.tutorial.quests[11004].active = true;
  object(1, "silo", 0);
  object(2, "barn", 0);
  start();
  sim().ticks(5);
  EXPECT_THAT(lines("print tutorial stage 4, check_point 4: not found glacier"), Not(IsEmpty()));
  EXPECT_THAT(lines("fire_quest_event water:change_barn 1"), Not(IsEmpty()));
}

}  // namespace
}  // namespace moravale::stages
