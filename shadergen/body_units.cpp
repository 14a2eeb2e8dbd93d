#include "shadergen/body_units.h"

#include <string_view>

namespace moravale::shadergen {

namespace {

bool has_etc1_layout(const TextureArgs& texture) { return texture.workaround == 1; }

// One bone matrix of the blend, weighted by `weight` ("" for the whole
// weight attribute, else ".x" ...).
void append_bone_block(std::string& out, std::string_view head, std::string_view index,
                       std::string_view weight) {
  out.push_back('\t');
  out.append(head);
  out.append("float4x4(\n");
  for (std::string_view row : {"0", "1", "2"}) {
    out.append("\tskeleton[int(vert.vBoneIndex.");
    out.append(index);
    out.append(")][");
    out.append(row);
    out.append("],\n");
  }
  out.append("\tfloat4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights");
  out.append(weight);
  out.append(";\n");
}

}  // namespace

bool has_normals(const MeshShaderArgs& args, const UnitSet& units) {
  if (!args.lighting) return false;
  const Unit* vertex_input = units.find(UnitId::vertex_input_unit);
  return vertex_input != nullptr &&
         field_exist_by_name(vertex_input->vertex_attributes(), "vNormal");
}

// ---------------------------------------------------------------------------

// The bone texts depend only on the bone counts, so all of them are written
// once here.
SkeletonAnimationGenerator::SkeletonAnimationGenerator() : one_bone_(get_one_bone_shader()) {
  for (int influences = 1; influences <= 4; ++influences) {
    bones_code_[static_cast<std::size_t>(influences - 1)] = get_skeleton_bones_code(influences);
  }
}

std::string SkeletonAnimationGenerator::get_one_bone_shader() {
  return "\tfloat4x4 bone = "
         "float4x4(skeleton[0][0],skeleton[0][1],skeleton[0][2],float4(0.0,0.0,0.0,1.0));\n";
}

std::string SkeletonAnimationGenerator::get_skeleton_bones_code(int bones_per_vertex) {
  std::string code;
  if (bones_per_vertex == 1) {
    append_bone_block(code, "float4x4 bone = ", "x", "");
    return code;
  }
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
  if (args.get_vertex_declaration().count_bones > 0) {
    units.get(UnitId::vmain_function_declaration_unit)
        .add_item("constant float3x4*", "skeleton", "[[buffer(5)]]");
  }
}

bool SkeletonAnimationGenerator::generate(const MeshShaderArgs& args, UnitSet&) {
  const VertexDeclaration& declaration = args.get_vertex_declaration();
  if (declaration.count_bones <= 0) {
    generated_code_.clear();
    return false;
  }
  if (declaration.count_bones == 1) {
    generated_code_.assign(one_bone_);
    return true;
  }
  // 0 or less, like 2, blends the x and y influences; 4 and above blend all.
  int bones_per_vertex = declaration.bones_per_vertex;
  std::size_t slot = bones_per_vertex == 1   ? 0
                     : bones_per_vertex >= 4 ? 3
                     : bones_per_vertex == 3 ? 2
                                             : 1;
  generated_code_.assign(bones_code_[slot]);
  return true;
}

// ---------------------------------------------------------------------------

void VertexColorUnit::prepare(const MeshShaderArgs&, UnitSet&) { generated_code_.clear(); }

bool VertexColorUnit::generate(const MeshShaderArgs& args, UnitSet& units) {
  if (has_normals(args, units)) {
    generated_code_.assign(
        "\tfloat3 normal = uniforms_matrixes.normalMatrix * vnorm.xyz;\n"
        "\tfloat3 colorDiffuse = uniforms.mDiffuse.rgb * clamp(dot(normal, "
        "float3(0.5,-0.433013,0.75)), 0.0,1.0);\n"
        "\toutVert.color.rgb = (uniforms.mAmbient.rgb + colorDiffuse)*uniforms.mDiffuse.a;\n"
        "\toutVert.color.a = uniforms.mDiffuse.a;\n");
  } else {
    generated_code_.assign(
        "\toutVert.color.rgb = (uniforms.mAmbient.rgb + "
        "uniforms.mDiffuse.rgb)*uniforms.mDiffuse.a;\n"
        "\toutVert.color.a = uniforms.mDiffuse.a;\n");
  }
  return true;
}

// ---------------------------------------------------------------------------

void TextureCoordsUnit::prepare(const MeshShaderArgs&, UnitSet&) {}

bool TextureCoordsUnit::generate(const MeshShaderArgs& args, UnitSet&) {
  generated_code_.clear();
  const TextureArgs& texture = args.get_texture_args();
  if (!texture.is_texutre_exist) return true;
  if (has_etc1_layout(texture)) {
    generated_code_.assign(
        "\toutVert.tCoords = vert.vTexCoord * float2(1.0, 0.5);\n"
        "\toutVert.tAlphaCoords = outVert.tCoords + float2(0.0, 0.5);\n");
  } else {
    generated_code_.assign("\toutVert.tCoords = vert.vTexCoord;\n");
  }
  return true;
}

// ---------------------------------------------------------------------------

void DefaultVertexShader::prepare(const MeshShaderArgs&, UnitSet&) { generated_code_.clear(); }

bool DefaultVertexShader::generate(const MeshShaderArgs& args, UnitSet& units) {
  generated_code_.clear();
  const bool normals = has_normals(args, units);
  generated_code_.append("\tfloat4 pos = float4(vert.vPosition,1.0);\n");
  if (normals) generated_code_.append("\tfloat4 vnorm = float4(vert.vNormal,0.0);\n");

  Unit& skeleton = units.get(UnitId::skeleton_animation_generator);
  if (skeleton.generate(args, units)) {
    generated_code_.append(skeleton.generated_code());
    generated_code_.append("\tpos = pos * bone;\n");
    if (normals) generated_code_.append("\tvnorm = vnorm * bone;\n");
  }
  Unit& color = units.get(UnitId::vertex_color_unit);
  if (color.generate(args, units)) generated_code_.append(color.generated_code());
  Unit& coords = units.get(UnitId::texture_coords_unit);
  if (coords.generate(args, units)) generated_code_.append(coords.generated_code());

  generated_code_.append(
      "\toutVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;\n");
  return true;
}

// ---------------------------------------------------------------------------

void DefaultFragmentShader::prepare(const MeshShaderArgs&, UnitSet&) { generated_code_.clear(); }

bool DefaultFragmentShader::generate(const MeshShaderArgs& args, UnitSet&) {
  generated_code_.clear();
  const TextureArgs& texture = args.get_texture_args();
  if (texture.is_texutre_exist) {
    const bool etc1 = has_etc1_layout(texture);
    const bool alpha_test = texture.is_alphatest_enabled && texture.is_have_alpha;
    if (etc1) {
      generated_code_.append(
          "\tfloat4 tAlpha = diffuseTexture.sample(tDiffuse, vert.tAlphaCoords);\n");
      if (alpha_test) {
        generated_code_.append("\tif (tAlpha.r < uniforms.mAlphaCheck) { discard_fragment(); }\n");
      }
    }
    generated_code_.append("\tfloat4 tColor = diffuseTexture.sample(tDiffuse, vert.tCoords);\n");
    if (etc1) {
      generated_code_.append("\ttColor.a = tAlpha.r;\n");
    } else if (alpha_test) {
      generated_code_.append("\tif (tColor.a < uniforms.mAlphaCheck) discard_fragment();\n");
    }
    generated_code_.append("\tfloat4 clr = tColor;\n");
  } else {
    generated_code_.append("\tfloat4 clr = float4(1.0,1.0,1.0,1.0);\n");
  }
  generated_code_.append("\treturn clr * vert.color;\n");
  return true;
}

}  // namespace moravale::shadergen
