// The trees announcement checker on the simulated host: when it shows, when
// it waits, and the preference it keeps.
#include "runtime/announce_trees_checker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/services.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

constexpr auto kInitialXml =
    static_cast<std::uint32_t>(host::kel::kel_checkers_show_flag::kel_initial_xml_complete);
constexpr std::string_view kPassed = "print [announce_trees_checker:invoke] requires passed";

// Runs the host's checkers with a chosen mask and reads the preference straight from the simulated
// store.
class AnnounceTreesCheckerTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // The layout gives the dialog the button that the first test presses to end it.
    config.host.layouts["ui_announce_trees"] =
        sim::LayoutDecl{{sim::WidgetDecl{"button_done", {}, {}, {}}}};
  }
  void run(std::uint32_t mask) { host().world().checkers.run(mask); }
  // Empty when the section or the key is missing, which keeps "never stored" apart from a stored
  // 0.
  std::optional<double> announced() {
    auto& store = host().world().preferences.store();
    auto s = store.find("announce_trees");
    if (s == store.end() || !s->second.contains("announced")) return std::nullopt;
    return s->second.at("announced").as_number();
  }
};

// Follows one announcement through its whole life: queued, shown, ended by its button, then
// blocked by the stored preference.
TEST_F(AnnounceTreesCheckerTest, QueuesTheAnnouncementWhoseEndIsRemembered) {
  start();
  EXPECT_EQ(lines("create_checker"),
            std::vector<std::string>{"create_checker announce_trees_checker"});
  run(kInitialXml);
  EXPECT_EQ(lines(kPassed).size(), 1u);
  EXPECT_EQ(lines("message_queue.add"),
            std::vector<std::string>{"message_queue.add announce_trees_checker ui_announce_trees"});
  EXPECT_EQ(announced(), std::nullopt) << "nothing is stored before the dialog ends";

  // The queued dialog waits for its turn; a new check meanwhile queues no second one.
  run(kInitialXml | 0x10);
  // Still one line in total: the extra bit in the mask does not matter, and the checker's own
  // waiting message stops the second dialog.
  EXPECT_EQ(lines("message_queue.add").size(), 1u);

  sim().tick();
  EXPECT_EQ(lines("message_queue.show"),
            std::vector<std::string>{"message_queue.show ui_announce_trees"});
  ASSERT_NE(host().ui().find_dialog("ui_announce_trees"), nullptr);
  ASSERT_TRUE(host().ui().press("button_done"));
  EXPECT_EQ(announced(), 1);

  journal().clear();
  run(kInitialXml);
  // The preference is now 1, so invoke() returns before it logs that the requirements passed.
  EXPECT_TRUE(lines(kPassed).empty());
  EXPECT_TRUE(lines("message_queue.add").empty());
}

// Each row makes invoke() return early, and the checks after the run are the same for all rows
// except for the preference they expect.
TEST_F(AnnounceTreesCheckerTest, ShowsNothingWhenAConditionFails) {
  struct Row {
    const char* name;
    std::uint32_t mask;
    bool installed = false;
    bool tutorial = false;
    int host_messages = 0;
    bool modal_dialog = false;
    std::optional<int> stored = std::nullopt;
    std::optional<double> announced_after = std::nullopt;
  };
  // The installed rows differ in the mask: with the bit the preference becomes 1, without it
  // nothing is stored, because the mask is tested before the installed state.
  const Row rows[] = {
      {"no initial-configuration bit", 0},
      {"only other bits", 0x6},
      {"an installed game is marked at once", kInitialXml, true, false, 0, false, std::nullopt, 1},
      {"an installed game without the bit", 0x2, true},
      {"the tutorial runs", kInitialXml, false, true},
      {"a host message waits", kInitialXml, false, false, 1},
      {"a modal dialog is open", kInitialXml, false, false, 0, true},
      {"already announced", kInitialXml, false, false, 0, false, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.runtime.installed = row.installed;
    config.host.tutorial_mode = row.tutorial;
    config.host.runtime.host_messages = row.host_messages;
    // Cleared for each row, so a value stored by an earlier row cannot be the reason that a later
    // one shows nothing.
    config.preferences.clear();
    if (row.stored) config.preferences["announce_trees"]["announced"] = script::Value(*row.stored);
    start();
    // The dialog needs a running host, so it is opened after start(), unlike the conditions set
    // through the configuration.
    if (row.modal_dialog) {
      auto d = host().cclasses().create_scriptable_dialog(host().framework().windows().desktop(),
                                                          "ui_message_box.lua");
      ASSERT_NE(d, nullptr);
      host().ui().dispatch([&] { d->do_modal(); });
    }
    journal().clear();
    run(row.mask);
    EXPECT_TRUE(lines(kPassed).empty());
    EXPECT_TRUE(lines("message_queue.add").empty());
    // The dialog must not even be created, since the conditions are tested before the host is
    // asked for one.
    EXPECT_TRUE(lines("create ui_announce_trees").empty());
    EXPECT_EQ(announced(), row.announced_after);
  }
}

// A blocked check stores nothing, so the announcement is only postponed and the next run with the
// bit can queue it.
TEST_F(AnnounceTreesCheckerTest, AWaitingAnnouncementShowsAtALaterCheck) {
  config.host.tutorial_mode = true;
  start();
  run(kInitialXml);
  EXPECT_TRUE(lines("message_queue.add").empty());
  // The host is already running, so the tutorial is ended in the host's own configuration.
  host().host_config().tutorial_mode = false;
  run(kInitialXml);
  EXPECT_EQ(lines("message_queue.add").size(), 1u);
}

TEST_F(AnnounceTreesCheckerTest, ADialogTheHostCannotMakeQueuesNothing) {
  config.host.uncreatable_dialogs = {"ui_announce_trees"};
  start();
  run(kInitialXml);
  // The line is logged before the dialog is requested, so it appears even though nothing is
  // queued.
  EXPECT_EQ(lines(kPassed).size(), 1u);
  EXPECT_TRUE(lines("message_queue.add").empty());
  EXPECT_FALSE(host().world().checkers.has_messages());
}

TEST_F(AnnounceTreesCheckerTest, AHostWithoutCheckersIsLogged) {
  config.host.runtime.missing_classes = {"kel_scriptable_checker"};
  start();
  EXPECT_EQ(lines("print [announce_trees_checker] the host made no checker").size(), 1u);
  auto checker = layer().global_object<AnnounceTreesChecker>("announce_trees_checker");
  ASSERT_NE(checker, nullptr);
  // Called directly because no host checker exists to do it. The weak pointer is empty, so
  // invoke() returns before it looks at the mask.
  checker->invoke(kInitialXml, script::Value());
  EXPECT_TRUE(lines(kPassed).empty());
}

}  // namespace
}  // namespace moravale::runtime
