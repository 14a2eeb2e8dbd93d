/*
 * Checks the scenario parser and the steps it yields, from JSON text to journal lines. The first
 * tests call only parse_scenario and look at what it throws or at the Scenario it returns; the
 * later ones start a SimLayer, pass parsed steps to run_step and compare the journal lines added
 * after start-up. The helpers between the tests build scenario text, run it and cut those lines
 * out. The order matters there: the layer is started first, then the journal's length is noted,
 * then the steps run. Expected messages and journal lines are written out as exact text, so
 * rewording one in the simulator means changing it here too.
 */
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/describe.h"
#include "sim/scenario_kinds.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

// The message of the ScenarioError that parsing `text` raises; "" when none.
std::string parse_error(const std::string& text) {
  // Only ScenarioError is caught. Another exception type leaves this helper and fails the test
  // that called it, so a parser that lets a JSON library exception through cannot pass for one
  // with a proper message.
  try {
    parse_scenario(text);
  } catch (const ScenarioError& e) {
    // what() is the bare message for a bad field, but starts with "line:column: " when the error
    // has a position. The rows compared through this helper are all well-formed JSON with a bad
    // key or value, so none of them expects that prefix.
    return e.what();
  }
  // Reached when the text parsed. No row expects an empty message, so input that is accepted by
  // mistake shows up as a mismatch.
  return "";
}

// Every registered step kind, as the parse errors list them.
std::string kind_list() {
  // The list is built from the registry at run time, so a new step kind changes the expected
  // messages along with the real ones and the rows that use it need no edit.
  std::string out;
  // The separator goes before a key unless it is the first: "tick", then "tick, event". The
  // registry's order is kept because the error text lists the kinds in that order.
  for (const StepKind& k : registered_step_kinds())
    out += (out.empty() ? "" : ", ") + std::string(k.key);
  return out;
}

// Gives the text back to back with no separator, and an empty string for zero times. It builds the
// long ".children[0].children[0]..." path of a deeply nested widget.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A widget with `depth` levels of widgets, itself included.
std::string nested_widget(int depth) {
  // The loops start at 1 because the innermost widget counts as a level: depth 3 writes two
  // opening wrappers, one plain widget and two closings. Depth 1 gives just the plain widget, and
  // so does anything lower.
  std::string text;
  for (int i = 1; i < depth; ++i) text += R"({"tag": "w", "children": [)";
  text += R"({"tag": "w"})";
  for (int i = 1; i < depth; ++i) text += "]}";
  return text;
}

// JSON with `depth` objects inside each other around the number 1; depth 2 gives {"a":{"a":1}}.
// Here the loops start at 0, since the innermost thing is a number and not a level of its own.
std::string nested_object(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  for (int i = 0; i < depth; ++i) text += "}";
  return text;
}

