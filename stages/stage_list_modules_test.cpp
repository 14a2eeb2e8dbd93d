// Every record of the tutorial's stage list names a module of stages/: the
// bundle of the composed layer opens it under the record's file name, and
// loading it into a fresh sandbox defines the stage body the processor runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/script/env.h"
#include "host/script/module_table.h"
#include "sim/sim_layer.h"
#include "stages/register_modules.h"
#include "tutorial/stage_list.h"
#include "tutorial/stage_script.h"

namespace moravale::stages {
namespace {

TEST(StageListModulesTest, EveryRecordOpensAStageModule) {
  sim::SimLayer sim;
  sim.start();
  // The modules stages/ registers on its own, apart from every other folder.
  script::ModuleTable own;
  register_modules(sim.layer(), own);

  std::set<std::string_view> names;
  for (const tutorial::StageRecord& record : tutorial::game_stages()) {
    SCOPED_TRACE(std::string(record.script));
    EXPECT_TRUE(names.insert(record.script).second) << "named twice in the list";
    EXPECT_NE(own.find(record.script), nullptr) << "not registered by stages/";

    const std::string file = script::module_file_name(record.script);
    const std::optional<std::string> text =
        sim.layer().host().framework().open_file_from_bundle(file);
    ASSERT_TRUE(text.has_value()) << "the bundle has no " << file;
    auto sandbox = script::Env::make(sim.layer().globals_ref());
    ASSERT_TRUE(sim.layer().host().scripting_server().load_stream(file, *text, *sandbox));
    EXPECT_NE(tutorial::stage_process(*sandbox), nullptr) << "no stage body";
    // A second load makes a body of its own: no run shares one.
    auto again = script::Env::make(sim.layer().globals_ref());
    ASSERT_TRUE(sim.layer().host().scripting_server().load_stream(file, *text, *again));
    EXPECT_NE(tutorial::stage_process(*again), tutorial::stage_process(*sandbox));
  }
  EXPECT_EQ(names.size(), 26u);
  // stages/ registers nothing the list does not name.
  own.for_each_name([&](std::string_view name) {
    EXPECT_TRUE(names.contains(name)) << name << " is in no record";
  });
}

}  // namespace
}  // namespace moravale::stages
