/*
 * Holds the bodies of the self-tests and of the checks on arguments filled by a host. A test
 * module builds mock arguments, runs a unit or generator on them and passes the produced text to
 * assert_strings, while an argument tester walks through an arguments object with the expect_
 * helpers, which end in fail on a mismatch. Either way a mismatch becomes a SelfTestFailure, and
 * the first one ends the running check. run_self_tests goes through kModules and turns what a
 * module throws into a count and an errlog line; the argument testers are not in that table, so
 * their exceptions go straight to their caller.
 */
#include "shadergen/self_tests.h"

#include <array>
#include <exception>
#include <memory>
#include <string>

#include "shadergen/bb_shader_generator.h"
#include "shadergen/body_units.h"
#include "shadergen/declaration_units.h"
#include "shadergen/golden_texts.h"
#include "shadergen/mesh_shader_generator.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

namespace {

// Shared by the three mock components, so the hash does not tell them apart. It is the same number
// that the argument sets below expect for TestComponent.
constexpr std::uint32_t kMockNameHash = 1184804152;

// The declaration the unit tests use (offsets 1 and 3) and the generator
// test uses (48 and 32): three components listed out of offset order.
VertexDeclaration mock_declaration(int tposition_offset = 1, int aposition_offset = 3) {
  VertexDeclaration declaration;
  declaration.bones_per_vertex = 1;
  declaration.count_bones = 2;
  declaration.start_bone = 3;
  declaration.vertex_size = 4;
  declaration.add_component("vPosition", {4, "byte", 1, kMockNameHash});
  declaration.add_component("tPosition", {tposition_offset, "float", 2, kMockNameHash});
  declaration.add_component("aPosition", {aposition_offset, "float", 4, kMockNameHash});
  return declaration;
}

// Line `index` of a text of lines, with its newline.
std::string_view line_of(std::string_view text, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) + 1 - start);
}

// Calls prepare before generate, and both get the same UnitSet, so a unit can look at the others
// registered there. The bool from generate is dropped: the tests judge a unit by its text alone.
// The text comes back as a string of its own, which lives long enough for the assert_strings call
// it is passed to.
std::string run_unit(Unit& unit, const MeshShaderArgs& args, UnitSet& units) {
  unit.prepare(args, units);
  unit.generate(args, units);
  return unit.generated_code();
}

// A main-function unit that takes no arguments and always answers buffer 3.
class MockMainFunctionUnit final : public Unit {
 public:
  void prepare(const MeshShaderArgs&, UnitSet&) override {}
  bool generate(const MeshShaderArgs&, UnitSet&) override { return true; }
  std::string get_next_buffer_atr() override { return "[[buffer(3)]]"; }
};

// Expected text for three bones and two influences per vertex. There is one block per influence, x
// and then y: the first declares bone and the second adds to it. Each block reads three matrix
// rows from skeleton and writes the fourth as a constant. The blank line stands between the
// blocks, not after the last one.
constexpr std::string_view kSkeletonTwoBlocks =
    "\tfloat4x4 bone = float4x4(\n"
    "\tskeleton[int(vert.vBoneIndex.x)][0],\n"
    "\tskeleton[int(vert.vBoneIndex.x)][1],\n"
    "\tskeleton[int(vert.vBoneIndex.x)][2],\n"
    "\tfloat4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights.x;\n"
    "\n"
    "\tbone = bone + float4x4(\n"
    "\tskeleton[int(vert.vBoneIndex.y)][0],\n"
    "\tskeleton[int(vert.vBoneIndex.y)][1],\n"
    "\tskeleton[int(vert.vBoneIndex.y)][2],\n"
    "\tfloat4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights.y;\n";

// The order here is the order of running and of self_test_modules. A new module needs the array
// size raised and a row in the test that compares this table by index, along with the passed count
// expected there. Being a static constant, the array outlives any span handed out over it.
constexpr std::array<SelfTestModule, 4> kModules{{
    {"test_generator_units", &test_generator_units},
    {"test_skeleton_generator", &test_skeleton_generator},
    {"metal_shader_generator_test", &metal_shader_generator_test},
    {"metal_bb_shader_generator_test", &metal_bb_shader_generator_test},
}};

