// The mesh shader assembler: builds a mesh vertex or fragment shader from
// the declaration units, the body units and a body (the default one, or a
// custom body given by module name or by body text).
#pragma once

#include <cstdint>
#include <string>

#include "shadergen/args.h"
#include "shadergen/body.h"
#include "shadergen/body_loader.h"
#include "shadergen/body_units.h"
#include "shadergen/joined_texts.h"
#include "shadergen/log.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

// How the body of the last call was chosen.
enum class BodyChoice {
  default_body,        // no custom body was asked for
  custom_body,         // the custom body asked for was used
  failed_custom_body,  // a custom body was asked for but could not be loaded or refused the call
};

// The twelve units of the mesh generator, one of each.
UnitSet make_default_units(Log& log);

class MeshShaderGenerator {
 public:
  // Registers the default bodies as the modules "default_vertex_shader" and
  // "default_fragment_shader".
  explicit MeshShaderGenerator(Log& log);
  MeshShaderGenerator(const MeshShaderGenerator&) = delete;
  MeshShaderGenerator& operator=(const MeshShaderGenerator&) = delete;

  // The shader text; it stays in generated_code() until the next call. A
  // custom body that cannot be loaded, or that refuses the call once the
  // units are prepared, is logged on errlog or devlog and the default body
  // serves.
  const std::string& generate_vertex_shader(const MeshShaderArgs& args);
  const std::string& generate_fragment_shader(const MeshShaderArgs& args);
  const std::string& generated_code() const { return generated_code_; }

  BodyChoice last_body_choice() const { return last_body_choice_; }

  // The one unit set every call uses; a body's override_units changes it for
  // good.
  UnitSet& default_units() { return default_units_; }
  Body& default_vertex_shader() { return default_vertex_shader_; }
  Body& default_fragment_shader() { return default_fragment_shader_; }
  // Register compiled-in custom bodies here.
  BodyLoader& body_loader() { return body_loader_; }

 private:
  // A custom source text wins over a module name, even when it fails; an
  // absent module name goes to the loader; "" asks for the default body.
  Body& choose_body(ShaderStage stage, const MeshShaderArgs& args);
  // `body`, or the stage's default body when `body` refuses this call.
  Body& accepted(Body& body, ShaderStage stage, const MeshShaderArgs& args);
  Body& default_body(ShaderStage stage);

  Log& log_;
  UnitSet default_units_;
  DefaultVertexShader default_vertex_shader_;
  DefaultFragmentShader default_fragment_shader_;
  BodyLoader body_loader_;
  std::string generated_code_;
  // The lines that open the vertex body, made for the fragment input type
  // body_opening_type_.
  bool body_opening_made_ = false;
  std::string body_opening_type_;
  std::string body_opening_;
  std::uint64_t body_opening_stamp_ = 0;
  // The texts before the body, each joined from the stage's declaration
  // units and the lines that open the body, kept by their stamps.
  JoinedTexts<8> vertex_heads_;
  JoinedTexts<6> fragment_heads_;
  // Of "{" and the newline, the fragment body's opening.
  const std::uint64_t fragment_opening_stamp_ = new_text_stamp();
  BodyChoice last_body_choice_ = BodyChoice::default_body;
};

}  // namespace moravale::shadergen
