/*
 * Drives the loader through its module record against simulated host objects, and checks both what
 * gets built and in which order. Small helpers write descriptions as nested script tables, and
 * load passes one to load_node with the fixture's container as the target. Results are read back
 * from the container's description, the entries' transforms, the animation simulation and the
 * journal. SetUp starts the layer before it asks for the container and the module.
 */
#include "ui/soft_animation_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/error.h"
#include "sim/soft_animation.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using V = script::Value;

V n(double d) { return V(d); }
V list(std::initializer_list<V> items) {
  auto t = script::Table::make();
  std::int64_t i = 1;
  for (const V& v : items) t->set(i++, v);
  return V(t);
}
V record(std::initializer_list<std::pair<std::string_view, V>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return V(t);
}
// Without childs the field is set to nil, which add_children takes as no children.
V animator(std::string_view type, V args, V childs = V()) {
  return record({{"type", V(type)}, {"args", args}, {"childs", childs}});
}

class SoftAnimationLoaderTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    start();
    container = std::make_shared<sim::SimSoftAnimationContainer>(host().ui());
    // The module is requested once before the journal is cleared, so that lines written while
    // loading it can't get into a test's expected journal.
    loader_record();
    journal().clear();
  }
  // The loader's record, as the host gets it from the module.
  script::TableRef loader_record() {
    return layer().request_module("ui_load_soft_animation").as_table();
  }
  void load(const V& descr) {
    // The nil second argument is the group: it becomes null, so the nodes land at the container's
    // root.
    const V args[] = {V(script::ObjectRef(container)), V(), descr};
    loader_record()->get_function("load_node")(args);
  }
  sim::SimAnimation& animation() { return host().ui().animation(); }

  std::shared_ptr<sim::SimSoftAnimationContainer> container;
};

TEST_F(SoftAnimationLoaderTest, AGroupWithTwoImagesAndALoopingAnimation) {
  const V descr = list({record({
      {"childs", list({record({{"image", V("star")}}), record({{"image", V("moon")}})})},
      {"animation", animator("sequency", list({V(true)}),
                             list({animator("alpha", list({n(0), n(1), n(0.5)})),
                                   animator("alpha", list({n(1), n(0), n(0.5)}))}))},
      {"transform", record({{"anchor", list({n(16), n(16)})}})},
  })});
  load(descr);
  EXPECT_EQ(container->describe(), "group1(image2 star,image3 moon)");
  const auto& group = container->roots().at(0);
  // Both children are in place here, while the journal below shows the sequency added with an
  // empty list: it goes onto the entry first and is filled afterwards.
  EXPECT_EQ(animation().describe(group->sim_transform()),
            std::vector<std::string>{"sequency loop(alpha 0>1 0.5,alpha 1>0 0.5)"});
  EXPECT_EQ(group->sim_transform().anchor().x, 16);
  EXPECT_EQ(journal().lines(), (std::vector<std::string>{
                                   "soft.create_group root -> group1",
                                   "soft.create_image group1 star -> image2",
                                   "soft.create_image group1 moon -> image3",
                                   "animation.add_animator group1 sequency loop()",
                                   "set group1.transform.anchor = {1=16,2=16}",
                               }))
      << "children first, then the node's animation and transform";
  // Alpha runs from 0 to 1 in 0.5, so 0.1 after one tick fits a tick of 0.05. The 40 further ticks
  // bring the time to 2.05, past two rounds of 1.0, and a sequency that did not loop would have
  // ended.
  host().begin_tick();
  EXPECT_NEAR(group->sim_transform().alpha(), 0.1, 1e-9);
  for (int i = 0; i < 40; ++i) host().begin_tick();
  EXPECT_EQ(animation().running(group->sim_transform()), 1u) << "it loops";
}

TEST_F(SoftAnimationLoaderTest, AnImageNodeIgnoresItsChildren) {
  // The ray node would show up as a second image if childs were read; image is tested first.
  load(list({record({{"image", V("sun")}, {"childs", list({record({{"image", V("ray")}})})}})}));
  EXPECT_EQ(container->describe(), "image1 sun");
}

