/*
 * Writes the declarations of a generated Metal shader: the includes, the structs and the
 * signatures of the two main functions. A unit is prepared, may then get items from outside, and
 * is generated last. The units meet in the UnitSet: the signatures read the type names of the
 * struct units, and the custom uniforms add an argument to both signatures while they are
 * generated, so they must come before the main functions. Finished texts are kept with a stamp and
 * shown again while their inputs repeat.
 */
#include "shadergen/declaration_units.h"

#include <algorithm>
#include <cassert>

#include "shadergen/text.h"

namespace moravale::shadergen {

namespace {

// Appends to `out` without clearing it; a caller that reuses a string clears it first. The members
// and close_struct must follow.
void open_struct(std::string& out, std::string_view type_name) {
  out.append("struct ");
  out.append(type_name);
  out.append("\n{\n");
}

void close_struct(std::string& out) { out.append("};\n"); }

bool is_byte(std::string_view component_type) { return same_text(component_type, "byte"); }

}  // namespace

// Gives 2 for "[[buffer(2)]]" and -1 for whatever binds no buffer, such as "[[sampler(0)]]". The
// -1 cannot clash with a real number, because the counters here start at 0 or 1 and go up.
int buffer_index_of(std::string_view atr) {
  const std::optional<Binding> binding = binding_of(atr);
  return binding && binding->kind == Binding::Kind::buffer ? binding->index : -1;
}

// ---------------------------------------------------------------------------

CommonPartUnit::CommonPartUnit() {
  // This text depends on no argument, so it is written once with a single stamp, and prepare and
  // generate have nothing left to do.
  generated_code_ =
      "#include <metal_stdlib>\n"
      "#include <metal_matrix>\n"
      "#include <simd/simd.h>\n"
      "using namespace metal;\n";
  show_kept(generated_code_, new_text_stamp());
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
  show_kept(generated_code_, new_text_stamp());
}

void MatrixesUnit::prepare(const MeshShaderArgs&, UnitSet&) {}

bool MatrixesUnit::generate(const MeshShaderArgs&, UnitSet&) { return true; }

// ---------------------------------------------------------------------------

void StructUnit::reset_members(int variant_index) {
  // Makes a variant current and cuts it back to its own members. The first call for a variant
  // builds them; later calls drop just what add_item put behind them, so 2 own members and 1 added
  // go from 3 back to 2.
  assert(variant_index >= 0 && variant_index < kVariantCount);
  current_ = static_cast<std::size_t>(variant_index);
  Variant& own = variant();
  if (own.made) {
    own.items.truncate(own.own_count);
    return;
  }
  own.items.clear();
  add_own_members(variant_index, own.items);
  own.own_count = own.items.size();
  own.made = true;
}

bool StructUnit::generate(const MeshShaderArgs&, UnitSet&) {
  // Settles which text the unit shows: the kept one of the current variant, or a new one when
  // items were added.
  Variant& own = variant();
  // Never prepared and nothing added: the text stays as it is.
  if (!own.made && own.items.empty()) return true;
  // Added items are not compared with those of the last call, so such a struct is written anew.
  // The first condition covers a variant that got items without reset_members.
  if (!own.made || own.items.size() != own.own_count) {
    generated_code_.clear();
    write_struct(generated_code_);
    show_own();
    return true;
  }
  // Empty means not written yet: a finished struct has at least its head and its closing line.
  // Keeping text and stamp per variant lets a switch back to an earlier variant show the same
  // stamp again.
  if (own.text.empty()) {
    write_struct(own.text);
    own.stamp = new_text_stamp();
  }
  show_kept(own.text, own.stamp);
  return true;
}

// The item joins the variant that is current now, so it belongs between prepare and generate. It
// lasts until this variant is reset.
void StructUnit::add_item(std::string_view type, std::string_view name, std::string_view atr) {
  variant().items.add({}, type, name, atr);
}

// With attributes a member reads "float4 position[[position]];". In the other style the attribute
// of an item is dropped without a message.
void StructUnit::write_struct(std::string& out) const {
  open_struct(out, type_name_);
  for (const Item& item : items()) {
    out.push_back('\t');
    out.append(item.type);
    out.push_back(' ');
    out.append(item.name);
    if (style_ == MemberStyle::with_attribute) out.append(item.atr);
    out.append(";\n");
  }
  close_struct(out);
}

void UniformsUnitVertex::prepare(const MeshShaderArgs&, UnitSet&) { reset_members(0); }

void UniformsUnitVertex::add_own_members(int, ItemList& items) {
  items.add("float4", "mDiffuse", {});
  items.add("float4", "mAmbient", {});
}

void UniformsUnitFragment::prepare(const MeshShaderArgs& args, UnitSet&) {
  const TextureArgs& texture = args.get_texture_args();
  // Alpha without a texture still gives variant 0, which has no members of its own.
  reset_members(texture.is_texutre_exist && texture.is_have_alpha ? 1 : 0);
}

void UniformsUnitFragment::add_own_members(int variant, ItemList& items) {
  if (variant == 1) items.add("float", "mAlphaCheck", {});
}

void CustomUniformsUnit::prepare(const MeshShaderArgs&, UnitSet&) {
  reset_members(0);
  // There are no own members, so the unit starts out showing nothing; otherwise the struct of the
  // previous mesh could be read until generate.
  show_kept(nothing_, nothing_stamp_);
}

bool CustomUniformsUnit::generate(const MeshShaderArgs& args, UnitSet& units) {
  // Without items there is neither a struct nor an argument, and false reports that the unit has
  // no text.
  if (items().empty()) {
    show_kept(nothing_, nothing_stamp_);
    return false;
  }
  argument_type_.assign("constant ");
  argument_type_.append(type_name());
  for (UnitId id :
       {UnitId::vmain_function_declaration_unit, UnitId::fmain_function_declaration_unit}) {
    // The main functions must be prepared by now, as their prepare would drop this argument, and
    // generated later, as their text would miss it. With no other buffers added, the vertex
    // function hands out number 3 here and the fragment function number 1.
    Unit& main_function = units.get(id);
    main_function.add_item(argument_type_, "&custom_uniforms", main_function.get_next_buffer_atr());
  }
  return StructUnit::generate(args, units);
}

// ---------------------------------------------------------------------------

void FragmentInputUnit::prepare(const MeshShaderArgs& args, UnitSet&) {
  // Picks variant 0 without a texture, 1 with one, and 2 when its workaround is 1 as well. Without
  // a texture the factor 0 cancels the workaround.
  const TextureArgs& texture = args.get_texture_args();
  // Arithmetic rather than tests: the texture changes from mesh to mesh.
  reset_members(static_cast<int>(texture.is_texutre_exist) * (texture.workaround == 1 ? 2 : 1));
}

void FragmentInputUnit::add_own_members(int variant, ItemList& items) {
  items.add("float4", "position", "[[position]]");
  items.add("float4", "color", {});
  // The variants build on one another: variant 2 has the members of variant 1 and one more.
  if (variant >= 1) items.add("float2", "tCoords", {});
  if (variant == 2) items.add("float2", "tAlphaCoords", {});
}

// ---------------------------------------------------------------------------

bool VertexInputUnit::same_layout_as_before(const VertexDeclaration& declaration) {
  // Equal ids settle the question without comparing the keys. With different ids an equal key
  // still counts as the same layout. An incomplete build clears seen_valid_, which forces a new
  // one.
  if (!seen_valid_) return false;
  if (declaration.layout_id() == seen_id_) return true;
  if (declaration.layout_key() != seen_layout_) return false;
  seen_id_ = declaration.layout_id();  // the same layout under another id
  return true;
}

// For a known layout both the attributes and the text stay. Otherwise the attributes are rebuilt
// here, and the cleared flag tells generate to write the struct again.
void VertexInputUnit::prepare(const MeshShaderArgs& args, UnitSet&) {
  const VertexDeclaration& declaration = args.get_vertex_declaration();
  if (same_layout_as_before(declaration)) return;
  build_attributes(declaration);
  text_current_ = false;
}

void VertexInputUnit::build_attributes(const VertexDeclaration& declaration) {
  // Works in three steps: collect the components, sort them by offset, then number them and write
  // their member texts. The entries of found_ point at names and components instead of copying
  // them.
  found_.clear();
  seen_layout_.assign(declaration.layout_key());
  seen_id_ = declaration.layout_id();
  seen_valid_ = true;
  for (const std::string& name : declaration.get_components_names()) {
    const Component* component = declaration.get_component(name);
    // The skipped name takes no attribute number, so the numbers of the others stay consecutive.
    if (component == nullptr) {
      log_.errlog({"vertex_input_unit: skipped a component name without a component", name});
      seen_valid_ = false;  // logged again at the next call
      continue;
    }
    found_.push_back({&name, component});
  }
  // Insertion sort: stable (equal offsets keep the host's order), allocates
  // nothing, and vertex layouts have a handful of components.
  for (std::size_t i = 1; i < found_.size(); ++i) {
    // A copy, because the shifts below overwrite its place. Offsets 4, 48, 32 show the way: 32
    // passes 48, stops at 4, and the order becomes 4, 32, 48. The strict comparison keeps equal
    // offsets in place.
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
    // Whatever is not "byte" is written as float. Metal has no float1, so an amount of 1 adds no
    // digit: byte with 1 gives uchar, float with 4 gives float4.
    attribute.metal_type.assign(is_byte(found.component->type_name) ? "uchar" : "float");
    if (found.component->amount > 1) append_decimal(attribute.metal_type, found.component->amount);
    attribute.index = index;
    // The whole member is put together here, so generate just copies it. A float component of 4 in
    // second place becomes "float4 aPosition[[attribute(1)]]".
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
  // The text sits in the same string as the previous one, so the new stamp is what marks the
  // change.
  show_kept(generated_code_, new_text_stamp());
  text_current_ = true;
  return true;
}

// ---------------------------------------------------------------------------

MainFunctionDeclarationUnit::TypeNames MainFunctionDeclarationUnit::type_names(
    const UnitSet& units, TypeUnits type_units) {
  // The names are views into the units, not copies; keep_own copies them for later comparison.
  // Entries past the given units keep their empty start value.
  assert(type_units.size() <= kMaxTypeUnits);
  TypeNames names;
  for (std::size_t i = 0; i < type_units.size(); ++i)
    names[i] = units.get(type_units[i]).type_name();
  return names;
}

std::shared_ptr<const UnitSet::Membership> MainFunctionDeclarationUnit::membership_if_fixed(
    const UnitSet& units, TypeUnits type_units) {
  // A single unit whose type name can change makes the answer null, because then the same
  // membership no longer proves the same names and restore_own has to compare them.
  for (UnitId id : type_units) {
    if (!units.get(id).has_fixed_type_name()) return nullptr;
  }
  return units.membership();
}

// Looks for a kept signature made from the same type names and texture flag. The first pass
// compares membership pointers, the second the names themselves. False means that the caller has
// to build the signature.
bool MainFunctionDeclarationUnit::restore_own(const UnitSet& units, TypeUnits type_units,
                                              bool texture) {
  // The slot used last first: a stage's key mostly repeats.
  auto slot_index = [&](std::size_t k) { return (current_ + k) % slots_.size(); };
  // Comparing addresses is enough: a slot shares ownership of its membership, so that object stays
  // alive and its address cannot pass to another one.
  const UnitSet::Membership* membership = units.membership().get();
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    const Arguments& arguments = slots_[slot_index(k)];
    if (arguments.kept && arguments.texture == texture && arguments.membership != nullptr &&
        arguments.membership.get() == membership) {
      take(slot_index(k));
      return true;
    }
  }
  const TypeNames names = type_names(units, type_units);
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    Arguments& arguments = slots_[slot_index(k)];
    if (!arguments.kept || arguments.texture != texture) continue;
    bool same = true;
    for (std::size_t i = 0; i < type_units.size() && same; ++i) {
      same = same_text(names[i], arguments.type_names[i]);
    }
    if (!same) continue;
    // Remembers the present membership, so the next call with it can succeed in the first pass.
    arguments.membership = membership_if_fixed(units, type_units);
    take(slot_index(k));
    return true;
  }
  return false;
}

