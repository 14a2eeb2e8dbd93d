#include "shadergen/declaration_units.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "shadergen/text.h"

namespace moravale::shadergen {

namespace {

void open_struct(std::string& out, std::string_view type_name) {
  out.append("struct ");
  out.append(type_name);
  out.append("\n{\n");
}

void close_struct(std::string& out) { out.append("};\n"); }

}  // namespace

int buffer_index_of(std::string_view atr) {
  constexpr std::string_view kOpen = "[[buffer(";
  constexpr std::string_view kClose = ")]]";
  if (!atr.starts_with(kOpen) || !atr.ends_with(kClose)) return -1;
  std::string_view digits = atr.substr(kOpen.size(), atr.size() - kOpen.size() - kClose.size());
  int index = -1;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return -1;
  return index;
}

// ---------------------------------------------------------------------------

CommonPartUnit::CommonPartUnit() {
  generated_code_ =
      "#include <metal_stdlib>\n"
      "#include <metal_matrix>\n"
      "#include <simd/simd.h>\n"
      "using namespace metal;\n";
}

void CommonPartUnit::prepare(const MeshShaderArgs&, UnitSet&) {}

bool CommonPartUnit::generate(const MeshShaderArgs&, UnitSet&) { return true; }

// ---------------------------------------------------------------------------

// The struct depends on nothing but the unit's own type name, so it is
// written once.
MatrixesUnit::MatrixesUnit() {
  open_struct(generated_code_, type_name());
  generated_code_.append(
      "\tsimd::float4x4 modelViewProjectionMatrix;\n"
      "\tsimd::float4x4 modelViewMatrix;\n"
      "\tsimd::float3x3 normalMatrix;\n");
  close_struct(generated_code_);
}

void MatrixesUnit::prepare(const MeshShaderArgs&, UnitSet&) {}

bool MatrixesUnit::generate(const MeshShaderArgs&, UnitSet&) { return true; }

// ---------------------------------------------------------------------------

void StructUnit::reset_members(int variant) {
  if (variant == members_variant_) {
    items_.truncate(own_count_);
    return;
  }
  items_.clear();
  add_own_members(variant, items_);
  own_count_ = items_.size();
  members_variant_ = variant;
}

void StructUnit::clear_text() {
  generated_code_.clear();
  text_variant_ = -1;
}

bool StructUnit::generate(const MeshShaderArgs&, UnitSet&) {
  if (items_.size() != own_count_) {
    write_struct();
    text_variant_ = -1;
    return true;
  }
  if (text_variant_ == members_variant_) return true;
  auto slot = static_cast<std::size_t>(members_variant_);
  if (slot >= variant_texts_.size()) variant_texts_.resize(slot + 1);
  if (variant_texts_[slot].empty()) {
    write_struct();
    variant_texts_[slot] = generated_code_;
  } else {
    generated_code_.assign(variant_texts_[slot]);
  }
  text_variant_ = members_variant_;
  return true;
}

void StructUnit::add_item(std::string_view type, std::string_view name, std::string_view atr) {
  items_.add(type, name, atr);
}

void StructUnit::write_struct() {
  generated_code_.clear();
  open_struct(generated_code_, type_name_);
  for (const Item& item : items_) {
    generated_code_.push_back('\t');
    generated_code_.append(item.type);
    generated_code_.push_back(' ');
    generated_code_.append(item.name);
    if (style_ == MemberStyle::with_attribute) generated_code_.append(item.atr);
    generated_code_.append(";\n");
  }
  close_struct(generated_code_);
}

void UniformsUnitVertex::prepare(const MeshShaderArgs&, UnitSet&) { reset_members(0); }

void UniformsUnitVertex::add_own_members(int, ItemList& items) {
  items.add("float4", "mDiffuse", {});
  items.add("float4", "mAmbient", {});
}

void UniformsUnitFragment::prepare(const MeshShaderArgs& args, UnitSet&) {
  const TextureArgs& texture = args.get_texture_args();
  reset_members(texture.is_texutre_exist && texture.is_have_alpha ? 1 : 0);
}

void UniformsUnitFragment::add_own_members(int variant, ItemList& items) {
  if (variant == 1) items.add("float", "mAlphaCheck", {});
}

void CustomUniformsUnit::prepare(const MeshShaderArgs&, UnitSet&) {
  reset_members(0);
  clear_text();
}

bool CustomUniformsUnit::generate(const MeshShaderArgs& args, UnitSet& units) {
  if (items_.empty()) {
    clear_text();
    return false;
  }
  argument_type_.assign("constant ");
  argument_type_.append(type_name());
  for (UnitId id :
       {UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit}) {
    Unit& main_function = units.get(id);
    main_function.add_item(argument_type_, "&custom_uniforms", main_function.get_next_buffer_atr());
  }
  return StructUnit::generate(args, units);
}

// ---------------------------------------------------------------------------

void FragmentInputUnit::prepare(const MeshShaderArgs& args, UnitSet&) {
  const TextureArgs& texture = args.get_texture_args();
  int variant = 0;
  if (texture.is_texutre_exist) variant = texture.workaround == 1 ? 2 : 1;
  reset_members(variant);
}

void FragmentInputUnit::add_own_members(int variant, ItemList& items) {
  items.add("float4", "position", "[[position]]");
  items.add("float4", "color", {});
  if (variant >= 1) items.add("float2", "tCoords", {});
  if (variant == 2) items.add("float2", "tAlphaCoords", {});
}

// ---------------------------------------------------------------------------

bool VertexInputUnit::same_layout_as_before(const VertexDeclaration& declaration) const {
  const std::vector<std::string>& names = declaration.get_components_names();
  if (!seen_valid_ || names.size() != seen_.size()) return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Seen& seen = seen_[i];
    const Component* component = declaration.listed_component(i);
    if (component == nullptr || names[i] != seen.name || component->amount != seen.amount ||
        component->offset != seen.offset || (component->type_name == "byte") != seen.byte) {
      return false;
    }
  }
  return true;
}

