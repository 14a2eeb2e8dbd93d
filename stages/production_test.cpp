/*
 * Drives a Production lesson against a simulated host and checks what the player would see and
 * what the journal records. A test fills the configuration with setup, starts a stage run with
 * begin_lesson, launches a procedure with run, then alternates player input with ticks, because
 * the procedures are coroutines that move on as the host ticks. Changes made through queue go to
 * the running host, so a test can move the crafting counts under a waiting procedure. Results are
 * read from the gates, arrow, cursor, fader, top desktop and funnel steps.
 */
#include "stages/production.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tutorial/arrow.h"
#include "tutorial/guide_test_support.h"
#include "tutorial/kit.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr double kQuest = 11004;
// Serves as object id, as key of the screen rectangle and as key of the mill's factory map; the
// three must agree for a tap, the arrow and the queue to concern one factory.
constexpr double kFactory = 5;

// A factory lesson run by hand: the processor in a stage run, the factory
// on the field with its queue, and the lesson's procedures in a thread.
class ProductionTest : public tutorial::testing::GuideTest {
 protected:
  // Writes to `config`, not to a live host, and so comes before begin_lesson; later changes go
  // through queue. The row is kept by pointer and must outlive the lesson.
  void setup(const ProductionConfig& row, double state = 0) {
    row_ = &row;
    object(kFactory, std::string(row.factory_type), state);
    screen_rect(kFactory, {400, 300, 100, 80});
    sim::FactoryDecl f;
    f.recipe = row.factory_type == "glacier" ? "water_recipe1" : "coconut_shell";
    f.product = row.factory_type == "glacier" ? "water" : "coconut_shell";
    config.host.stages_mill.factories[kFactory] = f;
    auto info = script::Table::make();
    auto tags = script::Table::make();
    tags->push(script::Value(std::string(row.factory_type)));
    info->set("quest_tags", script::Value(tags));
    config.host.object_infos[std::string(row.factory_type)] = script::Value(info);
  }
  // Needs a prior setup, since row_ is dereferenced without a check. The lesson is built last
  // because it takes the layer, tutorial and sandbox of the new run.
  void begin_lesson() {
    // A table's earlier row leaves its thread and lesson on the old host.
    production_.reset();
    drop();
    begin_stage_run(kQuest);
    sandbox_ = script::Env::make(layer().globals_ref());
    production_.emplace(layer(), tutorial(), *sandbox_, *row_);
  }
  Production& production() { return *production_; }
  // The factory the procedures run on, kept while they run.
  const script::TableRef& factory() {
    factory_ = production().find_factory();
    return factory_;
  }
  sim::FactoryDecl& queue() { return config_of_host().stages_mill.factories[kFactory]; }
  sim::HostConfig& config_of_host() { return host().host_config(); }

  // The player's inputs, as the simulated host makes them.
  void tap_factory() {
    auto record = script::Table::make();
    record->set("id", script::Value(kFactory));
    host().guide().show_object_bubble(script::Value(record));
    host().factories().build_craft_menu();
  }
  void close_bubble() { host().guide().close_bubble(); }
  void drag_recipe() {
    // The craft starts between the two drag events, so it is already running when the drag ends.
    // The same two events without the start make a drag that missed the slot.
    fire("bubble:move_tool");
    host().factories().start(kFactory);
    fire("bubble:move_tool_end");
  }

  // The funnel steps sent so far.
  std::vector<std::string> steps() {
    std::vector<std::string> out;
    for (const std::string& line : journal().lines()) {
      if (line.find("send_statistics_new_tutorial_quests_progress") == std::string::npos) continue;
      // Keeps the text after the last space: a line ending in "tutorial_quest1021
      // step1_click_repair_canopy" gives "step1_click_repair_canopy".
      out.push_back(line.substr(line.rfind(' ') + 1));
    }
    return out;
  }
  bool allowed(const script::TableRef& t, std::string_view key) { return t->get(key).truthy(); }
  // A missing arrow counts as not shown. The lookup does not make one, so asking leaves has_arrow
  // unchanged.
  bool arrow_shown() {
    tutorial::Arrow* arrow = tutorial().utils().get_arrow_nocreate();
    return arrow && arrow->widget()->get("visible").truthy();
  }
  bool on_top(std::string_view tag) {
    return host().ui().top_desktop()->find_existing(tag) != nullptr;
  }

