// The statements inside the mesh main functions: the three body units that
// a vertex body generates itself (skinning, vertex colour, texture
// coordinates) and the two default bodies. Every statement line starts with
// exactly one tab.
#pragma once

#include <array>
#include <string>

#include "shadergen/body.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

// True when the vertex stage has normals: lighting is on and the vertex
// input struct declares "vNormal". The default vertex body and the vertex
// colour unit both decide by this, so the colour never reads a normal that
// the body did not write.
bool has_normals(const MeshShaderArgs& args, const UnitSet& units);

// Skinning: declares the bone matrix `bone` from the skeleton buffer, which
// its prepare adds to vertex_main at the fixed buffer 5.
class SkeletonAnimationGenerator final : public Unit {
 public:
  SkeletonAnimationGenerator();
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  // False when the mesh is not skinned (count_bones 0 or less).
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;

  // Bone 0 for every vertex.
  static std::string get_one_bone_shader();
  // The bone blend for `bones_per_vertex` influences: one matrix weighted by
  // the whole weight attribute for 1, else the x and y blocks, plus z above
  // 2 and w above 3.
  static std::string get_skeleton_bones_code(int bones_per_vertex);

 private:
  std::string one_bone_;
  std::array<std::string, 4> bones_code_;  // by influences: 1, 2, 3, 4 or more
};

// The vertex colour: ambient plus diffuse, lit by a fixed light direction
// when has_normals() holds, times the diffuse alpha.
class VertexColorUnit final : public Unit {
 public:
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
};

// The texture coordinates handed to the fragment stage; with the ETC1 alpha
// layout also the coordinates of the alpha half.
class TextureCoordsUnit final : public Unit {
 public:
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
};

// The default vertex body: position (and normal), skinning, colour, texture
// coordinates, projected position.
class DefaultVertexShader final : public Body {
 public:
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
};

// The default fragment body: the texture sample (with the ETC1 alpha layout
// and the alpha test) or white, times the vertex colour. The alpha test is
// written only for a texture with alpha, the only case in which the
// fragment uniforms declare mAlphaCheck.
class DefaultFragmentShader final : public Body {
 public:
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
};

}  // namespace moravale::shadergen