// The argument testers' assertions.
void fail(std::string_view field, const std::string& actual, const std::string& expected) {
  throw SelfTestFailure(std::string(field) + " is " + actual + ", expected " + expected);
}
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
// Tells an absent value from an empty one: the first is reported as the bare word absent, the
// second as a pair of quotes.
void expect_text(std::string_view field, const std::optional<std::string>& actual,
                 std::string_view expected) {
  if (!actual) fail(field, "absent", quoted(expected));
  if (*actual != expected) fail(field, quoted(*actual), quoted(expected));
}
void expect_text(std::string_view field, const std::string& actual, std::string_view expected) {
  // The explicit optional selects the overload above; passing the plain string on would call this
  // function again without end.
  expect_text(field, std::optional<std::string>(actual), expected);
}
void expect_bool(std::string_view field, bool actual, bool expected) {
  if (actual != expected) fail(field, actual ? "true" : "false", expected ? "true" : "false");
}
// long long takes both int fields and 32-bit unsigned hashes without changing their value, so one
// helper serves both.
void expect_number(std::string_view field, long long actual, long long expected) {
  if (actual != expected) fail(field, std::to_string(actual), std::to_string(expected));
}

// The hash comes before the amount here, whereas Component is filled with the amount first. The
// same entry is {"TestComponent", 2, "float", 1184804152, 23} in these tables and {2, "float", 23,
// hash} in a call of add_component.
struct ExpectedComponent {
  std::string_view name;
  int offset;
  std::string_view type_name;
  std::uint32_t name_hash;
  int amount;
};

// One flag stands for several bools, so within a set they are all equal. It is the pair of sets,
// one all false and one all true, that shows each of them being carried over.
struct ExpectedMeshArgs {
  std::string_view start_line;
  std::string_view mesh_name;
  bool flags;  // use_fog, lighting, animated
  std::string_view custom_vertex_shader;
  std::string_view custom_fragment_shader;
  std::string_view custom_vshader_definitions;
  std::string_view custom_fshader_definitions;
  // Both sets use four different numbers, so two of these fields swapped by the host are noticed.
  std::array<int, 4> declaration;  // bones_per_vertex, count_bones, start_bone, vertex_size
  std::array<ExpectedComponent, 2> components;
  bool texture_flags;  // is_texutre_exist, is_have_alpha, is_alphatest_enabled
  int workaround;
};

constexpr ExpectedMeshArgs kMeshSet1{
    "start test_arguments",
    "test_mesh_name",
    false,
    "test_custom_vertex",
    "test_custom_shader",
    "test_custom_vshader_definitions",
    "test_custom_fshader_definitions",
    {1, 2, 3, 4},
    {{{"TestComponent", 2, "float", 1184804152, 23},
      {"TestComponent2", 134, "byte", 443831402, 213}}},
    false,
    0,
};

// Differs from the first set in its names, flags, declaration numbers and workaround, and swaps
// the two component types. A host that sends a fixed value for one of these can pass one set but
// not both. Component names, offsets, hashes and amounts stay the same.
constexpr ExpectedMeshArgs kMeshSet2{
    "start test_arguments2",
    "test_mesh_name2",
    true,
    "test_custom_vertex2",
    "test_custom_shader2",
    "test_custom_vshader_definitions2",
    "test_custom_fshader_definitions2",
    {2, 3, 4, 5},
    {{{"TestComponent", 2, "byte", 1184804152, 23},
      {"TestComponent2", 134, "float", 443831402, 213}}},
    true,
    1,
};

void expect_texture(const TextureArgs& texture, bool flags, int workaround) {
  expect_bool("is_texutre_exist", texture.is_texutre_exist, flags);
  expect_bool("is_have_alpha", texture.is_have_alpha, flags);
  expect_bool("is_alphatest_enabled", texture.is_alphatest_enabled, flags);
  expect_number("workaround", texture.workaround, workaround);
}