  const ProductionConfig* row_ = nullptr;
  // Declared before production_, which is built from it: members are destroyed in reverse order,
  // so the lesson goes first and the sandbox after it.
  script::EnvRef sandbox_;
  std::optional<Production> production_;
  script::TableRef factory_;
};

// The two rows send the drag step on each opening of the craft menu or
// once, and point at the factory or swing beside it while it is closed.
TEST_F(ProductionTest, StartFollowsTheBubbleAsTheRowSays) {
  struct Row {
    const char* name;
    const ProductionConfig* config;
    std::vector<std::string> steps_after_two_openings;
  };
  const Row rows[] = {
      {"glacier",
       &kGlacierProduction,
       {"step1_click_clacier", "step2_start_drag_water", "step2_start_drag_water"}},
      {"mill", &kMillProduction, {"step1_click_coconut_crusher", "step2_start_drug_coconut_milk"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both rows use the same factory id, so the settings of the row before are wiped first.
    config = {};
    setup(*row.config);
    begin_lesson();
    run(production().stage_start_produce(factory()));
    sim().ticks(3);
    EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_put"));
    EXPECT_TRUE(allowed(tutorial().allowed_tags(), row.config->recipe_tag));
    EXPECT_EQ(tutorial().allowed_state(), std::optional<double>(0));
    EXPECT_TRUE(arrow_shown()) << "the arrow shows the factory";

    tap_factory();
    sim().ticks(4);
    // The fader's block follows the bubble, on while the menu is open and off after it closes. The
    // second opening below separates the rows: the glacier sends its drag step again, the mill
    // does not.
    EXPECT_TRUE(tutorial().fader().widget()->get("block_all").truthy());
    close_bubble();
    sim().ticks(4);
    EXPECT_FALSE(tutorial().fader().widget()->get("block_all").truthy());
    tap_factory();
    sim().ticks(4);
    EXPECT_EQ(steps(), row.steps_after_two_openings);

    drag_recipe();
    sim().ticks(2);
    EXPECT_TRUE(done());
    EXPECT_EQ(steps().back(), row.config->step_started);
    EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_put"));
    EXPECT_FALSE(allowed(tutorial().allowed_tags(), row.config->recipe_tag));
    EXPECT_EQ(tutorial().allowed_state(), std::optional<double>(0)) << "the state limit stays";
    EXPECT_FALSE(tutorial().utils().has_arrow()) << "the arrow is destroyed";
  }
}

TEST_F(ProductionTest, ADragStopsTheCursorAndPointsAtTheFactory) {
  setup(kGlacierProduction);
  begin_lesson();
  run(production().stage_start_produce(factory()));
  sim().ticks(2);
  tap_factory();
  sim().ticks(4);
  const tutorial::CursorRef cursor = tutorial().utils().cursor().find_cursor();
  ASSERT_TRUE(cursor);
  EXPECT_TRUE(cursor->animating()) << "the drag demonstration plays";
  // No tick runs between this event and the next two checks, so the cursor has to stop and the
  // arrow to appear inside the event's own callbacks.
  fire("bubble:move_tool");
  EXPECT_FALSE(cursor->animating());
  EXPECT_TRUE(arrow_shown()) << "the arrow points at the glacier";
  // The drag ends without a recipe in the slot: the bubble still shows, so
  // the demonstration comes back.
  fire("bubble:move_tool_end");
  sim().ticks(4);
  EXPECT_TRUE(cursor->animating());
  EXPECT_FALSE(done());
}

// The craft here starts without drag events, so the loop ends before a drag was seen. When the
// event then arrives, the callback must notice that its loop is gone.
TEST_F(ProductionTest, ALateDragEventOfAnEndedLoopTouchesNothing) {
  setup(kGlacierProduction);
  begin_lesson();
  run(production().stage_start_produce(factory()));
  sim().ticks(2);
  tap_factory();
  sim().ticks(4);
  host().factories().start(kFactory);
  sim().ticks(2);
  ASSERT_TRUE(done());
  // The finished lesson destroys its arrow, so the test asks for one and shows it by hand;
  // otherwise the late event would have nothing to disturb.
  tutorial::Arrow& arrow = tutorial().utils().get_arrow();
  tutorial().utils().animate_arrow_pointing(&arrow, {1, 2});
  fire("bubble:move_tool");
  EXPECT_TRUE(arrow_shown()) << "the callback of the gone loop left the arrow alone";
}

TEST_F(ProductionTest, TheLessonResumesWhereTheFactoryStands) {
  struct Row {
    const char* name;
    script::Value crafting;
    script::Value crafted;
    script::Value visible;
    std::vector<std::string> first_steps;
  };
  // Absent and zero differ for the visible count: crafting 1 with visible 0 leads to the speed-up,
  // while crafting 1 with no visible count goes on to the collection. With the three counts at 0
  // the lesson starts from its first step.
  const Row rows[] = {
      {"nothing yet",
       script::Value(0.0),
       script::Value(0.0),
       script::Value(0.0),
       {"step1_click_clacier"}},
      {"water in production", script::Value(1.0), script::Value(0.0), script::Value(0.0), {}},
      {"no visible count", script::Value(1.0), script::Value(0.0), script::Value(), {}},
      {"water shown ready", script::Value(0.0), script::Value(1.0), script::Value(1.0), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    setup(kGlacierProduction);
    begin_lesson();
    // The counts are set on the running host before run is called, because run picks its entry
    // point from them.
    queue().crafting_items_count = row.crafting;
    queue().crafted_items_count = row.crafted;
    queue().crafted_items_visible_count = row.visible;
    run(production().run(factory()));
    sim().ticks(3);
    EXPECT_EQ(steps(), row.first_steps);
    const bool speedup = on_top("popup_container");
    const bool collecting = allowed(tutorial().allowed_actions(), "action_pick");
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(speedup, row.name == std::string("water in production"));
    EXPECT_EQ(collecting, row.name == std::string("no visible count") ||
                              row.name == std::string("water shown ready"));
  }
}

TEST_F(ProductionTest, TheSpeedUpPointsAtTheButtonAndClosesItsGate) {
  setup(kGlacierProduction);
  begin_lesson();
  queue().crafting_items_count = script::Value(1.0);
  run(production().stage_accelerate_produce(factory()));
  sim().ticks(2);
  EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_accelerate"));
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "main_crafting_queue_button#water_recipe1"));
  tap_factory();
  sim().ticks(3);
  EXPECT_TRUE(on_top("popup_container")) << "the factory character widget";
  // Finishing the craft is what ends the procedure. It then withdraws the action, the factory's
  // tag and the queue button's tag, and removes the popup and the tool bubble.
  host().factories().finish(kFactory);
  sim().ticks(2);
  ASSERT_TRUE(done());
  EXPECT_THAT(steps(), ElementsAre("step4_speedup_water"));
  EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_accelerate"));
  EXPECT_FALSE(allowed(tutorial().allowed_tags(), "glacier"));
  EXPECT_FALSE(allowed(tutorial().allowed_tags(), "main_crafting_queue_button#water_recipe1"));
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "crafting_item_button#water_recipe1"))
      << "the recipe's tag is left open";
  EXPECT_FALSE(on_top("popup_container"));
  EXPECT_FALSE(on_top("tool_bubble"));
  EXPECT_THAT(lines("scene_view.hide_active_tool"), Not(IsEmpty()));
}

