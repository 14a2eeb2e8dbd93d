/*
 * Compares the generated quad shaders, character by character, with golden files and with texts
 * spelled out here. The fixture sets the texture flag and brush mode on one shared argument record
 * and asks one shared generator for the text. Variants that have no golden file are derived from
 * one: by dropping lines from the brushed vertex text, or by putting other statements between the
 * head and tail of the multiply fragment. The fixture helpers return a reference to the
 * generator's buffer, so a text needed after another call has to be copied.
 */
#include "shadergen/bb_shader_generator.h"

#include <gtest/gtest.h>

#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::line_range;
using testing::read_golden;
using testing::split_lines;
using Mode = vorn_brush_blend_;

class BbShaderGeneratorTest : public ::testing::Test {
 protected:
  // Sets both arguments on every call, so no setting carries over from an earlier one. The
  // returned text is overwritten by the next vertex() or fragment() call.
  const std::string& vertex(bool textured, Mode mode) {
    args_.texture.is_texutre_exist = textured;
    args_.brush_mode = mode;
    return generator_.generate_vertex_shader(args_);
  }
  const std::string& fragment(bool textured, Mode mode) {
    args_.texture.is_texutre_exist = textured;
    args_.brush_mode = mode;
    return generator_.generate_fragment_shader(args_);
  }

  BbShaderGenerator generator_;
  BbShaderArgs args_;
  // The brushed fragment text up to the tabs that open the first statement
  // line, and the return line with the end of the function.
  const std::string golden_fragment_ = read_golden("bb_multiply_fragment.metal");
  // The brushed head is 21 lines long, from the first include to the opening brace of
  // fragment_main. The tabs added here belong to the line of the first statement.
  const std::string brushed_head_ = line_range(golden_fragment_, 0, 21) + "\t\t";
  const std::string tail_ = "    return clr * vert.color;\n}\n";
};

TEST_F(BbShaderGeneratorTest, TexturedBrushedMultiplyMatchesTheGoldenTexts) {
  const std::string& text = vertex(true, Mode::vorn_brush_mode_multiply);
  EXPECT_EQ(text, read_golden("bb_textured_brushed_vertex.metal"));
  // Compares addresses: the returned reference is the generator's own buffer, not a second text.
  EXPECT_EQ(&text, &generator_.generated_code());
  // From here on the reference named text shows the fragment shader, which is why the vertex
  // comparisons come first.
  EXPECT_EQ(fragment(true, Mode::vorn_brush_mode_multiply), golden_fragment_);
  EXPECT_EQ(generator_.generated_code(), golden_fragment_);
}

TEST_F(BbShaderGeneratorTest, VertexTextDependsOnlyOnTexturedAndBrushed) {
  const std::string brushed = read_golden("bb_textured_brushed_vertex.metal");
  // Rebuilds the golden text without the given lines. A line is dropped only if it matches in
  // full, newline included, so a misspelt one would stay in and make the comparison fail.
  auto without = [&](std::initializer_list<std::string_view> lines) {
    std::string out;
    for (const std::string& line : split_lines(brushed)) {
      bool drop = false;
      for (std::string_view l : lines) drop = drop || line == l;
      if (!drop) out += line;
    }
    return out;
  };
  const std::string textured =
      without({"    float2 tPosition1[[attribute(3)]];\n", "    float2 tCoords1;\n",
               "    outVert.tCoords1 = vert.tPosition1;\n"});
  // The untextured text lacks both sets of texture coordinates, each with its attribute, its
  // output member and its assignment.
  const std::string untextured = without(
      {"    float2 tPosition1[[attribute(3)]];\n", "    float2 tCoords1;\n",
       "    outVert.tCoords1 = vert.tPosition1;\n", "    float2 tPosition[[attribute(1)]];\n",
       "    float2 tCoords;\n", "    outVert.tCoords = vert.tPosition;\n"});
  // The range goes past the last member, 5, to show that 6 and 7 count as brushed too. Without a
  // texture the mode makes no difference.
  for (int number = -1; number <= 7; ++number) {
    const auto mode = static_cast<Mode>(number);
    SCOPED_TRACE(number);
    EXPECT_EQ(vertex(false, mode), untextured);
    EXPECT_EQ(vertex(true, mode), number == -1 ? textured : brushed);
  }
}