// Empties a slot for a new signature. The caller then adds the arguments and ends with keep_own;
// until that point the slot is not marked as kept, and restore_own passes over it.
void MainFunctionDeclarationUnit::reset(std::string_view return_type, int first_buffer_index) {
  // The slot not used last, so the other key stays kept.
  if (slots_[current_].kept) current_ = (current_ + 1) % slots_.size();
  Arguments& arguments = slot();
  if (shows(arguments.own_text) || shows(arguments.text)) {
    // The last text stays readable until the next generate.
    generated_code_.assign(generated_code());
    show_own();
  }
  arguments.kept = false;
  arguments.text_made = false;
  // `buffers` is left as it is and can be longer than the argument list for a while; buffer_in_use
  // therefore looks at no more entries than there are arguments.
  arguments.arguments.clear();
  arguments.return_type.assign(return_type);
  current_buffer_index_ = first_buffer_index;
}

// Seals the slot once the unit's own arguments are in: records the key, the number of arguments
// and the buffer counter, then writes the text. An argument that comes later counts as added from
// outside.
void MainFunctionDeclarationUnit::keep_own(const UnitSet& units, TypeUnits type_units,
                                           const TypeNames& names, bool texture) {
  Arguments& arguments = slot();
  for (std::size_t i = 0; i < kMaxTypeUnits; ++i) {
    arguments.type_names[i].assign(i < type_units.size() ? names[i] : std::string_view());
  }
  arguments.texture = texture;
  arguments.membership = membership_if_fixed(units, type_units);
  arguments.own_count = arguments.arguments.size();
  // For the vertex function this is 3, since 1 and 2 have been handed out.
  arguments.own_buffer_index = current_buffer_index_;
  std::string& own = arguments.own_text;
  own.clear();
  // Nothing is put between these three parts, so the spaces and the opening bracket have to be in
  // keyword_ and function_name_ themselves.
  own.append(keyword_);
  own.append(arguments.return_type);
  own.append(function_name_);
  for (std::size_t i = 0; i < arguments.own_count; ++i) {
    if (i > 0) own.append(", ");
    append_argument(own, arguments.arguments[i]);
  }
  own.append(")\n");
  arguments.own_stamp = new_text_stamp();
  arguments.kept = true;
}

