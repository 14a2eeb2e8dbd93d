/*
 * Pins the exact text that the three body units and the two default bodies give for chosen shader
 * arguments. A test sets args_, lets a fixture helper run prepare and then generate, and compares
 * the result with a literal or with a golden file. The unit set and both bodies live through all
 * rows of a test's table, so a row also shows that nothing left from an earlier row leaks into its
 * text. Prepare has to run again after args_ changes, which is why the helpers or the loops call
 * it for each row.
 */
#include "shadergen/body_units.h"

#include <functional>

#include <gtest/gtest.h>

#include "shadergen/declaration_units.h"
#include "shadergen/mesh_shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::add;
using testing::full_declaration;
using testing::line_range;
using testing::read_golden;
using testing::RecordingLog;

class BodyUnitsTest : public ::testing::Test {
 protected:
  // Prepares the units the vertex stage prepares, as the generator does.
  void prepare_vertex_stage() {
    // The skeleton unit's prepare adds an argument to the vertex main function declaration, so
    // that declaration is prepared before it.
    for (UnitId id : {UnitId::fragment_input_unit, UnitId::vertex_input_unit,
                      UnitId::vmain_function_declaration_unit, UnitId::vertex_color_unit,
                      UnitId::texture_coords_unit, UnitId::skeleton_animation_generator}) {
      units_.get(id).prepare(args_, units_);
    }
  }
  // Keeps the unit's answer in generated_ and returns its text, because the two are separate
  // facts: an unskinned mesh answers false with no text, while a mesh without a texture answers
  // true with an empty text. Check generated_ only after this call; it holds the answer of the
  // latest one.
  std::string generate(UnitId id) {
    generated_ = units_.get(id).generate(args_, units_);
    return units_.get(id).generated_code();
  }
  // The units are prepared before the body. A false answer from the body is recorded as a failure
  // but does not stop the test, so the text comparison still runs and shows what was written.
  std::string vertex_body() {
    prepare_vertex_stage();
    vertex_body_.prepare(args_, units_);
    EXPECT_TRUE(vertex_body_.generate(args_, units_));
    return vertex_body_.generated_code();
  }
  std::string fragment_body() {
    fragment_body_.prepare(args_, units_);
    EXPECT_TRUE(fragment_body_.generate(args_, units_));
    return fragment_body_.generated_code();
  }

  // Declared before units_, which is built from it: members are initialised in the order of their
  // declaration and destroyed in reverse, so the log is there for as long as the units are.
  RecordingLog log_;
  UnitSet units_ = make_default_units(log_);
  MeshShaderArgs args_;
  DefaultVertexShader vertex_body_;
  DefaultFragmentShader fragment_body_;
  bool generated_ = false;
};

TEST_F(BodyUnitsTest, SkinningTextByBoneCounts) {
  const std::string four = read_golden("skeleton_four_blocks.metal");
  // The shorter blends are cut from the start of the four-influence text. This fixes the order of
  // the blocks: a third or fourth influence may only add lines at the end, never change those
  // before.
  const std::string two = line_range(four, 0, 11);
  const std::string three = line_range(four, 0, 17);
  struct Row {
    std::string_view name;
    int count_bones;
    int bones_per_vertex;
    bool generated;
    std::string expected;
  };
  // The bone count decides first. At 0 or below there is no text, and at 1 the one-bone text is
  // used even with 4 influences. From 2 bones on the influences pick the blend: 5 gives the same
  // text as 4, while 0 and -3 give the same as 2, since only exactly 1 selects the whole weight.
  const Row rows[] = {
      {"not skinned", 0, 1, false, ""},
      {"negative bone count", -1, 4, false, ""},
      {"one bone serves every vertex", 1, 4, true, read_golden("skeleton_one_bone.metal")},
      {"one influence: the whole weight", 2, 1, true, read_golden("skeleton_one_block.metal")},
      {"two influences", 3, 2, true, two},
      {"three influences", 3, 3, true, three},
      {"four influences", 3, 4, true, four},
      {"five influences: all four blocks", 2, 5, true, four},
      {"no influences: the x and y blocks", 2, 0, true, two},
      {"negative influences: the x and y blocks", 2, -3, true, two},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.declaration.count_bones = row.count_bones;
    args_.declaration.bones_per_vertex = row.bones_per_vertex;
    prepare_vertex_stage();
    EXPECT_EQ(generate(UnitId::skeleton_animation_generator), row.expected);
    EXPECT_EQ(generated_, row.generated);
  }
  // The static functions must give the same text as the unit shows.
  EXPECT_EQ(three, SkeletonAnimationGenerator::get_skeleton_bones_code(3));
  EXPECT_EQ(read_golden("skeleton_one_bone.metal"),
            SkeletonAnimationGenerator::get_one_bone_shader());
}

