/*
 * Checks the body text format at two levels. The first group of tests hands texts straight to
 * parse_body_program and compares the declarations, steps and guards it returns, or its exact
 * error. The fixture's tests put a text into the mesh arguments, run it through the generator, and
 * compare the shader text, the choice of body that was made and the error log. A generator and its
 * log live for one test, so the rows of a table share them and each row sets its arguments anew.
 */
#include "shadergen/body_program.h"

#include <gtest/gtest.h>

#include "shadergen/mesh_shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::line_starting_with;
using testing::read_golden;
using testing::RecordingLog;

// Directives, a blank line and statements are mixed on purpose: declarations go to one list and
// the body to another, and the line numbers still count every line of the text.
TEST(BodyProgramTest, ParsesDeclarationsAndStepsInOrder) {
  BodyProgramParse parse = parse_body_program(
      "@uniform float4 mTint\n"
      "  float4 pos = float4(vert.vPosition,1.0);\n"
      "@argument vertex constant float4* extra buffer\n"
      "\n"
      "@unit vertex_color_unit\n"
      "outVert.color = outVert.color * uniforms.mDiffuse;\t\n"
      "@argument vertex texture2d<float,access::sample> mask [[texture(01)]]\n"
      "outVert.position = pos;\n",
      ShaderStage::vertex);
  // An assertion rather than an expectation, since the lines below dereference the program.
  ASSERT_TRUE(parse.program) << parse.error;
  const BodyProgram& program = *parse.program;
  EXPECT_EQ(program.stage, ShaderStage::vertex);
  // The text has no @if, so no guard reads a condition and no bit is set.
  EXPECT_EQ(program.conditions_read, 0);

  ASSERT_EQ(program.declarations.size(), 3u);
  EXPECT_EQ(program.declarations[0].kind, ProgramDeclaration::Kind::uniform);
  EXPECT_EQ(program.declarations[0].type, "float4");
  EXPECT_EQ(program.declarations[0].name, "mTint");
  EXPECT_EQ(program.declarations[0].line, 1);
  EXPECT_EQ(program.declarations[1].kind, ProgramDeclaration::Kind::argument);
  // A type may hold spaces: in "constant float4* extra buffer" the last two words are the name and
  // the binding, and what stands before them is the type.
  EXPECT_EQ(program.declarations[1].type, "constant float4*");
  EXPECT_EQ(program.declarations[1].name, "extra");
  // The word "buffer" asks for the next free number. That depends on the arguments of a call, so
  // the parser can only leave the binding empty.
  EXPECT_FALSE(program.declarations[1].binding.has_value());
  EXPECT_EQ(program.declarations[2].type, "texture2d<float,access::sample>");
  // The number is read as a value, not kept as text: "01" becomes 1, so a leading zero cannot make
  // one binding look like two.
  EXPECT_EQ(program.declarations[2].binding, (Binding{Binding::Kind::texture, 1}));
  EXPECT_EQ(program.declarations[2].line, 7);

  ASSERT_EQ(program.steps.size(), 3u);
  // The two spaces of indentation in the text give way to the single tab of a ready line.
  EXPECT_EQ(program.steps[0].statements, "\tfloat4 pos = float4(vert.vPosition,1.0);\n");
  EXPECT_EQ(program.steps[1].kind, ProgramStep::Kind::unit);
  EXPECT_EQ(program.steps[1].unit, UnitId::vertex_color_unit);
  EXPECT_EQ(program.steps[2].statements,
            "\toutVert.color = outVert.color * uniforms.mDiffuse;\n"
            "\toutVert.position = pos;\n");
}

// A carriage return passes only as part of a line end; the table of rejected texts below has one
// that stands alone.
TEST(BodyProgramTest, AcceptsCrLfLineEndsAndBlankLines) {
  BodyProgramParse parse =
      parse_body_program("\r\n  a = b;\r\n\r\n\tc = d;", ShaderStage::fragment);
  ASSERT_TRUE(parse.program) << parse.error;
  ASSERT_EQ(parse.program->steps.size(), 1u);
  // Both kinds of indentation become one tab, the empty lines vanish, and the last line gets the
  // newline that the text lacks.
  EXPECT_EQ(parse.program->steps[0].statements, "\ta = b;\n\tc = d;\n");
}

