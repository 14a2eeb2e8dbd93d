/*
 * Starts the layer on the simulated host and checks what start-up leaves behind: the order of
 * loads and listeners, the registry slots, the errors that stop it and the calls that reach the
 * hub. A test first edits config, then calls start(), then reads the layer or the journal, whose
 * lines record loads and host calls in the order they happened. Many expectations are exact names,
 * counts or positions, so a change to the load order table usually needs a matching change here.
 */
#include <gtest/gtest.h>

#include "app/load_order.h"
#include "app/standins.h"
#include "host/script/error.h"
#include "testing/sim_layer_test.h"
#include "ui/generic_animator_manager.h"

namespace moravale::app {

using core::Callback;
using core::Callbacks;
using core::Game;
using core::Layer;
using core::Listener;
namespace {

using testing::SimLayerTest;

// Copies the names into strings in hub order, so the result does not depend on the listeners
// staying alive.
std::vector<std::string> listener_names(Layer& layer) {
  std::vector<std::string> names;
  for (const auto& l : layer.game_controller().listeners()) names.emplace_back(l->class_name());
  return names;
}

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class ModuleLoadingTest : public SimLayerTest {};

// The first two names belong to objects that register themselves while loading. Seven after_load
// rows follow in table order, and the single last row closes the list, which makes ten.
TEST_F(ModuleLoadingTest, ListenersStandInTheirFixedOrder) {
  start();
  EXPECT_EQ(listener_names(layer()),
            (std::vector<std::string>{"mora_neigborhoods_spinboard_delegate",
                                      "mora_neigborhoods_tab", "mora_npc_logic", "revaruvu_sounds",
                                      "mora_tutorial", "mora_npc_order_quests", "whale_logic",
                                      "npc_boatman", "npc_advisor", "top_ratings_logic"}));
}

TEST_F(ModuleLoadingTest, MarketingBuildLeavesTheAdvisorOut) {
  config.application.marketing_build = true;
  // With the script gone from the bundle, an attempt to load the advisor would stop start-up with
  // an error, so the test also proves that the row is never tried.
  config.bundle.remove = {"npc_advisor.lua"};
  start();
  const auto names = listener_names(layer());
  // Ten listeners less the advisor leave nine, which puts top_ratings_logic at index 8.
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[8], "top_ratings_logic");
  EXPECT_TRUE(lines("load_stream npc_advisor").empty());
}

TEST_F(ModuleLoadingTest, RegistryHoldsTheSharedObjects) {
  start();
  Game& g = layer().game();
  EXPECT_NE(g.tutorial, nullptr);
  EXPECT_NE(g.camera_utils, nullptr);
  EXPECT_NE(g.npc_order_quests, nullptr);
  EXPECT_NE(g.npc_order_new_quests, nullptr);
  EXPECT_NE(g.orders_strategy, nullptr);
  EXPECT_NE(g.factory_fader, nullptr);
  EXPECT_NE(g.cinema_logic, nullptr);
  // No row of the load order binds this slot, so it has to be filled by other code during
  // start-up.
  EXPECT_NE(g.preload_factory, nullptr);
  EXPECT_NE(g.field.clusters, nullptr);
  EXPECT_NE(g.field.train, nullptr);
  EXPECT_FALSE(layer().globals().get("game_cinema_logic").is_nil());
  ASSERT_NE(layer().generic_animator_manager(), nullptr);
  // A fatal check, because the lines below index element 1.
  ASSERT_EQ(layer().startup().room_fog_settings.size(), 2u);
  EXPECT_EQ(layer().startup().room_fog_settings[1].color[3], 0.0) << "no fog on the ranch";
  EXPECT_EQ(layer().startup().room_fog_settings[1].near, 10.4);
}

// Nested loads are journalled as well as the table's rows, so positions here run ahead of row
// numbers. A module that starts to load one more helper shifts the indexes after it.
TEST_F(ModuleLoadingTest, LoadOrderIsFixed) {
  start();
  std::vector<std::string> loads;
  for (const auto& l : journal().lines()) {
    if (l.starts_with("load_stream ") || l.starts_with("request_module ")) loads.push_back(l);
  }
  ASSERT_GE(loads.size(), 30u);
  // This script has no row in the load order; it is loaded before the first row runs.
  EXPECT_EQ(loads[0], "load_stream string_extensions.lua");
  EXPECT_EQ(loads[1], "load_stream mora_game_controller.lua");
  EXPECT_EQ(loads[2], "load_stream ui_base.lua");
  // The visitor controller loads its base, which loads its helpers, the
  // configuration, the visitor maker (with the character object) and the
  // friend directory; then the suggestion manager.
  const std::vector<std::string> visitors(loads.begin() + 3, loads.begin() + 11);
  // The half-open range covers indexes 3 to 10, eight loads that all stem from the single
  // mora_npc_logic row. npc_base.lua is among them although it also has a row of its own.
  EXPECT_EQ(visitors, (std::vector<std::string>{
                          "load_stream mora_npc_logic.lua", "load_stream npc_logic.lua",
                          "load_stream kstl.lua", "load_stream npc_configs.lua",
                          "load_stream npc_visual.lua", "load_stream npc_base.lua",
                          "load_stream users.lua", "load_stream mora_npc_suggestion_manager.lua"}));
  EXPECT_EQ(loads[13], "load_stream statistics.lua");
  // kstl.lua was already loaded at index 5. Its second entry shows that loading a script by file
  // name is repeated each time, unlike a module request.
  EXPECT_EQ(loads[14], "load_stream kstl.lua") << "statistics loads the table helpers";
  EXPECT_EQ(loads[16], "request_module mora_tutorial");
  // The tab requests its delegate while it loads.
  EXPECT_EQ(loads[loads.size() - 2], "load_stream mora_neigborhoods_tab.lua");
  EXPECT_EQ(loads.back(), "request_module mora_neigborhoods_spinboard_delegate");
  // Looked up by name, since the index depends on how many nested loads come before.
  const auto hard = std::find(loads.begin(), loads.end(), "load_stream hard_update_checker.lua");
  const auto advisor = std::find(loads.begin(), loads.end(), "load_stream npc_advisor.lua");
  ASSERT_NE(hard, loads.end());
  // Being direct neighbours also shows that the advisor's script loads nothing further.
  EXPECT_EQ(advisor + 1, hard);
}

// A removed file fails on opening and a broken one on loading, and the message tells the two
// apart. It names the file at fault and not the module that asked for it, as the kstl.lua row
// shows. Requested modules fail with the same wording as scripts.
TEST_F(ModuleLoadingTest, StartUpStopsOnAModuleTheBundleLacksOrCannotLoad) {
  struct Row {
    const char* name;
    std::set<std::string> remove, broken;
    std::string error;
  };
  const Row rows[] = {
      {"missing module", {"statistics.lua"}, {}, "failed opening script statistics.lua"},
      {"missing library of a module", {"kstl.lua"}, {}, "failed opening script kstl.lua"},
      {"bundle checker is needed too",
       {"hard_update_checker.lua"},
       {},
       "failed opening script hard_update_checker.lua"},
      {"module that does not load", {}, {"ui_base.lua"}, "failed loading script ui_base.lua"},
      {"requested module missing",
       {"mora_tutorial.lua"},
       {},
       "failed opening script mora_tutorial.lua"},
      {"requested module broken",
       {},
       {"cinema_logic.lua"},
       "failed loading script cinema_logic.lua"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both sets are assigned on every pass, so the faults of one row do not carry over into the
    // next.
    config.bundle.remove = row.remove;
    config.bundle.broken = row.broken;
    try {
      start();
      // Reached only when start() returns normally. The failure is recorded without ending the
      // test, so the remaining rows still run.
      ADD_FAILURE() << "start-up went on";
    } catch (const script::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), row.error);
    }
  }
}