// A table of well-formed JSON with something wrong in it. The whole message is compared, because
// the path in it is what leads the reader to the field: list places count from 0, so the third
// step is steps[2].
TEST(ScenarioTest, BadInputIsAnErrorNamingTheField) {
  // One case: a label for failure output, the scenario text, and the message it must raise.
  struct Row {
    const char* name;
    // A std::string and not a literal, since some rows are put together from the nesting helpers.
    std::string text;
    // The full text, compared for equality; a message that merely contains the path does not pass.
    std::string error;
  };
  // Nesting stops at 64 levels. The widget row goes one over: widgets[0] is level 1, so the 65th
  // widget is reached by 64 repeats of ".children[0]". Unknown keys are found before values are
  // read, so 'device.zz' is reported although model is wrong as well. An entry of `inputs` takes
  // the first kind found and calls a second one an unknown key, whereas a step with two kinds has
  // a message of its own. The input kinds and friend directory operations are spelt out here, so
  // adding one means editing those rows.
  const Row rows[] = {
      {"top level not an object", "[1]", "the scenario must be an object"},
      {"unknown top-level key", R"({"comment": "x"})", "unknown key 'comment'"},
      {"unknown device key", R"({"device": {"is_tablett": true}})",
       "unknown key 'device.is_tablett'"},
      {"unknown key in a step", R"({"steps": [{"tick": 1}, {"tick": 1}, {"tick": 1, "foo": 2}]})",
       "unknown key 'steps[2].foo'"},
      {"a key of another event", R"({"steps": [{"event": "game.field.reset", "object": 1}]})",
       "unknown key 'steps[0].object'"},
      {"unknown command outcome key", R"({"host": {"commands": {"c": {"delay": 1}}}})",
       "unknown key 'host.commands.c.delay'"},
      {"section not an object", R"({"device": true})", "device must be an object"},
      {"boolean as text", R"({"device": {"is_tablet": "yes"}})",
       "device.is_tablet must be a boolean"},
      {"gpu as number", R"({"device": {"gpu": 5}})", "device.gpu must be a string or null"},
      {"model as null", R"({"device": {"model": null}})", "device.model must be a string"},
      {"hd_build as null", R"({"platform": {"hd_build": null}})",
       "platform.hd_build must be a boolean"},
      {"negative seed", R"({"seed": -1})", "seed must be an integer of at least 0"},
      {"fractional seed", R"({"seed": 1.5})", "seed must be an integer of at least 0"},
      {"description as number", R"({"description": 3})", "description must be a string"},
      {"tick_ms 0", R"({"host": {"tick_ms": 0}})", "host.tick_ms must be an integer of at least 1"},
      {"version as boolean", R"({"host": {"remote_resources_version": true}})",
       "host.remote_resources_version must be a string or an integer"},
      {"bad command result", R"({"host": {"commands": {"tolv_buy_command": {"result": "maybe"}}}})",
       R"(host.commands.tolv_buy_command.result must be "complete" or "fail", not "maybe")"},
      {"negative command ticks", R"({"host": {"commands": {"tolv_buy_command": {"ticks": -1}}}})",
       "host.commands.tolv_buy_command.ticks must be an integer of at least 0"},
      {"string text as number", R"({"host": {"strings": {"*TolvOk": 1}}})",
       "host.strings.*TolvOk must be a string"},
      {"missing classes not a list", R"({"host": {"missing_command_classes": "c"}})",
       "host.missing_command_classes must be an array of strings"},
      {"bundle entry not a string", R"({"bundle": {"remove": ["a.lua", 1]}})",
       "bundle.remove[1] must be a string"},
      {"preference as list", R"({"preferences": {"sound": {"volume": [1]}}})",
       "preferences.sound.volume must be a number, string or boolean"},
      {"preference section as number", R"({"preferences": {"sound": 1}})",
       "preferences.sound must be an object"},
      {"steps not a list", R"({"steps": {"tick": 1}})", "steps must be an array"},
      {"step not an object", R"({"steps": [3]})", "steps[0] must be an object"},
      {"unknown step kind", R"({"steps": [{"tick": 1}, {"tap": "btn1"}]})",
       "steps[1]: unknown step kind 'tap'; a step has one of: " + kind_list()},
      {"empty step", R"({"steps": [{}]})", "steps[0] is empty; a step has one of: " + kind_list()},
      {"two step kinds", R"({"steps": [{"tick": 1, "event": "game.field.reset"}]})",
       "steps[0] has more than one step kind ('tick' and 'event')"},
      {"tick 0", R"({"steps": [{"tick": 0}]})", "steps[0].tick must be an integer of at least 1"},
      {"tick as text", R"({"steps": [{"tick": "3"}]})",
       "steps[0].tick must be an integer of at least 1"},
      {"tick beyond int", R"({"steps": [{"tick": 3000000000}]})",
       "steps[0].tick must be at most 2147483647"},
      {"unknown event", R"({"steps": [{"event": "game.field.explode"}]})",
       "steps[0].event: unknown event 'game.field.explode'"},
      {"event name not a text", R"({"steps": [{"event": 1}]})", "steps[0].event must be a string"},
      {"missing event parameter", R"({"steps": [{"event": "game.field.on_room_changed"}]})",
       "steps[0].room_id is required"},
      {"room id as text", R"({"steps": [{"event": "game.field.on_room_changed", "room_id": "1"}]})",
       "steps[0].room_id must be a number"},
      {"payload nested too deeply",
       R"({"steps": [{"event": "game.field.on_object_added", "object": )" + nested_object(70) +
           "}]}",
       "steps[0].object is nested more than 64 levels deep"},
      {"unknown hook", R"({"steps": [{"hook": "on_low_memory"}]})",
       "steps[0].hook: unknown hook 'on_low_memory'"},
      {"missing memory warning", R"({"steps": [{"hook": "calc_resources_memory_limit"}]})",
       "steps[0].memory_warning is required"},
      {"memory limit as text",
       R"({"steps": [{"hook": "calc_resources_memory_limit", "memory_warning": false, "minimum": "a"}]})",
       "steps[0].minimum must be a number"},
      {"layout image name as number", R"({"steps": [{"hook": "layout_image", "name": 1}]})",
       "steps[0].name must be a string"},
      {"negative player gold", R"({"steps": [{"player_gold": -1}]})",
       "steps[0].player_gold must be 0 or more"},
      {"quest start as text", R"({"steps": [{"quest_goal": 701, "active": "yes"}]})",
       "steps[0].active must be a boolean"},
      {"unknown npc key", R"({"host": {"npc": {"gold": 1, "silver": 2}}})",
       "unknown key 'host.npc.silver'"},
      {"unknown quest key", R"({"host": {"npc": {"quests": {"q1": {"done": true}}}}})",
       "unknown key 'host.npc.quests.q1.done'"},
      {"crops not a list", R"({"host": {"npc": {"crops": "wheat"}}})",
       "host.npc.crops must be an array of strings"},
      {"order item as text", R"({"host": {"npc": {"orders": {"cow": {"items": {"milk": "2"}}}}}})",
       "host.npc.orders.cow.items.milk must be a number"},
      {"unknown field key", R"({"host": {"field": {"cam": {}}}})", "unknown key 'host.field.cam'"},
      {"field object state as text",
       R"({"host": {"field": {"objects": [{"id": 1, "type_name": "barn", "state": "2"}]}}})",
       "host.field.objects[0].state must be a number"},
      {"bad server step result", R"({"steps": [{"server": "c", "result": "maybe"}]})",
       R"(steps[0].result must be "complete" or "fail", not "maybe")"},
      {"fractional server step ticks", R"({"steps": [{"server": "c", "ticks": 1.5}]})",
       "steps[0].ticks must be an integer of at least 0"},
      {"server time with a fraction", R"({"steps": [{"server_time": 1.5}]})",
       "steps[0].server_time must be a whole number of seconds of at least 0"},
      {"unknown event key", R"({"host": {"npc": {"event": {"name": "fair", "when": 1}}}})",
       "unknown key 'host.npc.event.when'"},
      {"event visitors not a list", R"({"host": {"npc": {"event": {"npc": "valka"}}}})",
       "host.npc.event.npc must be an array of strings"},
      {"interactive object not a name", R"({"host": {"npc": {"interactive_objects": [7]}}})",
       "host.npc.interactive_objects[0] must be a string"},
      {"number not above 0", R"({"host": {"npc": {"walk_speed": 0}}})",
       "host.npc.walk_speed must be above 0"},
      {"nested number not above 0", R"({"host": {"field": {"camera": {"frames_per_second": 0}}}})",
       "host.field.camera.frames_per_second must be above 0"},
      {"unknown key of a nested section", R"({"host": {"field": {"camera": {"fov": 1}}}})",
       "unknown key 'host.field.camera.fov'"},
      {"nested section not an object", R"({"host": {"runtime": 1}})",
       "host.runtime must be an object"},
      {"entry of a map of sections not an object", R"({"host": {"npc": {"quests": {"q1": true}}}})",
       "host.npc.quests.q1 must be an object"},
      {"field object without its type", R"({"host": {"field": {"objects": [{"id": 1}]}}})",
       "host.field.objects[0] needs 'id' and 'type_name'"},
      {"widget without a tag",
       R"({"host": {"layouts": {"hud": {"widgets": [{"rect": [0, 0, 1, 1]}]}}}})",
       "host.layouts.hud.widgets[0].tag is required"},
      {"bad child widget",
       R"({"host": {"layouts": {"hud": {"widgets": [{"tag": "a", "children": [{"tag": "b", "rect": [1]}]}]}}}})",
       "host.layouts.hud.widgets[0].children[0].rect must be a list of four numbers"},
      {"widgets nested too deeply",
       R"({"host": {"layouts": {"hud": {"widgets": [)" + nested_widget(65) + "]}}}}",
       "host.layouts.hud.widgets[0]" + repeated(".children[0]", 64) +
           " is nested more than 64 levels deep"},
      {"optional number as null", R"({"host": {"npc": {"invitee_count": null}}})",
       "host.npc.invitee_count must be a number"},
      {"text or null as number", R"({"host": {"runtime": {"textures_version": 7}}})",
       "host.runtime.textures_version must be a string or null"},
      {"two bad values: the first one read", R"({"device": {"model": 1, "is_tablet": 1}})",
       "device.model must be a string"},
      {"an unknown key before a bad value", R"({"device": {"model": 1, "zz": 1}})",
       "unknown key 'device.zz'"},
      {"rights as text", R"({"host": {"player": {"can_use_social_mechanics": "yes"}}})",
       "host.player.can_use_social_mechanics must be a boolean"},
      {"profile as number", R"({"host": {"social": {"user_profile": 3}}})",
       "host.social.user_profile must be an object or null"},
      {"friend record as text", R"({"host": {"social": {"friends": {"3": "x"}}}})",
       "host.social.friends.3 must be an object"},
      {"friend ids not a list", R"({"host": {"social": {"friend_ids": "3"}}})",
       "host.social.friend_ids must be an array of strings"},
      {"negative network", R"({"host": {"social": {"current_network": -1}}})",
       "host.social.current_network must be an integer of at least 0"},
      {"unknown event key", R"({"host": {"npc": {"event": {"bans": []}}}})",
       "unknown key 'host.npc.event.bans'"},
      {"event visitor not a text", R"({"host": {"npc": {"event": {"npc": [1]}}}})",
       "host.npc.event.npc[0] must be a string"},
      {"negative order duration", R"({"host": {"npc": {"orders": {"cow": {"duration": -1}}}}})",
       "host.npc.orders.cow.duration must be at least 0"},
      {"unknown friend directory operation", R"({"steps": [{"friend_directory": "befriend"}]})",
       "steps[0].friend_directory: unknown operation 'befriend'; one of: cache_friends, "
       "get_friends_count, get_friends_not_in_game, get_friend_id_by_index, "
       "get_friends_not_in_game_id_by_index, get_real_friend_info, get_player_profile, "
       "get_user_info, get_friend_info, get_user_or_farm_name"},
      {"friend directory without its user id",
       R"({"steps": [{"friend_directory": "get_friend_info"}]})", "steps[0].user_id is required"},
      {"friend directory place 0",
       R"({"steps": [{"friend_directory": "get_friend_id_by_index", "index": 0}]})",
       "steps[0].index must be an integer of at least 1"},
      {"friend directory argument it does not take",
       R"({"steps": [{"friend_directory": "get_friends_count", "user_id": "1"}]})",
       "unknown key 'steps[0].user_id'"},
      {"inputs not a list", R"({"steps": [{"inputs": {"press": "btn"}}]})",
       "steps[0].inputs must be a non-empty array"},
      {"no inputs", R"({"steps": [{"inputs": []}]})", "steps[0].inputs must be a non-empty array"},
      {"input not an object", R"({"steps": [{"inputs": [{"press": "btn"}, 1]}]})",
       "steps[0].inputs[1] must be an object"},
      {"input of no input kind", R"({"steps": [{"inputs": [{"tick": 1}]}]})",
       "steps[0].inputs[0] needs one of: press, close, back, tap_boatman_cell"},
      {"two inputs in one entry", R"({"steps": [{"inputs": [{"press": "btn", "close": "dlg"}]}]})",
       "unknown key 'steps[0].inputs[0].close'"},
      {"input tag not a text", R"({"steps": [{"inputs": [{"back": 3}]}]})",
       "steps[0].inputs[0].back must be a string"},
      {"camera flight frames beyond range",
       R"({"steps": [{"move_camera": [1, 2], "quest_id": "q", "count_frame": 100001}]})",
       "steps[0].count_frame must be at most 100000"},
      // Control characters of the input are shown escaped, so the message
      // stays one line and cannot steer the terminal.
      {"control characters in a key", R"({"a\u0007b\u001b[2J": 1})",
       "unknown key 'a<U+0007>b<U+001B>[2J'"},
      {"an escaped NUL in a key", R"({"a\u0000": 1})", "unknown key 'a<U+0000>'"},
      {"a newline in a step kind", R"({"steps": [{"ti\nck": 1}]})",
       "steps[0]: unknown step kind 'ti<U+000A>ck'; a step has one of: " + kind_list()},
      {"DEL and a C1 control in a value", R"({"steps": [{"event": "x\u007f\u009by"}]})",
       "steps[0].event: unknown event 'x<U+007F><U+009B>y'"},
      {"other text kept as it is", R"({"steps": [{"event": "caf\u00e9 \\ <U+0041>"}]})",
       "steps[0].event: unknown event 'caf\xc3\xa9 \\ <U+0041>'"},
  };
  for (const Row& row : rows) {
    // Adds the row's label to a failure below, which otherwise would give only the line in this
    // loop shared by all rows.
    SCOPED_TRACE(row.name);
    // EXPECT and not ASSERT, so one wrong row does not hide the results of those after it.
    EXPECT_EQ(parse_error(row.text), row.error);
  }
}

// Malformed text must be reported at a 1-based place. In {"seed": 1,} the closing brace is
// character 12, hence 1:12. Text that ends too soon is reported one past its last character, so
// "{" gives column 2 and empty text gives 1:1.
TEST(ScenarioTest, MalformedJsonGivesLineAndColumn) {
  struct Row {
    const char* name;
    // A std::string because some rows hold a NUL byte. Those give their length explicitly, as a
    // plain literal would be cut at the first NUL. For example 24 is 11 characters of {"seed": 1},
    // the NUL, and 12 of {"steps": 5}; change the text and the number has to follow.
    std::string text;
    int line;
    // For a broken literal this is the character that broke it: after `  {"tick": tru` that is the
    // brace in column 15, not the t in column 12. For a number out of range it is the number's
    // first character, as with 1e999 in column 10.
    int column;
    std::string detail;  // the start of the parser's explanation
  };
  // The first problem in the text wins. In the last row the missing colon is noticed at column 9
  // and the NUL stands at column 11, so the syntax error is the one reported, while a NUL met
  // before any syntax error is reported as such wherever it stands, inside a string too.
  const Row rows[] = {
      {"missing value", "{\n  \"seed\": 1,\n  \"device\": {\"is_tablet\": }\n}", 3, 27,
       "syntax error while parsing value"},
      {"trailing comma", "{\"seed\": 1,}", 1, 12, "syntax error while parsing object key"},
      {"unexpected end", "{", 1, 2, "syntax error while parsing object key"},
      {"empty text", "", 1, 1, "syntax error while parsing value"},
      {"bad literal on line 2", "{\"steps\": [\n  {\"tick\": tru}]}", 2, 15,
       "syntax error while parsing value"},
      {"comment", "{\n// a note\n}", 2, 1, "syntax error while parsing object key"},
      // Beyond a double's range: the position of its first character.
      {"number beyond a double", "{\"seed\": 1e999}", 1, 10, "number overflow parsing '1e999'"},
      {"negative number beyond a double in a payload",
       "{\"steps\": [\n  {\"event\": \"game.field.on_object_added\", \"object\": [1, -2e400]}]}", 2,
       57, "number overflow parsing '-2e400'"},
      {"integer of 400 digits",
       "{\"host\": {\"rewards\": {\"gold\": 1" + std::string(400, '0') + "}}}", 1, 31,
       "number overflow parsing '1" + std::string(400, '0') + "'"},
      // The parser would take a NUL for the end of the text.
      {"NUL after the document", std::string("{\"seed\": 1}\0{\"steps\": 5}", 24), 1, 12,
       "a NUL byte"},
      {"NUL between tokens", std::string("{\"seed\":\0 1}", 12), 1, 9, "a NUL byte"},
      {"NUL in a string", std::string("{\"description\": \"a\0b\"}", 22), 1, 19, "a NUL byte"},
      {"NUL at the very start", std::string("\0{}", 3), 1, 1, "a NUL byte"},
      {"a syntax error before a NUL", std::string("{\"seed\" 1}\0", 11), 1, 9,
       "syntax error while parsing object separator"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // EXPECT_THROW would not do here, as the exception's position and text are needed afterwards.
    try {
      parse_scenario(row.text);
      // Without this line a text that parses would leave the try block quietly and the row would
      // pass with nothing checked.
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      // ASSERT, because the next lines dereference the optional. It leaves the whole test, so the
      // rows after a failing one are not run.
      ASSERT_TRUE(e.position().has_value());
      EXPECT_EQ(e.position()->line, row.line);
      EXPECT_EQ(e.position()->column, row.column);
      // rfind with start 0 can match only at the beginning, so a result of 0 means "starts with".
      // Only the start is compared: what follows is the JSON library's own explanation, which may
      // be worded differently in another release.
      EXPECT_EQ(e.message().rfind("malformed JSON: " + row.detail, 0), 0u) << e.message();
      // message() stays free of the position and what() puts it in front, in the style of a
      // compiler: "1:12: malformed JSON: ...". A caller that prints the position itself can
      // therefore use message() without showing it twice.
      EXPECT_EQ(std::string(e.what()),
                std::to_string(row.line) + ":" + std::to_string(row.column) + ": " + e.message());
    }
  }
}

// Leaving out a section, or a key within one, must give what a default-constructed SimConfig has.
TEST(ScenarioTest, EverySectionIsOptional) {
  const Scenario s = parse_scenario("{}");
  // The expected values come from this object rather than from literals, so changing a default in
  // the config does not break the test.
  const SimConfig defaults;
  EXPECT_FALSE(s.description.has_value());
  EXPECT_TRUE(s.steps.empty());
  EXPECT_EQ(s.config.seed, defaults.seed);
  EXPECT_EQ(s.config.device.manufacturer, defaults.device.manufacturer);
  EXPECT_EQ(s.config.device.platform_name, defaults.device.platform_name);
  EXPECT_EQ(s.config.platform.name, defaults.platform.name);
  EXPECT_EQ(s.config.platform.hd_build, defaults.platform.hd_build);
  EXPECT_EQ(s.config.host.remote_resources_version, defaults.host.remote_resources_version);
  EXPECT_EQ(s.config.host.tick_ms, defaults.host.tick_ms);
  EXPECT_TRUE(s.config.bundle.remove.empty());
  EXPECT_TRUE(s.config.preferences.empty());

  // One key given in a section must not reset the section's other members: the model changes and
  // the manufacturer stays at its default.
  const Scenario partial = parse_scenario(R"({"device": {"model": "S6000"}})");
  EXPECT_EQ(partial.config.device.model, "S6000");
  EXPECT_EQ(partial.config.device.manufacturer, defaults.device.manufacturer)
      << "a section's missing keys keep their defaults";
}

// Gives values to keys of the top-level sections and reads each back from the config, which shows
// that a key lands in its own member and not in a neighbour's.
TEST(ScenarioTest, AFullScenarioParsesToItsConfig) {
  const Scenario s = parse_scenario(R"({
    "description": "every key",
    "seed": 18446744073709551615,
    "device": {"manufacturer": "samsung", "model": "GT-I9100", "gpu": null, "platform_name": null,
               "is_tablet": true, "is_phone": true, "is_hdpi": true},
    "platform": {"name": "android", "hd_build": false},
    "application": {"marketing_build": true},
    "host": {"game_type": "moravale_test", "remote_resources_version": 58, "best_compression": "",
             "tick_ms": 20, "friend_chest": true, "collection_shop": true,
             "commands": {"tolv_buy_command": {"result": "fail", "ticks": 0},
                          "tolv_sell_command": {}},
             "missing_command_classes": ["kel_level_up_command"],
             "strings": {"*TolvOk": "Fine"}},
    "bundle": {"remove": ["statistics.lua"], "broken": ["ui_base.lua"]},
    "preferences": {"sound": {"volume": 0.5, "lang": "de", "muted": false}},
    "steps": [{"tick": 5}, {"event": "game.field.reset"}, {"hook": "override_graphics_workarounds"}]
  })");
  EXPECT_EQ(s.description, "every key");
  const SimConfig& c = s.config;
  // The largest value of 64 unsigned bits, 2^64 - 1. It would not survive a detour through a
  // signed 64-bit integer or a double, so this pins down that the seed is read as unsigned.
  EXPECT_EQ(c.seed, 18446744073709551615u);
  EXPECT_EQ(c.device.manufacturer, "samsung");
  EXPECT_EQ(c.device.model, "GT-I9100");
  // null is a value of its own here: it empties the optional instead of keeping the default. The
  // model refuses null, as the error table shows.
  EXPECT_EQ(c.device.gpu, std::nullopt);
  EXPECT_EQ(c.device.platform_name, std::nullopt) << "null: the record lacks the text";
  EXPECT_TRUE(c.device.is_tablet);
  EXPECT_TRUE(c.device.is_phone);
  EXPECT_TRUE(c.device.is_hdpi);
  EXPECT_EQ(c.platform.name, "android");
  EXPECT_EQ(c.platform.hd_build, false);
  EXPECT_TRUE(c.application.marketing_build);
  EXPECT_EQ(c.host.game_type, "moravale_test");
  EXPECT_EQ(c.host.remote_resources_version, "58") << "a number is written as text";
  EXPECT_EQ(c.host.best_compression, "");
  EXPECT_EQ(c.host.tick_ms, 20);
  EXPECT_TRUE(c.host.friend_chest);
  EXPECT_TRUE(c.host.collection_shop);
  // ASSERT guards the at() calls below, which would throw on a missing command.
  ASSERT_EQ(c.host.commands.size(), 2u);
  EXPECT_EQ(c.host.commands.at("tolv_buy_command").result, CommandOutcome::Result::fail);
  // 0 ticks is a legal setting and must not be taken for "not given", since the default is 1.
  EXPECT_EQ(c.host.commands.at("tolv_buy_command").ticks, 0);
  // An empty outcome object is allowed and stands for the defaults: the command completes, after 1
  // tick.
  EXPECT_EQ(c.host.commands.at("tolv_sell_command").result, CommandOutcome::Result::complete);
  EXPECT_EQ(c.host.commands.at("tolv_sell_command").ticks, 1);
  EXPECT_EQ(c.host.missing_command_classes, std::set<std::string>{"kel_level_up_command"});
  EXPECT_EQ(c.host.strings, (std::map<std::string, std::string>{{"*TolvOk", "Fine"}}));
  EXPECT_EQ(c.bundle.remove, std::set<std::string>{"statistics.lua"});
  EXPECT_EQ(c.bundle.broken, std::set<std::string>{"ui_base.lua"});
  const auto& sound = c.preferences.at("sound");
  // Preferences keep the type the JSON gave them: a number, a text and a boolean become script
  // values of these three types, with nothing turned into text on the way.
  EXPECT_EQ(sound.at("volume"), script::Value(0.5));
  EXPECT_EQ(sound.at("lang"), script::Value("de"));
  EXPECT_EQ(sound.at("muted"), script::Value(false));
  // ASSERT, since the lines below index the list and operator[] on a vector does no range check.
  ASSERT_EQ(s.steps.size(), 3u);
  EXPECT_EQ(s.steps[0].kind, "tick");
  EXPECT_EQ(s.steps[1].kind, "event");
  EXPECT_EQ(s.steps[2].kind, "hook");
}

// Covers the keys of `host` that the subsystem folders provide. The JSON's grouping is not the
// config's: keys of the "field" section end up in the npc, camera and navigation parts of
// HostConfig, so the checks below look in several places for one section.
TEST(ScenarioTest, TheSubsystemsHostSectionsParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {
    "game_type": "moravale_test", "remote_resources_version": "58b", "best_compression": "pvrtc",
    "uncreatable_dialogs": ["ui_shop.lua"],
    "layouts": {"hud": {"widgets": [{"tag": "top", "rect": [0, 0, 10, 5], "props": {"visible": false},
                                     "children": [{"tag": "icon"}]}]}},
    "npc": {"orders": {"cow": {"rewards": {"coins": 5}, "items": {"milk": 2}, "declinable": false,
                               "end_time": 9, "caption": "Milk!"}},
            "new_orders": {"pig": {}}, "allow_start_new_npc": false, "new_referral_id": "r1",
            "invitee_count": 3, "gold": 7, "barn_items": {"12": 4}, "crops": ["wheat"],
            "walk_speed": 4, "animation_ms": {"idle": 500},
            "tracks": {"in.xml": [[1, 2, 3], [4, 5, 6]]},
            "quests": {"q7": {"started": true, "completed": true}},
            "event": {"name": null, "banned": ["valka_1"], "npc": ["valka"]},
            "interactive_objects": ["train"]},
    "board": {"wagon_on_station": false},
    "field": {"objects": [{"id": 3, "type_name": "bakery", "crafting_group": "bread"}],
              "camera": {"pos": [1, 2, 3], "zoom": 1.2, "frames_per_second": 60},
              "bubble_pages": {"bread": 2}, "unlocked_clusters": [4, 5],
              "restore_dialog": false, "multi_tool_active": false}}})");
  const HostConfig& h = s.config.host;
  EXPECT_EQ(h.game_type, "moravale_test");
  EXPECT_EQ(h.remote_resources_version, "58b");
  EXPECT_EQ(h.best_compression, "pvrtc");
  EXPECT_EQ(h.uncreatable_dialogs, std::set<std::string>{"ui_shop.lua"});

  // ASSERT guards the index on the next line; at("hud") itself throws if the layout was not
  // stored.
  ASSERT_EQ(h.layouts.at("hud").widgets.size(), 1u);
  const WidgetDecl& top = h.layouts.at("hud").widgets[0];
  EXPECT_EQ(top.tag, "top");
  EXPECT_EQ(top.rect, (std::vector<double>{0, 0, 10, 5}));
  EXPECT_EQ(top.props.at("visible"), script::Value(false));
  ASSERT_EQ(top.children.size(), 1u);
  EXPECT_EQ(top.children[0].tag, "icon");
  // A widget without "rect" keeps an empty optional and not a rectangle of zeros, so the code that
  // uses it can tell "not given" from "no size".
  EXPECT_FALSE(top.children[0].rect.has_value());

  const NpcConfig& npc = h.npc;
  const NpcOrderDecl& cow = npc.orders.at("cow");
  // Rewards are written in JSON as a map from item to amount and stored as a list of records:
  // {"coins": 5} becomes one record with type_name "coins" and min_quantity 5. The order's items
  // keep the shape of a map.
  ASSERT_EQ(cow.rewards.size(), 1u);
  EXPECT_EQ(cow.rewards[0].type_name, "coins");
  EXPECT_EQ(cow.rewards[0].min_quantity, 5);
  EXPECT_EQ(cow.items, (std::map<std::string, double>{{"milk", 2}}));
  EXPECT_FALSE(cow.declinable);
  EXPECT_EQ(cow.end_time, 9);
  EXPECT_EQ(cow.caption, "Milk!");
  EXPECT_TRUE(npc.new_orders.at("pig").declinable) << "an order's missing keys keep their defaults";
  EXPECT_FALSE(npc.allow_start_new_npc);
  EXPECT_EQ(npc.new_referral_id, "r1");
  EXPECT_EQ(npc.invitee_count, 3);
  // Only invitee_count was given. The related limit stays empty rather than taking over the 3.
  EXPECT_EQ(npc.max_invitees, std::nullopt);
  EXPECT_EQ(npc.gold, 7);
  EXPECT_EQ(npc.barn_items.at("12"), 4);
  EXPECT_TRUE(npc.crops.contains("wheat"));
  EXPECT_EQ(h.board.wagon_on_station, false);
  EXPECT_EQ(npc.walk_speed, 4);
  EXPECT_EQ(npc.animation_ms.at("idle"), 500);
  // Points given as [x, y, z] are turned into the spline XML as text. The three numbers are joined
  // by semicolons, whole ones without a decimal point, so [1, 2, 3] becomes pos='1;2;3'. The
  // comparison is on exact text, spaces and quotes included.
  EXPECT_EQ(npc.tracks.at("in.xml"), "<spline><point pos='1;2;3' /><point pos='4;5;6' /></spline>");
  EXPECT_TRUE(npc.quests.at("q7").started);
  // The quest's flags are independent: setting started and completed leaves active at false, and
  // nothing is derived from the other two.
  EXPECT_FALSE(npc.quests.at("q7").active);
  EXPECT_TRUE(npc.quests.at("q7").completed);
  // The event is an optional record, so it is checked before the arrow operator is used on it.
  ASSERT_TRUE(npc.event);
  EXPECT_EQ(npc.event->name, std::nullopt) << "null: the manager has no answer";
  EXPECT_EQ(npc.event->banned, std::vector<std::string>{"valka_1"});
  EXPECT_EQ(npc.event->npc, std::vector<std::string>{"valka"});
  EXPECT_FALSE(npc.event->resource_npc_exists);
  EXPECT_EQ(npc.interactive_objects, std::vector<std::string>{"train"});

  // "objects" is written under "field" but stored with the npc data. Its entries must have an id
  // and a type_name, while the other keys fall back to defaults, as the state does below.
  ASSERT_EQ(npc.field_objects.size(), 1u);
  EXPECT_EQ(npc.field_objects[0].id, 3);
  EXPECT_EQ(npc.field_objects[0].type_name, "bakery");
  EXPECT_EQ(npc.field_objects[0].state, 2) << "the default state";
  EXPECT_EQ(npc.field_objects[0].crafting_group, "bread");
  EXPECT_EQ(h.camera.pos, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(h.camera.zoom, 1.2);
  // Only pos, zoom and frames_per_second were given. The angle is compared with a fresh
  // CameraConfig so that the check follows the default.
  EXPECT_EQ(h.camera.theta, CameraConfig{}.theta);
  EXPECT_EQ(h.camera.frames_per_second, 60);
  EXPECT_EQ(h.navigation.bubble_pages, (std::map<std::string, double>{{"bread", 2}}));
  // The JSON has a flat list, but the config files it by room, so [4, 5] goes under the player's
  // room. No room was given here, which makes that the default room_id.
  EXPECT_EQ(h.navigation.unlocked_clusters.at(h.player.room_id), (std::set<double>{4, 5}));
  EXPECT_FALSE(h.navigation.restore_dialog);
  EXPECT_FALSE(npc.multi_tool_active);
}

