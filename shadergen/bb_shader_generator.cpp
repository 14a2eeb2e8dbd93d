/*
 * Writes the Metal shader texts of brush-blended quads once, in the constructor, and afterwards
 * only picks one of them per call. The two build functions assemble a text from fixed pieces, and
 * textured_statements() supplies the colour lines that differ by brush mode. A generate call works
 * out the variant from the texture flag and the mode, then copies its text into generated_code_.
 * Both generate functions share that buffer and return a reference to it, so a caller that needs
 * the vertex text after asking for the fragment text has to copy it first.
 */
#include "shadergen/bb_shader_generator.h"

#include <string_view>
#include <vector>

namespace moravale::shadergen {

namespace {

using Mode = vorn_brush_blend_;

constexpr std::string_view kHeader =
    "#include <metal_stdlib>\n"
    "#include <metal_matrix>\n"
    "#include <simd/simd.h>\n";

constexpr std::string_view kSampleMain = "float4 clr = tex0.sample(samplr0,vert.tCoords);";
constexpr std::string_view kSampleBothC1 = "float4 c1 = tex0.sample(samplr0,vert.tCoords);";
constexpr std::string_view kSampleBothC2 = "float4 c2 = tex1.sample(samplr1,vert.tCoords1);";

// The colour statements of a textured quad. A mode that blends nothing
// known samples the main texture, as an unbrushed quad does, so `clr` is
// always defined.
std::vector<std::string_view> textured_statements(Mode mode) {
  switch (mode) {
    case Mode::vorn_brush_mode_mask_alpha:
      // The main texture gives only its alpha. With a = 0.25 a brush colour of (0.8, 0.4, 0, 1)
      // becomes (0.2, 0.1, 0, 0.25).
      return {"float4 c1 = tex1.sample(samplr1, vert.tCoords1);",
              "float a = tex0.sample(samplr0,vert.tCoords).a;",
              "float4 clr = float4(c1.r*a,c1.g*a,c1.b*a,c1.a*a);"};
    case Mode::vorn_brush_mode_multiply:
      return {kSampleBothC1, kSampleBothC2,
              "float4 clr = float4(c1.r*c2.r,c1.g*c2.g,c1.b*c2.b,c1.a*c2.a);"};
    case Mode::vorn_brush_mode_additive:
      // Only the colours are added and alpha stays that of the main texture. The text does not
      // clamp the sum: 0.75 + 0.5 gives 1.25.
      return {kSampleBothC1, kSampleBothC2,
              "float4 clr = float4(c1.r+c2.r,c1.g+c2.g,c1.b+c2.b,c1.a);"};
    case Mode::vorn_brush_mode_overlay:
      // Colours are multiplied as in the multiply mode, but alpha comes from the brush alone.
      return {kSampleBothC1, kSampleBothC2,
              "float4 clr = float4(c1.r*c2.r,c1.g*c2.g,c1.b*c2.b,c2.a);"};
    case Mode::vorn_brush_mode_mask_inv_alpha:
      // The opposite of the alpha mask: a main alpha of 0.25 scales the whole brush colour by
      // 0.75.
      return {"float4 c0 = tex0.sample(samplr0,vert.tCoords);",
              "float4 c1 = tex1.sample(samplr1,vert.tCoords1);", "float4 clr = c1*(1.0-c0.a);"};
    default:
      return {kSampleMain};
  }
}

std::string build_vertex_shader(bool textured, bool brushed) {
  std::string out;
  out.append(kHeader);
  out.append(
      "\n"
      "typedef struct\n"
      "{\n"
      "    simd::float4x4 viewProjectionMatrix;\n"
      "    simd::float4x4 viewMatrix;\n"
      "    simd::float3x3 normalMatrix;\n"
      "} Uniforms;\n"
      "using namespace metal;\n"
      "struct Vertex\n"
      "{\n"
      "    float3 vPosition [[attribute(0)]]; \n");
  // Attribute numbers are fixed per input, so leaving out a texture coordinate does not renumber
  // the colour, which stays at 2.
  if (textured) out.append("    float2 tPosition[[attribute(1)]];\n");
  if (brushed) out.append("    float2 tPosition1[[attribute(3)]];\n");
  out.append(
      "    float4 vColor[[attribute(2)]];\n"
      "};\n"
      "struct ProjectedVertex\n"
      "{\n"
      "    float4 position [[position]];\n"
      "    float4 color;\n");
  // These optional members must appear under the same conditions as in the fragment text, since
  // both texts declare ProjectedVertex and pass it from one stage to the other.
  if (textured) out.append("    float2 tCoords;\n");
  if (brushed) out.append("    float2 tCoords1;\n");
  out.append(
      "};\n"
      "vertex ProjectedVertex vertex_main(Vertex vert [[stage_in]], constant Uniforms &uniforms "
      "[[buffer(1)]])\n"
      "{\n"
      "    ProjectedVertex outVert;\n"
      "    float4 clip_pos = uniforms.viewProjectionMatrix * float4(vert.vPosition, 1.0);\n"
      "    outVert.position = clip_pos;\n");
  if (textured) out.append("    outVert.tCoords = vert.tPosition;\n");
  if (brushed) out.append("    outVert.tCoords1 = vert.tPosition1;\n");
  out.append(
      "    outVert.color = vert.vColor;\n"
      "    return outVert;\n"
      "}\n");
  return out;
}

// The head's continuation lines are indented with tabs, each line opening
// the indentation of the next one.
std::string build_fragment_shader(bool textured, Mode mode) {
  // Any mode but unknown counts as brushed, even one whose statements sample only tex0. The head
  // then still declares tex1 and tCoords1, in step with the vertex text.
  const bool brushed = textured && mode != Mode::vorn_brush_mode_unknown;
  std::string out;
  out.append(kHeader);
  out.append(
      "\n"
      "using namespace metal;\n"
      "\n"
      "struct ProjectedVertex\n"
      "{\n"
      "    float4 position [[position]];\n"
      "    float4 color;\n");
  if (textured) out.append("    float2 tCoords;\n");
  if (brushed) out.append("    float2 tCoords1;\n");
  out.append("};\n\n");
  out.append("\t\tfragment float4 fragment_main(ProjectedVertex vert [[stage_in]] \n");
  if (textured) {
    out.append("\t\t\t,texture2d<float> tex0 [[texture(0)]]\n");
    out.append("\t\t\t,sampler samplr0 [[sampler(0)]]\n");
    // These tabs run into whatever comes next. The closing parenthesis therefore stands after 2
    // tabs untextured, 3 + 2 = 5 textured and 6 + 2 = 8 brushed.
    out.append("\t\t\t");
  }
  if (brushed) {
    out.append("\t\t\t\t\t\t,texture2d<float> tex1 [[texture(1)]]\n");
    out.append("\t\t\t\t\t\t,sampler samplr1 [[sampler(1)]]\n");
    out.append("\t\t\t\t\t\t");
  }
  out.append("\t\t)\n");
  out.append("\t\t{\n");
  // Opens the first statement line only; later statements start with just the four spaces.
  out.append("\t\t");
  const std::vector<std::string_view> statements =
      textured ? textured_statements(mode)
               : std::vector<std::string_view>{"float4 clr = vert.color;"};
  for (std::string_view statement : statements) {
    out.append("    ");
    out.append(statement);
    out.push_back('\n');
  }
  out.append("    return clr * vert.color;\n");
  out.append("}\n");
  return out;
}

bool is_textured(const BbShaderArgs& args) { return args.get_texture_args().is_texutre_exist; }

}  // namespace

BbShaderGenerator::BbShaderGenerator()
    : vertex_texts_{build_vertex_shader(false, false), build_vertex_shader(true, false),
                    build_vertex_shader(true, true)},
      untextured_fragment_(build_fragment_shader(false, Mode::vorn_brush_mode_unknown)) {
  // Slot is mode + 1, so unknown (-1) lands in slot 0 and mask_inv_alpha (4) in slot 5.
  for (int mode = -1; mode <= 4; ++mode) {
    textured_fragments_[static_cast<std::size_t>(mode + 1)] =
        build_fragment_shader(true, static_cast<Mode>(mode));
  }
  // Slot 6 serves every other number, which works because they all take the default branch of
  // textured_statements(). A mode given its own statements would also need its own slot here and
  // in generate_fragment_shader().
  textured_fragments_[6] = build_fragment_shader(true, Mode::vorn_brush_mode_mirror_vertical);
}

const std::string& BbShaderGenerator::generate_vertex_shader(const BbShaderArgs& args) {
  generated_code_.clear();
  const bool textured = is_textured(args);
  const bool brushed = textured && args.brush_mode != Mode::vorn_brush_mode_unknown;
  // Brushed is tested first because it implies textured.
  generated_code_.append(vertex_texts_[brushed ? 2 : textured ? 1 : 0]);
  return generated_code_;
}

const std::string& BbShaderGenerator::generate_fragment_shader(const BbShaderArgs& args) {
  generated_code_.clear();
  if (!is_textured(args)) {
    generated_code_.append(untextured_fragment_);
    return generated_code_;
  }
  const int mode = static_cast<int>(args.brush_mode);
  // The range is checked before the conversion to an unsigned index: 3 gives slot 4, while 5, 42
  // and -7 all give slot 6.
  const std::size_t slot = mode >= -1 && mode <= 4 ? static_cast<std::size_t>(mode + 1) : 6;
  generated_code_.append(textured_fragments_[slot]);
  return generated_code_;
}

}  // namespace moravale::shadergen
