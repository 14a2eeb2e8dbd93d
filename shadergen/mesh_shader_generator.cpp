/*
 * Builds a shader text in two parts: a head, joined from the declaration units' texts and the
 * lines that open the function, and behind it the body's text with the closing lines. A call
 * chooses a body, lets it change the unit set, prepares the units, asks a custom body whether it
 * takes the call, then generates and writes. A head is looked up under the stamps of its pieces,
 * so repeated inputs cost one copy instead of a join. Both stages share the unit set and the
 * output buffer, so a later call overwrites the text an earlier one returned.
 */
#include "shadergen/mesh_shader_generator.h"

#include <array>
#include <cstdint>
#include <memory>

#include "shadergen/declaration_units.h"
#include "shadergen/text.h"

namespace moravale::shadergen {

namespace {

// The units `ids`, in order. One call site per unit, so that each indirect
// call always goes to the same unit and is predicted.
template <UnitId... ids>
struct Units {
  // The comma fold runs from left to right, so the order of ids is the order in which the units
  // are prepared.
  static void prepare(const MeshShaderArgs& args, UnitSet& units) {
    (units.get(ids).prepare(args, units), ...);
  }
  // The answers are dropped: a unit's text goes into the head whatever its generate() returns.
  static void generate(const MeshShaderArgs& args, UnitSet& units) {
    (units.get(ids).generate(args, units), ...);
  }
  // Writes the units' texts and then `after` at the start of `out`, keeping
  // what stands behind; answers where they end.
  static std::size_t write_texts(std::string& out, const UnitSet& units, std::string_view after) {
    // With Tail::keep the end of an older, longer shader may still follow, so out is no finished
    // shader until the body has been written at the returned offset.
    return shadergen::write_texts(
        out, 0, {std::string_view(units.get(ids).generated_code())..., after}, Tail::keep);
  }
  // The units' text stamps, then `after`.
  static typename JoinedTexts<sizeof...(ids) + 1>::Stamps stamps(const UnitSet& units,
                                                                 std::uint64_t after) {
    // Seven vertex units and the opening make the eight stamps of vertex_heads_; five fragment
    // units and the opening make the six of fragment_heads_. A unit added to a Pieces list needs a
    // wider table too.
    return {{units.get(ids).text_stamp()..., after}};
  }
  // write_texts() through `heads`: a join kept for the same stamps is
  // written in one piece, and a new one is kept.
  static std::size_t write_head(std::string& out, const UnitSet& units, std::string_view after,
                                std::uint64_t after_stamp, JoinedTexts<sizeof...(ids) + 1>& heads) {
    const auto key = stamps(units, after_stamp);
    // A stamp of 0 means a piece has no stamp, so nothing would tell its texts apart in the table;
    // such a head is joined anew and not kept.
    if (!heads.keepable(key)) return write_texts(out, units, after);
    if (const std::string* head = heads.find(key)) {
      return shadergen::write_texts(out, 0, {*head}, Tail::keep);
    }
    const std::size_t end = write_texts(out, units, after);
    // Cut at end, because out may still hold the tail of an earlier shader.
    heads.keep(key, std::string_view(out).substr(0, end));
    return end;
  }
};

}  // namespace

// The generator fetches units by id as references, so the ids named in the lists below have to be
// filled here.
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
    : log_(log), default_units_(make_default_units(log)), body_loader_(log) {
  // Registered by reference: a call that names one of these modules gets the very member
  // default_body() returns, which accepted() recognises by its address.
  body_loader_.register_body("default_vertex_shader", default_vertex_shader_);
  body_loader_.register_body("default_fragment_shader", default_fragment_shader_);
}

Body& MeshShaderGenerator::default_body(ShaderStage stage) {
  if (stage == ShaderStage::vertex) return default_vertex_shader_;
  return default_fragment_shader_;
}

Body& MeshShaderGenerator::choose_body(ShaderStage stage, const MeshShaderArgs& args) {
  const bool vertex = stage == ShaderStage::vertex;
  const std::optional<std::string>& source =
      vertex ? args.custom_vshader_source : args.custom_fshader_source;
  const std::optional<std::string>& name =
      vertex ? args.custom_vertex_shader : args.custom_fragment_shader;

  // Stays null when the loader fails, which sends the call to the default body below.
  Body* custom = nullptr;
  if (source && !source->empty()) {
    custom = body_loader_.loadsource(*source, stage);
  } else if (!name || !name->empty()) {
    custom = body_loader_.loadrequire(name);
  } else {
    last_body_choice_ = BodyChoice::default_body;
    return default_body(stage);
  }
  // A default body reached through its module name counts as custom_body, since the loader found
  // it.
  last_body_choice_ = custom != nullptr ? BodyChoice::custom_body : BodyChoice::failed_custom_body;
  return custom != nullptr ? *custom : default_body(stage);
}

Body& MeshShaderGenerator::accepted(Body& body, ShaderStage stage, const MeshShaderArgs& args) {
  // The default bodies take every call; only a custom one is asked.
  if (&body == &default_body(stage)) return body;
  // Asked after the units are prepared, so that the body can judge by what they hold for this
  // call. Units it has put into the set stay there even when it refuses.
  std::optional<std::string> reason = body.refusal(args, default_units_);
  if (!reason) return body;
  log_.errlog({"failed load shader source", *reason});
  // Replaces the custom_body that choose_body() noted before the refusal was known.
  last_body_choice_ = BodyChoice::failed_custom_body;
  return default_body(stage);
}

const std::string& MeshShaderGenerator::generate_vertex_shader(const MeshShaderArgs& args) {
  Body& chosen = choose_body(ShaderStage::vertex, args);
  UnitSet& units = default_units_;
  // Before prepare, so that the units the body puts in are the ones prepared.
  chosen.override_units(units);

  // More units than Pieces generates: the colour, texture coordinate and skeleton units are
  // prepared here for the body step, and their texts are not part of the head.
  Units<UnitId::common_part_unit, UnitId::matrixes_unit, UnitId::uniforms_unit_vertex,
        UnitId::fragment_input_unit, UnitId::vertex_input_unit,
        UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit,
        UnitId::custom_uniforms_unit, UnitId::vertex_color_unit, UnitId::texture_coords_unit,
        UnitId::skeleton_animation_generator>::prepare(args, units);
  Body& body = accepted(chosen, ShaderStage::vertex, args);
  body.prepare(args, units);

  // Generated first, appended after: the custom uniforms unit adds its
  // argument to the function head when it is generated.
  using Pieces =
      Units<UnitId::common_part_unit, UnitId::matrixes_unit, UnitId::uniforms_unit_vertex,
            UnitId::custom_uniforms_unit, UnitId::fragment_input_unit, UnitId::vertex_input_unit,
            UnitId::vmain_function_declaration_unit>;
  Pieces::generate(args, units);
  // Then "{", and the declaration of outVert, of the fragment input's type.
  const std::string_view output_type = units.get(UnitId::fragment_input_unit).type_name();
  // The flag covers the first call, when an empty type name would match the empty
  // body_opening_type_. A changed name gets a new stamp, so heads joined with the old opening are
  // no longer found.
  if (!body_opening_made_ || !same_text(output_type, body_opening_type_)) {
    body_opening_made_ = true;
    body_opening_type_.assign(output_type);
    body_opening_.assign("{\n\t");
    body_opening_.append(output_type);
    body_opening_.append(" outVert;\n");
    body_opening_stamp_ = new_text_stamp();
  }
  const std::size_t head_end =
      Pieces::write_head(generated_code_, units, body_opening_, body_opening_stamp_, vertex_heads_);
  const bool body_written = body.generate(args, units);
  // The closing lines are written also when the body answers false; its text is then left out.
  write_texts(generated_code_, head_end,
              {body_written ? std::string_view(body.generated_code()) : std::string_view(),
               "\treturn outVert;\n}\n"});
  return generated_code_;
}

const std::string& MeshShaderGenerator::generate_fragment_shader(const MeshShaderArgs& args) {
  Body& chosen = choose_body(ShaderStage::fragment, args);
  UnitSet& units = default_units_;
  chosen.override_units(units);

  Units<UnitId::common_part_unit, UnitId::uniforms_unit_fragment, UnitId::fragment_input_unit,
        UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit,
        UnitId::custom_uniforms_unit>::prepare(args, units);
  Body& body = accepted(chosen, ShaderStage::fragment, args);
  body.prepare(args, units);

  using Pieces =
      Units<UnitId::common_part_unit, UnitId::uniforms_unit_fragment, UnitId::custom_uniforms_unit,
            UnitId::fragment_input_unit, UnitId::fmain_function_declaration_unit>;
  Pieces::generate(args, units);
  // The fragment opening is the same for all calls, so one stamp made with the generator serves
  // them.
  const std::size_t head_end =
      Pieces::write_head(generated_code_, units, "{\n", fragment_opening_stamp_, fragment_heads_);
  const bool body_written = body.generate(args, units);
  write_texts(generated_code_, head_end,
              {body_written ? std::string_view(body.generated_code()) : std::string_view(), "}\n"});
  return generated_code_;
}

}  // namespace moravale::shadergen
