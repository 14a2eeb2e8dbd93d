/*
 * Writes the Metal statements of the default vertex and fragment bodies and of the units for
 * bones, vertex colour and texture coordinates. Most texts are written once in a constructor, and
 * generate then only picks the one that fits the arguments. The default vertex body joins the
 * texts of the three units and keeps each joined text under the addresses of its parts. For each
 * call prepare comes before generate, since that is where the skeleton argument joins the main
 * function's head.
 */
#include "shadergen/body_units.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace moravale::shadergen {

namespace {

// The vertex and the fragment side must agree on this answer: the fragment text for this layout
// samples at tAlphaCoords, which only the matching coordinates text sets.
bool has_etc1_layout(const TextureArgs& texture) { return texture.workaround == 1; }

// One bone matrix of the blend, weighted by `weight` ("" for the whole
// weight attribute, else ".x" ...).
void append_bone_block(std::string& out, std::string_view head, std::string_view index,
                       std::string_view weight) {
  out.push_back('\t');
  out.append(head);
  out.append("float4x4(\n");
  // Three rows of a bone become the first three columns of the float4x4. The matrix is therefore
  // transposed, and the body has to multiply with the vector on the left, as in pos * bone.
  for (std::string_view row : {"0", "1", "2"}) {
    out.append("\tskeleton[int(vert.vBoneIndex.");
    out.append(index);
    out.append(")][");
    out.append(row);
    out.append("],\n");
  }
  // The weight scales the last column too, so after blending w is multiplied by the sum of the
  // weights and stays 1 only if they add up to 1.
  out.append("\tfloat4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights");
  out.append(weight);
  out.append(";\n");
}

}  // namespace

// Reads the attributes held by the vertex input unit, so that unit must be filled for the call
// before this is asked. Without the unit the answer is false.
bool has_normals(const MeshShaderArgs& args, const UnitSet& units) {
  if (!args.lighting) return false;
  const Unit* vertex_input = units.find(UnitId::vertex_input_unit);
  return vertex_input != nullptr &&
         field_exist_by_name(vertex_input->vertex_attributes(), "vNormal");
}

// ---------------------------------------------------------------------------

// The bone texts depend only on the bone counts, so all of them are written
// once here.
SkeletonAnimationGenerator::SkeletonAnimationGenerator()
    : one_bone_(std::make_shared<const std::string>(get_one_bone_shader())) {
  for (int influences = 1; influences <= 4; ++influences) {
    // A text for n influences lies in slot n - 1.
    bones_code_[static_cast<std::size_t>(influences - 1)] =
        std::make_shared<const std::string>(get_skeleton_bones_code(influences));
  }
}

std::string SkeletonAnimationGenerator::get_one_bone_shader() {
  return "\tfloat4x4 bone = "
         "float4x4(skeleton[0][0],skeleton[0][1],skeleton[0][2],float4(0.0,0.0,0.0,1.0));\n";
}

std::string SkeletonAnimationGenerator::get_skeleton_bones_code(int bones_per_vertex) {
  std::string code;
  // A single influence is scaled by the whole weight attribute, with no component named, though
  // its index is still read from x.
  if (bones_per_vertex == 1) {
    append_bone_block(code, "float4x4 bone = ", "x", "");
    return code;
  }
  // The first block declares `bone` and the later ones add to it, so it has to come first.
  append_bone_block(code, "float4x4 bone = ", "x", ".x");
  code.push_back('\n');
  append_bone_block(code, "bone = bone + ", "y", ".y");
  if (bones_per_vertex > 2) {
    code.push_back('\n');
    append_bone_block(code, "bone =  bone + ", "z", ".z");
  }
  if (bones_per_vertex > 3) {
    code.push_back('\n');
    append_bone_block(code, "bone =  bone + ", "w", ".w");
  }
  return code;
}

void SkeletonAnimationGenerator::prepare(const MeshShaderArgs& args, UnitSet& units) {
  generated_code_.clear();
  show_own();
  // The same test as in generate, so a text that reads `skeleton` is written only when the
  // argument exists.
  if (args.get_vertex_declaration().count_bones > 0) {
    units.get(UnitId::vmain_function_declaration_unit)
        .add_item("constant float3x4*", "skeleton", "[[buffer(5)]]");
  }
}

bool SkeletonAnimationGenerator::generate(const MeshShaderArgs& args, UnitSet&) {
  const VertexDeclaration& declaration = args.get_vertex_declaration();
  if (declaration.count_bones <= 0) {
    generated_code_.clear();
    show_own();
    // False tells the caller to leave out this part and, with it, the lines that multiply by
    // `bone`.
    return false;
  }
  if (declaration.count_bones == 1) {
    show_fixed(one_bone_);
    return true;
  }
  // 0 or less, like 2, blends the x and y influences; 4 and above blend all.
  // A table rather than tests: the counts change from mesh to mesh.
  static constexpr std::array<std::size_t, 5> kSlotByInfluences{1, 0, 1, 2, 3};
  // Clamping comes before the cast, as a negative count would turn into a huge index. A count of
  // -3 becomes 0 and takes slot 1, the text for two influences; 3 takes slot 2, and 9 becomes 4
  // and takes slot 3.
  show_fixed(bones_code_[kSlotByInfluences[static_cast<std::size_t>(
      std::clamp(declaration.bones_per_vertex, 0, 4))]]);
  return true;
}

