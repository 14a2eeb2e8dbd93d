/*
 * Checks the Metal text of the declaration units at two levels. The first fixture prepares and
 * generates single units of one default set and compares their text, attributes and buffer
 * counters with literals or golden files. The second builds whole shaders through the generator,
 * with a fake body that can add uniforms and arguments, and looks at the function heads and the
 * order of the structs. Most tests walk a table of rows against the same units or generator, so
 * text kept from one row is still there for the next, and a stale reuse shows up as a wrong text.
 */
#include "shadergen/declaration_units.h"

#include <functional>

#include <gtest/gtest.h>

#include "shadergen/mesh_shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::add;
using testing::FakeBody;
using testing::line_starting_with;
using testing::read_golden;
using testing::RecordingLog;
using testing::split_lines;

// GoogleTest builds a new fixture for each test, so nothing kept by a unit passes from one test to
// another. Within a test the set lives on across calls of run, and several tests depend on that to
// exercise the reuse of kept text.
class DeclarationUnitsTest : public ::testing::Test {
 protected:
  // Prepares and generates one unit of the default set.
  std::string run(UnitId id) {
    Unit& unit = units_.get(id);
    // prepare has to come first: it chooses the members or arguments for these args, and generate
    // writes the text from that choice.
    unit.prepare(args_, units_);
    // generated_ holds the answer of the latest run only, so a test must read it before it runs
    // another unit.
    generated_ = unit.generate(args_, units_);
    // Returned by value, so a text a test holds on to does not change when the unit is run again.
    return unit.generated_code();
  }

  RecordingLog log_;
  // Members are initialised in declaration order and this initialiser uses log_, so log_ has to
  // stay declared above units_. The same order keeps the log alive until the units are destroyed.
  UnitSet units_ = make_default_units(log_);
  MeshShaderArgs args_;
  bool generated_ = false;
};