// The host's records that the layer reads: the player, the social services,
// the client's strings, the stores, the event manager, the ranch's order
// times and the rooms.
TEST(ScenarioTest, TheHostsRecordsParseToTheirConfig) {
  // As in the subsystem test above, the values mostly differ from the defaults, so a key that is
  // accepted but not stored is noticed. Some are 0, false or null on purpose: these are settings
  // and must not be read as "not given".
  const Scenario s = parse_scenario(R"({"host": {
    "player": {"user_id": "7", "owner_id": "8", "level": 12, "room_id": 1,
               "player_farm_name": "Pat's", "farm_name": "Ann's", "default_farm_name": "Farm",
               "bot_names": {"-42": "Mary"}, "bot_avatars": {"-42": "bot_mary"},
               "can_use_social_mechanics": null},
    "social": {"friend_ids": ["3", "1", "2"], "friends": {"3": {"is_bot": true}},
               "users": {"9": {"first_name": "Cleo"}}, "networks": false,
               "user_profile": {"full_name": "Pat"}, "current_network": 12,
               "friends_manager": false, "social_friends": ["3"]},
    "client_strings": {"coins_lvlup_description": "Shiny"},
    "dialog_open_animation_ms": 0,
    "reward_display": {"converts": false, "known_items": ["hay"], "flight_ticks": 4},
    "npc": {"default_order": {"rewards": {"gold": 2}}, "orders": {"cow": {"duration": 45}},
            "barn_quantity": {"tent": 3}, "barn_capacity": {"tent": 9}, "market_min_level": 8,
            "event": {"name": "fair", "banned": ["druvo_1", "cow"], "npc": null},
            "precomplete_ms": 0, "uncreatable_npc_models": ["cow_1"]},
    "field": {"unlocked_clusters": [4], "rooms_without_record": [2]}}})");
  const HostConfig& h = s.config.host;
  EXPECT_EQ(h.player.user_id, "7");
  EXPECT_EQ(h.player.owner_id, "8");
  EXPECT_EQ(h.player.level, 12);
  EXPECT_EQ(h.player.room_id, 1);
  EXPECT_EQ(h.player.player_farm_name, "Pat's");
  EXPECT_EQ(h.player.farm_name, "Ann's");
  EXPECT_EQ(h.player.default_farm_name, "Farm");
  EXPECT_EQ(h.player.bot_names.at("-42"), "Mary");
  EXPECT_EQ(h.player.bot_avatars.at("-42"), "bot_mary");
  EXPECT_EQ(h.player.can_use_social_mechanics, std::nullopt) << "null: no rights record";

  EXPECT_EQ(h.social.friend_ids, (std::vector<std::string>{"3", "1", "2"})) << "the host's order";
  // Friends, users and the profile are kept as script tables with whatever keys the JSON has, not
  // as C++ structs. That is why they are read through as_table() and get().
  EXPECT_EQ(h.social.friends.at("3").as_table()->get("is_bot"), script::Value(true));
  EXPECT_EQ(h.social.users.at("9").as_table()->get("first_name"), script::Value("Cleo"));
  EXPECT_FALSE(h.social.networks);
  // as_table() gives a null pointer for a value that is not a table, so this has to hold before
  // the next line goes through the pointer.
  ASSERT_NE(h.social.user_profile.as_table(), nullptr);
  EXPECT_EQ(h.social.user_profile.as_table()->get("full_name"), script::Value("Pat"));
  EXPECT_EQ(h.social.current_network, 12);
  EXPECT_FALSE(h.social.friends_manager);
  EXPECT_EQ(h.social.social_friends, std::set<std::string>{"3"});
  EXPECT_EQ(h.client_strings.at("coins_lvlup_description"), "Shiny");
  EXPECT_EQ(h.dialog_open_animation_ms, 0);
  EXPECT_FALSE(h.reward_display.converts);
  EXPECT_EQ(h.reward_display.known_items, std::vector<std::string>{"hay"});
  EXPECT_EQ(h.reward_display.flight_ticks, 4);
  EXPECT_EQ(HostConfig{}.reward_display.known_items, std::nullopt) << "every type converts";

  const NpcConfig& npc = h.npc;
  // A map given for the default order's rewards replaces the whole list and is not merged into it:
  // {"gold": 2} leaves exactly one record. Other members of the same order keep their defaults.
  ASSERT_EQ(npc.default_order.rewards.size(), 1u) << "the rewards given replace the default's";
  EXPECT_EQ(npc.default_order.rewards[0].type_name, "gold");
  EXPECT_EQ(npc.default_order.items, NpcConfig{}.default_order.items) << "the keys not given stay";
  EXPECT_EQ(npc.orders.at("cow").duration, 45);
  EXPECT_EQ(npc.barn_quantity.at("tent"), 3);
  EXPECT_EQ(npc.barn_capacity.at("tent"), 9);
  EXPECT_EQ(npc.market_min_level, 8);
  ASSERT_TRUE(npc.event.has_value());
  EXPECT_EQ(npc.event->name, "fair");
  EXPECT_EQ(npc.event->banned, (std::vector<std::string>{"druvo_1", "cow"}));
  // null and a missing key both leave the visitors' list empty as an optional. It differs from [],
  // which would be a list with nobody in it.
  EXPECT_EQ(npc.event->npc, std::nullopt);
  EXPECT_FALSE(npc.event->resource_npc_exists);
  EXPECT_EQ(npc.precomplete_ms, 0);
  EXPECT_EQ(npc.uncreatable_npc_models, std::set<std::string>{"cow_1"});

  // The player's room is read before the field's keys that belong to it.
  EXPECT_EQ(h.navigation.unlocked_clusters.at(1), std::set<double>{4});
  // With room_id 1, the clusters [4] belong to room 1 alone. This catches the list being filed
  // under room 0 as well, or instead.
  EXPECT_FALSE(h.navigation.unlocked_clusters.contains(0));
  EXPECT_EQ(h.navigation.rooms_without_record, std::set<double>{2});

  // The event section's presence matters, not only its content: with no "event" key there is no
  // record at all, while the next scenario has one that lists a visitor but has no name.
  EXPECT_FALSE(parse_scenario("{}").config.host.npc.event.has_value()) << "no event manager";
  const auto listed = parse_scenario(R"({"host": {"npc": {"event": {"npc": ["sheriff"]}}}})");
  ASSERT_TRUE(listed.config.host.npc.event.has_value());
  EXPECT_FALSE(listed.config.host.npc.event->name.has_value()) << "the manager names no event";
  EXPECT_EQ(listed.config.host.npc.event->npc, std::vector<std::string>{"sheriff"});
}

