/*
 * Drives characters against a simulated host and checks them mostly through the journal, the text
 * log of what the host was asked to do, together with return values and thrown errors. The first
 * group uses the C++ object directly; the second repeats much of the same behaviour through the
 * script globals, where a character is a record and the shared operations take it as their first
 * argument. Every fixture test calls `start()` before it makes a character, and time passes only
 * through `sim().ticks` or `tick_until`, so checks made right after a call see its immediate
 * effect. The last test needs no host, as it reads only the constant configuration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/script/error.h"
#include "visitors/npc_base.h"
#include "visitors/npc_configs.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class NpcBaseTest : public VisitorsTest {
 protected:
  // Creation alone leaves the character off the field, so the helper adds the host object itself,
  // which gives `destroy` something to remove. The default empty prefix means that track names are
  // looked up as they are written.
  std::shared_ptr<NpcBase> make(std::string prefix = "") {
    auto npc = NpcBase::create(layer(), {"druvo_1", "druvo", "male", std::move(prefix), {}});
    layer().host().field_native().add_interactive_object(npc->object());
    return npc;
  }
  // A looping "move" along a track, with neither fade time set, so any fade seen in a test comes
  // from what that test adds.
  static Step walk(std::string file) {
    return Step{{"move", true}, Track{std::move(file)}, false, {}, {}};
  }
};

TEST_F(NpcBaseTest, CreationHidesTheBubbleAndLogs) {
  start();
  auto npc = NpcBase::create(layer(), {"druvo_1", "druvo", "male", "", {}});
  EXPECT_TRUE(journal().contains("print created npc with model druvo_1"));
  EXPECT_EQ(npc->model(), "druvo_1");
  EXPECT_EQ(npc->move_counter, 0);
  EXPECT_THROW(NpcBase::create(layer(), {"", "druvo", {}, "", {}}), script::ScriptError);
  // The model name is filled in here and the host is told to refuse it, so the error comes from
  // the absent host object and not from the check for an empty model name above.
  host().host_config().npc.uncreatable_npc_models.insert("x_1");
  try {
    NpcBase::create(layer(), {"x_1", "x", {}, "", {}});
    FAIL();
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "failed create tolv_npc_interactive_object");
  }
}

TEST_F(NpcBaseTest, AnEmptySequenceCompletesAtOnce) {
  start();
  auto npc = make();
  int done = 0;
  npc->do_animation_sequency(
      {}, [&] { ++done; }, false);
  // No tick runs between the call and this check, so `on_complete` has to be called before
  // `do_animation_sequency` returns.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(journal().contains("npc druvo_1: start"));
}

TEST_F(NpcBaseTest, StepsWithoutATrackLoopOnOrWaitForTheAnimation) {
  start();
  auto npc = make();
  int done = 0;
  npc->do_animation_sequency(
      {Step{{"idle_1", true}, {}, false, {}, {}}}, [&] { ++done; }, false);
  // A looping animation has no end to wait for, so without a track the step counts as complete at
  // once and the loop simply plays on.
  EXPECT_EQ(done, 1);
  // A step that does not loop completes when its animation ends. With 500 ms the count is still 1
  // after nine ticks and reaches 2 by the eleventh, so the check depends on the length of a tick
  // as well as on this number.
  host().host_config().npc.animation_ms["wave"] = 500;
  npc->do_animation_sequency(
      {Step{{"wave", false}, {}, false, {}, {}}}, [&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  sim().ticks(9);
  EXPECT_EQ(done, 1);
  sim().ticks(2);
  EXPECT_EQ(done, 2);
}

TEST_F(NpcBaseTest, TracksLoadUnderThePrefixAndOnlyTheLastStepFades) {
  start();
  auto npc = make("druvo_");
  bool done = false;
  Step first = walk("npc_track_in_1_2.xml");
  // This time belongs to a step that is not the last, so it must cause no fade. The only fade
  // expected is that of the second step, which has no time of its own and therefore takes
  // `kDefaultFadeMs`, 1200 and not 300.
  first.fade_out_time = 300;
  npc->do_animation_sequency(
      {first, walk("npc_track_in_2_2.xml")}, [&] { done = true; }, true);
  ASSERT_TRUE(tick_until([&] { return done; }));
  EXPECT_THAT(lines("npc druvo_1: fade_out"), SizeIs(1));
  EXPECT_TRUE(journal().contains("npc druvo_1: fade_out 1200 ms"));
  EXPECT_THAT(lines("npc druvo_1: queue walk"), SizeIs(2));
}

TEST_F(NpcBaseTest, AMissingTrackFailsNamingTheFile) {
  start();
  auto npc = make();
  try {
    // The character has an empty prefix and none is passed, so the bare name is searched for. The
    // other tests reach this track through the prefix "druvo_".
    npc->add_spline(Track{"npc_track_in_1_2.xml"}, false, std::nullopt);
    FAIL();
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "failed load rout xml npc_track_in_1_2.xml");
  }
  // This file is present but its spline holds no points, so the failure lies past the lookup. Only
  // the exception type is checked, not which message it carries.
  host().bundle().add("broken.xml", "<spline></spline>");
  EXPECT_THROW(npc->add_spline(Track{"broken.xml"}, false, std::nullopt), script::ScriptError);
  // In a sequence the failure is logged and the character keeps still.
  npc->do_animation_sequency(
      {walk("nowhere.xml")}, [] {}, false);
  EXPECT_TRUE(journal().contains("print failed load rout xml nowhere.xml"));
}

TEST_F(NpcBaseTest, AReversedTrackFromTheCurrentPositionStartsWhereTheCharacterStands) {
  start();
  auto npc = make("druvo_");
  npc->add_spline(Track{"npc_track_in_3_2.xml"}, true, "druvo_");
  // With `is_point` the character jumps to the end of the track, x = 6, and the new position can
  // be read without a tick. The next call relies on it as its starting point.
  EXPECT_EQ(npc->get_world_position()[0], 6);
  npc->add_spline(Track{"npc_track_in_1_2.xml", true, true}, false, "druvo_");
  // Points 0 and 2 reversed behind the ground position 6: 6 -> 2 -> 0.
  EXPECT_TRUE(journal().contains("npc druvo_1: queue walk 3 points to 0;0;0 (3000 ms)"));
  // Whole numbers are written without a decimal point, and the sign is kept.
  EXPECT_EQ(one_point_spline({1.5, -2, 0}), "<spline><point pos='1.5;-2;0' /></spline>");
}

TEST_F(NpcBaseTest, DestroyRemovesOnce) {
  start();
  auto npc = make();
  npc->destroy();
  npc->destroy();
  EXPECT_THAT(lines("field.remove_interactive_object druvo_1"), SizeIs(1));
  // With the host object gone, calls on the character must still return: the progress reads 0 and
  // `set_animation` only logs that it found no model.
  EXPECT_EQ(npc->current_action_progress(), 0);
  npc->set_animation("main", "idle_1", true);
  EXPECT_TRUE(journal().contains("print npc:set_animation model not found"));
}

// The script world's characters: `create_npc_base` of the globals makes a
// record, `npc_base` holds what every record shares.
class NpcBaseScriptTest : public NpcBaseTest {
 protected:
  script::Function global_function(std::string_view name) {
    return layer().globals().get(name).as_function();
  }
  // Gives an empty function when the `npc_base` table is absent, so a check on the result fails in
  // the test instead of dereferencing a null table.
  script::Function shared(std::string_view name) {
    auto t = layer().globals().get("npc_base").as_table();
    return t ? t->get_function(name) : script::Function();
  }
  // A character record made from the globals and put on the field.
  script::TableRef make_record() {
    auto creation = script::Table::make();
    creation->set("model", script::Value("druvo_1"));
    creation->set("npc_type", script::Value("druvo"));
    creation->set("sex", script::Value("male"));
    creation->set("track_prefix", script::Value("druvo_"));
    // An extra field that creation does not know, there to prove that the answer is a fresh record
    // and not the caller's own table.
    creation->set("caller_field", script::Value(7));
    script::TableRef record = script::call(global_function("create_npc_base"), creation).as_table();
    if (record) {
      host().field_native().add_interactive_object(
          script::object_as<host::FieldObject>(record->get("object")));
    }
    return record;
  }
  static script::Value step(std::string_view animation, bool loop,
                            std::optional<std::string> spline) {
    auto a = script::Table::make();
    a->set("name", script::Value(animation));
    a->set("loop", script::Value(loop));
    auto s = script::Table::make();
    s->set("animation", script::Value(a));
    // Without a track the key is left out, so the script side sees nil and not an empty file name.
    if (spline) s->set("spline", script::Value(*spline));
    return script::Value(s);
  }
};

TEST_F(NpcBaseScriptTest, CreateNpcBaseAnswersARecordOfTheCharacter) {
  start();
  script::TableRef r = make_record();
  ASSERT_TRUE(r);
  EXPECT_TRUE(journal().contains("print created npc with model druvo_1"));
  EXPECT_EQ(r->get_string("model"), "druvo_1");
  EXPECT_EQ(r->get_string("sex"), "male");
  EXPECT_EQ(r->get_string("track_prefix"), "druvo_");
  EXPECT_EQ(r->get_number("move_counter"), 0);
  EXPECT_TRUE(r->get("caller_field").is_nil()) << "the caller's other fields stay with the caller";
  EXPECT_TRUE(script::object_as<host::NpcInteractiveObject>(r->get("object")));
  for (const char* own :
       {"get_world_position", "destroy", "current_action_progress", "do_animation_sequency"}) {
    EXPECT_TRUE(r->get_function(own)) << own;
  }
  for (const char* common :
       {"set_animation", "append_animation", "reset_animation", "add_spline"}) {
    EXPECT_TRUE(shared(common)) << common;
    // The shared operations live only in the `npc_base` table. Copies in the record would hide a
    // later change to that table from existing characters.
    EXPECT_FALSE(r->get_function(common)) << common << " is shared, not copied";
  }
}

TEST_F(NpcBaseScriptTest, TheRecordsOperationsMoveTheCharacter) {
  start();
  script::TableRef r = make_record();
  ASSERT_TRUE(r);
  const script::Value self(r);
  script::call(shared("set_animation"), self, "main", "idle_1", true);
  EXPECT_TRUE(journal().contains("npc druvo_1: animation idle_1 loop"));

  // A point track under the record's prefix, then the position it answers.
  auto track = script::Table::make();
  track->set("file", script::Value("npc_track_in_3_2.xml"));
  script::call(shared("add_spline"), self, script::Value(track), true, "druvo_");
  auto position = script::call(r->get_function("get_world_position"), self).as_table();
  ASSERT_TRUE(position);
  // Script lists count from 1, so this is the x coordinate, index 0 in the C++ array.
  EXPECT_EQ(position->get(1).as_number(), 6);

  int done = 0;
  auto steps = script::Table::make();
  // The track is given as a plain file name. A sequence adds the record's own `track_prefix`,
  // which the opened file name below confirms, whereas `add_spline` above was handed its prefix as
  // an argument.
  steps->push(step("move", true, "npc_track_in_1_2.xml"));
  script::call(r->get_function("do_animation_sequency"), self, script::Value(steps),
               script::Function([&](script::Args) {
                 ++done;
                 return script::Value();
               }),
               false);
  // `done` is captured by reference, so the wait also keeps it in scope until the callback has
  // run.
  ASSERT_TRUE(tick_until([&] { return done == 1; }));
  EXPECT_TRUE(journal().contains("open_file_from_bundle druvo_npc_track_in_1_2.xml"));

  script::call(r->get_function("destroy"), self);
  script::call(r->get_function("destroy"), self);
  EXPECT_THAT(lines("field.remove_interactive_object druvo_1"), SizeIs(1));
  // Destroying also clears the record's `object`, and the shared operations look there, so
  // `reset_animation` finds no model and logs it.
  EXPECT_TRUE(r->get("object").is_nil());
  EXPECT_EQ(script::call(r->get_function("current_action_progress"), self).as_number(), 0);
  script::call(shared("reset_animation"), self, "main", true);
  EXPECT_TRUE(journal().contains("print npc:reset_animation model not found"));
}

TEST_F(NpcBaseScriptTest, ATrackFromWhereTheCharacterStandsAsksTheRecordsOwnPosition) {
  start();
  script::TableRef r = make_record();
  ASSERT_TRUE(r);
  // A user replaced the record's position: the shared loader asks it.
  r->set("get_world_position", script::Value(script::Function([](script::Args) {
           auto p = script::Table::make();
           // The third coordinate is 3 on purpose: a walk starts on the ground, so it must be
           // dropped. Were it kept, the first leg would measure about 10.44 instead of 10 and the
           // walk would take about 6220 ms, not 6000.
           for (double c : {10.0, 0.0, 3.0}) p->push(script::Value(c));
           return script::Value(p);
         })));
  auto track = script::Table::make();
  track->set("file", script::Value("npc_track_in_1_2.xml"));
  track->set("from_current", script::Value(true));
  script::call(shared("add_spline"), script::Value(r), script::Value(track), false, "druvo_");
  // 10 -> 0 -> 2 on the ground: 12 units at 2 units a second.
  EXPECT_TRUE(journal().contains("npc druvo_1: queue walk 3 points to 2;0;0 (6000 ms)"));
  try {
    // Here the track is a bare string instead of a record, and the prefix is nil.
    script::call(shared("add_spline"), script::Value(r), "nowhere.xml", false, script::Value());
    FAIL();
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "failed load rout xml nowhere.xml");
  }
}

TEST_F(NpcBaseScriptTest, CreationFailsAsTheCharacterObjectDoes) {
  start();
  const script::Function create = global_function("create_npc_base");
  ASSERT_TRUE(create);
  struct Row {
    const char* name;
    script::TableRef creation;
    const char* error;
  };
  auto without_model = script::Table::make();
  auto with_empty_factory = script::Table::make();
  // The model is named so that the factory's nil result is the only thing left to fail on.
  with_empty_factory->set("model", script::Value("druvo_1"));
  with_empty_factory->set(
      "create", script::Value(script::Function([](script::Args) { return script::Value(); })));
  const Row rows[] = {
      {"no model", without_model, "config not cpecified model"},
      {"a factory that makes nothing", with_empty_factory,
       "failed create tolv_npc_interactive_object"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      script::call(create, row.creation);
      FAIL();
    } catch (const script::ScriptError& e) {
      // Messages are compared character for character, spelling included, so a changed text in the
      // implementation fails here.
      EXPECT_STREQ(e.what(), row.error);
    }
  }
  // Loading the module again keeps the globals it made.
  layer().load_script("npc_base.lua");
  // Compares with the function fetched before the second load, so a load that replaced the global
  // would show.
  EXPECT_EQ(global_function("create_npc_base"), create);
}

TEST(NpcConfigsTest, BothRoomsAdmitTheSameTypesAndPlacesUseTheirOwnTracks) {
  const NpcConfigs& c = game_npc_configs();
  // The sizes are asserted first because the checks further down index into these lists.
  ASSERT_EQ(c.supported_npc_room_0.size(), 3u);
  EXPECT_TRUE(std::equal(c.supported_npc_room_0.begin(), c.supported_npc_room_0.end(),
                         c.supported_npc_room_1.begin(), c.supported_npc_room_1.end()));
  EXPECT_TRUE(c.supported_npc_room_2.empty());
  ASSERT_EQ(c.sequences.size(), 2u);
  ASSERT_EQ(c.final_positions.size(), 2u);
  // Fixes the order of the entries: index 0 uses the tracks ending in "_2" and index 1 the others,
  // so swapping the two routes fails here.
  EXPECT_EQ(c.sequences[0].move_in.spline, "npc_track_in_1_2.xml");
  EXPECT_EQ(c.sequences[1].move_in.spline, "npc_track_in_1.xml");
  EXPECT_EQ(c.final_positions[0].park_in.spline, "npc_track_parking_2.xml");
  EXPECT_EQ(c.accept, "done");
  EXPECT_EQ(c.dialog_animation, "chatter");
}

}  // namespace
}  // namespace moravale::visitors::testing