// ---------------------------------------------------------------------------

VertexColorUnit::VertexColorUnit()
    : lit_(std::make_shared<const std::string>(
          "\tfloat3 normal = uniforms_matrixes.normalMatrix * vnorm.xyz;\n"
          "\tfloat3 colorDiffuse = uniforms.mDiffuse.rgb * clamp(dot(normal, "
          "float3(0.5,-0.433013,0.75)), 0.0,1.0);\n"
          "\toutVert.color.rgb = (uniforms.mAmbient.rgb + colorDiffuse)*uniforms.mDiffuse.a;\n"
          "\toutVert.color.a = uniforms.mDiffuse.a;\n")),
      unlit_(std::make_shared<const std::string>("\toutVert.color.rgb = (uniforms.mAmbient.rgb + "
                                                 "uniforms.mDiffuse.rgb)*uniforms.mDiffuse.a;\n"
                                                 "\toutVert.color.a = uniforms.mDiffuse.a;\n")) {}

void VertexColorUnit::prepare(const MeshShaderArgs&, UnitSet&) {
  generated_code_.clear();
  show_own();
}

bool VertexColorUnit::generate(const MeshShaderArgs& args, UnitSet& units) {
  // The lit text reads vnorm, so the body around it must declare vnorm under the same condition,
  // as DefaultVertexShader does.
  show_fixed(has_normals(args, units) ? lit_ : unlit_);
  return true;
}

// ---------------------------------------------------------------------------

TextureCoordsUnit::TextureCoordsUnit()
    : by_texture_{std::make_shared<const std::string>(),
                  std::make_shared<const std::string>("\toutVert.tCoords = vert.vTexCoord;\n"),
                  std::make_shared<const std::string>(
                      "\toutVert.tCoords = vert.vTexCoord * float2(1.0, 0.5);\n"
                      "\toutVert.tAlphaCoords = outVert.tCoords + float2(0.0, 0.5);\n")} {}

void TextureCoordsUnit::prepare(const MeshShaderArgs&, UnitSet&) {}

bool TextureCoordsUnit::generate(const MeshShaderArgs& args, UnitSet&) {
  const TextureArgs& texture = args.get_texture_args();
  // Picked by arithmetic rather than tests: the texture changes from mesh to
  // mesh.
  const std::size_t variant =
      static_cast<std::size_t>(texture.is_texutre_exist) * (has_etc1_layout(texture) ? 2 : 1);
  // An untextured mesh gives 0 whatever its layout, which is the empty text; a plain texture gives
  // 1 * 1 = 1 and the split layout 1 * 2 = 2.
  show_fixed(by_texture_[variant]);
  return true;
}

// ---------------------------------------------------------------------------

void DefaultVertexShader::prepare(const MeshShaderArgs&, UnitSet&) {
  generated_code_.clear();
  show_own();
}

void DefaultVertexShader::write(std::string& out, const Parts& parts) {
  // Lines that always stand together are written together.
  constexpr std::string_view kPosition = "\tfloat4 pos = float4(vert.vPosition,1.0);\n";
  // The normal has w = 0, so the translation in a bone matrix does not move it, while the position
  // with w = 1 is moved.
  constexpr std::string_view kPositionAndNormal =
      "\tfloat4 pos = float4(vert.vPosition,1.0);\n"
      "\tfloat4 vnorm = float4(vert.vNormal,0.0);\n";
  constexpr std::string_view kSkinPosition = "\tpos = pos * bone;\n";
  constexpr std::string_view kSkinPositionAndNormal =
      "\tpos = pos * bone;\n"
      "\tvnorm = vnorm * bone;\n";
  constexpr std::string_view kProject =
      "\toutVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;\n";

  // The names follow the indices that generate passes to `take`: 0, 1 and 2.
  const auto [skeleton, color, coords] = parts.texts;
  out.append(parts.normals ? kPositionAndNormal : kPosition);
  if (skeleton != nullptr) {
    // This text declares `bone`, so it precedes the skinning lines, and those precede the colour,
    // which reads the skinned vnorm.
    out.append(*skeleton);
    out.append(parts.normals ? kSkinPositionAndNormal : kSkinPosition);
  }
  if (color != nullptr) out.append(*color);
  if (coords != nullptr) out.append(*coords);
  out.append(kProject);
}