TEST_F(ModuleLoadingTest, LoadScriptIntoASandboxLeavesTheGlobalsAlone) {
  make();
  // The loader writes to load.env and not to the globals directly, so the environment passed to
  // load_script decides where "models" ends up.
  layer().modules().register_module("essential_models", [](script::ModuleLoad& load) {
    load.env.set("models", script::Value("cow,pig"));
    return script::Value();
  });
  host().bundle().add("essential_models.lua", "essential_models");
  script::Env sandbox;
  layer().load_script("essential_models.lua", sandbox);
  EXPECT_EQ(sandbox.get("models").to_text(), "cow,pig");
  EXPECT_TRUE(layer().globals().get("models").is_nil());
  // Without an environment argument the same file runs against the globals, which proves that the
  // nil above came from the sandbox and not from a loader that did nothing.
  layer().load_script("essential_models.lua");
  EXPECT_EQ(layer().globals().get("models").to_text(), "cow,pig");
}

// Start-up has already requested mora_tutorial through its row, so both calls here get the kept
// value and the journal still holds one line for it.
TEST_F(ModuleLoadingTest, ModuleRequestLoadsOnceAndKeepsTheValue) {
  start();
  const script::Value first = layer().request_module("mora_tutorial");
  const script::Value again = layer().request_module("mora_tutorial");
  EXPECT_EQ(first, again);
  EXPECT_EQ(lines("request_module mora_tutorial").size(), 1u);
  EXPECT_THROW(layer().request_module("no_such_module"), script::ScriptError);
}

