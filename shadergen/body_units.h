// The statements inside the mesh main functions: the three body units that
// a vertex body generates itself (skinning, vertex colour, texture
// coordinates) and the two default bodies. Every statement line starts with
// exactly one tab.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "shadergen/body.h"
#include "shadergen/joined_texts.h"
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
  std::shared_ptr<const std::string> one_bone_;
  // By influences: 1, 2, 3, 4 or more.
  std::array<std::shared_ptr<const std::string>, 4> bones_code_;
};

// The vertex colour: ambient plus diffuse, lit by a fixed light direction
// when has_normals() holds, times the diffuse alpha.
class VertexColorUnit final : public Unit {
 public:
  VertexColorUnit();
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;

 private:
  std::shared_ptr<const std::string> lit_;
  std::shared_ptr<const std::string> unlit_;
};

// The texture coordinates handed to the fragment stage; with the ETC1 alpha
// layout also the coordinates of the alpha half.
class TextureCoordsUnit final : public Unit {
 public:
  TextureCoordsUnit();
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;

 private:
  // No texture, a plain texture, the ETC1 layout.
  std::array<std::shared_ptr<const std::string>, 3> by_texture_;
};

// The default vertex body: position (and normal), skinning, colour, texture
// coordinates, projected position. The text depends only on whether normals
// are written and on the three body units' answers and texts; for units that
// show fixed texts, the text made from them is kept and shown again.
class DefaultVertexShader final : public Body {
 public:
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;

 private:
  // The body units in the order of their texts: skinning, colour, texture
  // coordinates.
  static constexpr std::size_t kPartCount = 3;
  // What a text is made from. A unit that answered false has no text.
  struct Parts {
    bool normals = false;
    std::array<const std::string*, kPartCount> texts{};
    // Member by member: the defaulted comparison of the array calls memcmp.
    bool operator==(const Parts& other) const {
      static_assert(kPartCount == 3);
      return normals == other.normals && texts[0] == other.texts[0] && texts[1] == other.texts[1] &&
             texts[2] == other.texts[2];
    }
  };
  struct Made {
    // The fixed texts of the parts, held so that their addresses stay theirs.
    std::array<std::shared_ptr<const std::string>, kPartCount> held;
    std::string text;
  };

  static void write(std::string& out, const Parts& parts);
  const std::string& find_or_make(
      const Parts& parts,
      const std::array<const std::shared_ptr<const std::string>*, kPartCount>& fixed);

  // Room for every combination of the default body units (normals or not;
  // no skinning, one bone or four kinds of blend; no texture, plain or ETC1
  // coordinates: 36) with some to spare.
  KeptTable<Parts, Made, 64> made_;
  // Copies of texts that are not fixed, taken as each unit is generated.
  std::array<std::string, kPartCount> copies_;
};

// The default fragment body: the texture sample (with the ETC1 alpha layout
// and the alpha test) or white, times the vertex colour. The alpha test is
// written only for a texture with alpha, the only case in which the
// fragment uniforms declare mAlphaCheck.
class DefaultFragmentShader final : public Body {
 public:
  DefaultFragmentShader();
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;

 private:
  // No texture; then a texture: plain or ETC1 (+2), with the alpha test (+1).
  std::array<std::string, 5> texts_;
};

}  // namespace moravale::shadergen