// Serves fixed texts only. The key holds addresses and not contents, and a buffer that is
// rewritten for each call would keep its address while its text changed.
const std::string& DefaultVertexShader::find_or_make(
    const Parts& parts,
    const std::array<const std::shared_ptr<const std::string>*, kPartCount>& fixed) {
  std::uint64_t hash = parts.normals ? 1 : 0;
  for (const std::string* text : parts.texts) {
    hash = mix_hash(hash, reinterpret_cast<std::uintptr_t>(text));
  }
  if (const Made* made = made_.find(parts, hash)) return made->text;
  Made& made = made_.add(parts, hash);
  for (std::size_t i = 0; i < kPartCount; ++i) {
    // Shares ownership of the parts, so none of them can be freed and its address reused by
    // another text while this entry has it in its key.
    made.held[i] = fixed[i] != nullptr ? *fixed[i] : nullptr;
  }
  // Needed because write only appends.
  made.text.clear();
  write(made.text, parts);
  return made.text;
}

bool DefaultVertexShader::generate(const MeshShaderArgs& args, UnitSet& units) {
  Parts parts;
  parts.normals = has_normals(args, units);
  std::array<const std::shared_ptr<const std::string>*, kPartCount> fixed{};
  bool all_fixed = true;
  // Generates part `i`. Called once per unit below, so that each indirect
  // call always goes to the same unit and is predicted.
  auto take = [&](std::size_t i, UnitId id) {
    Unit& unit = units.get(id);
    // Leaves the part null, which write takes as absent.
    if (!unit.generate(args, units)) return;
    fixed[i] = unit.fixed_code();
    if (fixed[i] != nullptr) {
      parts.texts[i] = fixed[i]->get();
    } else {
      // Taken now: a later unit's generate must not change what this one gave.
      copies_[i].assign(unit.generated_code());
      parts.texts[i] = &copies_[i];
      all_fixed = false;
    }
  };
  take(0, UnitId::skeleton_animation_generator);
  take(1, UnitId::vertex_color_unit);
  take(2, UnitId::texture_coords_unit);
  if (all_fixed) {
    // Reached also when a unit gave nothing: a null part is a valid piece of the key.
    show_kept(find_or_make(parts, fixed));
  } else {
    // Some part may differ at the next call, so the body is joined afresh and not kept.
    generated_code_.clear();
    write(generated_code_, parts);
    show_own();
  }
  return true;
}

// ---------------------------------------------------------------------------

namespace {

// The default fragment body for a texture record reduced to what the text
// depends on.
std::string fragment_body_text(bool texture, bool etc1, bool alpha_test) {
  std::string out;
  if (texture) {
    if (etc1) {
      // Alpha has a sample of its own here, so the discard test can come before the colour is
      // read, and the red channel then replaces the colour's alpha.
      out.append("\tfloat4 tAlpha = diffuseTexture.sample(tDiffuse, vert.tAlphaCoords);\n");
      if (alpha_test)
        out.append("\tif (tAlpha.r < uniforms.mAlphaCheck) { discard_fragment(); }\n");
    }
    out.append("\tfloat4 tColor = diffuseTexture.sample(tDiffuse, vert.tCoords);\n");
    if (etc1) {
      out.append("\ttColor.a = tAlpha.r;\n");
    } else if (alpha_test) {
      out.append("\tif (tColor.a < uniforms.mAlphaCheck) discard_fragment();\n");
    }
    out.append("\tfloat4 clr = tColor;\n");
  } else {
    // White leaves the vertex colour unchanged in the product below.
    out.append("\tfloat4 clr = float4(1.0,1.0,1.0,1.0);\n");
  }
  out.append("\treturn clr * vert.color;\n");
  return out;
}

}  // namespace

// The text depends on three flags only, so every variant is written once.
DefaultFragmentShader::DefaultFragmentShader() {
  texts_[0] = fragment_body_text(false, false, false);
  for (std::size_t variant = 1; variant < texts_.size(); ++variant) {
    // Undoes the numbering of generate: variant 2 is 1 + 1, the alpha test alone; 3 is 1 + 2, the
    // split layout alone; 4 has both.
    texts_[variant] = fragment_body_text(true, ((variant - 1) & 2) != 0, ((variant - 1) & 1) != 0);
  }
}

void DefaultFragmentShader::prepare(const MeshShaderArgs&, UnitSet&) {
  generated_code_.clear();
  show_own();
}

bool DefaultFragmentShader::generate(const MeshShaderArgs& args, UnitSet&) {
  const TextureArgs& texture = args.get_texture_args();
  std::size_t variant = 0;
  if (texture.is_texutre_exist) {
    // Both flags are needed, as the text for the test reads mAlphaCheck, which the uniforms hold
    // only for a texture with alpha.
    const bool alpha_test = texture.is_alphatest_enabled && texture.is_have_alpha;
    variant = 1 + (has_etc1_layout(texture) ? 2 : 0) + (alpha_test ? 1 : 0);
  }
  show_kept(texts_[variant]);
  return true;
}

}  // namespace moravale::shadergen