// A bracket may stay open across a whole @if block, as the brace of the `if` does here, and a
// bracket opened inside a branch may span lines if the same branch closes it. Either way the depth
// after @end is the depth before @if, so the brackets balance whichever conditions hold.
TEST(BodyProgramTest, BracketsMaySpanLinesAndHoldBranches) {
  BodyProgramParse parse = parse_body_program(
      "float4x4 m = float4x4(\n"
      "  float4(1.0), float4(1.0),\n"
      "  float4(1.0), float4(1.0));\n"
      "@if texture\n"
      "m = float4x4(\n"
      "  float4(2.0), float4(2.0),\n"
      "  float4(2.0), float4(2.0));\n"
      "@end\n"
      "if (m[0].x > 0.0) {\n"
      "@if lighting\n"
      "  outVert.color = float4(m[1]);\n"
      "@end\n"
      "}\n",
      ShaderStage::vertex);
  EXPECT_TRUE(parse.program) << parse.error;
}

// A step ends where the guard changes. "c = d;" and "g = h;" have equal guards but remain two
// steps, because "e = f;" stands between them under a narrower guard and the order of the lines
// must be kept.
TEST(BodyProgramTest, ConsecutiveLinesUnderOneGuardAreOneStep) {
  BodyProgramParse parse = parse_body_program(
      "a = b;\n"
      "@if texture\n"
      "c = d;\n"
      "@if alpha\n"
      "e = f;\n"
      "@end\n"
      "g = h;\n"
      "@else\n"
      "@if texture\n"
      "never = 0;\n"
      "@end\n"
      "@end\n"
      "i = j;\n",
      ShaderStage::fragment);
  ASSERT_TRUE(parse.program) << parse.error;
  // The enumerator's value is the number of its bit: texture is 3, so its mask is 1 << 3 = 8;
  // alpha is 4, which gives 16, and the two together are 24.
  constexpr auto texture =
      static_cast<std::uint8_t>(1u << static_cast<unsigned>(BodyCondition::texture));
  constexpr auto both =
      static_cast<std::uint8_t>(texture | 1u << static_cast<unsigned>(BodyCondition::alpha));
  struct Expected {
    std::string_view statements;
    ProgramGuard guard;
  };
  // A default guard has an empty mask and so applies to each call. No row stands for the @else
  // branch: its only statement would need texture to be both unset and set, so the parser drops it
  // and makes no step.
  const Expected expected[] = {
      {"\ta = b;\n", {}},           {"\tc = d;\n", {texture, texture}},
      {"\te = f;\n", {both, both}}, {"\tg = h;\n", {texture, texture}},
      {"\ti = j;\n", {}},
  };
  const std::vector<ProgramStep>& steps = parse.program->steps;
  // The loop indexes `expected` by the number of steps, so a wrong count has to stop the test
  // here.
  ASSERT_EQ(steps.size(), std::size(expected));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].statements, expected[i].statements);
    EXPECT_EQ(steps[i].guard, expected[i].guard);
  }
  // Both bits are expected, as a call must work out each condition that some guard tests.
  EXPECT_EQ(parse.program->conditions_read, both);
}