TEST_F(DeclarationUnitsTest, FixedAndGoldenTexts) {
  struct Row {
    std::string_view name;
    UnitId unit;
    std::function<void(MeshShaderArgs&)> setup;
    std::string_view golden;
  };
  const Row rows[] = {
      {"header", UnitId::common_part_unit, [](MeshShaderArgs&) {}, "common_part.metal"},
      {"matrices", UnitId::matrixes_unit, [](MeshShaderArgs&) {}, "uniforms_matrixes.metal"},
      {"vertex uniforms", UnitId::uniforms_unit_vertex, [](MeshShaderArgs&) {},
       "uniforms_vertex.metal"},
      {"fragment uniforms of a texture with alpha", UnitId::uniforms_unit_fragment,
       [](MeshShaderArgs& a) { a.texture = {.is_texutre_exist = true, .is_have_alpha = true}; },
       "uniforms_fragment_alpha.metal"},
      {"fragment input of the ETC1 layout", UnitId::fragment_input_unit,
       [](MeshShaderArgs& a) { a.texture = {.is_texutre_exist = true, .workaround = 1}; },
       "fragment_input_etc1.metal"},
      {"vertex input out of offset order", UnitId::vertex_input_unit,
       [](MeshShaderArgs& a) {
         // The last two numbers are the amount and the offset. The components are listed with
         // offsets 4, 1 and 3, so the attributes must come out as tPosition 0, aPosition 1 and
         // vPosition 2.
         add(a.declaration, "vPosition", "byte", 1, 4);
         add(a.declaration, "tPosition", "float", 2, 1);
         add(a.declaration, "aPosition", "float", 4, 3);
       },
       "vertex_input_out_of_order.metal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts each row from default args, so a texture set by one row does not reach the next. The
    // units themselves are not renewed.
    args_ = MeshShaderArgs();
    row.setup(args_);
    EXPECT_EQ(run(row.unit), read_golden(row.golden));
    EXPECT_TRUE(generated_);
  }
}

TEST_F(DeclarationUnitsTest, VertexInputFollowsTheDeclaration) {
  struct Row {
    std::string_view name;
    std::function<void(VertexDeclaration&)> setup;
    std::string_view expected;
  };
  // The expected texts are written out here rather than read from golden files, so a row shows its
  // input and its result side by side.
  const Row rows[] = {
      {"no components", [](VertexDeclaration&) {}, "struct VertexInput\n{\n};\n"},
      {"byte of four is uchar4, float of one is float",
       [](VertexDeclaration& d) {
         add(d, "vBoneIndex", "byte", 4, 0);
         add(d, "vWeight", "float", 1, 4);
       },
       "struct VertexInput\n{\n\tuchar4 vBoneIndex[[attribute(0)]];\n"
       "\tfloat vWeight[[attribute(1)]];\n};\n"},
      {"a type other than byte is float",
       [](VertexDeclaration& d) { add(d, "vColor", "half", 3, 0); },
       "struct VertexInput\n{\n\tfloat3 vColor[[attribute(0)]];\n};\n"},
      {"equal offsets keep the host's order",
       [](VertexDeclaration& d) {
         // b and a share offset 8 and c has 0, which gives c 0, b 1, a 2. The tie is listed as b
         // before a on purpose: ordering by name, or a sort that is not stable, could swap them.
         add(d, "b", "float", 2, 8);
         add(d, "a", "float", 2, 8);
         add(d, "c", "float", 2, 0);
       },
       "struct VertexInput\n{\n\tfloat2 c[[attribute(0)]];\n\tfloat2 b[[attribute(1)]];\n"
       "\tfloat2 a[[attribute(2)]];\n};\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Without a new declaration the components of a row would pile up on those of the rows before
    // it.
    args_.declaration = VertexDeclaration();
    row.setup(args_.declaration);
    EXPECT_EQ(run(UnitId::vertex_input_unit), row.expected);
  }
}

// The unit keeps its struct while the layout stays the same; each layout
// here differs from the one before in one thing only, and must get the text
// a fresh unit writes for it.
TEST_F(DeclarationUnitsTest, VertexInputFollowsEachChangeOfTheLayout) {
  struct Row {
    std::string_view name;
    std::function<void(VertexDeclaration&)> setup;
  };
  auto two = [](std::string first_type, int first_amount, int second_offset) {
    // Captures by value because the returned lambda runs later, in the loop below, when the
    // parameters of the outer one are gone.
    return [=](VertexDeclaration& d) {
      add(d, "vPosition", first_type, first_amount, 0);
      add(d, "vTexCoord", "float", 2, second_offset);
    };
  };
  // The order of the rows is part of the test, since each is compared with the layout kept from
  // the row above. Moving or removing a row changes which difference is exercised.
  const Row rows[] = {
      {"two components", two("float", 3, 12)},
      {"the same again", two("float", 3, 12)},
      {"a byte type", two("byte", 3, 12)},
      {"another type that is not byte", two("half", 3, 12)},
      {"another amount", two("half", 4, 12)},
      {"an offset that reorders", two("half", 4, 0)},
      {"a renamed component",
       [](VertexDeclaration& d) {
         add(d, "vPosition", "half", 4, 0);
         add(d, "vTexCoords", "float", 2, 0);
       }},
      {"a name split differently",
       [](VertexDeclaration& d) {
         // Joined together, the two names read the same as in the row above: vPosition with
         // vTexCoords, and vPositionv with TexCoords. A layout key that ran the names together
         // without marking where each ends would take the two layouts for one and show the old
         // text.
         add(d, "vPositionv", "half", 4, 0);
         add(d, "TexCoords", "float", 2, 0);
       }},
      {"one component more",
       [](VertexDeclaration& d) {
         add(d, "vPositionv", "half", 4, 0);
         add(d, "TexCoords", "float", 2, 0);
         add(d, "vNormal", "float", 3, 8);
       }},
      {"a listed name resolved by a component declared apart",
       [](VertexDeclaration& d) {
         add(d, "vPositionv", "half", 4, 0);
         add(d, "TexCoords", "float", 2, 0);
         // The name is listed first and its component declared in a separate step. It resolves to
         // offset 8, float and amount 3, the same values as vNormal in the row above, so the
         // struct must come out the same and nothing may be logged.
         d.add_name("vNormal");
         d.declare_component("vNormal", {8, "float", 3, djb2_hash("vNormal")});
       }},
      {"no components", [](VertexDeclaration&) {}},
      {"two components once more", two("float", 3, 12)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.declaration = VertexDeclaration();
    row.setup(args_.declaration);
    // The set for comparison is new in every row, so its unit has no kept layout and must build
    // its text from the declaration. With a log of its own, its messages cannot mix with those
    // checked in log_ below.
    RecordingLog fresh_log;
    UnitSet fresh = make_default_units(fresh_log);
    Unit& unit = fresh.get(UnitId::vertex_input_unit);
    unit.prepare(args_, fresh);
    unit.generate(args_, fresh);
    EXPECT_EQ(run(UnitId::vertex_input_unit), unit.generated_code());
    EXPECT_TRUE(log_.lines(LogChannel::errlog).empty());
  }
}

// Copies of a declaration carry the same layout; a changed copy does not.
TEST_F(DeclarationUnitsTest, VertexInputOfCopiesAndOfAChangedCopy) {
  VertexDeclaration original;
  add(original, "vPosition", "float", 3, 0);
  // The copy is taken before vNormal is added, so the two declarations share a past but differ in
  // content. The original must still give one attribute after the copy has grown.
  VertexDeclaration changed = original;
  add(changed, "vNormal", "float", 3, 12);
  const std::string one = "struct VertexInput\n{\n\tfloat3 vPosition[[attribute(0)]];\n};\n";
  const std::string two =
      "struct VertexInput\n{\n\tfloat3 vPosition[[attribute(0)]];\n"
      "\tfloat3 vNormal[[attribute(1)]];\n};\n";
  // Covers a change, a return to the earlier layout, an immediate repeat and another change.
  const std::pair<const VertexDeclaration*, const std::string*> calls[] = {
      {&original, &one}, {&changed, &two}, {&original, &one}, {&original, &one}, {&changed, &two}};
  for (const auto& [declaration, expected] : calls) {
    // Each call assigns into the same object, so its address stays the same while the content
    // changes. The unit therefore cannot recognise a layout by where the declaration is stored.
    args_.declaration = *declaration;
    EXPECT_EQ(run(UnitId::vertex_input_unit), *expected);
  }
}

TEST_F(DeclarationUnitsTest, VertexAttributesRecordNameTypeIndexAndMember) {
  // Added with the higher offset first, so index 0 for vPosition proves that the recorded
  // attributes follow the offsets and not the order of adding.
  add(args_.declaration, "vTexCoord", "float", 2, 12);
  add(args_.declaration, "vPosition", "float", 3, 0);
  run(UnitId::vertex_input_unit);

  // The span is a view into the unit's own list, not a copy, so it is read before the unit is run
  // again.
  std::span<const VertexAttribute> attributes =
      units_.get(UnitId::vertex_input_unit).vertex_attributes();
  // Stops the test on a wrong size, because indexing a span past its end is undefined.
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[0].name, "vPosition");
  EXPECT_EQ(attributes[0].metal_type, "float3");
  EXPECT_EQ(attributes[0].index, 0);
  EXPECT_EQ(attributes[0].member, "float3 vPosition[[attribute(0)]]");
  EXPECT_EQ(attributes[1].member, "float2 vTexCoord[[attribute(1)]]");
  EXPECT_TRUE(field_exist_by_name(attributes, "vTexCoord"));
  EXPECT_FALSE(field_exist_by_name(attributes, "vNormal"));
}

TEST_F(DeclarationUnitsTest, ANameWithoutComponentIsSkippedAndLogged) {
  add(args_.declaration, "vPosition", "float", 3, 0);
  // The unresolved name stands between two good ones to show that it uses up no number: vTexCoord
  // gets attribute 1, not 2.
  args_.declaration.add_name("vGhost");
  add(args_.declaration, "vTexCoord", "float", 2, 12);

  EXPECT_EQ(run(UnitId::vertex_input_unit),
            "struct VertexInput\n{\n\tfloat3 vPosition[[attribute(0)]];\n"
            "\tfloat2 vTexCoord[[attribute(1)]];\n};\n");
  const std::string line =
      "vertex_input_unit: skipped a component name without a component\tvGhost";
  EXPECT_EQ(log_.lines(LogChannel::errlog), std::vector<std::string>{line});
  // Every call that meets the name logs it.
  run(UnitId::vertex_input_unit);
  EXPECT_EQ(log_.lines(LogChannel::errlog), std::vector<std::string>(2, line));
}

TEST_F(DeclarationUnitsTest, FragmentInputMembersByTexture) {
  const std::string head =
      "struct FragmentInput\n{\n\tfloat4 position[[position]];\n\tfloat4 color;\n";
  struct Row {
    std::string_view name;
    TextureArgs texture;
    std::string expected;
  };
  // The same unit passes from no texture to a texture and then to workaround 1. The rows also show
  // which flags have no effect: alpha adds no member, workaround 1 counts only with a texture, and
  // workaround 2 gives the same struct as a plain texture.
  const Row rows[] = {
      {"no texture", {.is_have_alpha = true}, head + "};\n"},
      {"ETC1 layout without a texture", {.workaround = 1}, head + "};\n"},
      {"a texture", {.is_texutre_exist = true}, head + "\tfloat2 tCoords;\n};\n"},
      {"a texture with another workaround",
       {.is_texutre_exist = true, .workaround = 2},
       head + "\tfloat2 tCoords;\n};\n"},
      {"a texture with the ETC1 layout",
       {.is_texutre_exist = true, .workaround = 1},
       read_golden("fragment_input_etc1.metal")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.texture = row.texture;
    EXPECT_EQ(run(UnitId::fragment_input_unit), row.expected);
  }
}

TEST_F(DeclarationUnitsTest, UniformsByTexture) {
  const std::string vertex = read_golden("uniforms_vertex.metal");
  const std::string with_alpha = read_golden("uniforms_fragment_alpha.metal");
  const std::string empty = "struct Uniforms\n{\n};\n";
  struct Row {
    std::string_view name;
    TextureArgs texture;
    std::string fragment;
  };
  // mAlphaCheck needs both the texture and its alpha. Either one alone leaves the fragment struct
  // empty, even with the alpha test enabled.
  const Row rows[] = {
      {"nothing", {}, empty},
      {"alpha without a texture", {.is_have_alpha = true}, empty},
      {"a texture without alpha", {.is_texutre_exist = true, .is_alphatest_enabled = true}, empty},
      {"a texture with alpha", {.is_texutre_exist = true, .is_have_alpha = true}, with_alpha},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.texture = row.texture;
    EXPECT_EQ(run(UnitId::uniforms_unit_fragment), row.fragment);
    // The vertex struct is checked in every row because it must not react to the texture.
    EXPECT_EQ(run(UnitId::uniforms_unit_vertex), vertex);
  }
}

TEST_F(DeclarationUnitsTest, CustomUniformsWithoutMembersAnswerFalseAndAddNoArgument) {
  // The heads are prepared but not generated. Their own arguments have to be in place before the
  // custom uniforms unit runs, since its generate is what would add an argument to them.
  for (UnitId id :
       {UnitId::fragment_input_unit, UnitId::vertex_input_unit,
        UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit}) {
    units_.get(id).prepare(args_, units_);
  }
  EXPECT_EQ(run(UnitId::custom_uniforms_unit), "");
  EXPECT_FALSE(generated_);
  auto& vmain = static_cast<MainFunctionDeclarationUnit&>(
      units_.get(UnitId::vmain_function_declaration_unit));
  // The three are the stage input, Uniforms at buffer 1 and UniformsMatrixes at buffer 2. A
  // counter still at 3 shows that no number was used up for the absent struct.
  EXPECT_EQ(vmain.function_arguments().size(), 3u);
  EXPECT_EQ(vmain.current_buffer_index(), 3);
}

TEST_F(DeclarationUnitsTest, MainFunctionCountersAfterPrepare) {
  for (UnitId id :
       {UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit}) {
    units_.get(id).prepare(args_, units_);
  }
  auto& vmain = static_cast<MainFunctionDeclarationUnit&>(
      units_.get(UnitId::vmain_function_declaration_unit));
  auto& fmain = static_cast<MainFunctionDeclarationUnit&>(
      units_.get(UnitId::fmain_function_declaration_unit));
  EXPECT_EQ(vmain.return_type(), "FragmentInput");
  EXPECT_EQ(fmain.return_type(), "float4");
  EXPECT_EQ(vmain.get_next_buffer_atr(), "[[buffer(3)]]");
  // No argument is added between the two calls, yet the second answers 4: a number is spent as
  // soon as it is handed out.
  EXPECT_EQ(vmain.get_next_buffer_atr(), "[[buffer(4)]]");
  EXPECT_EQ(fmain.get_next_buffer_atr(), "[[buffer(1)]]");
  // Units without a function head answer nothing.
  EXPECT_EQ(units_.get(UnitId::matrixes_unit).get_next_buffer_atr(), "");
}

TEST(BufferIndexOfTest, ReadsOnlyBufferAttributes) {
  struct Row {
    std::string_view atr;
    int index;
  };
  // A number of two digits must be read whole, and brackets with no digits or with a letter give
  // -1 just as another kind of attribute does. Since 0 is a valid buffer, -1 is what marks the
  // absence of one.
  for (const Row& row :
       {Row{"[[buffer(5)]]", 5}, Row{"[[buffer(12)]]", 12}, Row{"[[texture(0)]]", -1},
        Row{"[[buffer()]]", -1}, Row{"[[buffer(x)]]", -1}, Row{"", -1}, Row{"[[stage_in]]", -1}}) {
    SCOPED_TRACE(row.atr);
    EXPECT_EQ(buffer_index_of(row.atr), row.index);
  }
}

// The function heads and their binding numbers, through whole shaders.
class FunctionHeadTest : public ::testing::Test {
 protected:
  // Registers the body once under its name; a shader uses it only after use_test_body puts that
  // name into the args. Tests change body_ afterwards and expect the next shader to follow, so the
  // loader has to refer to this object and not to a copy.
  FunctionHeadTest() { generator_.body_loader().register_body("test_body", body_); }

  std::string vertex_head() {
    // The blank after the keyword is part of the search, so only a line that begins with the whole
    // word matches.
    return line_starting_with(generator_.generate_vertex_shader(args_), "vertex ");
  }
  std::string fragment_head() {
    return line_starting_with(generator_.generate_fragment_shader(args_), "fragment ");
  }
  void use_test_body() {
    args_.custom_vertex_shader = "test_body";
    args_.custom_fragment_shader = "test_body";
  }

  RecordingLog log_;
  MeshShaderGenerator generator_{log_};
  FakeBody body_;
  MeshShaderArgs args_;
};

TEST_F(FunctionHeadTest, TheSixHeadsOfTheMainCases) {
  const std::vector<std::string> heads = split_lines(read_golden("main_function_heads.txt"));
  // Must stop the test here, because the rows index heads up to 5.
  ASSERT_EQ(heads.size(), 6u);
  struct Row {
    std::string_view name;
    ShaderStage stage;
    int count_bones;
    bool texture;
    bool custom_uniforms;
    std::size_t head;
  };
  // The last column is the line of the golden file, so the order of the lines there and the
  // numbers here have to change together.
  const Row rows[] = {
      {"no skinning", ShaderStage::vertex, 0, false, false, 0},
      {"skinning", ShaderStage::vertex, 2, false, false, 1},
      {"skinning with custom uniforms", ShaderStage::vertex, 2, false, true, 2},
      {"no texture", ShaderStage::fragment, 0, false, false, 3},
      {"a texture", ShaderStage::fragment, 0, true, false, 4},
      {"a texture with custom uniforms", ShaderStage::fragment, 0, true, true, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_ = MeshShaderArgs();
    args_.declaration.count_bones = row.count_bones;
    args_.texture.is_texutre_exist = row.texture;
    // body_ outlives the row, so uniforms set for an earlier head are removed before this one is
    // built.
    body_.uniforms.clear();
    if (row.custom_uniforms) {
      use_test_body();
      body_.uniforms = {"mTint"};
    }
    EXPECT_EQ(row.stage == ShaderStage::vertex ? vertex_head() : fragment_head(), heads[row.head]);
  }
}

TEST_F(FunctionHeadTest, BufferNumbersSkipTheNumbersInUse) {
  const std::string vertex_start =
      "vertex FragmentInput vertex_main(VertexInput vert [[stage_in]], constant Uniforms "
      "&uniforms [[buffer(1)]], constant UniformsMatrixes &uniforms_matrixes [[buffer(2)]]";
  const std::string skeleton = ", constant float3x4* skeleton [[buffer(5)]]";
  const std::string fragment_start =
      "fragment float4 fragment_main(FragmentInput vert [[stage_in]], constant Uniforms "
      "&uniforms [[buffer(0)]], sampler tDiffuse [[sampler(0)]]";
  using Argument = FakeBody::Argument;
  // The empty attribute makes the fake body ask the head for its next free buffer; an argument
  // with an attribute text keeps the one it was given.
  const Argument vertex_extra{ShaderStage::vertex, "constant float4*", "extra", ""};
  const Argument vertex_extra2{ShaderStage::vertex, "constant float4*", "extra2", ""};
  struct Row {
    std::string_view name;
    ShaderStage stage;
    int count_bones;
    std::vector<Argument> arguments;
    std::string expected;
  };
  // Arguments stand in the order they were added, not by number, so the skeleton at 5 comes before
  // extra at 3. In the third row the body takes 3 and 4, the counter reaches 5, finds it held by
  // the skeleton and gives 6 to the custom uniforms. In the last row texture 1 and sampler 1 do
  // not count as buffers, so buffer 1 is still free.
  const Row rows[] = {
      {"custom uniforms beside the skeleton take 3",
       ShaderStage::vertex,
       2,
       {},
       vertex_start + skeleton + ", constant CustomUniforms &custom_uniforms [[buffer(3)]])\n"},
      {"a body's buffer takes 3, the custom uniforms 4",
       ShaderStage::vertex,
       2,
       {vertex_extra},
       vertex_start + skeleton + ", constant float4* extra [[buffer(3)]]" +
           ", constant CustomUniforms &custom_uniforms [[buffer(4)]])\n"},
      {"two body buffers take 3 and 4; the custom uniforms skip the skeleton's 5",
       ShaderStage::vertex,
       2,
       {vertex_extra, vertex_extra2},
       vertex_start + skeleton + ", constant float4* extra [[buffer(3)]]" +
           ", constant float4* extra2 [[buffer(4)]]" +
           ", constant CustomUniforms &custom_uniforms [[buffer(6)]])\n"},
      {"without a skeleton, 5 is free",
       ShaderStage::vertex,
       0,
       {vertex_extra, vertex_extra2},
       vertex_start + ", constant float4* extra [[buffer(3)]]" +
           ", constant float4* extra2 [[buffer(4)]]" +
           ", constant CustomUniforms &custom_uniforms [[buffer(5)]])\n"},
      {"a body's fixed buffer 3 is skipped",
       ShaderStage::vertex,
       0,
       {{ShaderStage::vertex, "constant float4*", "fixed", "[[buffer(3)]]"}},
       vertex_start + ", constant float4* fixed [[buffer(3)]]" +
           ", constant CustomUniforms &custom_uniforms [[buffer(4)]])\n"},
      {"a fragment body's buffer takes 1, the custom uniforms 2",
       ShaderStage::fragment,
       0,
       {{ShaderStage::fragment, "constant float4*", "extra", ""}},
       fragment_start + ", constant float4* extra [[buffer(1)]]" +
           ", constant CustomUniforms &custom_uniforms [[buffer(2)]])\n"},
      {"a fragment body's texture and sampler",
       ShaderStage::fragment,
       0,
       {{ShaderStage::fragment, "texture2d<float>", "mask", "[[texture(1)]]"},
        {ShaderStage::fragment, "sampler", "maskSampler", "[[sampler(1)]]"}},
       fragment_start + ", texture2d<float> mask [[texture(1)]]" +
           ", sampler maskSampler [[sampler(1)]]" +
           ", constant CustomUniforms &custom_uniforms [[buffer(1)]])\n"},
  };
  // Set once for the whole table: the loop replaces only the bone count and the arguments, so
  // every row has the custom uniforms at the end of its head.
  use_test_body();
  body_.uniforms = {"mTint"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.declaration.count_bones = row.count_bones;
    body_.arguments = row.arguments;
    EXPECT_EQ(row.stage == ShaderStage::vertex ? vertex_head() : fragment_head(), row.expected);
  }
}

TEST_F(FunctionHeadTest, CustomUniformsStructStandsBeforeTheFragmentInput) {
  use_test_body();
  body_.uniforms = {"mTint", "mGlow"};
  const std::string text = generator_.generate_fragment_shader(args_);
  const std::string custom = "struct CustomUniforms\n{\n\tfloat4 mTint;\n\tfloat4 mGlow;\n};\n";
  // Has to stop the test: if the struct were absent, both searches in the next check would answer
  // npos and compare equal.
  ASSERT_NE(text.find(custom), std::string::npos);
  // Finding the joined text at the same position proves that FragmentInput follows directly, with
  // nothing in between.
  EXPECT_EQ(text.find(custom + "struct FragmentInput\n"), text.find(custom));
  // Without a texture the fragment Uniforms struct is empty, and the custom one must follow it
  // directly. The search on the right also matches the start of "struct UniformsMatrixes", so the
  // check would fail if that struct stood earlier in the fragment shader.
  EXPECT_EQ(text.find("struct Uniforms\n{\n};\n" + custom), text.find("struct Uniforms"));
}

}  // namespace
}  // namespace moravale::shadergen
