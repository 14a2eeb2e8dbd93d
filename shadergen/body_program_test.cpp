#include "shadergen/body_program.h"

#include <gtest/gtest.h>

#include "shadergen/mesh_shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::line_starting_with;
using testing::read_golden;
using testing::RecordingLog;

TEST(BodyProgramTest, ParsesDeclarationsAndStepsInOrder) {
  BodyProgramParse parse = parse_body_program(
      "@uniform float4 mTint\n"
      "  float4 pos = float4(vert.vPosition,1.0);\n"
      "@argument vertex constant float4* extra buffer\n"
      "\n"
      "@unit vertex_color_unit\n"
      "outVert.color = outVert.color * uniforms.mDiffuse;\t\n"
      "@argument fragment texture2d<float,access::sample> mask [[texture(1)]]\n"
      "outVert.position = pos;\n");
  ASSERT_TRUE(parse.program) << parse.error;
  const BodyProgram& program = *parse.program;

  ASSERT_EQ(program.declarations.size(), 3u);
  EXPECT_EQ(program.declarations[0].kind, ProgramDeclaration::Kind::uniform);
  EXPECT_EQ(program.declarations[0].type, "float4");
  EXPECT_EQ(program.declarations[0].name, "mTint");
  EXPECT_EQ(program.declarations[1].kind, ProgramDeclaration::Kind::argument);
  EXPECT_EQ(program.declarations[1].stage, ShaderStage::vertex);
  EXPECT_EQ(program.declarations[1].type, "constant float4*");
  EXPECT_EQ(program.declarations[1].name, "extra");
  EXPECT_FALSE(program.declarations[1].atr.has_value());
  EXPECT_EQ(program.declarations[2].stage, ShaderStage::fragment);
  EXPECT_EQ(program.declarations[2].type, "texture2d<float,access::sample>");
  EXPECT_EQ(program.declarations[2].atr, std::optional<std::string>("[[texture(1)]]"));

  ASSERT_EQ(program.steps.size(), 3u);
  EXPECT_EQ(program.steps[0].statements, "\tfloat4 pos = float4(vert.vPosition,1.0);\n");
  EXPECT_EQ(program.steps[1].kind, ProgramStep::Kind::unit);
  EXPECT_EQ(program.steps[1].unit, UnitId::vertex_color_unit);
  EXPECT_EQ(program.steps[2].statements,
            "\toutVert.color = outVert.color * uniforms.mDiffuse;\n"
            "\toutVert.position = pos;\n");
}

TEST(BodyProgramTest, AcceptsCrLfLineEndsAndBlankLines) {
  BodyProgramParse parse = parse_body_program("\r\n  a = b;\r\n\r\n\tc = d;");
  ASSERT_TRUE(parse.program) << parse.error;
  ASSERT_EQ(parse.program->steps.size(), 1u);
  EXPECT_EQ(parse.program->steps[0].statements, "\ta = b;\n\tc = d;\n");
}

TEST(BodyProgramTest, BracketsMaySpanLines) {
  BodyProgramParse parse = parse_body_program(
      "float4x4 m = float4x4(\n"
      "  float4(1.0), float4(1.0),\n"
      "  float4(1.0), float4(1.0));\n"
      "if (m[0].x > 0.0) {\n"
      "  outVert.color = float4(m[1]);\n"
      "}\n");
  EXPECT_TRUE(parse.program) << parse.error;
}