TEST(BodyProgramTest, RejectsTextThatIsNotOfTheFormatOrCouldBreakOut) {
  struct Row {
    std::string_view name;
    // Owns its characters: the first rows join their text from temporaries, which a view would
    // outlive.
    std::string text;
    std::string_view error;
    // Vertex unless a row says otherwise; the rows that name vertex units, arguments or conditions
    // in the wrong place set fragment.
    ShaderStage stage = ShaderStage::vertex;
  };
  // Some texts are spelled with care for the C++ compiler. '\x01' is added as a character of its
  // own because "\x01c" would be read as one longer hexadecimal escape, the NUL is added by count
  // because a plain literal ends at it, and "?\?" keeps a trigraph out of this source. An error
  // about an open bracket or @if names the line that opened it; one found at @else or @end names
  // both lines.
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
      {"a binding of four digits", "@argument vertex float4* x [[buffer(1000)]]\n",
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

      {"@if without a condition", "@if\n", "line 1: @if takes one condition"},
      {"@if of two conditions", "@if texture alpha\n", "line 1: @if takes one condition"},
      {"an unknown condition", "@if fog\n", "line 1: unknown condition 'fog'"},
      {"@else without @if", "a = b;\n@else\n", "line 2: @else without @if"},
      {"@end without @if", "@if texture\n@end\n@end\n", "line 3: @end without @if"},
      {"@if without @end", "@if texture\n@if alpha\n@end\na = b;\n", "line 1: @if without @end"},
      {"a second @else", "@if texture\n@else\n@else\n@end\n",
       "line 3: a second @else for the @if of line 1"},
      {"@else with a condition", "@if texture\n@else alpha\n@end\n", "line 2: @else takes nothing"},
      {"@end with a word", "@if texture\n@end texture\n", "line 2: @end takes nothing"},
      {"a bracket open at @else", "@if texture\na = f(b,\n@else\nc);\n@end\n",
       "line 3: '(' of line 2 is not closed before @else"},
      {"a bracket open at @end", "@if texture\nif (a) {\n@end\n}\n",
       "line 3: '{' of line 2 is not closed before @end"},
      {"a branch closing what it did not open", "a = f(\n@if texture\nb);\n@end\n",
       "line 3: ')' closes a bracket the branch did not open"},
      {"errors in a branch that never applies", "@if texture\n@else\n@if texture\n}\n",
       "line 4: '}' closes a bracket the body did not open"},

      {"a fragment argument in a vertex body", "@argument fragment sampler s [[sampler(1)]]\n",
       "line 1: a fragment argument in a vertex body"},
      {"a vertex argument in a fragment body", "a = b;\n@argument vertex float4* x buffer\n",
       "line 2: a vertex argument in a fragment body", ShaderStage::fragment},
      {"the skinning unit in a fragment body", "@unit skeleton_animation_generator\n",
       "line 1: skeleton_animation_generator is a vertex unit; this is a fragment body",
       ShaderStage::fragment},
      {"the colour unit in a fragment body", "@if texture\n@unit vertex_color_unit\n@end\n",
       "line 2: vertex_color_unit is a vertex unit; this is a fragment body",
       ShaderStage::fragment},
      {"the coordinates unit in a fragment body", "@unit texture_coords_unit\n",
       "line 1: texture_coords_unit is a vertex unit; this is a fragment body",
       ShaderStage::fragment},
      {"bones in a fragment body", "@if bones\n@end\n",
       "line 1: bones is a vertex condition; this is a fragment body", ShaderStage::fragment},
      {"normals in a fragment body", "@if texture\n@if normals\n@end\n@end\n",
       "line 2: normals is a vertex condition; this is a fragment body", ShaderStage::fragment},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BodyProgramParse parse = parse_body_program(row.text, row.stage);
    EXPECT_FALSE(parse.program.has_value());
    EXPECT_EQ(parse.error, row.error);
  }
}

// Takes a body text the whole way through the generator. A text that fails still yields a complete
// shader with the default body, so the tests look at last_body_choice() and the log as well as at
// the shader.
class BodyTextGenerationTest : public ::testing::Test {
 protected:
  // Passes on the generator's reference. A test that needs a shader after a further call copies it
  // into a string first, as default_text does below.
  const std::string& generate(ShaderStage stage) {
    return stage == ShaderStage::vertex ? generator_.generate_vertex_shader(args_)
                                        : generator_.generate_fragment_shader(args_);
  }
  // The statements that the body wrote into `text`.
  static std::string body_of(const std::string& text, ShaderStage stage) {
    const bool vertex = stage == ShaderStage::vertex;
    // A vertex body follows the declaration of outVert, which the generator writes itself. A
    // fragment body has no such line, so the end of the function head marks its start; the brace
    // of a struct follows a name and not ")", and cannot be taken for it.
    const std::string open = vertex ? "{\n\tFragmentInput outVert;\n" : ")\n{\n";
    const std::string close = vertex ? "\treturn outVert;\n}\n" : "}\n";
    const std::size_t start = text.find(open);
    // The marker equals none of the expected bodies, so the comparison fails and prints the whole
    // shader.
    if (start == std::string::npos || !text.ends_with(close)) return "(no body) " + text;
    const std::size_t from = start + open.size();
    // Leaves out both the frame before `from` and the closing lines: in a text of 200 characters
    // with `from` at 150 and a close of 2, the body is 200 - 2 - 150 = 48 characters.
    return text.substr(from, text.size() - close.size() - from);
  }

  // Declared before generator_ because members are built in the order of declaration and the
  // generator is given the log.
  RecordingLog log_;
  MeshShaderGenerator generator_{log_};
  MeshShaderArgs args_;
};

