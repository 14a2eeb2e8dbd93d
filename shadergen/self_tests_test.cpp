/*
 * Checks the self-tests themselves, with a RecordingLog in place of a real log. The modules must
 * pass and write exactly the expected lines, and the texts they compare with must match the golden
 * files. The known_ functions build arguments that the testers accept; the failure tests then
 * spoil one such object per row and compare the exception's message word for word. Renaming a
 * field in a message or reordering the checks in the testers therefore shows up here.
 */
#include "shadergen/self_tests.h"

#include <functional>

#include <gtest/gtest.h>

#include "shadergen/golden_texts.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::read_golden;
using testing::RecordingLog;

// Rows are matched to modules by position, so the table must keep the order of self_test_modules.
// An empty list is a requirement too: the two generator modules must not write to devlog when they
// pass.
TEST(SelfTestModulesTest, EveryModulePassesWithItsLogLines) {
  struct Row {
    std::string_view module;
    std::vector<std::string> devlog;
  };
  const Row rows[] = {
      {"test_generator_units",
       {"vertex_input_unit testing started", "fragment_input_unit testing started",
        "uniforms_unit testing started", "common_part testing started",
        "matrixes_unit testing started", "vmain_function_declaration_unit testing started"}},
      {"test_skeleton_generator", {"start test_skeleton_generator"}},
      {"metal_shader_generator_test", {}},
      {"metal_bb_shader_generator_test", {}},
  };
  std::span<const SelfTestModule> modules = self_test_modules();
  // An ASSERT, not an EXPECT, because the loop indexes rows by the number of modules and must not
  // start if the two differ.
  ASSERT_EQ(modules.size(), std::size(rows));
  for (std::size_t i = 0; i < modules.size(); ++i) {
    SCOPED_TRACE(rows[i].module);
    EXPECT_EQ(modules[i].name, rows[i].module);
    // A new log for each module, so that lines from one do not count towards the next.
    RecordingLog log;
    EXPECT_NO_THROW(modules[i].run(log));
    EXPECT_EQ(log.lines(LogChannel::devlog), rows[i].devlog);
    EXPECT_TRUE(log.lines(LogChannel::errlog).empty());
  }
}

TEST(SelfTestModulesTest, RunSelfTestsCountsPassedModules) {
  RecordingLog log;
  SelfTestSummary summary = run_self_tests(log);
  EXPECT_EQ(summary.passed, 4);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_TRUE(log.lines(LogChannel::errlog).empty());
}