TEST(BodyProgramTest, RejectsTextThatIsNotOfTheFormatOrCouldBreakOut) {
  struct Row {
    std::string_view name;
    std::string text;
    std::string_view error;
  };
  const Row rows[] = {
      {"a control character", std::string("a = b;\n") + '\x01' + "c;\n",
       "line 2: control character"},
      {"a NUL byte", std::string("a = b;", 6) + std::string(1, '\0'), "line 1: control character"},
      {"a lone carriage return", "a = b;\rc = d;\n", "line 1: control character"},
      {"a byte outside ASCII", "a = b; \xc3\xa9\n", "line 1: character outside ASCII"},
      {"an unknown directive", "@include other\n", "line 1: unknown directive"},
      {"a uniform without a name", "@uniform float4\n", "line 1: @uniform takes a type and a name"},
      {"a malformed uniform type", "@uniform float4; mTint\n", "line 1: malformed uniform type"},
      {"a malformed uniform name", "@uniform float4 m}Tint\n", "line 1: malformed uniform name"},
      {"a uniform name with a bracket", "@uniform float4 mTint[4]\n",
       "line 1: malformed uniform name"},
      {"an argument of no stage", "@argument kernel float4* x buffer\n",
       "line 1: the stage of @argument is vertex or fragment"},
      {"an argument without a type", "@argument vertex x buffer\n",
       "line 1: @argument takes a stage, a type, a name and a binding"},
      {"a malformed argument type", "@argument vertex constant) float4* x buffer\n",
       "line 1: malformed argument type"},
      {"a malformed argument name", "@argument vertex float4* x) buffer\n",
       "line 1: malformed argument name"},
      {"a binding of another kind", "@argument vertex float4 x [[stage_in]]\n",
       "line 1: malformed argument binding"},
      {"a binding without a number", "@argument vertex float4* x [[buffer()]]\n",
       "line 1: malformed argument binding"},
      {"an unknown unit", "@unit lighting_unit\n", "line 1: unknown body unit"},
      {"a declaration unit", "@unit common_part_unit\n", "line 1: unknown body unit"},
      {"a closing brace", "a = b;\n}\nvoid evil() {\n",
       "line 2: '}' closes a bracket the body did not open"},
      {"a closing parenthesis", "a = b);\n", "line 1: ')' closes a bracket the body did not open"},
      {"crossed brackets", "a = (b[0)];\n", "line 1: ')' does not match '['"},
      {"an unclosed brace", "if (a) {\n  b = c;\n", "line 1: '{' is never closed"},
      {"a block comment", "a = b; /* the rest\n", "line 1: '/*' is not allowed in a statement"},
      {"a comment closer", "a = b; */\n", "line 1: '*/' is not allowed in a statement"},
      {"a brace digraph", "a = b; %>\n", "line 1: '%>' is not allowed in a statement"},
      {"an opening digraph", "<% a = b;\n", "line 1: '<%' is not allowed in a statement"},
      {"a bracket digraph", "a<:0:> = b;\n", "line 1: '<:' is not allowed in a statement"},
      {"a hash digraph", "%:define x\n", "line 1: '%:' is not allowed in a statement"},
      {"a trigraph", "a = b; ?\?>\n", "line 1: '?\?' is not allowed in a statement"},
      {"a preprocessor line", "#define return\n", "line 1: '#' is not allowed in a statement"},
      {"a line splice", "a = b; // \\\n", "line 1: '\\' is not allowed in a statement"},
      {"a string literal", "a = \"}\";\n", "line 1: '\"' is not allowed in a statement"},
      {"a character literal", "a = '}';\n", "line 1: ''' is not allowed in a statement"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BodyProgramParse parse = parse_body_program(row.text);
    EXPECT_FALSE(parse.program.has_value());
    EXPECT_EQ(parse.error, row.error);
  }
}

class BodyTextGenerationTest : public ::testing::Test {
 protected:
  RecordingLog log_;
  MeshShaderGenerator generator_{log_};
  MeshShaderArgs args_;
};

TEST_F(BodyTextGenerationTest, AVertexBodyTextDeclaresAndWrites) {
  args_.lighting = true;
  args_.declaration = testing::full_declaration();
  args_.declaration.count_bones = 8;
  args_.texture.is_texutre_exist = true;
  args_.custom_vshader_source =
      "@uniform float4 mTint\n"
      "@argument vertex constant float4* offsets buffer\n"
      "float4 pos = float4(vert.vPosition,1.0) + offsets[0];\n"
      "float4 vnorm = float4(vert.vNormal,0.0);\n"
      "@unit skeleton_animation_generator\n"
      "pos = pos * bone;\n"
      "@unit vertex_color_unit\n"
      "outVert.color = outVert.color * custom_uniforms.mTint;\n"
      "@unit texture_coords_unit\n"
      "outVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;\n";

  const std::string text = generator_.generate_vertex_shader(args_);
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::custom_body);
  EXPECT_TRUE(log_.entries().empty());
  EXPECT_NE(text.find("struct Uniforms\n{\n\tfloat4 mDiffuse;\n\tfloat4 mAmbient;\n};\n"
                      "struct CustomUniforms\n{\n\tfloat4 mTint;\n};\nstruct FragmentInput\n"),
            std::string::npos);
  EXPECT_EQ(line_starting_with(text, "vertex "),
            "vertex FragmentInput vertex_main(VertexInput vert [[stage_in]], constant Uniforms "
            "&uniforms [[buffer(1)]], constant UniformsMatrixes &uniforms_matrixes [[buffer(2)]], "
            "constant float3x4* skeleton [[buffer(5)]], constant float4* offsets [[buffer(3)]], "
            "constant CustomUniforms &custom_uniforms [[buffer(4)]])\n");
  const std::string body =
      "{\n\tFragmentInput outVert;\n"
      "\tfloat4 pos = float4(vert.vPosition,1.0) + offsets[0];\n"
      "\tfloat4 vnorm = float4(vert.vNormal,0.0);\n" +
      read_golden("skeleton_one_block.metal") + "\tpos = pos * bone;\n" +
      read_golden("vertex_color_lit.metal") +
      "\toutVert.color = outVert.color * custom_uniforms.mTint;\n"
      "\toutVert.tCoords = vert.vTexCoord;\n"
      "\toutVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;\n"
      "\treturn outVert;\n}\n";
  EXPECT_TRUE(text.ends_with(body)) << text;
}