void MainFunctionDeclarationUnit::add_argument(std::string_view type_prefix, std::string_view type,
                                               std::string_view name, std::string_view atr) {
  Arguments& arguments = slot();
  // Keeps the two lists in step: entry i of `buffers` belongs to argument i and is -1 when that
  // argument binds no buffer. Reading the size before the add gives the place of the new argument.
  const std::size_t index = arguments.arguments.size();
  const bool written = arguments.arguments.add(type_prefix, type, name, atr);
  // A record left as it was keeps the buffer number found for it.
  if (index == arguments.buffers.size()) {
    arguments.buffers.push_back(buffer_index_of(atr));
  } else if (written) {
    arguments.buffers[index] = buffer_index_of(atr);
  }
}

// The way in for other units. After keep_own such an argument lies behind own_count, so generate
// writes it at the end of the signature.
void MainFunctionDeclarationUnit::add_item(std::string_view type, std::string_view name,
                                           std::string_view atr) {
  add_argument({}, type, name, atr);
}

bool MainFunctionDeclarationUnit::buffer_in_use(int index) const {
  const Arguments& arguments = slot();
  // Entries behind the argument count are left over from a longer list and must not block a
  // number.
  const auto used = std::span(arguments.buffers).first(arguments.arguments.size());
  return std::find(used.begin(), used.end(), index) != used.end();
}

