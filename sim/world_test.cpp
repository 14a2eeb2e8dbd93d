// The simulated host's services of loading, checkers, local commands and
// field objects: what tests and scenarios rely on of them.
#include "sim/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/table.h"
#include "sim/services.h"
#include "sim/sim_host.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using script::Value;

// Covers two ways for preferences to outlive a host: a store object shared through the config, and
// a file on disk. Both parts write in one host and read in a later one.
TEST(SimWorldTest, PreferencesPersistThroughASharedStoreAndAFile) {
  SimConfig config;
  config.preference_store = std::make_shared<Preferences>();
  {
    SimHost first(config);
    first.framework().preferences().set_int("splash_screen", "hint_number", 7);
  }
  SimHost second(config);
  EXPECT_EQ(second.framework().preferences().get_int("splash_screen", "hint_number", 1), 7);
  EXPECT_EQ(second.framework().preferences().get_int("splash_screen", "missing", 3), 3);
  // Reads are journaled with the default they were given and the result, which shows whether the
  // default was used: 1 gave way to the stored 7, while the missing key returned its 3.
  EXPECT_EQ(second.journal().with_prefix("preferences."),
            (std::vector<std::string>{"preferences.get_int splash_screen hint_number 1 -> 7",
                                      "preferences.get_int splash_screen missing 3 -> 3"}));

  const auto path = std::filesystem::path(::testing::TempDir()) / "world_test_prefs.json";
  // A file left by an earlier run would be read by the first host, so it is removed before the
  // test starts.
  std::filesystem::remove(path);
  SimConfig with_file;
  with_file.preferences_file = path.string();
  // The scenario's own value is 0 and the run writes 1 to the file. The last host gets both, and
  // its answer of 1 shows which one wins.
  with_file.preferences["announce_trees"]["announced"] = Value(0);
  {
    SimHost run(with_file);
    run.framework().preferences().set_int("announce_trees", "announced", 1);
  }
  SimHost next(with_file);
  EXPECT_EQ(next.framework().preferences().get_int("announce_trees", "announced", 0), 1)
      << "the file's values are read over the scenario's";
  // The text is valid JSON but an array. The temporary stream closes at the end of this statement,
  // so the content is on disk before the next host reads it.
  std::ofstream(path) << "[1, 2]";
  EXPECT_THROW(SimHost{with_file}, PreferencesFileError) << "a malformed file is refused";
  std::filesystem::remove(path);
}

// A value that cannot become an integer yields the caller's default: the text and the number far
// beyond the integer range both give 4. A fraction is still a number and loses its fractional
// part, so 2.75 reads as 2.
TEST(SimWorldTest, APreferenceThatIsNoNumberReadsAsTheDefault) {
  SimConfig config;
  config.preferences["s"]["text"] = Value("seven");
  config.preferences["s"]["huge"] = Value(1e300);
  config.preferences["s"]["fraction"] = Value(2.75);
  SimHost host(config);
  auto& prefs = host.framework().preferences();
  EXPECT_EQ(prefs.get_int("s", "text", 4), 4);
  EXPECT_EQ(prefs.get_int("s", "huge", 4), 4);
  EXPECT_EQ(prefs.get_int("s", "fraction", 4), 2);
}