// The skeleton's buffer index does not come from the running counter. With 3 bones the argument
// list grows from 3 to 4 entries and the new one sits at buffer 5, yet the counter still reads 3,
// as it does for 0 bones. The list must also not grow from round to round, since the same units
// are prepared three times.
TEST_F(BodyUnitsTest, SkeletonArgumentIsFixedAtBufferFiveAndKeepsTheCounter) {
  for (int count_bones : {0, 1, 3}) {
    SCOPED_TRACE(count_bones);
    args_.declaration.count_bones = count_bones;
    prepare_vertex_stage();
    auto& vmain = static_cast<MainFunctionDeclarationUnit&>(
        units_.get(UnitId::vmain_function_declaration_unit));
    // An assertion that ends the test, because the lines below read entry 3 and a shorter list
    // would be indexed past its end.
    ASSERT_EQ(vmain.function_arguments().size(), count_bones > 0 ? 4u : 3u);
    if (count_bones > 0) {
      const Item& skeleton = vmain.function_arguments()[3];
      EXPECT_EQ(skeleton.type, "constant float3x4*");
      EXPECT_EQ(skeleton.name, "skeleton");
      EXPECT_EQ(skeleton.atr, "[[buffer(5)]]");
    }
    EXPECT_EQ(vmain.current_buffer_index(), 3);
  }
}

TEST_F(BodyUnitsTest, VertexColourIsLitOnlyWithLightingAndADeclaredNormal) {
  const std::string lit = read_golden("vertex_color_lit.metal");
  const std::string unlit = read_golden("vertex_color_unlit.metal");
  struct Row {
    std::string_view name;
    bool lighting;
    std::function<void(VertexDeclaration&)> setup;
    std::string expected;
  };
  const Row rows[] = {
      {"lighting with vNormal", true, [](VertexDeclaration& d) { d = full_declaration(); }, lit},
      {"lighting without vNormal", true,
       [](VertexDeclaration& d) { add(d, "vPosition", "float", 3, 0); }, unlit},
      {"vNormal without lighting", false, [](VertexDeclaration& d) { d = full_declaration(); },
       unlit},
      {"vNormal listed but not declared", true,
       [](VertexDeclaration& d) {
         add(d, "vPosition", "float", 3, 0);
         d.add_name("vNormal");
       },
       unlit},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts from empty arguments, since a setup may only add to the declaration. Without this the
    // second row would still have the vNormal of the first and come out lit.
    args_ = MeshShaderArgs();
    args_.lighting = row.lighting;
    row.setup(args_.declaration);
    prepare_vertex_stage();
    EXPECT_EQ(generate(UnitId::vertex_color_unit), row.expected);
    EXPECT_TRUE(generated_);
  }
}

TEST_F(BodyUnitsTest, TextureCoordinatesByTexture) {
  struct Row {
    std::string_view name;
    TextureArgs texture;
    std::string_view expected;
  };
  // Only workaround 1 together with a texture selects the ETC1 layout; 3 gives the plain text. In
  // that layout a y of 1.0 becomes 0.5 for the colour and 1.0 for the alpha, and a y of 0.0
  // becomes 0.0 and 0.5, so each half of the image has its own range.
  const Row rows[] = {
      {"no texture", {.workaround = 1}, ""},
      {"a texture", {.is_texutre_exist = true}, "\toutVert.tCoords = vert.vTexCoord;\n"},
      {"the ETC1 layout",
       {.is_texutre_exist = true, .workaround = 1},
       "\toutVert.tCoords = vert.vTexCoord * float2(1.0, 0.5);\n"
       "\toutVert.tAlphaCoords = outVert.tCoords + float2(0.0, 0.5);\n"},
      {"another workaround",
       {.is_texutre_exist = true, .workaround = 3},
       "\toutVert.tCoords = vert.vTexCoord;\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.texture = row.texture;
    prepare_vertex_stage();
    EXPECT_EQ(generate(UnitId::texture_coords_unit), row.expected);
    EXPECT_TRUE(generated_);
  }
}

TEST_F(BodyUnitsTest, DefaultVertexBodyOfALitSkinnedEtc1Mesh) {
  args_.lighting = true;
  args_.declaration = full_declaration();
  args_.declaration.count_bones = 30;
  args_.declaration.bones_per_vertex = 4;
  args_.texture = {.is_texutre_exist = true, .is_have_alpha = true, .workaround = 1};
  // The order of the statements matters: `pos` and `vnorm` must exist before they are multiplied,
  // `bone` is declared by the skinning text, and the colour and the projection come after the
  // multiplication so that they work on skinned values.
  EXPECT_EQ(vertex_body(),
            "\tfloat4 pos = float4(vert.vPosition,1.0);\n"
            "\tfloat4 vnorm = float4(vert.vNormal,0.0);\n" +
                read_golden("skeleton_four_blocks.metal") +
                "\tpos = pos * bone;\n"
                "\tvnorm = vnorm * bone;\n" +
                read_golden("vertex_color_lit.metal") +
                "\toutVert.tCoords = vert.vTexCoord * float2(1.0, 0.5);\n"
                "\toutVert.tAlphaCoords = outVert.tCoords + float2(0.0, 0.5);\n"
                "\toutVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;\n");
}

TEST_F(BodyUnitsTest, DefaultVertexBodyWithoutSkinningNormalsOrTexture) {
  struct Row {
    std::string_view name;
    std::function<void(MeshShaderArgs&)> setup;
  };
  // Normals need lighting, a listed name and a declared component together; each row lacks at
  // least one of them. All rows therefore lead to the same parts, and from the second row on the
  // body may show the text it kept.
  const Row rows[] = {
      {"lighting without vNormal",
       [](MeshShaderArgs& a) {
         a.lighting = true;
         add(a.declaration, "vPosition", "float", 3, 0);
       }},
      {"vNormal without lighting", [](MeshShaderArgs& a) { a.declaration = full_declaration(); }},
      // The body and the colour unit agree: no normal is written or read.
      {"vNormal declared but not listed",
       [](MeshShaderArgs& a) {
         a.lighting = true;
         add(a.declaration, "vPosition", "float", 3, 0);
         // Declares the component without listing its name. Offset 12 follows the three 4-byte
         // floats of vPosition.
         a.declaration.declare_component("vNormal", {12, "float", 3, djb2_hash("vNormal")});
       }},
      {"vNormal listed but not declared",
       [](MeshShaderArgs& a) {
         a.lighting = true;
         add(a.declaration, "vPosition", "float", 3, 0);
         a.declaration.add_name("vNormal");
       }},
  };
  const std::string expected = "\tfloat4 pos = float4(vert.vPosition,1.0);\n" +
                               read_golden("vertex_color_unlit.metal") +
                               "\toutVert.position = "
                               "uniforms_matrixes.modelViewProjectionMatrix * pos;\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_ = MeshShaderArgs();
    row.setup(args_);
    EXPECT_EQ(vertex_body(), expected);
  }
}

