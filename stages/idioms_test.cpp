/*
 * Checks the stages' pure helpers against fixed values, with no host and no running stage.
 */
#include "stages/idioms.h"

#include <gtest/gtest.h>

#include "stages/analytics.h"
#include "stages/camera.h"
#include "stages/stage_1.h"

namespace moravale::stages {
namespace {

TEST(StageNames, CameraFilesByDevice) {
  struct Row {
    const char* name;
    bool tablet;
    std::string base;
    std::string file;
  };
  // The path number appears in the name from 2 on, and the tablet suffix comes after it, just
  // before the extension.
  const Row rows[] = {
      {"phone", false, stage_camera_base(1), "mora_camera_new_stage_1.json"},
      {"tablet", true, stage_camera_base(1), "mora_camera_new_stage_1_tablet.json"},
      {"further path", false, stage_camera_base(1, 2), "mora_camera_new_stage_1_2.json"},
      {"further path on tablet", true, stage_camera_base(12, 2),
       "mora_camera_new_stage_12_2_tablet.json"},
      {"named path", true, "mora_camera_new_stage_restore_tent",
       "mora_camera_new_stage_restore_tent_tablet.json"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(camera_file(row.tablet, row.base), row.file);
  }
}

// The stage number is added to 1000, so 14 gives 1014.
TEST(StageNames, FunnelKeys) {
  EXPECT_EQ(funnel_key(1), "tutorial_quest1001");
  EXPECT_EQ(funnel_key(14), "tutorial_quest1014");
  EXPECT_EQ(funnel_key(21), "tutorial_quest1021");
}

TEST(StageIdioms, ProgressTargetIsCappedByTheField) {
  EXPECT_EQ(capped_target(3, 0, 2), 2);
  EXPECT_EQ(capped_target(3, 1, 5), 3);
  // With nothing left to gain the target equals the present progress, so a wait on it ends at
  // once.
  EXPECT_EQ(capped_target(6, 2, 0), 2);
  // A field that reports less than nothing does not lower the progress.
  EXPECT_EQ(capped_target(6, 2, -1), 2);
}

// The end point is half the screen's width and 0.6 of its height, less half the image: on the
// phone 480 / 2 = 240 and 320 * 0.6 = 192, each minus 57.5.
TEST(StageIdioms, FlyOutEndsWhereTheDialogShowsThePiece) {
  const host::Point phone = fly_out_end({480, 320}, kPieceImageSize);
  EXPECT_DOUBLE_EQ(phone.x, 240 - 57.5);
  EXPECT_DOUBLE_EQ(phone.y, 192 - 57.5);
  const host::Point tablet = fly_out_end({1024, 768}, kPieceImageSizeTablet);
  EXPECT_DOUBLE_EQ(tablet.x, 512 - 115);
  EXPECT_DOUBLE_EQ(tablet.y, 460.8 - 115);
}

}  // namespace
}  // namespace moravale::stages