TEST_F(BodyTextGenerationTest, AVertexBodyTextDeclaresAndWrites) {
  // Lighting together with the vNormal of the full declaration makes the colour unit read vnorm,
  // which is why the text declares vnorm before it names that unit.
  args_.lighting = true;
  args_.declaration = testing::full_declaration();
  // More than one bone, so the skeleton unit writes a weighted block; with a count of 1 it would
  // write the single line that reads skeleton[0].
  args_.declaration.count_bones = 8;
  // Without a texture the coordinates unit gives an empty text, and the tCoords line expected
  // below would be missing.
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
  // One search over three neighbouring structs checks the place of CustomUniforms as well as its
  // contents.
  EXPECT_NE(text.find("struct Uniforms\n{\n\tfloat4 mDiffuse;\n\tfloat4 mAmbient;\n};\n"
                      "struct CustomUniforms\n{\n\tfloat4 mTint;\n};\nstruct FragmentInput\n"),
            std::string::npos);
  // Buffers 1 and 2 belong to the stage and 5 to the skeleton, so offsets, which names no number,
  // gets 3 and the custom uniforms get 4. The custom uniforms come last in the head although the
  // text declares its uniform first.
  EXPECT_EQ(line_starting_with(text, "vertex "),
            "vertex FragmentInput vertex_main(VertexInput vert [[stage_in]], constant Uniforms "
            "&uniforms [[buffer(1)]], constant UniformsMatrixes &uniforms_matrixes [[buffer(2)]], "
            "constant float3x4* skeleton [[buffer(5)]], constant float4* offsets [[buffer(3)]], "
            "constant CustomUniforms &custom_uniforms [[buffer(4)]])\n");
  // The golden texts stand exactly where the @unit lines were, so `bone` is declared before the
  // line that multiplies by it.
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
  // The diffuse texture now holds texture 0, and sampler 0 is taken in any case, so the text binds
  // its own pair at 1.
  args_.texture.is_texutre_exist = true;
  args_.custom_fshader_source =
      "@argument fragment texture2d<float> mask [[texture(1)]]\n"
      "@argument fragment sampler maskSampler [[sampler(1)]]\n"
      "@uniform float mStrength\n"
      "float4 clr = diffuseTexture.sample(tDiffuse, vert.tCoords);\n"
      "clr.a = clr.a * mask.sample(maskSampler, vert.tCoords).r * custom_uniforms.mStrength;\n"
      "return clr * vert.color;\n";
  const std::string text = generator_.generate_fragment_shader(args_);
  // Textures, samplers and buffers are numbered apart: the mask and its sampler both use 1, and
  // the custom uniforms still get buffer 1, the next after &uniforms at 0.
  EXPECT_EQ(
      line_starting_with(text, "fragment "),
      "fragment float4 fragment_main(FragmentInput vert [[stage_in]], constant Uniforms "
      "&uniforms [[buffer(0)]], sampler tDiffuse [[sampler(0)]], texture2d<float> "
      "diffuseTexture [[texture(0)]], texture2d<float> mask [[texture(1)]], sampler "
      "maskSampler [[sampler(1)]], constant CustomUniforms &custom_uniforms [[buffer(1)]])\n");
  // A fragment text brings its own return statement; the generator adds only the braces around it.
  // For a vertex body the generator writes the return itself.
  EXPECT_TRUE(text.ends_with(
      ")\n{\n"
      "\tfloat4 clr = diffuseTexture.sample(tDiffuse, vert.tCoords);\n"
      "\tclr.a = clr.a * mask.sample(maskSampler, vert.tCoords).r * custom_uniforms.mStrength;\n"
      "\treturn clr * vert.color;\n}\n"))
      << text;
}

TEST_F(BodyTextGenerationTest, ARejectedTextGivesTheDefaultBodyAndItsReason) {
  args_ = MeshShaderArgs();
  // Made before the custom source is set, and copied, to have the default shader to compare with.
  const std::string default_text = generator_.generate_fragment_shader(args_);
  // Ends the function and opens another, so that the generator's own closing brace would have
  // completed it.
  args_.custom_fshader_source = "return clr;\n}\nfragment float4 other() {\n";
  EXPECT_EQ(generator_.generate_fragment_shader(args_), default_text);
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::failed_custom_body);
  // The whole channel is compared, so the failure must be logged once and with the parser's own
  // message after the tab.
  EXPECT_EQ(log_.lines(LogChannel::errlog),
            std::vector<std::string>{"failed load shader source\tline 2: '}' closes a bracket "
                                     "the body did not open"});
}

