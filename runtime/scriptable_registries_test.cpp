// The host's registries on the simulated host: local commands by name, and
// script factories asked in turn, with the development factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "runtime/local_components_factory.h"
#include "runtime/scriptable_commands.h"
#include "runtime/scriptable_factory.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::Value;

class ScriptableRegistriesTest : public testing::SimLayerTest {
 protected:
  // The accessors below dereference what the layer finds by global name, so the host has to be
  // started before a test body uses them.
  void SetUp() override { start(); }
  ScriptableCommands& commands() {
    return *layer().global_object<ScriptableCommands>("scriptable_commands");
  }
  ScriptableFactory& factory() {
    return *layer().global_object<ScriptableFactory>("scriptable_factory");
  }
  LocalComponentsFactory& local() {
    return *layer().global_object<LocalComponentsFactory>("local_components_factory");
  }
};

// Two handlers are added under one name, then local_proc is run with four kinds of command entry.
// Only the first row names a registered command, so exactly one handler call is expected.
TEST_F(ScriptableRegistriesTest, LocalProcRunsTheHandlerNamedByTheCommand) {
  std::vector<std::string> calls;
  commands().add_command("feed", [&](const script::Table& params, host::GameState&) {
    calls.push_back("first " + params.get("animal").to_text());
    return LocalStatus::cmd_local_processed;
  });
  // Same name as above: this handler takes the place of the first, which is then no longer called.
  commands().add_command("feed", [&](const script::Table& params, host::GameState&) {
    calls.push_back("second " + params.get("animal").to_text());
    return LocalStatus::cmd_local_processed;
  });
  // The log has a line for each add, so a replaced command shows up twice here although one
  // handler is left.
  EXPECT_EQ(lines("print [scriptable_commands] add:"),
            (std::vector<std::string>{"print [scriptable_commands] add:\tfeed",
                                      "print [scriptable_commands] add:\tfeed"}));

  struct Row {
    const char* name;
    Value command;
    LocalStatus status;
  };
  // The last two rows reach local_proc with a nil and a number as the command; both count as not
  // processed, like an unknown name.
  const Row rows[] = {
      {"a registered command", Value("feed"), LocalStatus::cmd_local_processed},
      {"a name without a handler", Value("gift_cards_apply"), LocalStatus::cmd_local_not_processed},
      {"no command entry", Value(), LocalStatus::cmd_local_not_processed},
      {"a command that is no text", Value(3), LocalStatus::cmd_local_not_processed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    script::Table params;
    params.set("command", row.command);
    params.set("animal", Value("cow"));
    EXPECT_EQ(commands().local_proc(params, host().world().game_state), row.status);
  }
  // One entry for four rows: the three refused commands ran no handler, and the accepted one ran
  // the second.
  EXPECT_EQ(calls, std::vector<std::string>{"second cow"})
      << "the later handler replaced the earlier";
}

// The same request is made before and after the script is loaded, so the change of status can come
// only from that load.
TEST_F(ScriptableRegistriesTest, TheGiftCommandIsThereOnceTheHostLoadedItsModule) {
  script::Table params;
  params.set("command", Value("gift_cards_apply"));
  EXPECT_EQ(commands().local_proc(params, host().world().game_state),
            LocalStatus::cmd_local_not_processed);
  layer().load_script("gift_cards_apply.lua");
  EXPECT_EQ(commands().local_proc(params, host().world().game_state),
            LocalStatus::cmd_local_processed);
}

// A factory with a fixed answer that notes each request in a log shared with the test. A nil
// answer makes it one that is asked but passes the request on. The log is held by reference and
// must outlive the calls.
class Answer final : public ScriptObjectFactory {
 public:
  Answer(std::vector<std::string>& log, std::string name, Value answer)
      : log_(log), name_(std::move(name)), answer_(std::move(answer)) {}
  Value create_script_instance(const Value& native_object) override {
    log_.push_back(name_ + " " + native_object.to_text());
    return answer_;
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
  Value answer_;
};

// For its own name the development factory gives back the very object registered as a global, not
// a new one; for other values it gives nil.
TEST_F(ScriptableRegistriesTest, TheDevelopmentFactoryAnswersOnlyForItsName) {
  const Value self = factory().create_script_instance(Value("local_components_factory"));
  ASSERT_TRUE(self.as_object().has_value());
  // Both sides are compared as script::Object pointers, the type that the locked reference yields.
  EXPECT_EQ(self.as_object()->lock().get(), static_cast<script::Object*>(&local()));
  // An unknown name, nil and a number: a request need not be text, and none of these may produce
  // an object.
  for (const Value& other : {Value("tolv_barn"), Value(), Value(3)}) {
    SCOPED_TRACE(other.to_text());
    EXPECT_TRUE(factory().create_script_instance(other).is_nil());
  }
}

// The three added factories stand behind the development factory, which start() has already put in
// the registry.
TEST_F(ScriptableRegistriesTest, FactoriesAreAskedInOrderUntilOneAnswers) {
  std::vector<std::string> log;
  factory().add_factory(std::make_shared<Answer>(log, "silent", Value()));
  factory().add_factory(std::make_shared<Answer>(log, "barn", Value("barn script")));
  factory().add_factory(std::make_shared<Answer>(log, "late", Value("late script")));
  factory().add_factory(nullptr);
  EXPECT_EQ(factory().create_script_instance(Value("tolv_barn")).to_text(), "barn script");
  // "late" is missing from the log because the search ended at "barn"; "silent" is there because a
  // nil answer lets the search go on.
  EXPECT_EQ(log, (std::vector<std::string>{"silent tolv_barn", "barn tolv_barn"}))
      << "the development factory came first and answered nothing";
  // The development factory still answers for its own name, before the others.
  log.clear();
  // The empty log afterwards shows that an answer from the first factory keeps the request from
  // the three behind it.
  EXPECT_TRUE(
      factory().create_script_instance(Value("local_components_factory")).as_object().has_value());
  EXPECT_TRUE(log.empty());
}

// Records the object and the base component of each build call, so the order of entries shows the
// order of the builders.
class Builder final : public ComponentBuilder {
 public:
  Builder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void build_components_for_object(const Value& native_object,
                                   const Value& base_component) override {
    log_.push_back(name_ + " " + native_object.to_text() + " " + base_component.to_text());
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Unlike the factories, where the first answer ends the search, the builders are all called for
// one object.
TEST_F(ScriptableRegistriesTest, EveryBuilderBuildsInRegistrationOrder) {
  std::vector<std::string> log;
  local().build_components_for_object(Value("mill"), Value("base"));
  // With no builder added the call is accepted and does nothing.
  EXPECT_TRUE(log.empty());
  local().add_component_builder(std::make_shared<Builder>(log, "a"));
  // The null between the two builders leaves no gap: "b" still runs after "a".
  local().add_component_builder(nullptr);
  local().add_component_builder(std::make_shared<Builder>(log, "b"));
  local().build_components_for_object(Value("mill"), Value("base"));
  EXPECT_EQ(log, (std::vector<std::string>{"a mill base", "b mill base"}));
}

TEST_F(ScriptableRegistriesTest, TheDevelopmentFactoryNeedsTheRegistry) {
  // With the global set to nil, loading the script again finds no registry. Exactly one log line
  // is expected, so the load at start-up, when the registry was there, must have logged none.
  layer().globals().set("scriptable_factory", Value());
  layer().load_script("local_components_factory.lua");
  EXPECT_EQ(lines("print [local_components_factory] no scriptable_factory to register with").size(),
            1u);
}

}  // namespace
}  // namespace moravale::runtime