// The second start() picks up the changed config. layout_value takes the phone's value first and
// the tablet's second, so 140 and 310 give 310 on a tablet and 140 otherwise.
TEST_F(ModuleLoadingTest, LayoutHelpersFollowTheDeviceClass) {
  config.device.is_tablet = true;
  start();
  EXPECT_EQ(layer().layout_image("bg"), "bg_ipad");
  EXPECT_EQ(layer().layout_value(140, 310), 310);
  config.device.is_tablet = false;
  start();
  EXPECT_EQ(layer().layout_image("bg"), "bg");
  EXPECT_EQ(layer().layout_value(140, 310), 140);
}

TEST_F(ModuleLoadingTest, AnimationGeneratorsNeedATag) {
  start();
  auto& m = *layer().generic_animator_manager();
  script::Function gen([](script::Args) { return script::Value(); });
  // An empty tag and an absent one are both refused, even though the generators themselves are
  // usable.
  m.add_in_out_animation_generator("", gen, gen);
  m.add_in_out_animation_generator(std::nullopt, gen, gen);
  EXPECT_TRUE(m.animation_in_generators.empty());
  // A default-constructed function counts as no generator: the tag enters the "in" map only, and
  // the "out" map stays empty.
  m.add_in_out_animation_generator("btn", gen, script::Function());
  EXPECT_EQ(m.animation_in_generators.count("btn"), 1u);
  EXPECT_TRUE(m.animation_out_generators.empty());
  // The searched text stops at the equals sign, so it matches whatever the tag is. Three calls
  // give three lines, which means refused calls are logged too.
  EXPECT_EQ(
      lines("print [generic_animator_manager] add_in_out_animation_generator widget_tag=").size(),
      3u);
}