TEST_F(BodyTextGenerationTest, ConditionsChooseTheLinesOfEachCall) {
  // The text reads all five conditions. `never` needs texture inside the @else of texture, so it
  // may not appear in any row.
  const std::string vertex_text =
      "@if bones\nbones;\n@else\nno_bones;\n@end\n"
      "@if normals\nnormals;\n@end\n"
      "@if lighting\n"
      "@if texture\nlit_textured;\n@else\nlit_untextured;\n@if texture\nnever;\n@end\n@end\n"
      "@end\n"
      "@if alpha\nalpha;\n@end\n"
      "always;\n";
  // Tests only texture, alpha and lighting, since bones and normals are refused in a fragment
  // body.
  const std::string fragment_text =
      "@if texture\ntextured;\n@if alpha\nalpha;\n@end\n@else\nuntextured;\n@end\n"
      "@if lighting\nlit;\n@end\n";
  // Has a position and no vNormal, which lets a row be lit and still have no normals.
  VertexDeclaration without_normal;
  testing::add(without_normal, "vPosition", "float", 3, 0);
  struct Row {
    std::string_view name;
    ShaderStage stage;
    bool lighting;
    // Picks the full declaration, which has vNormal, or the one with the position alone.
    bool normal_component;
    int count_bones;
    bool texture;
    bool alpha;
    std::string_view body;
  };
  const auto vertex = ShaderStage::vertex;
  const auto fragment = ShaderStage::fragment;
  // Conditions are not always single flags: normals needs lighting and a vNormal, and alpha needs
  // a texture as well as its own flag. The row that is lit, with a normal and a texture, has bits
  // 2 + 4 + 8 = 14. The guard of lit_textured has mask 12 and values 12, and 14 & 12 = 12, so it
  // holds; lit_untextured has the same mask with values 4 and does not.
  const Row rows[] = {
      {"nothing", vertex, false, false, 0, false, false, "\tno_bones;\n\talways;\n"},
      {"bones", vertex, false, false, 2, false, false, "\tbones;\n\talways;\n"},
      {"one bone", vertex, false, true, 1, false, false, "\tbones;\n\talways;\n"},
      {"lit, a normal and a texture", vertex, true, true, 0, true, false,
       "\tno_bones;\n\tnormals;\n\tlit_textured;\n\talways;\n"},
      {"lit without a normal", vertex, true, false, 0, false, false,
       "\tno_bones;\n\tlit_untextured;\n\talways;\n"},
      {"a normal without lighting", vertex, false, true, 0, false, false,
       "\tno_bones;\n\talways;\n"},
      {"a texture with alpha", vertex, false, false, 0, true, true,
       "\tno_bones;\n\talpha;\n\talways;\n"},
      {"alpha without a texture", vertex, false, false, 0, false, true, "\tno_bones;\n\talways;\n"},
      {"untextured", fragment, false, false, 0, false, true, "\tuntextured;\n"},
      {"textured", fragment, false, false, 0, true, false, "\ttextured;\n"},
      {"textured with alpha, lit", fragment, true, true, 2, true, true,
       "\ttextured;\n\talpha;\n\tlit;\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    args_ = MeshShaderArgs();
    args_.lighting = row.lighting;
    args_.declaration = row.normal_component ? testing::full_declaration() : without_normal;
    // Has to follow the assignment of the declaration, which would overwrite the count.
    args_.declaration.count_bones = row.count_bones;
    args_.texture.is_texutre_exist = row.texture;
    args_.texture.is_have_alpha = row.alpha;
    // The texts are the same in each row, so it is only the arguments that change the outcome.
    args_.custom_vshader_source = vertex_text;
    args_.custom_fshader_source = fragment_text;
    EXPECT_EQ(body_of(generate(row.stage), row.stage), row.body);
    EXPECT_EQ(generator_.last_body_choice(), BodyChoice::custom_body);
  }
  // The log is not cleared between rows, so this one check covers all of them.
  EXPECT_TRUE(log_.entries().empty());
}

// A guard works on declarations as it does on statements: where it does not hold, the argument is
// absent from the head and the uniform from the struct.
TEST_F(BodyTextGenerationTest, DeclarationsFollowTheirConditions) {
  args_.custom_fshader_source =
      "@if texture\n"
      "@argument fragment texture2d<float> mask [[texture(1)]]\n"
      "@uniform float mStrength\n"
      "@end\n"
      "@uniform float4 mTint\n";
  const std::string untextured = generator_.generate_fragment_shader(args_);
  EXPECT_NE(untextured.find("struct CustomUniforms\n{\n\tfloat4 mTint;\n};\n"), std::string::npos);
  // Custom uniforms follow the sampler directly, which shows that neither the diffuse texture nor
  // the mask was declared.
  EXPECT_TRUE(line_starting_with(untextured, "fragment ")
                  .ends_with("sampler tDiffuse [[sampler(0)]], constant CustomUniforms "
                             "&custom_uniforms [[buffer(1)]])\n"))
      << untextured;
  // The same text now gives both uniforms, in the order of the text. Their buffer stays 1, as the
  // mask takes a texture number and no buffer number.
  args_.texture.is_texutre_exist = true;
  const std::string textured = generator_.generate_fragment_shader(args_);
  EXPECT_NE(textured.find("struct CustomUniforms\n{\n\tfloat mStrength;\n\tfloat4 mTint;\n};\n"),
            std::string::npos);
  EXPECT_TRUE(line_starting_with(textured, "fragment ")
                  .ends_with("texture2d<float> diffuseTexture [[texture(0)]], texture2d<float> "
                             "mask [[texture(1)]], constant CustomUniforms &custom_uniforms "
                             "[[buffer(1)]])\n"))
      << textured;
}

// Whether a binding is free depends on the call, so a text that parses can still be refused. Each
// row makes the default shader first and then tries the text with the same arguments.
TEST_F(BodyTextGenerationTest, AnExplicitBindingMayNotTakeOneInUse) {
  struct Row {
    std::string_view name;
    ShaderStage stage;
    std::string text;
    bool texture;
    int count_bones;
    std::string_view refusal;   // "": the text serves
    std::string_view head_end;  // when it serves: how the function head ends
  };
  const auto vertex = ShaderStage::vertex;
  const auto fragment = ShaderStage::fragment;
  // Texture 0 is the number of the diffuse texture, so this line fits untextured meshes only.
  const std::string mask = "@argument fragment texture2d<float> mask [[texture(0)]]\n";
  // Buffer 5 is the skeleton's, so this line fits only a mesh without bones.
  const std::string buffer_5 = "@argument vertex constant float4* x [[buffer(5)]]\n";
  // Binds one number twice, but no call can have both branches, so neither argument meets the
  // other.
  const std::string either =
      "@if texture\n"
      "@argument fragment texture2d<float> a [[texture(2)]]\n"
      "@else\n"
      "@argument fragment texture2d<float> b [[texture(2)]]\n"
      "@end\n";
  const std::string mask_if_textured = "@if texture\n" + mask + "@end\n";
  // In the last row the skinned mesh holds buffers 1, 2 and 5 and the text binds 3 for b. The
  // argument a comes first and must pass over 3 although b is declared later, so it gets 4, and
  // the custom uniforms get 6. The arguments keep the order of the text, not of their numbers.
  const Row rows[] = {
      {"a texture beside the diffuse texture", fragment, mask, true, 0,
       "line 1: [[texture(0)]] is already bound to diffuseTexture", ""},
      {"the same texture without a diffuse texture", fragment, mask, false, 0, "",
       "sampler tDiffuse [[sampler(0)]], texture2d<float> mask [[texture(0)]])\n"},
      {"the diffuse sampler", fragment, "@argument fragment sampler s [[sampler(0)]]\n", false, 0,
       "line 1: [[sampler(0)]] is already bound to tDiffuse", ""},
      {"the fragment uniforms, written with a leading zero", fragment,
       "a = b;\n@argument fragment constant float4* x [[buffer(00)]]\n", false, 0,
       "line 2: [[buffer(0)]] is already bound to &uniforms", ""},
      {"the matrices", vertex, "@argument vertex constant float4* x [[buffer(2)]]\n", false, 0,
       "line 1: [[buffer(2)]] is already bound to &uniforms_matrixes", ""},
      {"the skeleton of a skinned mesh", vertex, buffer_5, false, 2,
       "line 1: [[buffer(5)]] is already bound to skeleton", ""},
      {"buffer 5 of a mesh without skinning", vertex, buffer_5, false, 0, "",
       "constant UniformsMatrixes &uniforms_matrixes [[buffer(2)]], constant float4* x "
       "[[buffer(5)]])\n"},
      {"twice in the text", fragment,
       "@argument fragment texture2d<float> a [[texture(2)]]\n"
       "@argument fragment texture2d<float> b [[texture(2)]]\n",
       false, 0, "line 2: [[texture(2)]] is already bound to a (line 1)", ""},
      {"twice under exclusive conditions, textured", fragment, either, true, 0, "",
       "texture2d<float> a [[texture(2)]])\n"},
      {"twice under exclusive conditions, untextured", fragment, either, false, 0, "",
       "sampler tDiffuse [[sampler(0)]], texture2d<float> b [[texture(2)]])\n"},
      {"under a condition that holds", fragment, mask_if_textured, true, 0,
       "line 2: [[texture(0)]] is already bound to diffuseTexture", ""},
      {"under a condition that does not hold", fragment, mask_if_textured, false, 0, "",
       "&uniforms [[buffer(0)]], sampler tDiffuse [[sampler(0)]])\n"},
      {"a free buffer passes over the numbers the text binds", vertex,
       "@argument vertex constant float4* a buffer\n"
       "@argument vertex constant float4* b [[buffer(3)]]\n"
       "@uniform float4 mTint\n",
       false, 2, "",
       "constant float3x4* skeleton [[buffer(5)]], constant float4* a [[buffer(4)]], constant "
       "float4* b [[buffer(3)]], constant CustomUniforms &custom_uniforms [[buffer(6)]])\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The refusal below is compared with the whole error channel, so lines of earlier rows must be
    // gone.
    log_.clear();
    args_ = MeshShaderArgs();
    args_.declaration = testing::full_declaration();
    args_.declaration.count_bones = row.count_bones;
    args_.texture.is_texutre_exist = row.texture;
    const std::string default_text = generate(row.stage);
    (row.stage == vertex ? args_.custom_vshader_source : args_.custom_fshader_source) = row.text;
    const std::string text = generate(row.stage);
    if (row.refusal.empty()) {
      EXPECT_EQ(generator_.last_body_choice(), BodyChoice::custom_body);
      EXPECT_TRUE(log_.entries().empty());
      const std::string head =
          line_starting_with(text, row.stage == vertex ? "vertex " : "fragment ");
      // Comparing the end of the head also shows that no further argument follows the expected
      // ones.
      EXPECT_TRUE(head.ends_with(row.head_end)) << head;
    } else {
      EXPECT_EQ(generator_.last_body_choice(), BodyChoice::failed_custom_body);
      // A refused text leaves no trace in the shader: no argument, no uniform and no statement.
      EXPECT_EQ(text, default_text);
      EXPECT_EQ(log_.lines(LogChannel::errlog),
                std::vector<std::string>{"failed load shader source\t" + std::string(row.refusal)});
    }
  }
}

// Parsing happens once per text, but the test of its bindings is repeated for each call, so one
// refusal does not condemn the text for good.
TEST_F(BodyTextGenerationTest, ARefusedTextIsKeptAndRefusedAtEveryCallItDoesNotFit) {
  args_.custom_fshader_source = "@argument fragment texture2d<float> mask [[texture(0)]]\n";
  args_.texture.is_texutre_exist = true;
  generator_.generate_fragment_shader(args_);
  generator_.generate_fragment_shader(args_);
  // Two calls, two log lines: the refusal is reported each time.
  EXPECT_EQ(log_.lines(LogChannel::errlog).size(), 2u);
  // Both calls used one stored source, and the refusal did not remove it.
  EXPECT_EQ(generator_.body_loader().cached_source_count(), 1u);
  // With no diffuse texture, number 0 is free and the same text serves.
  args_.texture.is_texutre_exist = false;
  generator_.generate_fragment_shader(args_);
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::custom_body);
  // Still the two lines of the refused calls, so the third added none.
  EXPECT_EQ(log_.lines(LogChannel::errlog).size(), 2u);
}

}  // namespace
}  // namespace moravale::shadergen