TEST(SimWorldTest, DownloadsTakeTheirTicksAndFailAsConfigured) {
  SimConfig config;
  // Three ticks for an attempt and two failures before the attempt that succeeds, for each bundle.
  config.host.runtime.bundle_download = {3, 2};
  config.host.runtime.bundles_present = {"models.zip"};
  SimHost host(config);
  auto& fw = host.framework();
  EXPECT_TRUE(fw.bundle_exists("models.zip"));
  EXPECT_FALSE(fw.bundle_exists("ranch"));
  // Completed means that no download is running, so it is true before anything was added and says
  // nothing about a bundle being present.
  EXPECT_TRUE(fw.is_external_bundles_completed()) << "nothing runs";
  fw.add_external_bundle("bundles/ranch.zip", "ranch",
                         host::kel::external_bundle_type::game_resources);
  fw.add_external_bundle("bundles/more.zip", "more",
                         host::kel::external_bundle_type::game_resources);
  // Adding only queues the bundles; this call starts them.
  fw.download_external_bundles(true);
  int ticks = 0;
  while (!fw.is_external_bundles_completed()) {
    host.begin_tick();
    // The bound turns a download that never ends into a failure instead of an endless loop.
    ASSERT_LT(++ticks, 100);
  }
  // Bundles load one after the other: 2 bundles times 3 attempts times 3 ticks is 18. Side by side
  // they would take 9.
  EXPECT_EQ(ticks, 18) << "two bundles, three attempts of three ticks each";
  EXPECT_EQ(host.journal().with_prefix("bundle_download ranch"),
            (std::vector<std::string>{"bundle_download ranch failed, retrying",
                                      "bundle_download ranch failed, retrying",
                                      "bundle_download ranch complete"}));
  // A finished download is only a file in the documents folder. Code that needs the bundle must
  // unpack it first; until then the file check succeeds and the bundle check does not.
  EXPECT_FALSE(fw.bundle_exists("ranch")) << "not before it is unpacked";
  const std::string path = host.file_api().get_documents_path("ranch", "zip");
  EXPECT_EQ(path, "documents/ranch.zip");
  EXPECT_TRUE(
      fw.check_external_bundle_file_exist(path, host::kel::external_bundle_type::game_resources));
  fw.unpack_loaded_bundles_with_revisions();
  EXPECT_TRUE(fw.bundle_exists("ranch"));
  EXPECT_TRUE(fw.bundle_exists("more"));
  // Unpacking does not reset the progress, which stays at its full value.
  EXPECT_DOUBLE_EQ(fw.download_progress(), 1);
}

TEST(SimWorldTest, TheMessageQueueShowsOneMessageAtATimeWhenNothingModalIsOpen) {
  SimConfig config;
  // One message of the host's own waits in the queue from the start, ahead of what the test adds.
  config.host.runtime.host_messages = 1;
  SimLayer sim(config);
  sim.start();
  SimHost& host = sim.host();
  EXPECT_TRUE(host.framework().message_queue().has_messages());
  // Keeps each mask it is called with, so the test can see that a checker run passes its mask on
  // unchanged.
  struct Delegate final : host::CheckerDelegate {
    void invoke(std::uint32_t mask, const Value&) override { masks.push_back(mask); }
    std::vector<std::uint32_t> masks;
  };
  auto delegate = std::make_shared<Delegate>();
  auto checker = host.cclasses().create_checker("probe", delegate);
  ASSERT_NE(checker, nullptr);
  // In binary 3 is 11 and 2 is 10, so the lowest bit alone decides between the two answers.
  EXPECT_TRUE(checker->check_bit(3, host::kel::kel_checkers_show_flag::kel_initial_xml_complete));
  EXPECT_FALSE(checker->check_bit(2, host::kel::kel_checkers_show_flag::kel_initial_xml_complete));
  host.world().checkers.run(5);
  EXPECT_EQ(delegate->masks, std::vector<std::uint32_t>{5});

  auto desktop = host.framework().windows().desktop();
  auto dialog = host.cclasses().create_scriptable_dialog(desktop, "splash_screen.lua");
  ASSERT_NE(dialog, nullptr);
  // Queueing does not show the dialog. It waits until the queue reaches it on a later tick.
  checker->add_dialog_to_message_queue(dialog);
  EXPECT_TRUE(checker->message_queue_contains_message());
  // A modal dialog holds the queue back.
  auto blocking = host.cclasses().create_scriptable_dialog(desktop, "ui_reload_game_blocking.lua");
  ASSERT_NE(blocking, nullptr);
  // Opening the dialog goes through the UI's dispatch, as does ending it below.
  host.ui().dispatch([&] { blocking->do_modal(); });
  host.begin_tick();
  EXPECT_TRUE(host.journal().with_prefix("message_queue.show").empty());
  host.ui().dispatch([&] { blocking->end_dialog(); });
  // Two ticks for two messages: the host's own message was queued first and is shown first, then
  // the dialog.
  host.begin_tick();
  host.begin_tick();
  EXPECT_EQ(host.journal().with_prefix("message_queue.show"),
            (std::vector<std::string>{"message_queue.show host message 1",
                                      "message_queue.show splash_screen"}));
  EXPECT_FALSE(checker->message_queue_contains_message());
  EXPECT_FALSE(host.framework().message_queue().has_messages());
  // Showing the queued dialog made it the active modal one. The blocking dialog, already ended, is
  // not returned.
  EXPECT_EQ(host.framework().windows().get_active_modal_dialog(),
            std::dynamic_pointer_cast<host::Widget>(dialog));

  // The test gives up its own reference to the delegate. The run after it must still go through
  // and be journaled.
  delegate.reset();
  host.world().checkers.run(1);
  EXPECT_EQ(host.journal().with_prefix("run_checkers"),
            (std::vector<std::string>{"run_checkers 5", "run_checkers 1"}));
}

