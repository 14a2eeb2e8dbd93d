// The shaders of brush-blended quads: unlit, a vertex colour, optionally a
// texture and optionally a second texture, the brush, blended with the
// first by a brush mode. The texts depend only on whether the quad is
// textured and on the brush mode, so every variant is written once, when
// the generator is made.
#pragma once

#include <array>
#include <string>

#include "shadergen/args.h"

namespace moravale::shadergen {

class BbShaderGenerator {
 public:
  BbShaderGenerator();
  BbShaderGenerator(const BbShaderGenerator&) = delete;
  BbShaderGenerator& operator=(const BbShaderGenerator&) = delete;

  // The shader text; it stays in generated_code() until the next call.
  // Textured: the texture record has is_texutre_exist; brushed: textured
  // and a brush mode other than vorn_brush_mode_unknown. A brush mode that
  // blends nothing known samples the main texture alone.
  const std::string& generate_vertex_shader(const BbShaderArgs& args);
  const std::string& generate_fragment_shader(const BbShaderArgs& args);
  const std::string& generated_code() const { return generated_code_; }

  // Kept for the host; no text depends on it.
  void set_disable_sampler_bias(bool disable) { disable_sampler_bias_ = disable; }
  bool disable_sampler_bias() const { return disable_sampler_bias_; }

 private:
  std::string generated_code_;
  bool disable_sampler_bias_ = false;
  std::array<std::string, 3> vertex_texts_;  // untextured, textured, brushed
  std::string untextured_fragment_;
  // Textured: by brush mode -1 to 4, then any other mode.
  std::array<std::string, 7> textured_fragments_;
};

}  // namespace moravale::shadergen