// The modules compare against texts built into the program, so a golden file edited alone would go
// unnoticed by them. This test ties the two together for the texts listed; a text without a row,
// such as fragment_input_etc1, is not compared here.
TEST(SelfTestModulesTest, CompiledInTextsAreTheGoldenFiles) {
  struct Row {
    std::string_view file;
    std::string_view text;
  };
  const Row rows[] = {
      {"common_part.metal", golden::common_part()},
      {"main_function_heads.txt", golden::main_function_heads()},
      {"skeleton_four_blocks.metal", golden::skeleton_four_blocks()},
      {"mesh_worked_example_vertex.metal", golden::mesh_worked_example_vertex()},
      {"mesh_worked_example_fragment.metal", golden::mesh_worked_example_fragment()},
      {"bb_textured_brushed_vertex.metal", golden::bb_textured_brushed_vertex()},
      {"bb_multiply_fragment.metal", golden::bb_multiply_fragment()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(row.text, read_golden(row.file));
  }
}

TEST(AssertStringsTest, EqualTextsWriteNothing) {
  RecordingLog log;
  EXPECT_NO_THROW(assert_strings(log, "struct A\n", "struct A\n"));
  // Looks at all entries instead of one channel, so a line on errlog would fail the test as well.
  EXPECT_TRUE(log.entries().empty());
}

TEST(AssertStringsTest, DifferentTextsLogProducedThenExpectedAndThrow) {
  RecordingLog log;
  // Stays false only if the exception leaves the calling function at once, which is what ends a
  // module at its first mismatch.
  bool reached_after = false;
  auto module = [&] {
    assert_strings(log, "produced\n", "expected\n");
    reached_after = true;
  };
  EXPECT_THROW(module(), SelfTestFailure);
  EXPECT_FALSE(reached_after);
  // The newline of each text stays inside the markers, and the produced text comes first.
  EXPECT_EQ(log.lines(LogChannel::devlog),
            (std::vector<std::string>{"[START]produced\n[END]", "[START]expected\n[END]"}));
}

// Fills the two known mesh argument sets the way a host would.
MeshShaderArgs known_mesh_args(int set) {
  const bool two = set == 2;
  const std::string suffix = two ? "2" : "";
  MeshShaderArgs args;
  args.mesh_name = "test_mesh_name" + suffix;
  args.use_fog = args.lighting = args.animated = two;
  args.custom_vertex_shader = "test_custom_vertex" + suffix;
  args.custom_fragment_shader = "test_custom_shader" + suffix;
  args.custom_vshader_definitions = "test_custom_vshader_definitions" + suffix;
  args.custom_fshader_definitions = "test_custom_fshader_definitions" + suffix;
  args.declaration.bones_per_vertex = two ? 2 : 1;
  args.declaration.count_bones = two ? 3 : 2;
  args.declaration.start_bone = two ? 4 : 3;
  args.declaration.vertex_size = two ? 5 : 4;
  // The hash is computed from the name, while the tester expects a written number. The passing
  // test thus also confirms that djb2_hash gives 1184804152 for TestComponent.
  args.declaration.add_component("TestComponent",
                                 {2, two ? "byte" : "float", 23, djb2_hash("TestComponent")});
  args.declaration.add_component("TestComponent2",
                                 {134, two ? "float" : "byte", 213, djb2_hash("TestComponent2")});
  args.texture = {.is_texutre_exist = two,
                  .is_have_alpha = two,
                  .is_alphatest_enabled = two,
                  .workaround = two ? 1 : 0};
  return args;
}

// Only the brush mode and the texture depend on the set; names and fog are the same in both, as
// test_bb_common expects.
BbShaderArgs known_bb_args(int set) {
  const bool two = set == 2;
  BbShaderArgs args;
  args.bb_name = "test_bb_name";
  args.use_fog = false;
  args.custom_vertex_shader = "test_custom_vertex";
  args.custom_fragment_shader = "test_custom_shader";
  args.brush_mode = two ? vorn_brush_blend_::vorn_brush_mode_multiply
                        : vorn_brush_blend_::vorn_brush_mode_mirror_vertical;
  args.texture = {.is_texutre_exist = two,
                  .is_have_alpha = two,
                  .is_alphatest_enabled = two,
                  .workaround = two ? 1 : 0};
  return args;
}

TEST(ArgumentsTesterTest, KnownSetsPassWithTheirStartLines) {
  RecordingLog log;
  MeshShaderArgumentsTester mesh(log);
  BbShaderArgumentsTester bb(log);
  EXPECT_NO_THROW(mesh.test_arguments1(known_mesh_args(1)));
  EXPECT_NO_THROW(mesh.test_arguments2(known_mesh_args(2)));
  EXPECT_NO_THROW(bb.test_arguments1(known_bb_args(1)));
  EXPECT_NO_THROW(bb.test_arguments2(known_bb_args(2)));
  // All four calls write to one log, so this also fixes their order. The quad line is logged in
  // two parts, which the log joins with a tab, and it is the same for both sets.
  EXPECT_EQ(log.lines(LogChannel::devlog),
            (std::vector<std::string>{"start test_arguments", "start test_arguments2",
                                      "bb_shader_arguments_tester\tstart test_arguments",
                                      "bb_shader_arguments_tester\tstart test_arguments"}));
}

// Each row changes one thing in a valid first set, so the message must name that field. Resetting
// the custom name gives absent, while clearing the definitions gives an empty pair of quotes; the
// two rows keep these cases apart.
TEST(ArgumentsTesterTest, TheFirstWrongMeshValueFails) {
  struct Row {
    std::string_view name;
    std::function<void(MeshShaderArgs&)> change;
    std::string_view message;
  };
  const Row rows[] = {
      {"mesh name", [](MeshShaderArgs& a) { a.mesh_name = "other"; },
       "mesh_name is \"other\", expected \"test_mesh_name\""},
      {"fog", [](MeshShaderArgs& a) { a.use_fog = true; }, "use_fog is true, expected false"},
      {"absent custom name", [](MeshShaderArgs& a) { a.custom_fragment_shader.reset(); },
       "custom_fragment_shader is absent, expected \"test_custom_shader\""},
      {"definitions", [](MeshShaderArgs& a) { a.custom_fshader_definitions.clear(); },
       "custom_fshader_definitions is \"\", expected \"test_custom_fshader_definitions\""},
      {"start bone", [](MeshShaderArgs& a) { a.declaration.start_bone = 0; },
       "start_bone is 0, expected 3"},
      {"a third component",
       [](MeshShaderArgs& a) {
         // The count is compared before any component is looked at, so the values given to Extra
         // do not matter.
         a.declaration.add_component("Extra", {0, "float", 1, 0});
       },
       "number of component names is 3, expected 2"},
      {"a name without component",
       [](MeshShaderArgs& a) {
         // The copy is taken before the declaration is replaced, as its numbers and its second
         // component are still needed. The four numbers are restored because they are checked
         // before the components. add_name then registers TestComponent without a component: there
         // are still two names in the right order, and only the lookup fails.
         VertexDeclaration d = a.declaration;
         a.declaration = VertexDeclaration();
         a.declaration.count_bones = d.count_bones;
         a.declaration.bones_per_vertex = d.bones_per_vertex;
         a.declaration.start_bone = d.start_bone;
         a.declaration.vertex_size = d.vertex_size;
         a.declaration.add_name("TestComponent");
         a.declaration.add_component("TestComponent2", *d.get_component("TestComponent2"));
       },
       "TestComponent is absent, expected a component"},
      {"component hash",
       [](MeshShaderArgs& a) {
         // Built anew with a wrong hash of 7. Offset and type are kept correct because they are
         // checked before the hash. The second component is read from the old declaration, which
         // is why the assignment comes last.
         VertexDeclaration d;
         d.bones_per_vertex = 1;
         d.count_bones = 2;
         d.start_bone = 3;
         d.vertex_size = 4;
         d.add_component("TestComponent", {2, "float", 23, 7});
         d.add_component("TestComponent2", *a.declaration.get_component("TestComponent2"));
         a.declaration = d;
       },
       "TestComponent.name_hash is 7, expected 1184804152"},
      {"workaround", [](MeshShaderArgs& a) { a.texture.workaround = 1; },
       "workaround is 1, expected 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingLog log;
    MeshShaderArgs args = known_mesh_args(1);
    row.change(args);
    try {
      MeshShaderArgumentsTester(log).test_arguments1(args);
      // Reached only if the tester returns normally. It records a failure and does not throw, so
      // the handler below does not swallow it.
      ADD_FAILURE() << "no failure raised";
    } catch (const SelfTestFailure& failure) {
      EXPECT_EQ(std::string_view(failure.what()), row.message);
    }
  }
}

TEST(ArgumentsTesterTest, TheFirstWrongQuadValueFails) {
  struct Row {
    std::string_view name;
    // Chooses both the starting arguments and the tester method, which have to belong together for
    // the changed field to be the only wrong one.
    int set;
    std::function<void(BbShaderArgs&)> change;
    std::string_view message;
  };
  const Row rows[] = {
      {"name", 1, [](BbShaderArgs& a) { a.bb_name = "x"; },
       "bb_name is \"x\", expected \"test_bb_name\""},
      {"brush mode of set 1", 1,
       [](BbShaderArgs& a) { a.brush_mode = vorn_brush_blend_::vorn_brush_mode_multiply; },
       "brush_mode is 1, expected vorn_brush_mode_mirror_vertical"},
      {"texture of set 1", 1, [](BbShaderArgs& a) { a.texture.is_have_alpha = true; },
       "is_have_alpha is true, expected false"},
      {"texture of set 2", 2, [](BbShaderArgs& a) { a.texture.is_alphatest_enabled = false; },
       "is_alphatest_enabled is false, expected true"},
      {"custom name", 2, [](BbShaderArgs& a) { a.custom_fragment_shader = ""; },
       "custom_fragment_shader is \"\", expected \"test_custom_shader\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingLog log;
    // Built again for every row, so one row's change does not reach the next.
    BbShaderArgs args = known_bb_args(row.set);
    row.change(args);
    BbShaderArgumentsTester tester(log);
    try {
      row.set == 1 ? tester.test_arguments1(args) : tester.test_arguments2(args);
      ADD_FAILURE() << "no failure raised";
    } catch (const SelfTestFailure& failure) {
      EXPECT_EQ(std::string_view(failure.what()), row.message);
    }
  }
}

}  // namespace
}  // namespace moravale::shadergen
