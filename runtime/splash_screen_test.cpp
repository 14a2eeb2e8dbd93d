// The loading screen on the simulated host: hints every 5 s continuing
// across game starts, the curtain, and the progress texts.
#include "runtime/splash_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/services.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::Value;

// Declares a layout widget by its tag alone, which is all that find_child needs to reach it.
sim::WidgetDecl widget(std::string tag) {
  return sim::WidgetDecl{std::move(tag), std::nullopt, {}, {}};
}

class SplashScreenTest : public testing::SimLayerTest {
 protected:
  // Only the configuration is filled here. Each test calls start() itself, so it can first change
  // layouts, strings, device or preferences.
  void SetUp() override {
    config.host.layouts["splash_screen"] =
        sim::LayoutDecl{{widget("progress_label"), widget("hint_label")}};
    // Each text names its own number, so a caption in the journal tells which hint was picked.
    for (int i = 1; i <= 19; ++i) {
      config.host.strings["*MoraLoadingHint" + std::to_string(i)] = "hint " + std::to_string(i);
    }
  }

  // Opens the loading screen as the host does, with the host's fields of it.
  std::shared_ptr<sim::SimDialog> open(bool curtain = false, double progress = 0) {
    auto d = std::dynamic_pointer_cast<sim::SimDialog>(host().cclasses().create_scriptable_dialog(
        host().framework().windows().desktop(), "splash_screen.lua"));
    if (!d) return nullptr;
    // The fields must be in place before do_modal, since the set-up handler reads
    // need_to_show_preloader to decide on the curtain.
    d->init_prop("need_to_show_preloader", Value(curtain));
    d->init_prop("progress", Value(progress));
    host().ui().dispatch([&] { d->do_modal(); });
    return d;
  }
  template <class... A>
  void call(const std::shared_ptr<sim::SimDialog>& d, std::string_view name, A&&... args) {
    host().ui().dispatch([&] {
      if constexpr (sizeof...(A) == 0) {
        d->scripting_object().call(name);
      } else {
        d->scripting_object().call_with(name, std::forward<A>(args)...);
      }
    });
  }
  std::vector<std::string> hints() {
    std::vector<std::string> out;
    // The searched prefix is 25 characters long, so what remains of each line is the caption
    // alone.
    for (const auto& l : lines("set hint_label.caption = ")) out.push_back(l.substr(25));
    return out;
  }
  std::vector<std::string> stored() {
    return lines("preferences.set_int splash_screen hint_number");
  }
};