// The order of the checks decides which message a caller sees when several values are wrong, and
// the unit tests compare those messages exactly. Plain fields come first, then the declaration,
// its components and the texture.
void test_mesh_arguments(Log& log, const MeshShaderArgs& args, const ExpectedMeshArgs& expected) {
  log.devlog({expected.start_line});
  expect_text("mesh_name", args.mesh_name, expected.mesh_name);
  expect_bool("use_fog", args.use_fog, expected.flags);
  expect_bool("lighting", args.lighting, expected.flags);
  expect_bool("animated", args.animated, expected.flags);
  expect_text("custom_vertex_shader", args.custom_vertex_shader, expected.custom_vertex_shader);
  expect_text("custom_fragment_shader", args.custom_fragment_shader,
              expected.custom_fragment_shader);
  expect_text("custom_vshader_definitions", args.custom_vshader_definitions,
              expected.custom_vshader_definitions);
  expect_text("custom_fshader_definitions", args.custom_fshader_definitions,
              expected.custom_fshader_definitions);

  const VertexDeclaration& declaration = args.get_vertex_declaration();
  expect_number("bones_per_vertex", declaration.bones_per_vertex, expected.declaration[0]);
  expect_number("count_bones", declaration.count_bones, expected.declaration[1]);
  expect_number("start_bone", declaration.start_bone, expected.declaration[2]);
  expect_number("vertex_size", declaration.vertex_size, expected.declaration[3]);

  const std::vector<std::string>& names = declaration.get_components_names();
  // Has to come before the loop, which indexes names by the expected count; a shorter list would
  // otherwise be read past its end.
  expect_number("number of component names", static_cast<long long>(names.size()),
                static_cast<long long>(expected.components.size()));
  for (std::size_t i = 0; i < expected.components.size(); ++i) {
    const ExpectedComponent& want = expected.components[i];
    expect_text("component name", names[i], want.name);
    // The list of names and the lookup by name are checked separately, because a declaration can
    // hold a name for which no component was added.
    const Component* component = declaration.get_component(want.name);
    if (component == nullptr) fail(std::string(want.name), "absent", "a component");
    const std::string field = std::string(want.name) + ".";
    expect_number(field + "offset", component->offset, want.offset);
    expect_text(field + "type_name", component->type_name, want.type_name);
    expect_number(field + "name_hash", component->name_hash, want.name_hash);
    expect_number(field + "amount", component->amount, want.amount);
  }
  expect_texture(args.get_texture_args(), expected.texture_flags, expected.workaround);
}

// Holds what both quad sets have in common, including the log line, so the log does not show which
// of the two sets was checked.
void test_bb_common(Log& log, const BbShaderArgs& args) {
  log.devlog({"bb_shader_arguments_tester", "start test_arguments"});
  expect_text("bb_name", args.bb_name, "test_bb_name");
  expect_bool("use_fog", args.use_fog, false);
  expect_text("custom_vertex_shader", args.custom_vertex_shader, "test_custom_vertex");
  expect_text("custom_fragment_shader", args.custom_fragment_shader, "test_custom_shader");
}

}  // namespace

void assert_strings(Log& log, std::string_view produced, std::string_view expected) {
  if (produced == expected) return;
  // The markers make leading and trailing newlines visible, which are part of the comparison.
  log.devlog({"[START]" + std::string(produced) + "[END]"});
  log.devlog({"[START]" + std::string(expected) + "[END]"});
  throw SelfTestFailure("the text produced differs from the text expected");
}