void VertexInputUnit::prepare(const MeshShaderArgs& args, UnitSet&) {
  const VertexDeclaration& declaration = args.get_vertex_declaration();
  if (same_layout_as_before(declaration)) return;
  build_attributes(declaration);
  text_current_ = false;
}

void VertexInputUnit::build_attributes(const VertexDeclaration& declaration) {
  found_.clear();
  seen_.clear();
  seen_valid_ = true;
  for (const std::string& name : declaration.get_components_names()) {
    const Component* component = declaration.get_component(name);
    if (component == nullptr) {
      log_.errlog({"vertex_input_unit: skipped a component name without a component", name});
      seen_valid_ = false;  // logged again at the next call
      continue;
    }
    found_.push_back({&name, component});
    Seen& seen = seen_.append();
    seen.name.assign(name);
    seen.byte = component->type_name == "byte";
    seen.amount = component->amount;
    seen.offset = component->offset;
  }
  // Insertion sort: stable (equal offsets keep the host's order), allocates
  // nothing, and vertex layouts have a handful of components.
  for (std::size_t i = 1; i < found_.size(); ++i) {
    Found moving = found_[i];
    std::size_t j = i;
    for (; j > 0 && found_[j - 1].component->offset > moving.component->offset; --j) {
      found_[j] = found_[j - 1];
    }
    found_[j] = moving;
  }

  vertex_attributes_.clear();
  int index = 0;
  for (const Found& found : found_) {
    VertexAttribute& attribute = vertex_attributes_.append();
    attribute.name.assign(*found.name);
    attribute.metal_type.assign(found.component->type_name == "byte" ? "uchar" : "float");
    if (found.component->amount > 1) append_decimal(attribute.metal_type, found.component->amount);
    attribute.index = index;
    attribute.member.assign(attribute.metal_type);
    attribute.member.push_back(' ');
    attribute.member.append(attribute.name);
    attribute.member.append("[[attribute(");
    append_decimal(attribute.member, index);
    attribute.member.append(")]]");
    ++index;
  }
}

bool VertexInputUnit::generate(const MeshShaderArgs&, UnitSet&) {
  if (text_current_) return true;
  generated_code_.clear();
  open_struct(generated_code_, type_name());
  for (const VertexAttribute& attribute : vertex_attributes_) {
    generated_code_.push_back('\t');
    generated_code_.append(attribute.member);
    generated_code_.append(";\n");
  }
  close_struct(generated_code_);
  text_current_ = true;
  return true;
}

// ---------------------------------------------------------------------------

bool MainFunctionDeclarationUnit::restore_own(const Key& key) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Arguments& arguments = slots_[i];
    if (!arguments.kept || !std::equal(key.begin(), key.end(), arguments.key.begin())) continue;
    current_ = i;
    arguments.arguments.truncate(arguments.own_count);
    arguments.used_buffers.resize(arguments.own_used_buffers);
    current_buffer_index_ = arguments.own_buffer_index;
    return true;
  }
  return false;
}