TEST_F(SoftAnimationLoaderTest, BrokenDescriptionsRaiseAndStopTheLoad) {
  struct Row {
    const char* name;
    V descr;
    std::string error;
    std::string made;  // the tree when the error was raised
  };
  // Where made is "image1 a", the entry was created before the error came up and is not taken
  // back. The pause row builds its alpha child without trouble, and the error comes from pause
  // refusing it. The last row fails before an entry is made, so its tree is empty.
  const Row rows[] = {
      {"a node with neither image nor children",
       list({record({{"image", V("a")}}),
             record({{"animation", record({{"type", V("alpha")}})}, {"name", V("x")}}),
             record({{"image", V("never")}})}),
       "unknown entry in {animation={type=alpha,},name=x,}", "image1 a"},
      {"a type that names no host class",
       list({record({{"image", V("a")}, {"animation", animator("wobble", list({n(1)}))}})}),
       "not found animator class animation_animator_wobble", "image1 a"},
      {"a child type that names no host class",
       list({record({{"image", V("a")},
                     {"animation",
                      animator("group", list({V(false)}), list({animator("spin", list({}))}))}})}),
       "not found animator class animation_animator_spin", "image1 a"},
      {"children for an animator that takes none",
       list({record(
           {{"image", V("a")},
            {"animation", animator("pause", list({n(1)}),
                                   list({animator("alpha", list({n(0), n(1), n(1)}))}))}})}),
       "cannot add childs to animation_animator_pause", "image1 a"},
      {"no type", list({record({{"image", V("a")}, {"animation", record({})}})}),
       "not found animator class animation_animator_nil", "image1 a"},
      {"a node that is no record", list({n(5)}), "unknown entry in 5", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new container for each row keeps earlier entries out of the comparison and lets the
    // numbering begin at image1 again.
    container = std::make_shared<sim::SimSoftAnimationContainer>(host().ui());
    try {
      load(row.descr);
      ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), row.error);
    }
    EXPECT_EQ(container->describe(), row.made);
  }
}

TEST_F(SoftAnimationLoaderTest, NestedAnimationsAreBuiltDepthFirstInListOrder) {
  load(list({record(
      {{"image", V("a")},
       {"animation", animator("sequency", list({V(false)}),
                              list({animator("pause", list({n(0.5)})),
                                    animator("group", list({V(false)}),
                                             list({animator("scale", list({n(1), n(2), n(1)})),
                                                   animator("translate", list({list({n(0), n(0)}),
                                                                               list({n(5), n(0)}),
                                                                               n(1)}))}))}))}})}));
  // The inner group is filled with scale and translate before the sequency receives it, and pause
  // keeps its place ahead of it. With false as argument no loop is shown, unlike true in the first
  // test.
  EXPECT_EQ(animation().describe(container->roots().at(0)->sim_transform()),
            std::vector<std::string>{"sequency(pause 0.5,group(scale 1>2 1,translate 0,0>5,0 1))"});
}

TEST_F(SoftAnimationLoaderTest, SetupTransformWritesEveryPair) {
  load(list({record(
      {{"image", V("a")},
       {"transform", record({{"alpha", n(0.5)}, {"rotation", n(45)}, {"scale", n(2)}})}})}));
  const sim::SimTransform& t = container->roots().at(0)->sim_transform();
  EXPECT_EQ(t.alpha(), 0.5);
  EXPECT_EQ(t.rotation(), 45);
  EXPECT_EQ(t.scale_height(), 2);
}

TEST_F(SoftAnimationLoaderTest, TheModuleDefinesTheLoaderRecordInTheLoadingEnvironment) {
  // A separate environment over the globals, so has_own below can tell a record set here from one
  // found in the globals.
  auto env = script::Env::make(layer().globals_ref());
  layer().load_script("ui_load_soft_animation.lua", *env);
  const script::TableRef loader = env->get("ui_soft_animation_loader").as_table();
  ASSERT_NE(loader, nullptr);
  for (const char* fn : {"load_node", "load_animation", "setup_transform"}) {
    EXPECT_TRUE(loader->get_function(fn)) << fn;
  }
  EXPECT_TRUE(env->has_own("ui_soft_animation_loader"));
  EXPECT_NE(loader, loader_record()) << "each load makes its own record";

  // The host may call the parts on their own.
  load(list({record({{"image", V("a")}})}));
  // This entry was built through another loader's record; animating it through this one works
  // because a loader keeps no state about entries.
  auto entry = container->roots().at(0);
  const V args[] = {V(script::ObjectRef(container)), V(script::ObjectRef(entry)),
                    animator("alpha", list({n(1), n(0), n(1)}))};
  loader->get_function("load_animation")(args);
  EXPECT_EQ(animation().describe(entry->sim_transform()), std::vector<std::string>{"alpha 1>0 1"});
}

}  // namespace
}  // namespace moravale::ui