void test_generator_units(Log& log) {
  // The set and args are shared by the blocks below, and each block changes only what it needs.
  // Their order therefore matters: units registered earlier stay in the set, and the declaration
  // given to args here is still in use when the skeleton unit is prepared at the end.
  UnitSet units;
  MeshShaderArgs args;

  log.devlog({"vertex_input_unit testing started"});
  units.set(UnitId::vertex_input_unit, std::make_unique<VertexInputUnit>(log));
  args.declaration = mock_declaration();
  assert_strings(log, run_unit(units.get(UnitId::vertex_input_unit), args, units),
                 golden::vertex_input_out_of_order());

  log.devlog({"fragment_input_unit testing started"});
  units.set(UnitId::fragment_input_unit, std::make_unique<FragmentInputUnit>());
  Unit& fragment_input = units.get(UnitId::fragment_input_unit);
  // Alpha is set while the texture is absent, to show that it has no effect on its own: tCoords
  // appears only once is_texutre_exist is true. The same unit is run three times, so generate must
  // start its text afresh, as the expected text holds a single struct.
  args.texture = {.is_texutre_exist = false, .is_have_alpha = true, .workaround = 0};
  assert_strings(log, run_unit(fragment_input, args, units),
                 "struct FragmentInput\n{\n\tfloat4 position[[position]];\n\tfloat4 color;\n};\n");
  args.texture.is_texutre_exist = true;
  assert_strings(log, run_unit(fragment_input, args, units),
                 "struct FragmentInput\n{\n\tfloat4 position[[position]];\n\tfloat4 color;\n"
                 "\tfloat2 tCoords;\n};\n");
  args.texture.workaround = 1;
  assert_strings(log, run_unit(fragment_input, args, units), golden::fragment_input_etc1());

  // The vertex uniforms never depend on the texture; the fragment uniforms
  // gain mAlphaCheck once the texture with alpha exists.
  log.devlog({"uniforms_unit testing started"});
  units.set(UnitId::uniforms_unit_vertex, std::make_unique<UniformsUnitVertex>());
  units.set(UnitId::uniforms_unit_fragment, std::make_unique<UniformsUnitFragment>());
  // Takes workaround back to 0 after the previous block left it at 1.
  args.texture = {.is_texutre_exist = false, .is_have_alpha = true, .workaround = 0};
  assert_strings(log, run_unit(units.get(UnitId::uniforms_unit_vertex), args, units),
                 golden::uniforms_vertex());
  assert_strings(log, run_unit(units.get(UnitId::uniforms_unit_fragment), args, units),
                 "struct Uniforms\n{\n};\n");
  args.texture.is_texutre_exist = true;
  assert_strings(log, run_unit(units.get(UnitId::uniforms_unit_vertex), args, units),
                 golden::uniforms_vertex());
  assert_strings(log, run_unit(units.get(UnitId::uniforms_unit_fragment), args, units),
                 golden::uniforms_fragment_alpha());

  log.devlog({"common_part testing started"});
  units.set(UnitId::common_part_unit, std::make_unique<CommonPartUnit>());
  assert_strings(log, run_unit(units.get(UnitId::common_part_unit), args, units),
                 golden::common_part());

  log.devlog({"matrixes_unit testing started"});
  units.set(UnitId::matrixes_unit, std::make_unique<MatrixesUnit>());
  assert_strings(log, run_unit(units.get(UnitId::matrixes_unit), args, units),
                 golden::uniforms_matrixes());

  log.devlog({"vmain_function_declaration_unit testing started"});
  MeshShaderArgs head_args;
  head_args.lighting = false;
  head_args.animated = false;
  head_args.custom_vertex_shader = "test_custom_vertex";
  head_args.custom_fragment_shader = "test_custom_fragment_shader";
  head_args.custom_vshader_definitions = "test_custom_vshader_definitions";
  head_args.custom_fshader_definitions = "test_custom_fshader_definitions";
  head_args.use_fog = false;
  head_args.mesh_name = "test_mesh";
  units.set(UnitId::vmain_function_declaration_unit,
            std::make_unique<VmainFunctionDeclarationUnit>());
  Unit& vmain = units.get(UnitId::vmain_function_declaration_unit);
  assert_strings(log, run_unit(vmain, head_args, units), line_of(golden::main_function_heads(), 0));
  units.set(UnitId::skeleton_animation_generator, std::make_unique<SkeletonAnimationGenerator>());
  // Only prepared, since its own text is not under test here. It gets args, whose mock declaration
  // has two bones, not head_args, which was given no declaration.
  units.get(UnitId::skeleton_animation_generator).prepare(args, units);
  vmain.generate(head_args, units);
  assert_strings(log, vmain.generated_code(), line_of(golden::main_function_heads(), 1));
}

void test_skeleton_generator(Log& log) {
  log.devlog({"start test_skeleton_generator"});
  UnitSet units;
  units.set(UnitId::vmain_function_declaration_unit, std::make_unique<MockMainFunctionUnit>());
  SkeletonAnimationGenerator skeleton;

  struct Case {
    int count_bones;
    int bones_per_vertex;
    bool lighting;
    std::string_view expected;
  };
  // The block count follows bones_per_vertex once there are several bones: 2 bones with 1
  // influence give one block, 3 with 2 give two, 3 with 4 give four. No bones give no text, and a
  // single bone gives the one-bone text whether the influences are 1 or 4 and the lighting off or
  // on. As one skeleton unit serves all cases, the last one also shows that nothing remains of the
  // four blocks before it.
  const std::array<Case, 6> cases{{
      {0, 1, false, ""},
      {1, 1, false, golden::skeleton_one_bone()},
      {2, 1, false, golden::skeleton_one_block()},
      {3, 2, false, kSkeletonTwoBlocks},
      {3, 4, false, golden::skeleton_four_blocks()},
      {1, 4, true, golden::skeleton_one_bone()},
  }};
  for (const Case& c : cases) {
    MeshShaderArgs args;
    args.lighting = c.lighting;
    args.declaration = mock_declaration();
    args.declaration.count_bones = c.count_bones;
    args.declaration.bones_per_vertex = c.bones_per_vertex;
    assert_strings(log, run_unit(skeleton, args, units), c.expected);
  }
}