// The failures are counted for the sound, not for the object that plays it. With two configured,
// the first try of each object fails and the third try overall succeeds.
TEST(SimWorldTest, SoundStartsFailHostWideAsConfigured) {
  SimConfig config;
  config.host.runtime.sound_start_failures = {{"rain", 2}};
  config.host.runtime.sounds_without_answer = {"wind"};
  SimHost host(config);
  auto a = host.cclasses().new_sound_object();
  auto b = host.cclasses().new_sound_object();
  EXPECT_EQ(a->set_audio("rain"), false);
  EXPECT_EQ(b->set_audio("rain"), false);
  EXPECT_EQ(a->set_audio("rain"), true);
  // No answer at all is distinct from false: the optional is empty, and callers have to handle
  // three outcomes.
  EXPECT_EQ(b->set_audio("wind"), std::nullopt);
  // Objects are listed in the order they were made, so index 0 is the first one, whose second try
  // started the sound.
  EXPECT_EQ(host.world().objects.sound_objects()[0]->playing(), "rain");
}

// A class named as missing makes its factory return null, so callers can be tested against a host
// that lacks it.
TEST(SimWorldTest, MissingClassesMakeNothing) {
  SimConfig config;
  config.host.runtime.missing_classes = {"tolv3d_sound_object", "tolv3d_interactive_object",
                                         "tolv_district_bridge_object", "kel_scriptable_checker"};
  SimHost host(config);
  EXPECT_EQ(host.cclasses().new_sound_object(), nullptr);
  EXPECT_EQ(host.cclasses().new_interactive_object(), nullptr);
  EXPECT_EQ(host.cclasses().new_district_bridge_object(script::Table::make()), nullptr);
  EXPECT_EQ(host.cclasses().create_checker("x", nullptr), nullptr);
  // Four calls were made, but only three of them leave a line with this prefix.
  EXPECT_EQ(host.journal().with_prefix("new ").size(), 3u);
}

// Script numbers are doubles, so encoding has to decide how to write them: 2 becomes 2 and not
// 2.0, and 1e12, too large for 32 bits, is written out in full without an exponent.
TEST(SimWorldTest, JsonWritesWholeNumbersAsIntegersAndRefusesDeepNesting) {
  SimHost host;
  auto t = script::Table::make();
  t->set("a", Value(2));
  t->set("b", Value(1.5));
  t->set("c", Value(1e12));
  EXPECT_EQ(host.json().encode(Value(t)), R"({"a":2,"b":1.5,"c":1000000000000})");
  // The limit lies between these two lines: 64 nested arrays decode, 65 do not.
  EXPECT_TRUE(host.json().decode(std::string(64, '[') + std::string(64, ']')).has_value());
  EXPECT_FALSE(host.json().decode(std::string(65, '[') + std::string(65, ']')).has_value());
  // The real depth here is one. The long run of brackets sits inside a string, and the escaped
  // quote after it must not be taken for the string's end.
  EXPECT_TRUE(
      host.json()
          .decode(
              R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]"])")
          .has_value())
      << "brackets inside strings do not count";
}

TEST(SimWorldTest, RaiseBringsAWidgetInFrontOfItsSiblings) {
  SimHost host;
  auto desktop = host.ui().desktop();
  auto first = desktop->create_child({0, 0, 1, 1});
  auto second = desktop->create_child({0, 0, 1, 1});
  first->raise();
  // The last child is the front one, so raising a widget moves it to the end of its parent's list.
  EXPECT_EQ(desktop->children().back(), std::dynamic_pointer_cast<SimWidget>(first));
  auto made = host.framework().json_ui_manager().create_from_string(
      R"({"type":"vexa_image","rect":[1,2,30,40]})", "img", second);
  // The new widget goes under the second widget, so the order of the desktop's children stays as
  // it was.
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->tag(), "img");
  EXPECT_EQ(made->rect()->w, 30);
  EXPECT_EQ(made->get("class").to_text(), "vexa_image");
  // Text that does not parse gives null and no widget, and throws nothing.
  EXPECT_EQ(host.framework().json_ui_manager().create_from_string("not json", "x", second),
            nullptr);
}