void MainFunctionDeclarationUnit::reset(std::string_view return_type, int first_buffer_index) {
  // The slot not used last, so the other key stays kept.
  if (slots_[current_].kept) current_ = (current_ + 1) % slots_.size();
  Arguments& arguments = slot();
  arguments.kept = false;
  arguments.arguments.clear();
  arguments.used_buffers.clear();
  arguments.return_type.assign(return_type);
  current_buffer_index_ = first_buffer_index;
}

void MainFunctionDeclarationUnit::keep_own(const Key& key) {
  Arguments& arguments = slot();
  for (std::size_t i = 0; i < key.size(); ++i) arguments.key[i].assign(key[i]);
  arguments.own_count = arguments.arguments.size();
  arguments.own_used_buffers = arguments.used_buffers.size();
  arguments.own_buffer_index = current_buffer_index_;
  std::string& head = arguments.own_head;
  head.clear();
  head.append(keyword_);
  head.append(arguments.return_type);
  head.append(function_name_);
  for (std::size_t i = 0; i < arguments.own_count; ++i) {
    if (i > 0) head.append(", ");
    append_argument(head, arguments.arguments[i]);
  }
  arguments.kept = true;
}

void MainFunctionDeclarationUnit::add_argument(std::string_view type_prefix, std::string_view type,
                                               std::string_view name, std::string_view atr) {
  Arguments& arguments = slot();
  arguments.arguments.add(type_prefix, type, name, atr);
  if (int index = buffer_index_of(atr); index >= 0) arguments.used_buffers.push_back(index);
}

void MainFunctionDeclarationUnit::add_item(std::string_view type, std::string_view name,
                                           std::string_view atr) {
  add_argument({}, type, name, atr);
}

bool MainFunctionDeclarationUnit::buffer_in_use(int index) const {
  const std::vector<int>& used = slot().used_buffers;
  return std::find(used.begin(), used.end(), index) != used.end();
}

std::string MainFunctionDeclarationUnit::get_next_buffer_atr() {
  while (buffer_in_use(current_buffer_index_)) ++current_buffer_index_;
  std::string atr = "[[buffer(";
  append_decimal(atr, current_buffer_index_);
  atr.append(")]]");
  ++current_buffer_index_;
  return atr;
}

void MainFunctionDeclarationUnit::append_argument(std::string& out, const Item& argument) const {
  out.append(argument.type);
  out.push_back(' ');
  out.append(argument.name);
  out.push_back(' ');
  out.append(argument.atr);
}

bool MainFunctionDeclarationUnit::generate(const MeshShaderArgs&, UnitSet&) {
  const Arguments& arguments = slot();
  assert(arguments.kept && "a main-function unit is generated after its prepare");
  generated_code_.assign(arguments.own_head);
  for (std::size_t i = arguments.own_count; i < arguments.arguments.size(); ++i) {
    if (i > 0) generated_code_.append(", ");
    append_argument(generated_code_, arguments.arguments[i]);
  }
  generated_code_.append(")\n");
  return true;
}

void VmainFunctionDeclarationUnit::prepare(const MeshShaderArgs&, UnitSet& units) {
  const std::string_view return_type = units.get(UnitId::fragment_input_unit).type_name();
  const std::string_view input = units.get(UnitId::vertex_input_unit).type_name();
  const std::string_view uniforms = units.get(UnitId::uniforms_unit_vertex).type_name();
  const std::string_view matrixes = units.get(UnitId::matrixes_unit).type_name();
  const Key key{return_type, input, uniforms, matrixes};
  if (restore_own(key)) return;
  reset(return_type, 1);
  add_argument({}, input, "vert", "[[stage_in]]");
  add_argument("constant ", uniforms, "&uniforms", get_next_buffer_atr());
  add_argument("constant ", matrixes, "&uniforms_matrixes", get_next_buffer_atr());
  keep_own(key);
}

void FmainFunctionDeclarationUnit::prepare(const MeshShaderArgs& args, UnitSet& units) {
  const std::string_view input = units.get(UnitId::fragment_input_unit).type_name();
  const std::string_view uniforms = units.get(UnitId::uniforms_unit_fragment).type_name();
  const bool texture = args.get_texture_args().is_texutre_exist;
  const Key key{input, uniforms, texture ? "texture" : "", {}};
  if (restore_own(key)) return;
  reset("float4", 0);
  add_argument({}, input, "vert", "[[stage_in]]");
  add_argument("constant ", uniforms, "&uniforms", get_next_buffer_atr());
  add_argument({}, "sampler", "tDiffuse", "[[sampler(0)]]");
  if (texture) add_argument({}, "texture2d<float>", "diffuseTexture", "[[texture(0)]]");
  keep_own(key);
}

}  // namespace moravale::shadergen