TEST_F(BbShaderGeneratorTest, FragmentStatementsByBrushMode) {
  const std::string sample_c1 = "    float4 c1 = tex0.sample(samplr0,vert.tCoords);\n";
  const std::string sample_c2 = "    float4 c2 = tex1.sample(samplr1,vert.tCoords1);\n";
  const std::string sample_main = "    float4 clr = tex0.sample(samplr0,vert.tCoords);\n";
  struct Row {
    std::string_view name;
    int mode;
    std::string statements;
  };
  // Each row holds only the statements between the common head and tail. The modes are plain
  // numbers so that values outside the enum fit in the same table.
  const Row rows[] = {
      {"mask alpha", 0,
       "    float4 c1 = tex1.sample(samplr1, vert.tCoords1);\n"
       "    float a = tex0.sample(samplr0,vert.tCoords).a;\n"
       "    float4 clr = float4(c1.r*a,c1.g*a,c1.b*a,c1.a*a);\n"},
      {"multiply", 1,
       sample_c1 + sample_c2 +
           "    float4 clr = float4(c1.r*c2.r,c1.g*c2.g,c1.b*c2.b,c1.a*c2.a);\n"},
      {"additive", 2,
       sample_c1 + sample_c2 + "    float4 clr = float4(c1.r+c2.r,c1.g+c2.g,c1.b+c2.b,c1.a);\n"},
      {"overlay", 3,
       sample_c1 + sample_c2 + "    float4 clr = float4(c1.r*c2.r,c1.g*c2.g,c1.b*c2.b,c2.a);\n"},
      {"mask inverse alpha", 4,
       "    float4 c0 = tex0.sample(samplr0,vert.tCoords);\n"
       "    float4 c1 = tex1.sample(samplr1,vert.tCoords1);\n"
       "    float4 clr = c1*(1.0-c0.a);\n"},
      // Modes that blend nothing known keep the brushed head and define clr
      // from the main texture.
      {"mirror vertical", 5, sample_main},
      {"a number beyond the members", 42, sample_main},
      {"a number below unknown", -7, sample_main},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The head is the same for each row, so the second texture and its sampler are declared even
    // where the statements read only the main texture.
    EXPECT_EQ(fragment(true, static_cast<Mode>(row.mode)), brushed_head_ + row.statements + tail_);
  }
}

TEST_F(BbShaderGeneratorTest, TexturedWithoutBrushDeclaresOnlyTheMainTexture) {
  // Written out in full because the brushed head does not fit: there is no tCoords1, tex1 or
  // samplr1. The closing parenthesis follows five tabs, three left by the sampler line and two of
  // its own.
  const std::string expected =
      "#include <metal_stdlib>\n#include <metal_matrix>\n#include <simd/simd.h>\n\n"
      "using namespace metal;\n\n"
      "struct ProjectedVertex\n{\n    float4 position [[position]];\n    float4 color;\n"
      "    float2 tCoords;\n};\n\n"
      "\t\tfragment float4 fragment_main(ProjectedVertex vert [[stage_in]] \n"
      "\t\t\t,texture2d<float> tex0 [[texture(0)]]\n"
      "\t\t\t,sampler samplr0 [[sampler(0)]]\n"
      "\t\t\t\t\t)\n"
      "\t\t{\n"
      "\t\t    float4 clr = tex0.sample(samplr0,vert.tCoords);\n" +
      tail_;
  EXPECT_EQ(fragment(true, Mode::vorn_brush_mode_unknown), expected);
}

TEST_F(BbShaderGeneratorTest, UntexturedFragmentIsTheSameForEveryMode) {
  const std::string expected =
      "#include <metal_stdlib>\n#include <metal_matrix>\n#include <simd/simd.h>\n\n"
      "using namespace metal;\n\n"
      "struct ProjectedVertex\n{\n    float4 position [[position]];\n    float4 color;\n};\n\n"
      "\t\tfragment float4 fragment_main(ProjectedVertex vert [[stage_in]] \n"
      "\t\t)\n"
      "\t\t{\n"
      "\t\t    float4 clr = vert.color;\n" +
      tail_;
  // Untextured quads never reach the choice by mode, so the numbers from unknown to one past the
  // last member must all give this text.
  for (int number = -1; number <= 6; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(fragment(false, static_cast<Mode>(number)), expected);
  }
}

TEST_F(BbShaderGeneratorTest, SamplerBiasIsKeptAndChangesNoText) {
  // A copy is needed here; a reference would follow the buffer, and the check after the flag is
  // set would compare the text with itself.
  const std::string before = fragment(true, Mode::vorn_brush_mode_overlay);
  generator_.set_disable_sampler_bias(true);
  EXPECT_TRUE(generator_.disable_sampler_bias());
  EXPECT_EQ(fragment(true, Mode::vorn_brush_mode_overlay), before);
  EXPECT_EQ(vertex(true, Mode::vorn_brush_mode_overlay),
            read_golden("bb_textured_brushed_vertex.metal"));
}

}  // namespace
}  // namespace moravale::shadergen
