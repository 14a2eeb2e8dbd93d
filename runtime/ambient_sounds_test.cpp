// The ambient sounds on the simulated host: placed on the first tick,
// retried while a start fails, placed again after a field reset.
#include "runtime/ambient_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

// Observes the component from outside: its state through the layer's global object, its effects
// through the lines the simulated host writes to the journal.
class AmbientSoundsTest : public testing::SimLayerTest {
 protected:
  AmbientSounds& sounds() { return *layer().global_object<AmbientSounds>("revaruvu_sounds"); }
  // Keeps the journal's order, so a comparison with a full list checks the order of the calls as
  // well as their arguments.
  std::vector<std::string> sound_lines() {
    std::vector<std::string> out;
    for (const auto& l : journal().lines()) {
      if (l.starts_with("tolv3d_sound_object") || l.starts_with("new tolv3d_sound_object") ||
          l.starts_with("print [revaruvu_sounds]") ||
          l == "field.add_interactive_object tolv3d_sound_object") {
        out.push_back(l);
      }
    }
    return out;
  }
};

// The exact list pins the order inside place(): the areas are added and the object is handed to
// the field before the audio starts.
TEST_F(AmbientSoundsTest, TheFirstTickPlacesBothSoundsAndLaterTicksLeaveThem) {
  start();
  EXPECT_FALSE(sounds().created());
  journal().clear();
  sim().tick();
  EXPECT_EQ(sound_lines(), (std::vector<std::string>{
                               "print [revaruvu_sounds] create_ambient",
                               "new tolv3d_sound_object#1",
                               "tolv3d_sound_object#1.add_bound 0,0 28,28 20",
                               "tolv3d_sound_object#1.add_bound 21,49 41,74 20",
                               "tolv3d_sound_object#1.add_bound 30,95 54,126 20",
                               "tolv3d_sound_object#1.add_bound 72,96 96,133 20",
                               "tolv3d_sound_object#1.add_bound 92,53 119,80 20",
                               "tolv3d_sound_object#1.add_bound 117,1 145,29 20",
                               "field.add_interactive_object tolv3d_sound_object",
                               "tolv3d_sound_object#1.set_audio main_ambient -> true",
                               "print [revaruvu_sounds] create_waterfall",
                               "new tolv3d_sound_object#2",
                               "tolv3d_sound_object#2.add_bound 58,76 60,78 10",
                               "field.add_interactive_object tolv3d_sound_object",
                               "tolv3d_sound_object#2.set_audio Waterfall_long_loop -> true",
                               "print [revaruvu_sounds] sounds created",
                           }));
  EXPECT_TRUE(sounds().created());
  // Both starts answered true, so after this clearing five more ticks must leave no sound line at
  // all.
  journal().clear();
  sim().ticks(5);
  EXPECT_TRUE(sound_lines().empty());
}

TEST_F(AmbientSoundsTest, ASoundThatFailedToStartIsTriedEveryTickUntilItPlays) {
  // Three failures cover two attempts on the placing tick, one from place() and one from the retry
  // loop, and one on the tick after it. The fourth attempt succeeds.
  config.host.runtime.sound_start_failures = {{"Waterfall_long_loop", 3}};
  start();
  // The placing tick tries a failed sound again at once.
  sim().tick();
  EXPECT_EQ(
      lines("tolv3d_sound_object#2.set_audio"),
      (std::vector<std::string>{"tolv3d_sound_object#2.set_audio Waterfall_long_loop -> false",
                                "tolv3d_sound_object#2.set_audio Waterfall_long_loop -> false"}));
  EXPECT_EQ(sounds().is_played("waterfall"), false);
  EXPECT_EQ(sounds().is_played("ambient"), true);
  journal().clear();
  // Three ticks give two calls: false on the first, true on the second, and nothing on the third
  // because the answer is now true.
  sim().ticks(3);
  EXPECT_EQ(
      lines("tolv3d_sound_object"),
      (std::vector<std::string>{"tolv3d_sound_object#2.set_audio Waterfall_long_loop -> false",
                                "tolv3d_sound_object#2.set_audio Waterfall_long_loop -> true"}));
  EXPECT_EQ(sounds().is_played("waterfall"), true);
}

TEST_F(AmbientSoundsTest, AnAnswerThatIsNeitherTrueNorFalseEndsTheRetries) {
  config.host.runtime.sounds_without_answer = {"main_ambient"};
  start();
  // The first tick makes the single call. The empty answer it leaves does not equal false, so
  // neither the same tick's retry loop nor the next two ticks call again.
  sim().ticks(3);
  EXPECT_EQ(lines("tolv3d_sound_object#1.set_audio").size(), 1u);
  EXPECT_EQ(sounds().is_played("ambient"), std::nullopt);
}

TEST_F(AmbientSoundsTest, AFieldResetPlacesNewObjectsWithTheSameAreas) {
  // A hundred failures outlast the test, so the ambient sound is still due for a retry when the
  // field is reset.
  config.host.runtime.sound_start_failures = {{"main_ambient", 100}};
  start();
  sim().tick();
  layer().game().field.reset();
  EXPECT_FALSE(sounds().created());
  journal().clear();
  sim().tick();
  // Objects 1 and 2 came from the first placing, so the new pair is numbered 3 and 4.
  EXPECT_EQ(lines("new tolv3d_sound_object"),
            (std::vector<std::string>{"new tolv3d_sound_object#3", "new tolv3d_sound_object#4"}));
  EXPECT_EQ(lines("tolv3d_sound_object#3.add_bound").size(), 6u);
  EXPECT_EQ(lines("tolv3d_sound_object#4.add_bound"),
            std::vector<std::string>{"tolv3d_sound_object#4.add_bound 58,76 60,78 10"});
  journal().clear();
  sim().tick();
  // The waterfall started, so object 4 stays silent here; one retry of object 3 is the whole
  // traffic of a tick without placing.
  EXPECT_EQ(lines("tolv3d_sound_object"),
            std::vector<std::string>{"tolv3d_sound_object#3.set_audio main_ambient -> false"})
      << "the old failing object is not tried any more";
}

TEST_F(AmbientSoundsTest, AHostWithoutSoundObjectsIsLoggedOnce) {
  config.host.runtime.missing_classes = {"tolv3d_sound_object"};
  start();
  // Three ticks but one line per sound: the component counts as created after the first tick, and
  // the empty answers give the retry loop nothing to do.
  sim().ticks(3);
  EXPECT_EQ(lines("print [revaruvu_sounds] no sound object for "),
            (std::vector<std::string>{"print [revaruvu_sounds] no sound object for ambient",
                                      "print [revaruvu_sounds] no sound object for waterfall"}));
  EXPECT_TRUE(sounds().created());
}

}  // namespace
}  // namespace moravale::runtime