// Each key once (a second subsystem claiming a key would shadow the first),
// the generic step kinds first.
TEST(ScenarioTest, EveryStepKindAndHostKeyIsRegisteredOnce) {
  // The set holds views and copies no text, which works because the keys are views themselves and
  // belong to the registry.
  std::set<std::string_view> kinds;
  for (const StepKind& k : registered_step_kinds()) {
    // insert() reports false in `second` when the key is already in the set, so the failure names
    // the second holder of a key.
    EXPECT_TRUE(kinds.insert(k.key).second) << k.key;
  }
  std::set<std::string_view> host_keys;
  for (const HostKey& k : registered_host_keys()) {
    EXPECT_TRUE(host_keys.insert(k.key).second) << k.key;
  }
  // Checks the order of the first four kinds. The comma after wait_ms is part of the pattern, so
  // at least one subsystem kind has to follow; a registry with only the generic kinds fails here.
  EXPECT_EQ(kind_list().rfind("tick, event, hook, wait_ms, ", 0), 0u) << kind_list();
}

// Whichever subsystem registered a host key, the key is read strictly: a
// value of no key's type is an error naming that key, never ignored.
TEST(ScenarioTest, EveryHostKeyRefusesAValueOfTheWrongType) {
  // With an empty registry the loop below would pass without checking anything.
  ASSERT_FALSE(registered_host_keys().empty());
  for (const HostKey& k : registered_host_keys()) {
    const std::string key(k.key);
    SCOPED_TRACE(key);
    // [[]] is a list with an empty list in it, so it fits neither a key that wants a number, text,
    // boolean or object, nor one that wants a list of strings. A new host key that takes a list of
    // lists would need a different bad value here.
    const std::string error = parse_error(R"({"host": {")" + key + R"(": [[]]}})");
    // Only the start is compared, because the rest depends on the key: a list of strings can
    // complain about its entry, as in "host.some_key[0] must be a string". If the value is
    // accepted the error is empty, rfind finds nothing and the check fails.
    EXPECT_EQ(error.rfind("host." + key, 0), 0u) << error;
  }
}

