// The generator's entry, which the host's Metal renderer calls for the
// source text of each shader and stage. It owns both generators; the host
// makes one and calls it from one thread, one call at a time.
#pragma once

#include <string>

#include "shadergen/args.h"
#include "shadergen/bb_shader_generator.h"
#include "shadergen/log.h"
#include "shadergen/mesh_shader_generator.h"

namespace moravale::shadergen {

class ShaderGenerator {
 public:
  // `log` receives the generator's devlog and errlog lines; it must outlive
  // the generator.
  explicit ShaderGenerator(Log& log) : metal_mesh_shader_generator_(log) {}

  // Each answers the shader text, valid until the next call of the same
  // generator (mesh or quad).
  const std::string& generate_mesh_vertex_shader(const MeshShaderArgs& args) {
    return metal_mesh_shader_generator_.generate_vertex_shader(args);
  }
  const std::string& generate_mesh_fragment_shader(const MeshShaderArgs& args) {
    return metal_mesh_shader_generator_.generate_fragment_shader(args);
  }
  const std::string& generate_bb_vertex_shader(const BbShaderArgs& args) {
    return metal_bb_shader_generator_.generate_vertex_shader(args);
  }
  const std::string& generate_bb_fragment_shader(const BbShaderArgs& args) {
    return metal_bb_shader_generator_.generate_fragment_shader(args);
  }
  // Stored for the host; the texts do not depend on it.
  void set_sampler_bias(bool disable) {
    metal_bb_shader_generator_.set_disable_sampler_bias(disable);
  }

  MeshShaderGenerator& metal_mesh_shader_generator() { return metal_mesh_shader_generator_; }
  BbShaderGenerator& metal_bb_shader_generator() { return metal_bb_shader_generator_; }

 private:
  MeshShaderGenerator metal_mesh_shader_generator_;
  BbShaderGenerator metal_bb_shader_generator_;
};

}  // namespace moravale::shadergen