// The tag and the rect are stored apart from the other properties; writes of
// other kinds of value must still read back as written.
TEST(SimWorldTest, TagAndRectReadBackWhateverWasWritten) {
  SimHost host;
  auto w = host.ui().desktop()->create_child({1, 2, 3, 4});
  auto sim_w = std::dynamic_pointer_cast<SimWidget>(w);
  ASSERT_TRUE(sim_w);
  EXPECT_EQ(w->rect()->x, 1);
  EXPECT_EQ(w->get("tag").to_text(), "");
  // The generic read of an unset tag gives empty text, while the text used in journal lines puts a
  // marker in its place.
  EXPECT_EQ(sim_w->tag_text(), "<untagged>");

  auto list = [](std::initializer_list<double> xs) {
    auto t = script::Table::make();
    for (double x : xs) t->push(Value(x));
    return Value(t);
  };
  // Each case is written through the generic setter and read back twice: as a typed rect, which
  // may be absent, and as the property itself.
  struct Case {
    const char* what;
    Value rect;
    bool is_rect;
    std::size_t entries;  // of the list read back; 0 for no list
  };
  // The five-number case shows why both reads are needed: the typed one succeeds with the first
  // four numbers, while the property still returns all five. Two numbers are no rect but remain a
  // list of two.
  const Case cases[] = {
      {"four numbers", list({5, 6, 70, 80}), true, 4},
      {"two numbers", list({5, 6}), false, 2},
      {"five numbers: the typed read takes the first four", list({5, 6, 7, 8, 9}), true, 5},
      {"a number", Value(3), false, 0},
      {"nil", Value(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->set("rect", c.rect);
    EXPECT_EQ(w->rect().has_value(), c.is_rect);
    const Value back = w->get("rect");
    if (c.entries > 0) {
      ASSERT_TRUE(back.as_table());
      EXPECT_EQ(back.as_table()->size(), c.entries);
      // Pointers are compared here, not contents. Since each read builds its own table, a script
      // that changes the list it got does not move the widget.
      EXPECT_NE(back.as_table(), c.rect.as_table()) << "a read gives a new list";
    } else {
      EXPECT_EQ(back, c.rect);
    }
  }
  w->set_rect({9, 8, 7, 6});
  EXPECT_EQ(w->rect()->w, 7);
  // The typed setter is journaled in the same form as a table write, with keys counted from 1 as
  // in script tables.
  EXPECT_TRUE(host.journal().contains("set <untagged>.rect = {1=9,2=8,3=7,4=6}"));
  EXPECT_TRUE(host.journal().contains("set <untagged>.rect = {1=5,2=6,3=70,4=80}"));

  w->set("tag", Value("label"));
  EXPECT_EQ(w->tag(), "label");
  EXPECT_EQ(host.ui().desktop()->find_child("label"), w);
  // A tag that is not text reads back as written, but the widget counts as untagged: searches no
  // longer find it, and the old label has to leave the search as well.
  w->set("tag", Value(12));
  EXPECT_EQ(w->get("tag"), Value(12));
  EXPECT_EQ(sim_w->tag_text(), "<untagged>");
  EXPECT_EQ(host.ui().desktop()->find_child("label"), nullptr);
  w->set("tag", Value());
  EXPECT_TRUE(w->get("tag").is_nil());

  w->destroy();
  // A write to a destroyed widget is reported in the journal and does not throw. The tag was set
  // to nil above, so the message shows the marker.
  w->set_rect({1, 1, 1, 1});
  EXPECT_TRUE(host.journal().contains("error: set rect on destroyed widget <untagged>"));
}

// The first widget of a tag below another, as the host finds it: its
// children first, then each child's subtree in turn.
std::shared_ptr<SimWidget> walk_for(const SimWidget& root, std::string_view tag) {
  for (const auto& c : root.children()) {
    if (c->tag_view() == tag) return c;
  }
  for (const auto& c : root.children()) {
    if (auto found = walk_for(*c, tag)) return found;
  }
  return nullptr;
}

// Searches by tag answer what a walk of the tree answers, from every widget,
// while widgets are made, moved, retagged, emptied and dropped; widgets of
// another host with the same tags never answer.
TEST(SimWorldTest, ASearchByTagFindsWhatAWalkOfTheTreeFinds) {
  SimHost host;
  SimHost other;
  // Its tag is also used in the tree under test, so an index shared between hosts would show up as
  // a wrong answer.
  auto stranger = other.ui().desktop()->create_child({0, 0, 1, 1});
  stranger->set("tag", Value("part"));
  // The random picks below use only the first four tags. The last one is given by hand, so that a
  // tag with a single holder is tested too.
  const std::string tags[] = {"row", "part", "cell", "label", "lone"};
  // The desktop takes index 0, so the widget made in round i is found at index i + 1.
  std::vector<std::shared_ptr<SimWidget>> all = {host.ui().desktop()};
  // A fixed tree: each new widget goes under an earlier one.
  unsigned seed = 7;
  // A fixed seed gives the same tree on each run, so a failure can be repeated. The arithmetic is
  // unsigned, where overflow wraps by definition, and the result lies between 0 and 32767.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int i = 0; i < 80; ++i) {
    auto parent = all[next() % all.size()];
    auto w = std::dynamic_pointer_cast<SimWidget>(parent->create_child({0, 0, 1, 1}));
    if (i == 40) {
      w->set("tag", Value("lone"));
    } else if (next() % 5 != 0) {
      // About one widget in five gets no tag, so searches also have to pass through untagged
      // parents.
      w->set("tag", Value(tags[next() % 4]));
    }
    all.push_back(w);
  }
  // Compares the search with a plain walk from each widget and for each tag. A fatal assertion
  // inside leaves only this lambda, so the later stages still run after a failure.
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const auto& w : all) {
      for (const std::string& tag : tags) {
        // A destroyed widget must find nothing, so the walk is not asked for it.
        const auto expected = w->destroyed() ? nullptr : walk_for(*w, tag);
        ASSERT_EQ(w->find_existing(tag), expected) << "from " << w->tag_view() << " for " << tag;
      }
      ASSERT_EQ(w->find_existing("nowhere"), nullptr);
    }
  };
  check("built");
  // The single holder of this tag was made in round 40 and stands at index 41. Here the tag gets a
  // second holder, and two lines down the first one loses it to a number, so the search must
  // follow both changes.
  all[12]->set("tag", Value("lone"));
  all[30]->set("tag", Value("part"));
  all[41]->set("tag", Value(3));
  check("retagged");
  // This cannot form a loop: when the tree was built, each parent stood at a lower index than its
  // child, so the widget at 3 is not below the one at 50.
  all[50]->set_parent(all[3]);
  all[7]->set_parent(host.ui().desktop());
  // Raising and sending back change only the order among siblings, which still matters: with
  // several holders of a tag, the order decides which is found first.
  all[20]->raise();
  all[25]->send_to_back();
  check("moved");
  // The list still holds references to the removed widgets, so the next check also searches from
  // widgets that are no longer in the tree.
  all[5]->remove_all_children();
  all[60]->destroy();
  check("emptied and destroyed");
  // A widget whose parent is freed keeps its own subtree.
  std::shared_ptr<SimWidget> survivor;
  {
    // The holder is made directly, outside the desktop's tree, and nothing but this block owns it.
    // It is freed at the closing brace, while the survivor is held from outside.
    auto holder = std::make_shared<SimWidget>(host.ui(), "holder");
    survivor = std::dynamic_pointer_cast<SimWidget>(holder->create_child({0, 0, 1, 1}));
    survivor->create_child({0, 0, 1, 1})->set("tag", Value("lone"));
  }
  all.push_back(survivor);
  check("parent dropped");
  // The check above would also pass if the walk and the search both found nothing, so this line
  // makes sure the subtree is really there.
  EXPECT_NE(survivor->find_existing("lone"), nullptr);
  // After all the changes in the first host, the other one finds its own widget, and nothing for a
  // tag that only the first host used.
  EXPECT_EQ(other.ui().desktop()->find_existing("part"), stranger);
  EXPECT_EQ(other.ui().desktop()->find_existing("row"), nullptr);
}

}  // namespace
}  // namespace moravale::sim
