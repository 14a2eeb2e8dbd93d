// Scenario keys and steps of loading, local commands, checkers and field
// objects: what they parse to, their errors, and what they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

// Only the parse is tested here, with no layer built. country_attrs holds JSON text as a plain
// string: "{}" comes back as the two characters given, and the country attribute row of
// BadInputNamesTheField shows that a real object in its place is refused.
TEST(ScenarioRuntimeTest, TheRuntimeHostKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {"runtime": {
      "installed": true, "textures_version": "7", "resource_preloader": false,
      "resource_types": {"click.png": "texture"}, "missing_resources": ["ghost"],
      "bundles_present": ["ranch"], "bundle_download": {"ticks": 4, "failures": 2},
      "sound_start_failures": {"rain": 3}, "sounds_without_answer": ["wind"],
      "missing_classes": ["kel_scriptable_checker"], "ranch_milestone_controller": true,
      "host_messages": 2, "country_attrs": {"gift_cards": "{}"}, "barn": {"wheat": 5}}}})");
  const RuntimeHostConfig& r = s.config.host.runtime;
  EXPECT_TRUE(r.installed);
  EXPECT_EQ(r.textures_version, "7");
  EXPECT_FALSE(r.resource_preloader);
  EXPECT_EQ(r.resource_types.at("click.png"), "texture");
  EXPECT_TRUE(r.missing_resources.contains("ghost"));
  EXPECT_TRUE(r.bundles_present.contains("ranch"));
  EXPECT_EQ(r.bundle_download.ticks, 4);
  EXPECT_EQ(r.bundle_download.failures, 2);
  EXPECT_EQ(r.sound_start_failures.at("rain"), 3);
  EXPECT_TRUE(r.sounds_without_answer.contains("wind"));
  EXPECT_TRUE(r.missing_classes.contains("kel_scriptable_checker"));
  EXPECT_TRUE(r.ranch_milestone_controller);
  EXPECT_EQ(r.host_messages, 2);
  EXPECT_EQ(r.country_attrs.at("gift_cards"), "{}");
  EXPECT_EQ(r.barn.at("wheat"), 5);
}