TEST_F(BodyTextGenerationTest, AFragmentBodyTextWithATextureOfItsOwn) {
  args_.texture.is_texutre_exist = true;
  args_.custom_fshader_source =
      "@argument fragment texture2d<float> mask [[texture(1)]]\n"
      "@argument fragment sampler maskSampler [[sampler(1)]]\n"
      "@uniform float mStrength\n"
      "float4 clr = diffuseTexture.sample(tDiffuse, vert.tCoords);\n"
      "clr.a = clr.a * mask.sample(maskSampler, vert.tCoords).r * custom_uniforms.mStrength;\n"
      "return clr * vert.color;\n";
  const std::string text = generator_.generate_fragment_shader(args_);
  EXPECT_EQ(
      line_starting_with(text, "fragment "),
      "fragment float4 fragment_main(FragmentInput vert [[stage_in]], constant Uniforms "
      "&uniforms [[buffer(0)]], sampler tDiffuse [[sampler(0)]], texture2d<float> "
      "diffuseTexture [[texture(0)]], texture2d<float> mask [[texture(1)]], sampler "
      "maskSampler [[sampler(1)]], constant CustomUniforms &custom_uniforms [[buffer(1)]])\n");
  EXPECT_TRUE(text.ends_with(
      ")\n{\n"
      "\tfloat4 clr = diffuseTexture.sample(tDiffuse, vert.tCoords);\n"
      "\tclr.a = clr.a * mask.sample(maskSampler, vert.tCoords).r * custom_uniforms.mStrength;\n"
      "\treturn clr * vert.color;\n}\n"))
      << text;
}

TEST_F(BodyTextGenerationTest, ARejectedTextGivesTheDefaultBodyAndItsReason) {
  args_ = MeshShaderArgs();
  const std::string default_text = generator_.generate_fragment_shader(args_);
  args_.custom_fshader_source = "return clr;\n}\nfragment float4 other() {\n";
  EXPECT_EQ(generator_.generate_fragment_shader(args_), default_text);
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::failed_custom_body);
  EXPECT_EQ(log_.lines(LogChannel::errlog),
            std::vector<std::string>{"failed load shader source\tline 2: '}' closes a bracket "
                                     "the body did not open"});
}

}  // namespace
}  // namespace moravale::shadergen