// A listener with every callback; each call goes into the journal.
class Recorder final : public core::Listener {
 public:
  // Keeps a reference, so the journal has to outlive the recorder. In run_one the journal belongs
  // to the SimLayer in the same scope.
  explicit Recorder(Journal& journal) : journal_(journal) {}
  std::string_view class_name() const override { return "recorder"; }
  // Names the same ten callbacks that are overridden below. A callback added to one place belongs
  // in the other too.
  core::Callbacks callbacks() const override {
    using C = core::Callback;
    return {C::on_field_reset,        C::on_object_clicked,
            C::on_object_added,       C::on_interactive_object_added,
            C::on_room_changed,       C::parse_game_state,
            C::parse_server_response, C::parse_server_response_end,
            C::on_update_clusters,    C::on_notification_received};
  }
  void on_field_reset() override { add("on_field_reset", {}); }
  void on_object_clicked(const script::Value& o) override { add("on_object_clicked", {o}); }
  void on_object_added(const script::Value& o) override { add("on_object_added", {o}); }
  // The handlers only pass on their name and arguments. A nil argument is still one argument, so a
  // null object gives "on_interactive_object_added nil" and not a line that ends after the name.
  void on_interactive_object_added(const script::Value& o) override {
    add("on_interactive_object_added", {o});
  }
  void on_room_changed(const script::Value& id) override { add("on_room_changed", {id}); }
  void parse_game_state(const script::Value& s) override { add("parse_game_state", {s}); }
  void parse_server_response(const script::Value& s) override { add("parse_server_response", {s}); }
  void parse_server_response_end(const script::Value& s) override {
    add("parse_server_response_end", {s});
  }
  void on_update_clusters() override { add("on_update_clusters", {}); }
  void on_notification_received(const script::Value& p, const script::Value& e,
                                const script::Value& v) override {
    add("on_notification_received", {p, e, v});
  }

