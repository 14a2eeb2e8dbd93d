#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "sim/describe.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

// The message of the ScenarioError that parsing `text` raises; "" when none.
std::string parse_error(const std::string& text) {
  try {
    parse_scenario(text);
  } catch (const ScenarioError& e) {
    return e.what();
  }
  return "";
}

std::string nested_object(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  for (int i = 0; i < depth; ++i) text += "}";
  return text;
}

TEST(ScenarioTest, BadInputIsAnErrorNamingTheField) {
  struct Row {
    const char* name;
    std::string text;
    std::string error;
  };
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
       "steps[1]: unknown step kind 'tap'; a step has one of: tick, event, hook, open_dialog, ui_utils, press, tap_npc, wagon, server, close, back, wait_ms, host_message_box, load_script, local_proc, run_checkers, loading, dialog_call, dialog_set, client_objects, click, send_reward_statistics, factory_fader, create_script_instance, build_layout, animate_widget, widget_script, inspect, move_camera, screen_tap, focus_on_manufacturer, close_restore_dialog"},
      {"empty step", R"({"steps": [{}]})",
       "steps[0] is empty; a step has one of: tick, event, hook, open_dialog, ui_utils, press, tap_npc, wagon, server, close, back, wait_ms, host_message_box, load_script, local_proc, run_checkers, loading, dialog_call, dialog_set, client_objects, click, send_reward_statistics, factory_fader, create_script_instance, build_layout, animate_widget, widget_script, inspect, move_camera, screen_tap, focus_on_manufacturer, close_restore_dialog"},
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
      {"unknown npc key", R"({"host": {"npc": {"gold": 1, "silver": 2}}})", "unknown key 'host.npc.silver'"},
      {"unknown quest key", R"({"host": {"npc": {"quests": {"q1": {"done": true}}}}})",
       "unknown key 'host.npc.quests.q1.done'"},
      {"crops not a list", R"({"host": {"npc": {"crops": "wheat"}}})", "host.npc.crops must be an array of strings"},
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
      {"camera flight frames beyond range",
       R"({"steps": [{"move_camera": [1, 2], "quest_id": "q", "count_frame": 100001}]})",
       "steps[0].count_frame must be at most 100000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(parse_error(row.text), row.error);
  }
}

TEST(ScenarioTest, MalformedJsonGivesLineAndColumn) {
  struct Row {
    const char* name;
    std::string text;
    int line;
    int column;
    std::string detail;  // the start of the parser's explanation
  };
  const Row rows[] = {
      {"missing value", "{\n  \"seed\": 1,\n  \"device\": {\"is_tablet\": }\n}", 3, 27,
       "syntax error while parsing value"},
      {"trailing comma", "{\"seed\": 1,}", 1, 12, "syntax error while parsing object key"},
      {"unexpected end", "{", 1, 2, "syntax error while parsing object key"},
      {"empty text", "", 1, 1, "syntax error while parsing value"},
      {"bad literal on line 2", "{\"steps\": [\n  {\"tick\": tru}]}", 2, 15,
       "syntax error while parsing value"},
      {"comment", "{\n// a note\n}", 2, 1, "syntax error while parsing object key"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      parse_scenario(row.text);
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      ASSERT_TRUE(e.position().has_value());
      EXPECT_EQ(e.position()->line, row.line);
      EXPECT_EQ(e.position()->column, row.column);
      EXPECT_EQ(e.message().rfind("malformed JSON: " + row.detail, 0), 0u) << e.message();
      EXPECT_EQ(std::string(e.what()),
                std::to_string(row.line) + ":" + std::to_string(row.column) + ": " + e.message());
    }
  }
}

TEST(ScenarioTest, EverySectionIsOptional) {
  const Scenario s = parse_scenario("{}");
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

  const Scenario partial = parse_scenario(R"({"device": {"model": "S6000"}})");
  EXPECT_EQ(partial.config.device.model, "S6000");
  EXPECT_EQ(partial.config.device.manufacturer, defaults.device.manufacturer)
      << "a section's missing keys keep their defaults";
}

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
  EXPECT_EQ(c.seed, 18446744073709551615u);
  EXPECT_EQ(c.device.manufacturer, "samsung");
  EXPECT_EQ(c.device.model, "GT-I9100");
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
  ASSERT_EQ(c.host.commands.size(), 2u);
  EXPECT_EQ(c.host.commands.at("tolv_buy_command").result, CommandOutcome::Result::fail);
  EXPECT_EQ(c.host.commands.at("tolv_buy_command").ticks, 0);
  EXPECT_EQ(c.host.commands.at("tolv_sell_command").result, CommandOutcome::Result::complete);
  EXPECT_EQ(c.host.commands.at("tolv_sell_command").ticks, 1);
  EXPECT_EQ(c.host.missing_command_classes, std::set<std::string>{"kel_level_up_command"});
  EXPECT_EQ(c.host.strings, (std::map<std::string, std::string>{{"*TolvOk", "Fine"}}));
  EXPECT_EQ(c.bundle.remove, std::set<std::string>{"statistics.lua"});
  EXPECT_EQ(c.bundle.broken, std::set<std::string>{"ui_base.lua"});
  const auto& sound = c.preferences.at("sound");
  EXPECT_EQ(sound.at("volume"), script::Value(0.5));
  EXPECT_EQ(sound.at("lang"), script::Value("de"));
  EXPECT_EQ(sound.at("muted"), script::Value(false));
  ASSERT_EQ(s.steps.size(), 3u);
  EXPECT_EQ(s.steps[0].kind, "tick");
  EXPECT_EQ(s.steps[1].kind, "event");
  EXPECT_EQ(s.steps[2].kind, "hook");
}