MeshShaderArgs mesh_generator_test_args() {
  MeshShaderArgs args;
  args.mesh_name = "test_mesh_name";
  args.use_fog = false;
  args.lighting = true;
  args.animated = true;
  args.custom_vertex_shader = "";
  args.custom_fragment_shader = "";
  args.declaration = mock_declaration(48, 32);
  args.texture = {.is_texutre_exist = true, .is_have_alpha = true, .workaround = 0};
  return args;
}

void metal_shader_generator_test(Log& log) {
  MeshShaderGenerator generator(log);
  const MeshShaderArgs args = mesh_generator_test_args();
  generator.generate_vertex_shader(args);
  // Read between the two calls because generated_code does not take a stage: the same call returns
  // the vertex text here and the fragment text below.
  assert_strings(log, generator.generated_code(), golden::mesh_worked_example_vertex());
  generator.generate_fragment_shader(args);
  assert_strings(log, generator.generated_code(), golden::mesh_worked_example_fragment());
}

BbShaderArgs bb_generator_test_args() {
  BbShaderArgs args;
  args.bb_name = "test_bb_name";
  args.use_fog = false;
  args.brush_mode = vorn_brush_blend_::vorn_brush_mode_multiply;
  args.texture = {.is_texutre_exist = true,
                  .is_have_alpha = true,
                  .is_alphatest_enabled = true,
                  .workaround = 0};
  return args;
}

void metal_bb_shader_generator_test(Log& log) {
  BbShaderGenerator generator;
  const BbShaderArgs args = bb_generator_test_args();
  generator.generate_vertex_shader(args);
  assert_strings(log, generator.generated_code(), golden::bb_textured_brushed_vertex());
  generator.generate_fragment_shader(args);
  assert_strings(log, generator.generated_code(), golden::bb_multiply_fragment());
}

std::span<const SelfTestModule> self_test_modules() { return kModules; }

SelfTestSummary run_self_tests(Log& log) {
  SelfTestSummary summary;
  for (const SelfTestModule& module : kModules) {
    // The try is inside the loop so that a failing module does not keep the later ones from
    // running. Catching std::exception covers SelfTestFailure as well as standard errors thrown by
    // a unit. passed is raised after run returns, so a module that throws counts only as failed.
    try {
      module.run(log);
      ++summary.passed;
    } catch (const std::exception& failure) {
      log.errlog({"self-test failed", module.name, failure.what()});
      ++summary.failed;
    }
  }
  return summary;
}

void MeshShaderArgumentsTester::test_arguments1(const MeshShaderArgs& args) {
  test_mesh_arguments(log_, args, kMeshSet1);
}

void MeshShaderArgumentsTester::test_arguments2(const MeshShaderArgs& args) {
  test_mesh_arguments(log_, args, kMeshSet2);
}

void BbShaderArgumentsTester::test_arguments1(const BbShaderArgs& args) {
  test_bb_common(log_, args);
  // Compared here and not through a helper because the message pairs the actual mode as a number
  // with the expected one by name.
  if (args.brush_mode != vorn_brush_blend_::vorn_brush_mode_mirror_vertical) {
    fail("brush_mode", std::to_string(static_cast<int>(args.brush_mode)),
         "vorn_brush_mode_mirror_vertical");
  }
  expect_texture(args.get_texture_args(), false, 0);
}

void BbShaderArgumentsTester::test_arguments2(const BbShaderArgs& args) {
  // Expects the same names as the first quad set, without the suffix 2 that the second mesh set
  // uses; the texture values are what differ.
  test_bb_common(log_, args);
  expect_texture(args.get_texture_args(), true, 1);
}

}  // namespace moravale::shadergen
