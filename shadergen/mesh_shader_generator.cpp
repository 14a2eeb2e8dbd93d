#include "shadergen/mesh_shader_generator.h"

#include <array>
#include <memory>

#include "shadergen/declaration_units.h"

namespace moravale::shadergen {

UnitSet make_default_units(Log& log) {
  UnitSet units;
  units.set(UnitId::common_part_unit, std::make_unique<CommonPartUnit>());
  units.set(UnitId::matrixes_unit, std::make_unique<MatrixesUnit>());
  units.set(UnitId::uniforms_unit_fragment, std::make_unique<UniformsUnitFragment>());
  units.set(UnitId::uniforms_unit_vertex, std::make_unique<UniformsUnitVertex>());
  units.set(UnitId::custom_uniforms_unit, std::make_unique<CustomUniformsUnit>());
  units.set(UnitId::fragment_input_unit, std::make_unique<FragmentInputUnit>());
  units.set(UnitId::vertex_input_unit, std::make_unique<VertexInputUnit>(log));
  units.set(UnitId::vmain_function_declaration_unit,
            std::make_unique<VmainFunctionDeclarationUnit>());
  units.set(UnitId::fmain_function_declaration_unit,
            std::make_unique<FmainFunctionDeclarationUnit>());
  units.set(UnitId::vertex_color_unit, std::make_unique<VertexColorUnit>());
  units.set(UnitId::texture_coords_unit, std::make_unique<TextureCoordsUnit>());
  units.set(UnitId::skeleton_animation_generator, std::make_unique<SkeletonAnimationGenerator>());
  return units;
}

MeshShaderGenerator::MeshShaderGenerator(Log& log)
    : default_units_(make_default_units(log)), body_loader_(log) {
  body_loader_.register_body("default_vertex_shader", default_vertex_shader_);
  body_loader_.register_body("default_fragment_shader", default_fragment_shader_);
}

Body& MeshShaderGenerator::choose_body(ShaderStage stage, const MeshShaderArgs& args) {
  const bool vertex = stage == ShaderStage::vertex;
  Body& default_body =
      vertex ? static_cast<Body&>(default_vertex_shader_) : default_fragment_shader_;
  const std::optional<std::string>& source =
      vertex ? args.custom_vshader_source : args.custom_fshader_source;
  const std::optional<std::string>& name =
      vertex ? args.custom_vertex_shader : args.custom_fragment_shader;

  Body* custom = nullptr;
  if (source && !source->empty()) {
    custom = body_loader_.loadsource(*source);
  } else if (!name || !name->empty()) {
    custom = body_loader_.loadrequire(name);
  } else {
    last_body_choice_ = BodyChoice::default_body;
    return default_body;
  }
  last_body_choice_ = custom != nullptr ? BodyChoice::custom_body : BodyChoice::failed_custom_body;
  return custom != nullptr ? *custom : default_body;
}

const std::string& MeshShaderGenerator::generate_vertex_shader(const MeshShaderArgs& args) {
  Body& body = choose_body(ShaderStage::vertex, args);
  generated_code_.clear();
  UnitSet& units = default_units_;
  body.override_units(units);

  for (UnitId id :
       {UnitId::common_part_unit, UnitId::matrixes_unit, UnitId::uniforms_unit_vertex,
        UnitId::fragment_input_unit, UnitId::vertex_input_unit,
        UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit,
        UnitId::custom_uniforms_unit, UnitId::vertex_color_unit, UnitId::texture_coords_unit,
        UnitId::skeleton_animation_generator}) {
    units.get(id).prepare(args, units);
  }
  body.prepare(args, units);

  // Generated first, appended after: the custom uniforms unit adds its
  // argument to the function head when it is generated.
  static constexpr std::array kPieces = {UnitId::common_part_unit,
                                         UnitId::matrixes_unit,
                                         UnitId::uniforms_unit_vertex,
                                         UnitId::custom_uniforms_unit,
                                         UnitId::fragment_input_unit,
                                         UnitId::vertex_input_unit,
                                         UnitId::vmain_function_declaration_unit};
  for (UnitId id : kPieces) units.get(id).generate(args, units);
  for (UnitId id : kPieces) append(units.get(id));

  generated_code_.append("{\n\t");
  generated_code_.append(units.get(UnitId::fragment_input_unit).type_name());
  generated_code_.append(" outVert;\n");
  if (body.generate(args, units)) generated_code_.append(body.generated_code());
  generated_code_.append("\treturn outVert;\n}\n");
  return generated_code_;
}

const std::string& MeshShaderGenerator::generate_fragment_shader(const MeshShaderArgs& args) {
  Body& body = choose_body(ShaderStage::fragment, args);
  generated_code_.clear();
  UnitSet& units = default_units_;
  body.override_units(units);

  for (UnitId id : {UnitId::common_part_unit, UnitId::uniforms_unit_fragment,
                    UnitId::fragment_input_unit, UnitId::vmain_function_declaration_unit,
                    UnitId::fmain_function_declaration_unit, UnitId::custom_uniforms_unit}) {
    units.get(id).prepare(args, units);
  }
  body.prepare(args, units);

  static constexpr std::array kPieces = {UnitId::common_part_unit, UnitId::uniforms_unit_fragment,
                                         UnitId::custom_uniforms_unit, UnitId::fragment_input_unit,
                                         UnitId::fmain_function_declaration_unit};
  for (UnitId id : kPieces) units.get(id).generate(args, units);
  for (UnitId id : kPieces) append(units.get(id));

  generated_code_.append("{\n");
  if (body.generate(args, units)) generated_code_.append(body.generated_code());
  generated_code_.append("}\n");
  return generated_code_;
}

}  // namespace moravale::shadergen