// The rows pin both sides of the limit: nothing at exactly last change + 5000 ms, a new hint one
// millisecond later.
TEST_F(SplashScreenTest, ShowsAHintAtOnceAndTheNextOneOnlyAfterFiveSeconds) {
  struct Call {
    std::int64_t tick;
    std::size_t hints;  // hints shown so far
  };
  struct Row {
    const char* name;
    std::vector<Call> calls;
  };
  const Row rows[] = {
      {"from 0: none at 5000, the next at 5001",
       {{0, 1}, {4999, 1}, {5000, 1}, {5001, 2}, {10001, 2}, {10002, 3}}},
      {"from 1000: none at 6000, the next at 6001",
       {{1000, 1}, {3000, 1}, {6000, 1}, {6001, 2}, {11001, 2}, {11002, 3}}},
      {"a late tick counts from itself", {{10, 1}, {9000, 2}, {14000, 2}, {14001, 3}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new host for each row, with no shared preference store, so the numbering begins at hint 1
    // again.
    start();
    auto d = open();
    ASSERT_NE(d, nullptr);
    journal().clear();
    for (const Call& c : row.calls) {
      SCOPED_TRACE(c.tick);
      call(d, "on_timer", c.tick);
      EXPECT_EQ(hints().size(), c.hints);
    }
    // The first hint reads the preference; the second and third go by the counter in memory.
    EXPECT_EQ(lines("preferences.get_int").size(), 1u) << "the number is read once";
    EXPECT_EQ(hints(), (std::vector<std::string>{"hint 1", "hint 2", "hint 3"}));
  }
  // The journal was cleared in each row, so these are the writes of the last row only: each is the
  // number shown plus one.
  EXPECT_EQ(stored(),
            (std::vector<std::string>{"preferences.set_int splash_screen hint_number 2",
                                      "preferences.set_int splash_screen hint_number 3",
                                      "preferences.set_int splash_screen hint_number 4"}));
  EXPECT_EQ(lines("process_description_string hint 2").size(), 1u);
}

// Each bad tick arrives between two good ones, so the test covers the log line as well as the
// state left behind.
TEST_F(SplashScreenTest, TimerValuesThatAreNoWholeMillisecondsAreRefused) {
  struct Row {
    const char* name;
    Value tick;
    std::string logged;
  };
  const Row rows[] = {
      {"a fraction", Value(5001.5), "5001.5"},
      {"negative", Value(-1), "-1"},
      {"past the largest", Value(static_cast<double>(kMaxTimerMs) * 2), "1.8014398509482e+16"},
      {"huge", Value(1e300), "1e+300"},
      {"infinite", Value(std::numeric_limits<double>::infinity()), "inf"},
      {"not a number", Value(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {"a text", Value("6000"), "6000"},
      {"nothing", Value(), "nil"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start();
    auto d = open(true);
    // This tick shows the first hint and sets the last change to 0, which makes 5001 the earliest
    // tick for the next one.
    call(d, "on_timer", 0);
    journal().clear();
    call(d, "on_timer", row.tick);
    EXPECT_EQ(lines("print [splash_screen]"),
              std::vector<std::string>{"print [splash_screen]\ttick refused\t" + row.logged});
    // The curtain is open and unfinished here, so an accepted tick would have raised it; the
    // refusal has to come before that step.
    EXPECT_TRUE(lines("raise").empty()) << "a refused tick changes nothing";
    EXPECT_TRUE(hints().empty());
    // The clock goes on from the last tick taken.
    call(d, "on_timer", 5001);
    // Had the refused tick moved the clock, 5001 would not have brought a hint.
    EXPECT_EQ(hints().size(), 1u);
  }
  start();
  auto d = open();
  journal().clear();
  // The limit is a power of two, so the conversion to double is exact and the value sits right on
  // the inclusive bound.
  call(d, "on_timer", static_cast<double>(kMaxTimerMs));
  EXPECT_EQ(hints().size(), 1u) << "the largest value is taken";
}

// Numbers below the range go to the last hint and numbers above it to the first, however far
// outside they are.
TEST_F(SplashScreenTest, TheStoredNumberWrapsIntoTheHints) {
  struct Row {
    const char* name;
    int stored;
    const char* first;
  };
  const Row rows[] = {
      {"the next hint", 7, "hint 7"},       {"one past the last", 20, "hint 1"},
      {"far past the last", 400, "hint 1"}, {"zero", 0, "hint 19"},
      {"negative", -5, "hint 19"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before start(), as the preference must be there when the new host comes up.
    config.preferences["splash_screen"]["hint_number"] = Value(row.stored);
    start();
    auto d = open();
    journal().clear();
    call(d, "on_timer", 100);
    EXPECT_EQ(hints(), std::vector<std::string>{row.first});
  }
}

// The second tick is due because 5200 is past 100 + 5000 = 5100.
TEST_F(SplashScreenTest, AfterTheLastHintTheStoreHoldsTwentyAndTheCycleStartsAgain) {
  config.preferences["splash_screen"]["hint_number"] = Value(19);
  start();
  auto d = open();
  journal().clear();
  call(d, "on_timer", 100);
  call(d, "on_timer", 5200);
  EXPECT_EQ(hints(), (std::vector<std::string>{"hint 19", "hint 1"}));
  // 20 is written as it is, one past the last hint. The next write is 2, which shows that the
  // counter in memory had wrapped to 1.
  EXPECT_EQ(stored(),
            (std::vector<std::string>{"preferences.set_int splash_screen hint_number 20",
                                      "preferences.set_int splash_screen hint_number 2"}));
}

TEST_F(SplashScreenTest, ANewGameStartGoesOnWithTheNextHint) {
  // One store shared by both starts stands for the device; without it the second start would begin
  // at hint 1.
  config.preference_store = std::make_shared<sim::Preferences>();
  start();
  auto d = open();
  call(d, "on_timer", 100);
  call(d, "on_timer", 5200);
  // The second start: a new host and layer over the same device store.
  start();
  d = open();
  journal().clear();
  call(d, "on_timer", 100);
  // Hints 1 and 2 were shown before the restart, so the number stored was 3.
  EXPECT_EQ(hints(), std::vector<std::string>{"hint 3"});
}

// As above, but the number travels through a file on disk instead of an object in memory.
TEST_F(SplashScreenTest, ThePreferencesFileCarriesTheNumberToTheNextRun) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "splash_screen_test_prefs.json";
  // A file left by an earlier run would change the first number, so it is removed before the host
  // starts.
  std::filesystem::remove(path);
  config.preferences_file = path.string();
  start();
  auto d = open();
  call(d, "on_timer", 100);
  call(d, "on_timer", 5200);
  // Due because 10300 is past 5200 + 5000; this third hint leaves 4 in the file.
  call(d, "on_timer", 10300);
  ASSERT_TRUE(std::filesystem::exists(path));
  start();
  d = open();
  journal().clear();
  call(d, "on_timer", 100);
  EXPECT_EQ(hints(), std::vector<std::string>{"hint 4"});
  std::filesystem::remove(path);
}

TEST_F(SplashScreenTest, WithoutAHintLabelNoHintIsShown) {
  // Replaces the layout from SetUp with one that lacks the hint label.
  config.host.layouts["splash_screen"] = sim::LayoutDecl{{widget("progress_label")}};
  start();
  auto d = open();
  journal().clear();
  call(d, "on_timer", 100);
  EXPECT_TRUE(hints().empty());
  // The number is written before the label is looked up, so a missing label does not hold the
  // cycle back.
  EXPECT_EQ(stored().size(), 1u) << "the hint still counts as the one shown";
}

TEST_F(SplashScreenTest, TheDialogCoversTheDesktopAndLogsItsRect) {
  start();
  auto d = open();
  EXPECT_EQ(host::rect_of(d->get("rect"))->w, 1024);
  // The log shows the desktop's size, and it is the only line the module prints in a set-up that
  // goes well.
  EXPECT_EQ(lines("print [splash_screen]"),
            std::vector<std::string>{"print [splash_screen]\tscreen_rect\t0,0,1024,768"});
  EXPECT_EQ(lines("load_content splash_screen"),
            std::vector<std::string>{"load_content splash_screen splash_screen"});
}

// Run for both device kinds, which differ in image name and size but share the same animation
// steps and timing.
TEST_F(SplashScreenTest, TheCurtainFadesAndIsRaisedUntilItHasFinished) {
  for (bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "tablet");
    config.device.is_phone = phone;
    // At 500 ms a tick, the 4.5 s of the curtain's sequence take nine ticks.
    config.host.tick_ms = 500;
    start();
    auto d = open(true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(lines("create_widget vexa_color_widget under splash_screen").size(), 1u);
    EXPECT_EQ(lines("set preloader.color"),
              std::vector<std::string>{"set preloader.color = {1=0,2=0,3=0,4=1}"});
    const std::string image = phone ? R"([0,0,250,38])" : R"([0,0,498,77])";
    EXPECT_EQ(lines("create_from_string"),
              std::vector<std::string>{"create_from_string preloader_str under preloader "
                                       R"({"type":"vexa_image","rect":)" +
                                       image + R"(,"halign":"center","valign":"center"})"});
    EXPECT_EQ(lines("set preloader_str.image_name"),
              std::vector<std::string>{std::string("set preloader_str.image_name = ") +
                                       (phone ? "preloader" : "preloader_ipad")});
    // The image's sequence comes first because build_curtain starts it before the curtain's own.
    EXPECT_EQ(lines("animation.add_animator"),
              (std::vector<std::string>{
                  "animation.add_animator preloader_str sequency(pause 1,alpha 1>0 0.5,pause 0.5)",
                  "animation.add_animator preloader sequency(pause 1.5,alpha 1>0 1,scale 2>1.4 "
                  "1,pause 1,event)"}));
    // Ticks of 500 ms: the timer raises the curtain until 4.5 s have passed.
    sim().ticks(12);
    // Twelve ticks are 6 s, well past the end. The journal still holds the raise made while
    // building the curtain, so the count is that one plus the raises by ticks; the range leaves
    // room for how the last tick and the event fall.
    const auto raises = lines("raise preloader");
    EXPECT_GE(raises.size(), 9u);
    EXPECT_LE(raises.size(), 11u);
    journal().clear();
    sim().ticks(3);
    // A direct call must respect the finished flag just as the timer does.
    call(d, "raise_preloader");
    EXPECT_TRUE(lines("raise preloader").empty()) << "finished";
  }
}

// All three ways to reach the curtain are tried: the raise stops at the finished flag, the hide
// finds no widget with the tag, and the tick only shows a hint.
TEST_F(SplashScreenTest, WithoutTheCurtainRaiseAndHideChangeNothing) {
  start();
  auto d = open(false);
  journal().clear();
  call(d, "raise_preloader");
  call(d, "hide_preloader");
  call(d, "on_timer", 100);
  EXPECT_TRUE(lines("raise").empty());
  EXPECT_TRUE(lines("set preloader").empty());
  EXPECT_TRUE(lines("create_widget").empty());
}

TEST_F(SplashScreenTest, HidingTheCurtainMakesItInvisible) {
  start();
  auto d = open(true);
  call(d, "hide_preloader");
  EXPECT_EQ(lines("set preloader.visible"),
            std::vector<std::string>{"set preloader.visible = false"});
}

// Each row goes from key to caption through the whole path: lookup, default text, placeholder
// change and filling in the percentage.
TEST_F(SplashScreenTest, ProgressTextsFillTheProgressLabel) {
  struct Row {
    const char* name;
    Value key;
    std::optional<std::string> text;  // the key's localised text; nothing: the default
    double progress;
    std::string caption;
  };
  // In floating point 0.29 x 100 comes out just under 29, so the expected "29 percent" would fail
  // if the fraction were simply cut off. Only the first placeholder is filled, and a percent sign
  // that starts no placeholder stays as text.
  const Row rows[] = {
      {"no key", Value(), std::nullopt, 0.5, ""},
      {"the empty key", Value(""), std::nullopt, 0.5, ""},
      {"the default text", Value("*Loading"), std::nullopt, 0.5, "LOADING..."},
      {"an empty text", Value("*Loading"), "", 0.5, ""},
      {"an at-sign placeholder", Value("*Loading"), "Loading %@%%", 0.55, "Loading 55%"},
      {"a whole-number placeholder", Value("*Loading"), "%d percent", 0.29, "29 percent"},
      {"a stray percent", Value("*Loading"), "100% sure: %d", 0.4, "100% sure: 40"},
      {"a second placeholder stays", Value("*Loading"), "%d of %d", 0.11, "11 of %d"},
      {"no placeholder", Value("*Loading"), "Almost there", 0.9, "Almost there"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one configuration, so the text of the row before has to go first. A row
    // without a text then tests a missing string, which differs from an empty one: missing gives
    // "LOADING...", empty gives an empty caption.
    config.host.strings.erase("*Loading");
    if (row.text) config.host.strings["*Loading"] = *row.text;
    start();
    auto d = open(false, row.progress);
    journal().clear();
    call(d, "set_progress_text_key", row.key);
    EXPECT_EQ(lines("set progress_label.caption"),
              std::vector<std::string>{"set progress_label.caption = " + row.caption});
  }
}

TEST_F(SplashScreenTest, SetProgressTextShowsTheTextAsItIs) {
  start();
  auto d = open();
  journal().clear();
  // The percent sign at the end must survive: this path does not run the text through the progress
  // formatting.
  call(d, "set_progress_text", "Preloading resources 34%");
  EXPECT_EQ(lines("set progress_label.caption"),
            std::vector<std::string>{"set progress_label.caption = Preloading resources 34%"});
}

TEST_F(SplashScreenTest, AMissingProgressLabelIsLoggedAndAGoneDialogIgnored) {
  config.host.layouts["splash_screen"] = sim::LayoutDecl{{widget("hint_label")}};
  start();
  auto d = open();
  journal().clear();
  call(d, "set_progress_text", "x");
  call(d, "set_progress_text_key", "*Loading");
  // One line for each of the two calls; both look for the label before they do anything with their
  // argument.
  EXPECT_EQ(lines("print [splash_screen]\tprogress_label not found").size(), 2u);

  // Holding the environment separately lets the test call the handlers after the dialog has ended.
  const script::EnvRef keep = std::make_shared<script::Env>(d->scripting_object());
  host().ui().dispatch([&] { d->end_dialog(); });
  journal().clear();
  keep->call_with("set_progress_text", "x");
  // A valid tick that would otherwise show a first hint; with the dialog gone it must neither
  // print nor set anything.
  keep->call_with("on_timer", 99999);
  EXPECT_TRUE(lines("print").empty());
  EXPECT_TRUE(lines("set").empty());
}

}  // namespace
}  // namespace moravale::runtime