// Ids stay strings, and friend_ids keeps the document's order. Friend and user records have no
// fixed fields: they become script tables under their id, which is why level and first_name are
// read back through as_table() rather than as struct members.
TEST(ScenarioRuntimeTest, TheSocialHostKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {"social": {
      "friend_ids": ["11", "12"],
      "friends": {"11": {"is_in_game": true, "level": 4}},
      "users": {"500": {"first_name": "Stan"}}}}})");
  const SocialConfig& c = s.config.host.social;
  EXPECT_EQ(c.friend_ids, (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(c.friends.at("11").as_table()->get_number("level"), 4);
  EXPECT_EQ(c.users.at("500").as_table()->get_string("first_name"), "Stan");
}

// Each row is a whole document with one fault, and the error text is compared in full. A change to
// the wording of a message, or to the way a path is built, therefore has to be carried into this
// table.
TEST(ScenarioRuntimeTest, BadInputNamesTheField) {
  struct Row {
    const char* name;
    const char* json;
    const char* error;
  };
  // Paths start at the top-level key and count array elements from 0, so the second friend id is
  // host.social.friend_ids[1]. Numeric rows sit one below their limit: 0 where the minimum is 1,
  // -1 where it is 0. The fader row shows that the number 1 does not pass for true.
  const Row rows[] = {
      {"unknown runtime key", R"({"host": {"runtime": {"sounds": 1}}})",
       "unknown key 'host.runtime.sounds'"},
      {"resource type", R"({"host": {"runtime": {"resource_types": {"a": "mesh"}}}})",
       "host.runtime.resource_types.a must be \"model\", \"texture\" or \"sound\""},
      {"barn count", R"({"host": {"runtime": {"barn": {"wheat": 0}}}})",
       "host.runtime.barn.wheat must be an integer of at least 1"},
      {"download ticks", R"({"host": {"runtime": {"bundle_download": {"ticks": 0}}}})",
       "host.runtime.bundle_download.ticks must be an integer of at least 1"},
      {"country attribute", R"({"host": {"runtime": {"country_attrs": {"gift_cards": {}}}}})",
       "host.runtime.country_attrs.gift_cards must be a string"},
      {"unknown loading operation", R"({"steps": [{"loading": ["create_everything"]}]})",
       "steps[0].loading[0]: unknown loading operation 'create_everything'"},
      {"loading operation without its argument",
       R"({"steps": [{"loading": ["create_room_bundle_task"]}]})",
       "steps[0].loading[0]: 'create_room_bundle_task' needs its argument: "
       "{\"create_room_bundle_task\": ...}"},
      {"local_proc parameters", R"({"steps": [{"local_proc": "gift_cards_apply"}]})",
       "steps[0].local_proc must be an object"},
      {"checker mask", R"({"steps": [{"run_checkers": -1}]})",
       "steps[0].run_checkers must be an integer of at least 0"},
      {"client objects operation", R"({"steps": [{"client_objects": "build"}]})",
       "steps[0].client_objects must be \"process\", \"reset\" or \"on_field_reset\""},
      {"fader flag", R"({"steps": [{"factory_fader": 1}]})",
       "steps[0].factory_fader must be a boolean"},
      {"dialog call without a function", R"({"steps": [{"dialog_call": "splash_screen"}]})",
       "steps[0].function is required"},
      {"dialog props", R"({"steps": [{"open_dialog": "splash_screen.lua", "props": 1}]})",
       "steps[0].props must be an object"},
      {"friend id", R"({"host": {"social": {"friend_ids": ["11", 12]}}})",
       "host.social.friend_ids[1] must be a string"},
      {"friend record", R"({"host": {"social": {"friends": {"11": "Ada"}}}})",
       "host.social.friends.11 must be an object"},
      {"unknown users operation", R"({"steps": [{"users": "forget_friends"}]})",
       "steps[0].users must be \"cache_friends\", \"append_friend\" or \"set_user_info\""},
      {"user widget fill without a widget",
       R"({"steps": [{"users": "set_user_info", "user_id": "11"}]})",
       "steps[0]: set_user_info needs user_id and widget"},
      {"module name", R"({"steps": [{"request_module": 3}]})",
       "steps[0].request_module must be a string"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      parse_scenario(row.json);
      // Reached only when a bad document parses. ADD_FAILURE does not leave the test, so the
      // remaining rows still run, and SCOPED_TRACE puts the row's name on the report.
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

// The order of the steps matters. gift_cards_apply is called once before its script is loaded and
// once after, so the same command is first not processed and then processed. The gift_cards
// attribute is JSON inside a JSON string, hence the escaped quotes; its wheat count of 2 is what
// reaches the barn.
TEST(ScenarioRuntimeTest, StepsRunTheHostsCallsIntoTheLayer) {
  const Scenario s = parse_scenario(R"({
    "host": {"object_infos": {"wheat": {}},
             "runtime": {"country_attrs": {"gift_cards": "{\"1\":[{\"items\":{\"wheat\":2}}]}"}}},
    "steps": [
      {"local_proc": {"command": "gift_cards_apply"}},
      {"load_script": "gift_cards_apply.lua"},
      {"local_proc": {"command": "gift_cards_apply"}},
      {"loading": [{"create_preloader_for_list": ["cow"]}, {"room_need_load_bundle": 0}]},
      {"dialog_call": "splash_screen", "function": "hide_preloader"},
      {"dialog_set": "splash_screen", "property": "progress", "value": 1},
      {"click": "fake_bridge"},
      {"client_objects": "process"},
      {"factory_fader": true},
      {"create_script_instance": "local_components_factory"},
      {"request_module": "items_table_delegate"},
      {"request_module": "kstl"},
      {"users": "append_friend", "user_id": "1001"},
      {"users": "set_user_info", "user_id": "11", "widget": "no_card"}
    ]})");
  SimLayer sim(s.config);
  sim.start();
  for (const Step& step : s.steps) run_step(step, sim);
  const Journal& j = sim.journal();
  // These checks compare the full list of matching lines, so an extra or reordered entry fails
  // too. The line run_step writes ahead of each step begins with "step " and so stays out of these
  // prefixes.
  EXPECT_EQ(j.with_prefix("local_proc ->"),
            (std::vector<std::string>{"local_proc -> cmd_local_not_processed",
                                      "local_proc -> cmd_local_processed"}));
  // One entry, not two: the call made before load_script must add nothing to the barn.
  EXPECT_EQ(j.with_prefix("state.add_to_barn"),
            std::vector<std::string>{"state.add_to_barn wheat 2"});
  EXPECT_EQ(
      j.with_prefix("loading "),
      (std::vector<std::string>{"loading create_preloader_for_list",
                                "loading create_preloader_for_list start -> true",
                                "loading create_preloader_for_list process -> true progress=0 "
                                "text=\"Preloading resources 0%\"",
                                "loading room_need_load_bundle 0 -> false"}));
  // From here several steps name a dialog, object or widget that the scenario never sets up. Such
  // a step journals what was absent and does not throw, so the steps after it still run.
  EXPECT_TRUE(j.contains("dialog_call splash_screen -> no such dialog"));
  EXPECT_TRUE(j.contains("dialog_set splash_screen -> no such dialog"));
  EXPECT_TRUE(j.contains("click fake_bridge -> no such object"));
  EXPECT_TRUE(j.contains("client_objects -> not loaded"));
  EXPECT_TRUE(j.contains("factory_fader.on_click -> false"));
  EXPECT_TRUE(j.contains("create_script_instance -> local_components_factory"));
  EXPECT_TRUE(j.contains("module items_table_delegate -> items_table_delegate"));
  // The counterpart of the line above: a module request that yields nothing is journalled as nil,
  // and the run goes on.
  EXPECT_TRUE(j.contains("module kstl -> nil"));
  // The scenario configures no friend_ids, so the appended 1001 is the only entry and the count is
  // 1.
  EXPECT_TRUE(
      j.contains("users friends_list={1=\"1001\"} friends_not_in_game={} all_friends= count=1"));
  EXPECT_TRUE(j.contains("users set_user_info: no widget no_card"));
}

}  // namespace
}  // namespace moravale::sim
