// The loading tasks of `game.preload_factory` on the simulated host.
#include "runtime/preloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "runtime/essential_resources.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

// Names run from "model_1" to "model_n" and are distinct, so a count of preload lines equals n.
// Zero gives an empty list.
std::vector<std::string> names(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back("model_" + std::to_string(i));
  return out;
}

// Runs each test against a layer on the simulated host. `factory()` looks the factory up in the
// current layer on each call, so a test must have started or made a layer before using it.
class PreloaderTest : public testing::SimLayerTest {
 protected:
  // The layer's own factory, whose essential-models marks the tests read.
  PreloadFactory& factory() {
    // The layer holds the factory through its service interface, while the tests also need
    // `essential_models_marks`, which only the concrete class has. The reference form of the cast
    // throws `std::bad_cast` on a mismatch instead of giving null.
    return dynamic_cast<PreloadFactory&>(*layer().game().preload_factory);
  }
};

// Pins down where a list task answers true: in the call that runs out of entries before its budget
// of 10 is spent. With 25 entries the calls handle 10, 10 and 5. With 20, the second call spends
// its whole budget on entry 20 and still answers false, so a third call is needed to find the list
// exhausted.
TEST_F(PreloaderTest, AListTaskHandlesTenEntriesPerCall) {
  struct Row {
    const char* name;
    int entries;
    std::vector<bool> answers;
  };
  const Row rows[] = {
      {"empty", 0, {true}},
      {"three", 3, {true}},
      {"twenty: the third call handles none", 20, {false, false, true}},
      {"twenty-five", 25, {false, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starting again for each row gives it a fresh journal, so the preload lines counted below
    // belong to that row alone.
    start();
    auto task = factory().create_preloader_for_list(names(row.entries));
    EXPECT_EQ(task->native.progress, 0.0);
    ASSERT_TRUE(task->start());
    std::vector<bool> answers;
    // Stops at the first true answer. The cap of 10 calls turns a task that never finishes into a
    // failed comparison instead of an endless loop.
    for (int call = 0; call < 10 && (answers.empty() || !answers.back()); ++call)
      answers.push_back(task->process());
    EXPECT_EQ(answers, row.answers);
    // However the entries are split over the calls, each one is preloaded exactly once.
    EXPECT_EQ(lines("models_mgr.preload_model").size(), static_cast<std::size_t>(row.entries));
  }
}

TEST_F(PreloaderTest, TheProgressIsTheShareHandledBeforeTheCurrentEntryRoundedUp) {
  start();
  auto three = factory().create_preloader_for_list(names(3));
  three->start();
  EXPECT_TRUE(three->process());
  // The last of three entries has two before it: 2/3 is 66.7%, which the text rounds up to 67
  // while `progress` keeps the unrounded fraction.
  EXPECT_EQ(three->native.progress_text, "Preloading resources 67%");
  EXPECT_DOUBLE_EQ(three->native.progress, 2.0 / 3.0);

  // Each call leaves the text of the last entry it handled: 9 of 20, then 19.
  host().host_config().strings["*ProgressStatusPreloadingResources"] = "Loading ";
  // The replaced string ends in a space because the task appends the percentage directly to it. It
  // is set before this task is created, so the new wording is in place whenever the task reads it.
  auto twenty = factory().create_preloader_for_list(names(20));
  twenty->start();
  EXPECT_FALSE(twenty->process());
  EXPECT_EQ(twenty->native.progress_text, "Loading 45%");
  EXPECT_DOUBLE_EQ(twenty->native.progress, 0.45);
  EXPECT_FALSE(twenty->process());
  EXPECT_EQ(twenty->native.progress_text, "Loading 95%");
  EXPECT_TRUE(twenty->process());
  EXPECT_EQ(twenty->native.progress_text, "Loading 95%") << "the last call handles no entry";

  // The percentage is whole-number arithmetic: 99 of 180 is exactly 55%,
  // where 99.0 / 180 * 100 in floating point is a hair above 55 and would
  // round up to 56.
  auto long_list = factory().create_preloader_for_list(names(180));
  long_list->start();
  // Nine calls handle entries 1 to 90, and the last of those has 89 before it. The tenth call ends
  // at entry 100, which has 99 before it.
  for (int call = 1; call < 10; ++call) ASSERT_FALSE(long_list->process());
  EXPECT_EQ(long_list->native.progress_text, "Loading 50%") << "89 of 180, 49.4% rounded up";
  ASSERT_FALSE(long_list->process());
  EXPECT_EQ(long_list->native.progress_text, "Loading 55%");
  EXPECT_DOUBLE_EQ(long_list->native.progress, 99.0 / 180.0);
}

TEST_F(PreloaderTest, ModelsArePreloadedOtherResourcesTouchedMissingOnesSkipped) {
  // "cow" gets no type here and is still expected to be preloaded as a model; the two typed names
  // must only be touched.
  config.host.runtime.resource_types = {{"click.png", "texture"}, {"moo.mp3", "sound"}};
  config.host.runtime.missing_resources = {"ghost"};
  start();
  auto task = factory().create_preloader_for_list({"cow", "click.png", "ghost", "moo.mp3"});
  task->start();
  // Cleared after `start`, so that the lines checked below come from `process` alone.
  journal().clear();
  EXPECT_TRUE(task->process());
  std::vector<std::string> calls;
  // Both kinds of call go into one list, so the comparison also checks that they follow the order
  // of the names. The dot in "resource." keeps out lines of the separate "resource_preloader."
  // prefix.
  for (const auto& l : journal().lines()) {
    if (l.starts_with("models_mgr.") || l.starts_with("resource.")) calls.push_back(l);
  }
  EXPECT_EQ(calls,
            (std::vector<std::string>{"models_mgr.preload_model cow true",
                                      "resource.touch click.png", "resource.touch moo.mp3"}));
}

// Both tasks are created before either starts, which shows that the refusal happens in `start`,
// through the marks they share, and not at creation.
TEST_F(PreloaderTest, OnlyOneEssentialModelsTaskRunsToItsEnd) {
  start();
  auto first = factory().create_preloader_essential_models();
  auto second = factory().create_preloader_essential_models();
  EXPECT_TRUE(layer().globals().get("essential_models").is_nil())
      << "the lists stay in the sandbox";
  ASSERT_TRUE(first->start());
  EXPECT_FALSE(second->start()) << "while the first runs";
  // The loop body counts only the calls that answered false, so the count begins at 1 for the
  // final call that answers true. The 53 names take five calls of 10 and a sixth of 3.
  int calls = 1;
  while (!first->process()) {
    ++calls;
    EXPECT_FALSE(first->native.progress_text.has_value()) << "the inner text is not copied";
  }
  EXPECT_EQ(calls, 6);
  // The last of the 53 names has 52 before it. The outer task passes on this number, though not
  // the text.
  EXPECT_DOUBLE_EQ(first->native.progress, 52.0 / 53.0);
  const auto preloads = lines("models_mgr.preload_model");
  ASSERT_EQ(preloads.size(), kEssentialModels.size());
  EXPECT_EQ(preloads.front(), "models_mgr.preload_model mailbox_1 true");
  EXPECT_EQ(preloads.back(), "models_mgr.preload_model druvo_1 true");
  EXPECT_TRUE(factory().essential_models_marks().loaded);
  EXPECT_FALSE(second->start()) << "after the first finished";
  // A task created after the end is refused as well, because the marks belong to the factory and
  // not to one task.
  EXPECT_FALSE(factory().create_preloader_essential_models()->start());
}

TEST_F(PreloaderTest, OnEndLetsAnUnfinishedEssentialModelsTaskStartAgain) {
  start();
  auto first = factory().create_preloader_essential_models();
  ASSERT_TRUE(first->start());
  // One call handles 10 of the 53 names, so the task has started but not finished when `on_end` is
  // called.
  first->process();
  // Going through the global, and not through the factory's method, also checks that creating the
  // task defined `on_end`.
  layer().globals().call("on_end");
  EXPECT_FALSE(factory().essential_models_marks().started);
  EXPECT_TRUE(factory().create_preloader_essential_models()->start());
}

TEST_F(PreloaderTest, VersionedModelsTakeTheTextureVersionWhenTheHostHasOne) {
  for (const std::optional<std::string>& version :
       {std::optional<std::string>("12"), std::optional<std::string>()}) {
    SCOPED_TRACE(version.value_or("no version"));
    config.host.runtime.textures_version = version;
    // `make` builds the layer without starting it. This leaves room to register a substitute
    // `essential_models` module, which must be in place before `sim().start()`.
    make();
    layer().modules().register_module("essential_models", [](script::ModuleLoad& load) {
      auto list = [](std::initializer_list<const char*> items) {
        auto t = script::Table::make();
        for (const char* i : items) t->push(script::Value(i));
        return script::Value(t);
      };
      // One name per list is enough to show the order of the lists in the result, and that only
      // the versioned list takes the suffix. The lists are passed through the environment; the
      // module's return value stays nil.
      load.env.set("essential_models", list({"barn"}));
      load.env.set("versioned_essential_models", list({"cow"}));
      load.env.set("bundle_models", list({"pig"}));
      return script::Value();
    });
    sim().start();
    auto task = factory().create_preloader_essential_models();
    task->start();
    // Three names fit within one call, so the first answer is already true.
    EXPECT_TRUE(task->process());
    EXPECT_EQ(lines("models_mgr.preload_model"),
              (std::vector<std::string>{
                  "models_mgr.preload_model barn true",
                  "models_mgr.preload_model " + std::string(version ? "cow.12" : "cow") + " true",
                  "models_mgr.preload_model pig true"}));
  }
}

TEST_F(PreloaderTest, TheRanchBundleDownloadsUntilTheHostReportsItComplete) {
  config.host.runtime.bundle_download = {2, 1};
  start();
  // Refers into the layer's optional configuration, so that configuration must not be reset while
  // `ranch` is in use.
  const core::BundleConfig& ranch = *layer().game().ranch_models_bundle;
  EXPECT_TRUE(factory().room_need_load_bundle(1));
  EXPECT_FALSE(factory().room_need_load_bundle(0));
  EXPECT_FALSE(factory().room_need_load_bundle(2));
  // Any room but 1 gets a null pointer, not a task that refuses to start, so a caller has to test
  // for null.
  EXPECT_EQ(factory().create_room_bundle_task(0), nullptr);

  auto task = factory().create_room_bundle_task(1);
  ASSERT_NE(task, nullptr);
  journal().clear();
  ASSERT_TRUE(task->start());
  EXPECT_EQ(lines("add_external_bundle"),
            std::vector<std::string>{"add_external_bundle " + ranch.url + " " + ranch.file +
                                     " game_resources"});
  EXPECT_EQ(lines("download_external_bundles"),
            std::vector<std::string>{"download_external_bundles true"});
  std::vector<double> progress;
  int calls = 0;
  while (!task->process()) {
    // Recorded before the host ticks, so each attempt shows 0 and then 0.5. After four ticks the
    // fifth `process` call answers true, and its progress is not recorded.
    progress.push_back(task->native.progress);
    // The simulated download advances only with the host's ticks; the limit of 20 below ends the
    // loop if completion is never reported.
    host().begin_tick();
    ASSERT_LT(++calls, 20);
  }
  // Two ticks per attempt; the first attempt fails and the host starts again.
  EXPECT_EQ(progress, (std::vector<double>{0, 0.5, 0, 0.5}));
  EXPECT_EQ(lines("bundle_download"),
            (std::vector<std::string>{"bundle_download " + ranch.file + " failed, retrying",
                                      "bundle_download " + ranch.file + " complete"}));
  EXPECT_EQ(lines("unpack_loaded_bundles_with_revisions"),
            std::vector<std::string>{"unpack_loaded_bundles_with_revisions " + ranch.file});
  EXPECT_FALSE(factory().room_need_load_bundle(1));
  EXPECT_FALSE(factory().create_ranch_bundle_task()->start()) << "the bundle is present now";
}

TEST_F(PreloaderTest, APresentOrUnconfiguredRanchBundleNeedsNoTask) {
  start();
  // The first start serves only to read the bundle's file name from the layer; the second applies
  // the changed configuration.
  config.host.runtime.bundles_present = {layer().game().ranch_models_bundle->file};
  start();
  EXPECT_FALSE(factory().create_ranch_bundle_task()->start());
  EXPECT_FALSE(factory().room_need_load_bundle(1));
  layer().game().ranch_models_bundle.reset();
  EXPECT_FALSE(factory().create_ranch_bundle_task()->start());
  EXPECT_FALSE(factory().room_need_load_bundle(1));
  // The journal is not cleared between the two cases, so this covers both.
  EXPECT_TRUE(lines("download_external_bundles").empty());
}

TEST_F(PreloaderTest, TheInitialPreloadNeedsTheHostsPreloader) {
  for (bool has_preloader : {true, false}) {
    SCOPED_TRACE(has_preloader);
    config.host.runtime.resource_preloader = has_preloader;
    start();
    auto task = factory().create_initial_preloader_task();
    EXPECT_EQ(task->start(), has_preloader);
    EXPECT_EQ(lines("resource_preloader.initial_preload").size(), has_preloader ? 1u : 0u);
    // The task has nothing to wait for: `process` answers true at once, even after a refused
    // `start`, when the host would not call it.
    EXPECT_TRUE(task->process());
  }
}

TEST_F(PreloaderTest, GoingHomeWaitsForTheOwnFarm) {
  // An owner other than the player's own `user_id` puts someone else's farm on screen.
  config.host.player.owner_id = "2002";
  start();
  auto task = factory().create_user_field_loading_task();
  ASSERT_TRUE(task->start());
  EXPECT_EQ(task->native.progress_text_key, "*TolvGoHome");
  EXPECT_EQ(task->native.progress_text, "Go home...");
  EXPECT_FALSE(task->process());
  EXPECT_FALSE(task->process());
  // The owner changes while the task is running, so `process` has to compare it anew on each call
  // and not rely on what `start` saw.
  host().host_config().player.owner_id = host().host_config().player.user_id;
  EXPECT_TRUE(task->process());
}

}  // namespace
}  // namespace moravale::runtime