TEST_F(ProductionTest, ADroppedRunLeavesNoFanItemOrFactoryWidget) {
  setup(kGlacierProduction);
  begin_lesson();
  queue().crafting_items_count = script::Value(1.0);
  run(production().stage_accelerate_produce(factory()));
  sim().ticks(2);
  ASSERT_TRUE(on_top("popup_container"));
  // The test keeps its own reference to the cursor, so it can still be searched after the drop.
  const tutorial::CursorRef cursor = tutorial().utils().cursor().find_cursor();
  ASSERT_TRUE(cursor);
  ASSERT_TRUE(cursor->find_child("tutor_fan_item", true));
  drop();
  EXPECT_FALSE(on_top("popup_container"));
  EXPECT_FALSE(cursor->find_child("tutor_fan_item", true));
}

TEST_F(ProductionTest, TheMillsCollectionEndsOnceItsCountLeavesOne) {
  // The values lie on both sides of one: a count of 0 and a count of 2 must both end the
  // collection, so looking for a falling count would not be enough.
  for (const double after : {0.0, 2.0}) {
    SCOPED_TRACE(after);
    config = {};
    setup(kMillProduction);
    begin_lesson();
    run(production().stage_collect_produce(factory()));
    sim().ticks(3);
    EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_pick")) << "nothing is ready";
    queue().crafted_items_count = script::Value(1.0);
    sim().ticks(2);
    EXPECT_THAT(steps(), ElementsAre("step5_pick_coconut_shell"));
    EXPECT_TRUE(allowed(tutorial().allowed_actions(), "action_pick"));
    EXPECT_FALSE(done());
    queue().crafted_items_count = script::Value(after);
    sim().ticks(2);
    EXPECT_TRUE(done());
    EXPECT_FALSE(allowed(tutorial().allowed_actions(), "action_pick"));
    EXPECT_FALSE(allowed(tutorial().allowed_tags(), "coconut_mill"));
  }
}