std::string MainFunctionDeclarationUnit::get_next_buffer_atr() {
  while (buffer_in_use(current_buffer_index_)) ++current_buffer_index_;
  // The loop has skipped numbers that an argument took with an explicit attribute: with the
  // counter at 3 and "[[buffer(3)]]" present, the answer is "[[buffer(4)]]" and the counter moves
  // to 5. A number is used up even if the caller drops the text.
  std::string atr = "[[buffer(";
  append_decimal(atr, current_buffer_index_);
  atr.append(")]]");
  ++current_buffer_index_;
  return atr;
}

// Leaves the comma to the caller, which knows whether an argument comes before. Unlike in a
// struct, a space stands before the attribute.
void MainFunctionDeclarationUnit::append_argument(std::string& out, const Item& argument) const {
  out.append(argument.type);
  out.push_back(' ');
  out.append(argument.name);
  out.push_back(' ');
  out.append(argument.atr);
}

bool MainFunctionDeclarationUnit::generate(const MeshShaderArgs&, UnitSet&) {
  Arguments& arguments = slot();
  assert(arguments.kept && "a main-function unit is generated after its prepare");
  const ItemList& list = arguments.arguments;
  // No arguments from outside, so the sealed text serves as it is, under its old stamp.
  if (list.size() == arguments.own_count) {
    show_kept(arguments.own_text, arguments.own_stamp);
    return true;
  }
  // The extended text is kept too. It is written again when the argument list has another revision
  // or size, so an unchanged list shows the same stamp.
  if (!arguments.text_made || arguments.text_revision != list.revision() ||
      arguments.text_size != list.size()) {
    std::string& text = arguments.text;
    const std::string_view own = arguments.own_text;
    text.assign(own.substr(0, own.size() - 2));  // without ")\n"
    for (std::size_t i = arguments.own_count; i < list.size(); ++i) {
      if (i > 0) text.append(", ");
      append_argument(text, list[i]);
    }
    text.append(")\n");
    arguments.text_made = true;
    arguments.text_revision = list.revision();
    arguments.text_size = list.size();
    arguments.text_stamp = new_text_stamp();
  }
  show_kept(arguments.text, arguments.text_stamp);
  return true;
}