// A listener with every callback; each call goes into the journal.
class Recorder final : public runtime::Listener {
 public:
  explicit Recorder(Journal& journal) : journal_(journal) {}
  std::string_view class_name() const override { return "recorder"; }
  runtime::Callbacks callbacks() const override {
    using C = runtime::Callback;
    return {C::on_field_reset,        C::on_object_clicked,
            C::on_object_added,       C::on_interactive_object_added,
            C::on_room_changed,       C::parse_game_state,
            C::parse_server_response, C::parse_server_response_end,
            C::on_update_clusters,    C::on_notification_received};
  }
  void on_field_reset() override { add("on_field_reset", {}); }
  void on_object_clicked(const script::Value& o) override { add("on_object_clicked", {o}); }
  void on_object_added(const script::Value& o) override { add("on_object_added", {o}); }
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
  void add(std::string_view name, std::vector<script::Value> args) {
    std::string line = "recorder." + std::string(name);
    if (!args.empty()) line += " " + describe(script::Args(args));
    journal_.add(std::move(line));
  }
  Journal& journal_;
};

// The journal lines that running `step_json` (one step) adds after start-up.
std::vector<std::string> run_one(const std::string& step_json, SimConfig config = {}) {
  Scenario s = parse_scenario(R"({"steps": [)" + step_json + "]}");
  EXPECT_EQ(s.steps.size(), 1u);
  SimLayer sim(std::move(config));
  sim.start();
  auto recorder = std::make_shared<Recorder>(sim.journal());
  sim.layer().game_controller().add_listener(recorder);
  const std::size_t before = sim.journal().lines().size();
  run_step(s.steps.at(0), sim);
  const auto& lines = sim.journal().lines();
  return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
}

TEST(ScenarioTest, EventStepsCallTheirEntryPointWithTheirValues) {
  struct Row {
    const char* step;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {R"({"event": "game.field.reset"})",
       {"step event game.field.reset", "recorder.on_field_reset"}},
      {R"({"event": "game.field.on_object_clicked", "object": {"id": 7, "type": "cow"}})",
       {R"(step event game.field.on_object_clicked object={id=7,type="cow"})",
        R"(recorder.on_object_clicked {id=7,type="cow"})"}},
      {R"({"event": "game.field.on_object_added", "object": [1, "a"]})",
       {R"(step event game.field.on_object_added object={1=1,2="a"})",
        R"(recorder.on_object_added {1=1,2="a"})"}},
      {R"({"event": "game.field.on_interactive_object_added", "object": null})",
       {"step event game.field.on_interactive_object_added object=nil",
        "recorder.on_interactive_object_added nil"}},
      {R"({"event": "game.field.on_room_changed", "room_id": 1})",
       {"step event game.field.on_room_changed room_id=1", "recorder.on_room_changed 1"}},
      {R"({"event": "game.field.parse_game_state", "state": {"level": 3}})",
       {"step event game.field.parse_game_state state={level=3}",
        "recorder.parse_game_state {level=3}"}},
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
    EXPECT_EQ(run_one(row.step), row.lines);
  }
}

TEST(ScenarioTest, HostObjectEventsReachTheHostObjects) {
  SimConfig config;
  config.host.friend_chest = true;
  config.host.collection_shop = true;
  EXPECT_EQ(run_one(R"({"event": "game.field.reset"})", config),
            (std::vector<std::string>{"step event game.field.reset", "recorder.on_field_reset",
                                      "friend_chest.reset_friend_chest"}));
  EXPECT_EQ(run_one(R"({"event": "game.field.on_data_collections_changed"})", config),
            (std::vector<std::string>{"step event game.field.on_data_collections_changed",
                                      "collection_shop.on_data_collections_changed"}));
}

TEST(ScenarioTest, HookStepsJournalTheLayersAnswer) {
  SimConfig tablet;
  tablet.device = {"Apple", "iPad3,4", "PowerVR SGX 554MP", "iOS", true, false, true};
  SimConfig tegra;
  tegra.device = {"asus", "TF300T", "NVIDIA Tegra 3", "Android", true, false, false};
  SimConfig desktop;
  desktop.device.gpu = "Intel HD Graphics 4000";
  struct Row {
    const char* name;
    const char* step;
    SimConfig config;
    std::vector<std::string> lines;
  };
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
    EXPECT_EQ(run_one(row.step, row.config), row.lines);
  }
}

TEST(ScenarioTest, TickStepsRunHostTicks) {
  Scenario s = parse_scenario(R"({"steps": [{"tick": 4}]})");
  ASSERT_EQ(s.steps.size(), 1u);
  EXPECT_EQ(s.steps[0].description, "tick 4");
  SimLayer sim;
  sim.start();
  run_step(s.steps[0], sim);
  EXPECT_EQ(sim.host().clock().tick(), 4);
  // The step's line, then what the ticks did (the ambient sounds are placed).
  const auto& lines = sim.journal().lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "step tick 4"), 1);
  EXPECT_EQ(lines.back(), "print [revaruvu_sounds] sounds created");
}

}  // namespace
}  // namespace moravale::sim