TEST_F(BodyUnitsTest, DefaultFragmentBodyByTexture) {
  const std::string sample_alpha =
      "\tfloat4 tAlpha = diffuseTexture.sample(tDiffuse, vert.tAlphaCoords);\n";
  const std::string braced_discard =
      "\tif (tAlpha.r < uniforms.mAlphaCheck) { discard_fragment(); }\n";
  const std::string sample_color =
      "\tfloat4 tColor = diffuseTexture.sample(tDiffuse, vert.tCoords);\n";
  const std::string take_alpha = "\ttColor.a = tAlpha.r;\n";
  const std::string plain_discard = "\tif (tColor.a < uniforms.mAlphaCheck) discard_fragment();\n";
  const std::string textured = "\tfloat4 clr = tColor;\n";
  const std::string white = "\tfloat4 clr = float4(1.0,1.0,1.0,1.0);\n";
  const std::string ret = "\treturn clr * vert.color;\n";
  struct Row {
    std::string_view name;
    TextureArgs texture;
    std::string expected;
  };
  // The ETC1 test reads tAlpha and so can discard before the colour is sampled; the plain test
  // reads tColor.a and has to follow the sample. The rows reach five different texts: white, and
  // plain or ETC1, each with or without the test.
  const Row rows[] = {
      {"no texture", {}, white + ret},
      {"ETC1 without a texture",
       {.is_have_alpha = true, .is_alphatest_enabled = true, .workaround = 1},
       white + ret},
      {"a texture", {.is_texutre_exist = true}, sample_color + textured + ret},
      {"a texture with alpha and the alpha test",
       {.is_texutre_exist = true, .is_have_alpha = true, .is_alphatest_enabled = true},
       sample_color + plain_discard + textured + ret},
      {"the ETC1 layout",
       {.is_texutre_exist = true, .workaround = 1},
       sample_alpha + sample_color + take_alpha + textured + ret},
      {"the ETC1 layout with alpha and the alpha test: one braced discard",
       {.is_texutre_exist = true,
        .is_have_alpha = true,
        .is_alphatest_enabled = true,
        .workaround = 1},
       sample_alpha + braced_discard + sample_color + take_alpha + textured + ret},
      // mAlphaCheck is declared only for a texture with alpha.
      {"the alpha test without alpha writes no test",
       {.is_texutre_exist = true, .is_alphatest_enabled = true},
       sample_color + textured + ret},
      {"the ETC1 alpha test without alpha writes no test",
       {.is_texutre_exist = true, .is_alphatest_enabled = true, .workaround = 1},
       sample_alpha + sample_color + take_alpha + textured + ret},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_.texture = row.texture;
    EXPECT_EQ(fragment_body(), row.expected);
  }
}

}  // namespace
}  // namespace moravale::shadergen