 private:
  // The "recorder." in front marks these lines as the listener's, so a test can tell them from
  // what the host or the layer writes about the same event.
  void add(std::string_view name, std::vector<script::Value> args) {
    std::string line = "recorder." + std::string(name);
    // Nothing is appended when there are no arguments, which avoids a trailing space:
    // "recorder.on_field_reset" but "recorder.on_room_changed 1".
    if (!args.empty()) line += " " + describe(script::Args(args));
    journal_.add(std::move(line));
  }
  Journal& journal_;
};

// The journal lines that running `step_json` (one step) adds after start-up.
std::vector<std::string> run_one(const std::string& step_json, SimConfig config = {}) {
  // The step is wrapped in a scenario of its own, and that scenario's config is not used: the
  // simulation runs on the `config` argument. A test that needs host settings passes them there.
  Scenario s = parse_scenario(R"({"steps": [)" + step_json + "]}");
  // Google Test's ASSERT macros return from a void function and cannot be used in this one, which
  // returns a vector. A wrong size is recorded here, and at(0) below throws if there is no step at
  // all.
  EXPECT_EQ(s.steps.size(), 1u);
  SimLayer sim(std::move(config));
  sim.start();
  // The recorder joins after start(), so it sees none of the events of start-up, only those of the
  // step.
  auto recorder = std::make_shared<Recorder>(sim.journal());
  sim.layer().game_controller().add_listener(recorder);
  // Taken last before the step, so that lines from start-up or from adding the listener are left
  // out. It is an index and not an iterator, because the journal grows during the step and growing
  // can invalidate iterators.
  const std::size_t before = sim.journal().lines().size();
  run_step(s.steps.at(0), sim);
  const auto& lines = sim.journal().lines();
  // Vector iterators are moved by a signed distance, hence the cast from the unsigned size.
  return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
}