// Records the calls it gets, for every callback.
class Probe : public Listener {
 public:
  explicit Probe(std::vector<std::string>& log) : log_(log) {}
  std::string_view class_name() const override { return "probe"; }
  // process is listed here but not overridden below, so frame ticks leave no entry in the log.
  Callbacks callbacks() const override {
    return {Callback::process,
            Callback::on_field_reset,
            Callback::on_object_clicked,
            Callback::on_object_added,
            Callback::on_interactive_object_added,
            Callback::on_room_changed,
            Callback::parse_game_state,
            Callback::parse_server_response,
            Callback::parse_server_response_end,
            Callback::on_update_clusters,
            Callback::on_notification_received};
  }
  void on_field_reset() override { log_.push_back("on_field_reset"); }
  void on_object_clicked(const script::Value& o) override {
    log_.push_back("on_object_clicked " + o.to_text());
  }
  void on_object_added(const script::Value& o) override {
    log_.push_back("on_object_added " + o.to_text());
  }
  void on_interactive_object_added(const script::Value& o) override {
    log_.push_back("on_interactive_object_added " + o.to_text());
  }
  void on_room_changed(const script::Value& r) override {
    log_.push_back("on_room_changed " + r.to_text());
  }
  void parse_game_state(const script::Value& s) override {
    log_.push_back("parse_game_state " + s.to_text());
  }
  void parse_server_response(const script::Value& s) override {
    log_.push_back("parse_server_response " + s.to_text());
  }
  void parse_server_response_end(const script::Value& s) override {
    log_.push_back("parse_server_response_end " + s.to_text());
  }
  void on_update_clusters() override { log_.push_back("on_update_clusters"); }
  void on_notification_received(const script::Value& p, const script::Value& e,
                                const script::Value& v) override {
    log_.push_back("on_notification_received " + p.to_text() + " " + e.to_text() + " " +
                   v.to_text());
  }

 private:
  // Belongs to the test, which reads it after the calls; it must outlive the probe.
  std::vector<std::string>& log_;
};

TEST_F(ModuleLoadingTest, FanOutEntryPointsReachListenersWithTheirArguments) {
  // These two host objects are optional, and the journal checks at the end of the test need them
  // present.
  config.host.friend_chest = true;
  config.host.collection_shop = true;
  start();
  std::vector<std::string> log;
  // Joined after start-up, so the log holds nothing from the start itself.
  layer().game_controller().add_listener(std::make_shared<Probe>(log));
  Game& g = layer().game();
  const script::Value obj("boatman"), s("state");
  g.field.reset();
  g.field.on_object_clicked(obj);
  g.field.on_object_added(obj);
  g.field.on_interactive_object_added(obj);
  g.field.on_room_changed(script::Value(1));
  g.field.parse_game_state(s);
  g.field.update_clusters();
  // This call reaches the collection shop and not the probe, so it has a journal line but no log
  // entry.
  g.field.on_data_collections_changed();
  g.parse_game_state(s);
  g.parse_server_response(s);
  g.parse_server_response_end(s);
  g.on_notification_received(script::Value("quests_provider_id"),
                             script::Value("quests_goal_complete"), script::Value(7));
  // Twelve calls give eleven entries, because the collections change is not fanned out.
  // parse_game_state appears twice, once through the field and once through the game.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "on_field_reset", "on_object_clicked boatman", "on_object_added boatman",
                     "on_interactive_object_added boatman", "on_room_changed 1",
                     "parse_game_state state", "on_update_clusters", "parse_game_state state",
                     "parse_server_response state", "parse_server_response_end state",
                     "on_notification_received quests_provider_id quests_goal_complete 7"}));
  EXPECT_EQ(lines("friend_chest.reset_friend_chest").size(), 1u);
  EXPECT_EQ(lines("collection_shop.on_data_collections_changed").size(), 1u);
}

// With neither object configured, both calls must return without an error and without a journal
// line.
TEST_F(ModuleLoadingTest, OptionalHostObjectsMayBeMissing) {
  start();
  layer().game().field.reset();
  layer().game().field.on_data_collections_changed();
  EXPECT_TRUE(lines("friend_chest").empty());
  EXPECT_TRUE(lines("collection_shop").empty());
}

TEST_F(ModuleLoadingTest, StandInsAndLoadOrderAreListedOnce) {
  std::set<std::string_view> seen;
  for (const StandInRow& row : standins()) {
    // insert reports false in second for a name already in the set, so the failure message names
    // the duplicate.
    EXPECT_TRUE(seen.insert(row.module).second) << row.module;
  }
  // Cleared because a module may rightly stand in both tables; names must be unique only within
  // each.
  seen.clear();
  for (const LoadRow& row : load_order()) {
    EXPECT_TRUE(seen.insert(row.module).second) << row.module;
  }
}

}  // namespace
}  // namespace moravale::app