void VmainFunctionDeclarationUnit::prepare(const MeshShaderArgs&, UnitSet& units) {
  static constexpr std::array kTypeUnits{UnitId::fragment_input_unit, UnitId::vertex_input_unit,
                                         UnitId::uniforms_unit_vertex, UnitId::matrixes_unit};
  // The vertex signature does not depend on the texture, so that part of the key is a constant
  // false.
  if (restore_last(units, false) || restore_own(units, kTypeUnits, false)) return;
  const TypeNames names = type_names(units, kTypeUnits);
  // The binding needs exactly four elements in TypeNames, in the order of kTypeUnits; a change to
  // either has to be made in both.
  const auto [return_type, input, uniforms, matrixes] = names;
  // Counting starts at 1, so the uniforms get buffer 1 and the matrixes buffer 2.
  reset(return_type, 1);
  add_argument({}, input, "vert", "[[stage_in]]");
  add_argument("constant ", uniforms, "&uniforms", get_next_buffer_atr());
  add_argument("constant ", matrixes, "&uniforms_matrixes", get_next_buffer_atr());
  keep_own(units, kTypeUnits, names, false);
}

void FmainFunctionDeclarationUnit::prepare(const MeshShaderArgs& args, UnitSet& units) {
  static constexpr std::array kTypeUnits{UnitId::fragment_input_unit,
                                         UnitId::uniforms_unit_fragment};
  // Part of the key, because the signature has one argument more with a texture than without.
  const bool texture = args.get_texture_args().is_texutre_exist;
  if (restore_last(units, texture) || restore_own(units, kTypeUnits, texture)) return;
  const TypeNames names = type_names(units, kTypeUnits);
  const std::string_view input = names[0];
  const std::string_view uniforms = names[1];
  // Counting starts at 0 here, so the uniforms get buffer 0 and the next free number is 1.
  reset("float4", 0);
  add_argument({}, input, "vert", "[[stage_in]]");
  add_argument("constant ", uniforms, "&uniforms", get_next_buffer_atr());
  add_argument({}, "sampler", "tDiffuse", "[[sampler(0)]]");
  // The sampler above is declared with or without a texture; the texture itself is declared just
  // when there is one.
  if (texture) add_argument({}, "texture2d<float>", "diffuseTexture", "[[texture(0)]]");
  // Has to follow the last add_argument, as it counts the arguments and writes them into the kept
  // text.
  keep_own(units, kTypeUnits, names, texture);
}

}  // namespace moravale::shadergen