// Follows a value from the step's JSON through the layer's entry point to the listener. It is
// shown twice, in the step's description and in the recorder's line, so a value changed on the way
// gives two lines that disagree.
TEST(ScenarioTest, EventStepsCallTheirEntryPointWithTheirValues) {
  struct Row {
    const char* step;
    std::vector<std::string> lines;
  };
  // A JSON list becomes a script table counted from 1, and a null in it leaves a hole: [0.5, null,
  // false, [null, 2]] is shown as {1=0.5,3=false,4={2=2}}. A null given as the whole argument
  // arrives as nil. Two events end in the same parse_game_state callback, but only the one on
  // game.field goes on to update the fences, which adds two field lines.
  const Row rows[] = {
      {R"({"event": "game.field.reset"})",
       {"step event game.field.reset", "recorder.on_field_reset"}},
      {R"({"event": "game.field.on_object_clicked", "object": {"id": 7, "type": "cow"}})",
       {R"(step event game.field.on_object_clicked object={id=7,type="cow"})",
        R"(recorder.on_object_clicked {id=7,type="cow"})"}},
      {R"({"event": "game.field.on_object_added", "object": [1, "a"]})",
       {R"(step event game.field.on_object_added object={1=1,2="a"})",
        R"(recorder.on_object_added {1=1,2="a"})"}},
      {R"({"event": "game.field.on_object_added", "object": [0.5, null, false, [null, 2]]})",
       {"step event game.field.on_object_added object={1=0.5,3=false,4={2=2}}",
        "recorder.on_object_added {1=0.5,3=false,4={2=2}}"}},
      {R"({"event": "game.field.on_interactive_object_added", "object": null})",
       {"step event game.field.on_interactive_object_added object=nil",
        "recorder.on_interactive_object_added nil"}},
      {R"({"event": "game.field.on_room_changed", "room_id": 1})",
       {"step event game.field.on_room_changed room_id=1", "recorder.on_room_changed 1"}},
      {R"({"event": "game.field.parse_game_state", "state": {"level": 3}})",
       {"step event game.field.parse_game_state state={level=3}",
        "recorder.parse_game_state {level=3}",
        // Then the fence update: no room record, so only the removal.
        "field.remove_static_objects_by_field_tag cluster_static_object -> 0 removed",
        "field.reset_available_cluster_group_model"}},
      {R"({"event": "game.field.update_clusters"})",
       {"step event game.field.update_clusters", "recorder.on_update_clusters"}},
      {R"({"event": "game.parse_game_state", "state": 2})",
       {"step event game.parse_game_state state=2", "recorder.parse_game_state 2"}},
      {R"({"event": "game.parse_server_response", "state": "x"})",
       {R"(step event game.parse_server_response state="x")",
        R"(recorder.parse_server_response "x")"}},
      {R"({"event": "game.parse_server_response_end", "state": true})",
       {"step event game.parse_server_response_end state=true",
        "recorder.parse_server_response_end true"}},
      {R"({"event": "game.on_notification_received", "provider_id": "push", "event_id": "gift", "value": 3})",
       {R"(step event game.on_notification_received provider_id="push" event_id="gift" value=3)",
        R"(recorder.on_notification_received "push" "gift" 3)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    // The complete list is compared, so an extra line, for instance from a second call of the same
    // callback, fails the row as well.
    EXPECT_EQ(run_one(row.step), row.lines);
  }
}

// The screen's size is the desktops' rect and the default of what the host
// lays over the whole screen; a room change is the room the layer reads.
TEST(ScenarioTest, TheScreenSizeAndTheRoomOnScreenAreTheHosts) {
  Scenario s = parse_scenario(R"({"host": {"screen": [1000, 500]}, "steps": [
      {"build_layout": "main_hud"},
      {"event": "game.field.on_room_changed", "room_id": 1}]})");
  // Here the scenario's own config is used, unlike in run_one, because the screen size is a host
  // setting written in the JSON.
  SimLayer sim(s.config);
  sim.start();
  for (const Step& step : s.steps) run_step(step, sim);
  for (const auto& desktop : {sim.host().ui().desktop(), sim.host().ui().top_desktop()}) {
    // value_or turns a missing rectangle into a default one, so it fails the comparisons below
    // instead of being read from an empty optional.
    const host::Rect r = desktop->rect().value_or(host::Rect{});
    EXPECT_EQ(r.w, 1000);
    EXPECT_EQ(r.h, 500);
  }
  // The scenario builds main_hud without declaring a layout for it, so no size is given anywhere
  // and the widget must take the screen's.
  const host::Rect hud = sim.host().ui().find("main_hud")->rect().value_or(host::Rect{});
  EXPECT_EQ(hud.w, 1000);
  EXPECT_EQ(hud.h, 500);
  // Read back through the layer's own view of the host, after the room event has run as the second
  // step.
  EXPECT_EQ(sim.layer().host().native().room_id(), 1);
  // One number is not a size, and a width of 0 is refused. Only the exception type is checked
  // here, not its text.
  for (const char* bad : {R"({"host": {"screen": [1000]}})", R"({"host": {"screen": [0, 500]}})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_scenario(bad), ScenarioError);
  }
}

TEST(ScenarioTest, HostObjectEventsReachTheHostObjects) {
  // These two settings switch on the host objects that the events below must reach. run_one takes
  // the config by value, so both runs begin from the same settings on a new layer.
  SimConfig config;
  config.host.friend_chest = true;
  config.host.collection_shop = true;
  EXPECT_EQ(run_one(R"({"event": "game.field.reset"})", config),
            (std::vector<std::string>{"step event game.field.reset", "recorder.on_field_reset",
                                      "friend_chest.reset_friend_chest"}));
  // No recorder line is expected: the recorder has no callback for this event, which goes to the
  // collection shop alone. In the reset above, both get the event and the listener comes first.
  EXPECT_EQ(run_one(R"({"event": "game.field.on_data_collections_changed"})", config),
            (std::vector<std::string>{"step event game.field.on_data_collections_changed",
                                      "collection_shop.on_data_collections_changed"}));
}

// A hook step asks the layer a question as the host would and journals the answer after "->". The
// lines starting with "print" come from the layer itself while it works the answer out.
TEST(ScenarioTest, HookStepsJournalTheLayersAnswer) {
  SimConfig tablet;
  // The values are given by position, so they follow the order in which the device's members are
  // declared. A member added or moved there has to be matched here.
  tablet.device = {"Apple", "iPad3,4", "PowerVR SGX 554MP", "iOS", true, false, true};
  SimConfig tegra;
  tegra.device = {"asus", "TF300T", "NVIDIA Tegra 3", "Android", true, false, false};
  SimConfig desktop;
  // Only the graphics chip is set. The tablet flag keeps its default, so this config also serves
  // the rows that expect the phone's answer.
  desktop.device.gpu = "Intel HD Graphics 4000";
  struct Row {
    const char* name;
    const char* step;
    SimConfig config;
    std::vector<std::string> lines;
  };
  // The memory answer is in bytes: 256 MiB is 256 * 1024 * 1024 = 268435456. With a memory warning
  // the minimum falls to 201326592, which is 192 MiB or three quarters of it. A maximum and a
  // result given by the host come back unchanged, and those not given are shown as nil. On a
  // tablet bg_main becomes bg_main_ipad; on a phone the name stays.
  const Row rows[] = {
      {"memory limit without warning",
       R"({"hook": "calc_resources_memory_limit", "memory_warning": false})",
       tablet,
       {"step hook calc_resources_memory_limit memory_warning=false",
        "print memory row 3: minimum=256",
        "calc_resources_memory_limit -> minimum=268435456 maximum=nil result=nil"}},
      {"memory limit with warning keeps what the host gave",
       R"({"hook": "calc_resources_memory_limit", "memory_warning": true, "maximum": 1000, "result": 5})",
       tablet,
       {"step hook calc_resources_memory_limit memory_warning=true maximum=1000 result=5",
        "print memory row 3: minimum=256",
        "calc_resources_memory_limit -> minimum=201326592 maximum=1000 result=5"}},
      {"workarounds of a device row",
       R"({"hook": "override_graphics_workarounds"})",
       tegra,
       {"step hook override_graphics_workarounds",
        "print override_graphics_workarounds row 1: flush_data=false",
        "print override workaround flush_data",
        "override_graphics_workarounds -> flush_data=false"}},
      {"no workarounds",
       R"({"hook": "override_graphics_workarounds"})",
       desktop,
       {"step hook override_graphics_workarounds", "print override_graphics_workarounds no row",
        "override_graphics_workarounds -> none"}},
      {"tablet layout image",
       R"({"hook": "layout_image", "name": "bg_main"})",
       tablet,
       {R"(step hook layout_image name="bg_main")", "layout_image bg_main -> bg_main_ipad"}},
      {"phone layout image",
       R"({"hook": "layout_image", "name": "bg_main"})",
       desktop,
       {R"(step hook layout_image name="bg_main")", "layout_image bg_main -> bg_main"}},
      {"tablet layout value",
       R"({"hook": "layout_value", "phone": 0.8, "tablet": "big"})",
       tablet,
       {R"(step hook layout_value phone=0.8 tablet="big")", "layout_value -> big"}},
      {"phone layout value",
       R"({"hook": "layout_value", "phone": [1, 2], "tablet": 3})",
       desktop,
       {"step hook layout_value phone={1=1,2=2} tablet=3", "layout_value -> {1=1,2=2}"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The config is copied for the call, so rows that share `tablet` or `desktop` cannot affect
    // one another.
    EXPECT_EQ(run_one(row.step, row.config), row.lines);
  }
}

// The journal lines from the first step on, of the kinds given.
std::vector<std::string> run_steps(const std::string& scenario_json,
                                   std::initializer_list<std::string_view> prefixes) {
  Scenario s = parse_scenario(scenario_json);
  // Moves only the config out of the scenario. The steps are a separate member and stay usable in
  // the loop below.
  SimLayer sim(std::move(s.config));
  sim.start();
  // Start-up writes lines of its own, and some could begin with a wanted prefix, so the search
  // starts after them.
  const std::size_t before = sim.journal().lines().size();
  // All steps run on the same layer, so a dialog opened by one step is there for the next.
  for (const Step& step : s.steps) run_step(step, sim);
  std::vector<std::string> out;
  const auto& lines = sim.journal().lines();
  for (std::size_t i = before; i < lines.size(); ++i) {
    // A line is kept if it starts with one of the prefixes, in journal order. The test is on the
    // very start: "press " matches "press btn_yes" but not "step press btn_yes", so a caller
    // chooses whether the steps' own lines are shown.
    if (std::any_of(prefixes.begin(), prefixes.end(),
                    [&](std::string_view p) { return lines[i].starts_with(p); })) {
      out.push_back(lines[i]);
    }
  }
  return out;
}

// A yes/no dialog whose buttons sit in a panel with `panel_props`, and a
// press of its yes button.
std::string press_yes_in_panel(const std::string& panel_props) {
  // The properties go on the panel and not on the button, so a refusal shows that the state of the
  // widget around it counts. The yes button is given a callback that journals "scenario callback
  // yes", which tells a press that worked from one that was only accepted.
  return R"({"host": {"layouts": {"ui_yes_no_dlg": {"widgets": [
             {"tag": "panel", "props": )" +
         panel_props + R"(, "children": [
               {"tag": "btn_yes", "children": [{"tag": "btn_yes_text"}]},
               {"tag": "btn_no", "children": [{"tag": "btn_no_text"}]}]}]}}},
           "steps": [{"open_dialog": "ui_yes_no_dlg.lua",
                      "params": {"btn1_callback": {"callback": "yes"}}},
                     {"press": "btn_yes"}]})";
}

// A yes/no dialog whose layout holds `widgets` (and its no button), then
// `steps`.
std::string inactive_yes(const std::string& widgets, const std::string& steps) {
  // `widgets` is pasted in front of ", {" and `steps` after a comma, so both must hold at least
  // one entry and neither may end in a comma. Both callbacks are set, so the journal shows which
  // of the two a press really ran.
  return R"({"host": {"layouts": {"ui_yes_no_dlg": {"widgets": [)" + widgets +
         R"(, {"tag": "btn_no", "children": [{"tag": "btn_no_text"}]}]}}},
           "steps": [{"open_dialog": "ui_yes_no_dlg.lua",
                      "params": {"btn1_callback": {"callback": "yes"},
                                 "btn2_callback": {"callback": "no"}}}, )" +
         steps + "]}";
}