TEST_F(ProductionTest, TheGlaciersCollectionWaitsForTheWaterInTheBarn) {
  setup(kGlacierProduction);
  begin_lesson();
  // No crafted count is set here: unlike the mill, the glacier opens its gate without one and ends
  // on the barn event.
  run(production().stage_collect_produce(factory()));
  sim().ticks(2);
  EXPECT_TRUE(allowed(tutorial().allowed_tags(), "ui_ready_water_recipe1"));
  EXPECT_TRUE(arrow_shown());
  fire("water:change_barn");
  sim().ticks(2);
  EXPECT_TRUE(done());
  EXPECT_THAT(steps(), ElementsAre("step5_water_collected"));
  EXPECT_FALSE(allowed(tutorial().allowed_tags(), "ui_ready_water_recipe1"));
}

TEST_F(ProductionTest, WithoutAFactoryTheWaitLoopReturnsAtOnce) {
  setup(kMillProduction, 1);
  begin_lesson();
  // The coroutine lambdas must stay without captures: captures live in the closure, not in the
  // coroutine's frame, and the closure may be gone when the coroutine resumes.
  run(production().wait_quests_craft_progress(
      nullptr, nullptr, []() -> script::Task<> { co_return; },
      []() -> script::Task<> { co_return; }, [] { return true; }));
  sim().ticks(2);
  EXPECT_TRUE(done());
  EXPECT_THAT(lines("print tutorial stage 12,  check point 1: coconut_mill not found"),
              Not(IsEmpty()));
}

TEST_F(ProductionTest, CountsThatAreNoNumbersReadAsAbsent) {
  setup(kGlacierProduction);
  begin_lesson();
  // The count is an untyped script value. The text "two" gives nullopt, the number 2.0 gives 2,
  // and a null factory gives nullopt as well.
  queue().crafting_items_count = script::Value("two");
  EXPECT_EQ(production().count(factory(), FactoryCount::crafting), std::nullopt);
  queue().crafting_items_count = script::Value(2.0);
  EXPECT_EQ(production().count(factory(), FactoryCount::crafting), std::optional<double>(2));
  EXPECT_EQ(production().count(nullptr, FactoryCount::crafting), std::nullopt);
}

}  // namespace
}  // namespace moravale::stages