// Input reaches only what is on screen, as on a real host; what it does not
// reach is journaled with the reason.
TEST(ScenarioTest, TheHostRefusesInputThatWouldNotReachAnything) {
  // A box with text and no choice of buttons. In the rows below btn0_red is the button it shows,
  // while btn1_red exists in the layout but is hidden.
  const std::string message_box = R"({"ui_utils": "show_message_box", "text": "Closed for today"})";
  struct Row {
    const char* name;
    std::string scenario;
    std::vector<std::string> lines;
  };
  // A hidden widget, a missing one, a disabled one and an inactive one are refused with different
  // reasons. An inactive button whose layout names an "unactive_action" is the exception: the
  // press runs that function, here btn2_callback, so "no" is journaled. `nth` counts from 1 and
  // picks the first widget when left out: with two rows, 2 runs the second row's action, 3 finds
  // nothing, and a plain press runs the first row's. A dialog made by run_checkers takes input
  // only after a tick has shown it.
  const Row rows[] = {
      {"a button the box does not show",
       R"({"steps": [)" + message_box + R"(, {"press": "btn1_red"}]})",
       {"press btn1_red refused: hidden"}},
      {"a tag the host's layout does not hold",
       R"({"steps": [)" + message_box + R"(, {"press": "btn_share"}]})",
       {"press btn_share refused: no such widget"}},
      {"the close button the alert form hides",
       R"({"steps": [)" + message_box + R"(, {"close": "ui_message_box"}]})",
       {"close ui_message_box refused: close button hidden"}},
      {"a button in a hidden panel",
       press_yes_in_panel(R"({"visible": false})"),
       {"press btn_yes refused: hidden"}},
      {"a button in a disabled panel",
       press_yes_in_panel(R"({"disabled": true})"),
       {"press btn_yes refused: disabled"}},
      {"a button in an inactive panel",
       press_yes_in_panel(R"({"active": false})"),
       {"press btn_yes refused: inactive"}},
      {"a button in a shown, enabled and active panel",
       press_yes_in_panel(R"({"visible": true, "disabled": false, "active": true})"),
       {"press btn_yes", "destroyed ui_yes_no_dlg", "scenario callback yes"}},
      {"a widget of an undeclared layout that the layer never asked for",
       R"({"steps": [{"build_layout": "main_hud"}, {"press": "exp_icon"}]})",
       {"press exp_icon refused: no such widget"}},
      {"a dialog of no frame type whose layout has no close button",
       R"({"steps": [{"open_dialog": "ui_announce_trees.lua", "props": {"dialog_type": 0}},
                     {"close": "ui_announce_trees"}, {"press": "button_done"}]})",
       {"close ui_announce_trees refused: no close button", "press button_done",
        "destroyed ui_announce_trees"}},
      {"a dialog created but not shown yet",
       R"({"steps": [{"run_checkers": 1}, {"close": "ui_announce_trees"},
                     {"back": "ui_announce_trees"}, {"tick": 1}, {"press": "button_done"}]})",
       {"close ui_announce_trees refused: not shown", "back ui_announce_trees refused: not shown",
        "press button_done", "destroyed ui_announce_trees"}},
      {"an inactive button runs the function of the module its layout names",
       inactive_yes(R"({"tag": "btn_yes", "props": {"active": false,
                        "unactive_action": "btn2_callback"}})",
                    R"({"press": "btn_yes"}, {"tap_inactive": "btn_yes"})"),
       {"press btn_yes -> unactive_action", "scenario callback no", "scenario callback no"}},
      {"the rows of a table share their tags: the nth is pressed",
       inactive_yes(R"({"tag": "row", "children": [{"tag": "row_btn",
                          "props": {"action": "btn1_callback"}}]},
                       {"tag": "row", "children": [{"tag": "row_btn",
                          "props": {"action": "btn2_callback"}}]})",
                    R"({"press": "row_btn", "nth": 2}, {"press": "row_btn", "nth": 3},
                       {"press": "row_btn"})"),
       {"press row_btn #2", "scenario callback no", "press row_btn #3 refused: no such widget",
        "press row_btn", "scenario callback yes"}},
      {"a dialog that has gone",
       R"({"steps": [)" + message_box + R"(, {"press": "btn0_red"}, {"press": "btn0_red"},
                     {"close": "ui_message_box"}, {"back": "ui_message_box"}]})",
       {"press btn0_red", "destroyed ui_message_box", "press btn0_red refused: no such widget",
        "close ui_message_box refused: no such dialog",
        "back ui_message_box refused: no such dialog"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // No prefix starts with "step", so the steps' own lines are left out and the expected lists
    // hold only what the input did. Other lines, such as those about opening the dialog, are
    // dropped too.
    EXPECT_EQ(
        run_steps(row.scenario, {"press ", "close ", "back ", "destroyed ", "scenario callback"}),
        row.lines);
  }
}

// Taps that arrive in one host call all reach the dialog before it is
// destroyed; the dialog's own guard decides what they do. The same taps in
// two host calls find the dialog gone.
TEST(ScenarioTest, InputsInOneHostCallArriveBeforeTheDialogIsDestroyed) {
  // All three ways out of the dialog have a callback with a different name, so a wrong or second
  // answer would be seen.
  const std::string yes_no = R"({"open_dialog": "ui_yes_no_dlg.lua",
      "params": {"btn1_callback": {"callback": "yes"}, "btn2_callback": {"callback": "no"},
                 "close_button_callback": {"callback": "closed"}}})";
  // This dialog is there for its different timing: its callback runs during the press, before the
  // dialog is destroyed, whereas the yes button's answer comes after that.
  const std::string buy = R"({"open_dialog": "ui_not_enough_resources.lua",
      "params": {"btn1_with_bucks": true, "btn1_callback": {"callback": "buy"}}})";
  struct Row {
    const char* name;
    std::string steps;
    std::vector<std::string> lines;
  };
  // Compare the first two rows. In one call both presses are accepted, the dialog is destroyed
  // once and a single "yes" follows. In two calls the dialog is gone after the first, so the
  // second press is refused. In the third row the close callback runs at once, and the "no" that
  // comes next is accepted as a press but calls nothing.
  const Row rows[] = {
      {"yes twice in one call: one answer, after the dialog has gone",
       yes_no + R"(, {"inputs": [{"press": "btn_yes"}, {"press": "btn_yes"}]})",
       {"step inputs press btn_yes, press btn_yes", "press btn_yes", "press btn_yes",
        "destroyed ui_yes_no_dlg", "scenario callback yes"}},
      {"yes twice in two calls: the second finds nothing",
       yes_no + R"(, {"press": "btn_yes"}, {"press": "btn_yes"})",
       {"step press btn_yes", "press btn_yes", "destroyed ui_yes_no_dlg", "scenario callback yes",
        "step press btn_yes", "press btn_yes refused: no such widget"}},
      {"close, then no: only the close callback",
       yes_no + R"(, {"inputs": [{"close": "ui_yes_no_dlg"}, {"press": "btn_no"}]})",
       {"step inputs close ui_yes_no_dlg, press btn_no", "close ui_yes_no_dlg",
        "scenario callback closed", "press btn_no", "destroyed ui_yes_no_dlg"}},
      {"a double buy buys once",
       buy + R"(, {"inputs": [{"press": "btn"}, {"press": "btn"},
                              {"back": "ui_not_enough_resources"}]})",
       {"step inputs press btn, press btn, back ui_not_enough_resources", "press btn",
        "scenario callback buy", "press btn", "back ui_not_enough_resources",
        "destroyed ui_not_enough_resources"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Unlike the test above, the "step inputs" and "step press" lines are kept here, because they
    // show where one host call ends and the next begins.
    EXPECT_EQ(run_steps(R"({"steps": [)" + row.steps + "]}",
                        {"step inputs", "step press", "press ", "close ", "back ", "destroyed ",
                         "scenario callback"}),
              row.lines);
  }
}

// A callback the scenario hands to the layer journals what it was called
// with, holes included.
TEST(ScenarioTest, ScenarioCallbacksJournalTheirArguments) {
  // The function is called directly and not through a button, so the dialog is still there for the
  // second call and the callback runs both times.
  const std::string steps = R"({"steps": [
      {"open_dialog": "ui_yes_no_dlg.lua", "params": {"btn1_callback": {"callback": "yes"}}},
      {"dialog_call": "ui_yes_no_dlg", "function": "btn1_callback"},
      {"dialog_call": "ui_yes_no_dlg", "function": "btn1_callback",
       "args": [1, null, "x", [true, null, 3]]}]})";
  // A call without arguments gives only the callback's name. With arguments, a null between two
  // others is shown as nil and keeps its place, and a null inside a list leaves a hole: [true,
  // null, 3] becomes {1=true,3=3}.
  EXPECT_EQ(run_steps(steps, {"scenario callback"}),
            (std::vector<std::string>{"scenario callback yes",
                                      R"(scenario callback yes 1 nil "x" {1=true,3=3})"}));
}

// One tick step with a count runs that many host ticks; it is not split into several steps.
TEST(ScenarioTest, TickStepsRunHostTicks) {
  Scenario s = parse_scenario(R"({"steps": [{"tick": 4}]})");
  ASSERT_EQ(s.steps.size(), 1u);
  EXPECT_EQ(s.steps[0].description, "tick 4");
  SimLayer sim;
  sim.start();
  run_step(s.steps[0], sim);
  // Exactly 4, so start() leaves the clock at zero and the step adds no tick of its own.
  EXPECT_EQ(sim.host().clock().tick(), 4);
  // The step's line, then what the ticks did (the ambient sounds are placed).
  const auto& lines = sim.journal().lines();
  // The step is journaled once however many ticks it runs.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "step tick 4"), 1);
  // The last line comes from the layer's own work during the ticks, which shows that they reached
  // the layer and did not merely move the clock.
  EXPECT_EQ(lines.back(), "print [revaruvu_sounds] sounds created");
}

}  // namespace
}  // namespace moravale::sim
