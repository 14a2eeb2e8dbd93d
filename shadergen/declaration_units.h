// The units that write everything of a mesh shader before the main
// function's body: the header, the uniform structs, the stage interface
// structs and the two main-function heads. Their buffer, texture, sampler
// and attribute numbers are the binding contract with the host's renderer.
//
// Every indented line starts with exactly one tab; struct units write
// "struct NAME", "{", one line per member and "};".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shadergen/log.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

// The fixed header: includes and the metal namespace.
class CommonPartUnit final : public Unit {
 public:
  CommonPartUnit();
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
};

// struct UniformsMatrixes: the three matrices of the vertex stage.
class MatrixesUnit final : public Unit {
 public:
  MatrixesUnit();
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  std::string_view type_name() const override { return "UniformsMatrixes"; }
  bool has_fixed_type_name() const override { return true; }
};

// A struct whose members are the unit's own members for this call (one of a
// few variants, chosen in prepare) followed by any that others add. Each
// variant keeps its own list, so switching variants rebuilds nothing, and
// the text of each variant without added members is made once and reused.
class StructUnit : public Unit {
 public:
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  std::string_view type_name() const override { return type_name_; }
  bool has_fixed_type_name() const override { return true; }
  void add_item(std::string_view type, std::string_view name, std::string_view atr) override;

 protected:
  enum class MemberStyle {
    plain,           // a tab, the type, a blank, the name, ";"
    with_attribute,  // the same with the attribute text right behind the name
  };
  static constexpr int kVariantCount = 3;

  StructUnit(std::string_view type_name, MemberStyle style)
      : type_name_(type_name), style_(style) {}

  // Makes the list hold exactly the own members of `variant`, 0 to
  // kVariantCount - 1.
  void reset_members(int variant);
  virtual void add_own_members(int variant, ItemList& items) = 0;
  // The members of the current variant.
  const ItemList& items() const { return variant().items; }

 private:
  struct Variant {
    bool made = false;  // the own members are in `items`
    ItemList items;
    std::size_t own_count = 0;
    std::string text;         // the struct with the own members only; "" until made
    std::uint64_t stamp = 0;  // of `text`
  };
  const Variant& variant() const { return variants_[current_]; }
  Variant& variant() { return variants_[current_]; }
  void write_struct(std::string& out) const;

  const std::string_view type_name_;
  const MemberStyle style_;
  std::array<Variant, kVariantCount> variants_;
  std::size_t current_ = 0;
};

// struct Uniforms of the vertex stage: always mDiffuse and mAmbient.
class UniformsUnitVertex final : public StructUnit {
 public:
  UniformsUnitVertex() : StructUnit("Uniforms", MemberStyle::plain) {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  const ItemList& uniforms() const { return items(); }

 private:
  void add_own_members(int variant, ItemList& items) override;
};

// struct Uniforms of the fragment stage: mAlphaCheck for a texture with
// alpha, else no member.
class UniformsUnitFragment final : public StructUnit {
 public:
  UniformsUnitFragment() : StructUnit("Uniforms", MemberStyle::plain) {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  const ItemList& uniforms() const { return items(); }

 private:
  void add_own_members(int variant, ItemList& items) override;
};

// struct CustomUniforms: the uniforms a body adds in its prepare. When there
// are any, generate also adds the argument "&custom_uniforms" to both
// main-function units, each at its next free buffer.
class CustomUniformsUnit final : public StructUnit {
 public:
  CustomUniformsUnit() : StructUnit("CustomUniforms", MemberStyle::plain) {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  // False, with an empty text, when no body added a uniform.
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  const ItemList& uniforms() const { return items(); }

 private:
  void add_own_members(int, ItemList&) override {}
  std::string argument_type_;
  // The empty text shown without custom uniforms.
  const std::string nothing_;
  const std::uint64_t nothing_stamp_ = new_text_stamp();
};

// struct FragmentInput: what the vertex stage hands to the fragment stage.
class FragmentInputUnit final : public StructUnit {
 public:
  FragmentInputUnit() : StructUnit("FragmentInput", MemberStyle::with_attribute) {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  const ItemList& fragment_parts() const { return items(); }

 private:
  void add_own_members(int variant, ItemList& items) override;
};

// struct VertexInput: one attribute per declared component, numbered in
// ascending offset (components of equal offset keep the host's order).
// A listed name that the declaration cannot resolve is skipped and logged.
// A layout equal to the previous call's keeps its attributes and text.
class VertexInputUnit final : public Unit {
 public:
  explicit VertexInputUnit(Log& log) : log_(log) {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  std::string_view type_name() const override { return "VertexInput"; }
  bool has_fixed_type_name() const override { return true; }
  std::span<const VertexAttribute> vertex_attributes() const override {
    return vertex_attributes_.view();
  }

 private:
  struct Found {
    const std::string* name;
    const Component* component;
  };
  bool same_layout_as_before(const VertexDeclaration& declaration);
  void build_attributes(const VertexDeclaration& declaration);

  Log& log_;
  std::vector<Found> found_;
  ReusedList<VertexAttribute> vertex_attributes_;
  // The layout the attributes were made from: its key, and the id of the
  // declaration last seen with it.
  std::string seen_layout_;
  std::uint64_t seen_id_ = 0;
  bool seen_valid_ = false;
  bool text_current_ = false;
};

// The head of a main function: keyword, return type, name and the argument
// list. Buffer numbers are handed out from a counter that skips numbers an
// argument already holds, so a fixed binding is never given out twice. The
// head texts are kept and shown again while the arguments stay the same.
class MainFunctionDeclarationUnit : public Unit {
 public:
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  void add_item(std::string_view type, std::string_view name, std::string_view atr) override;
  std::string get_next_buffer_atr() override;

  std::span<const Item> function_arguments() const override { return slot().arguments.view(); }
  const std::string& return_type() const { return slot().return_type; }
  int current_buffer_index() const { return current_buffer_index_; }

 protected:
  MainFunctionDeclarationUnit(std::string_view keyword, std::string_view function_name)
      : keyword_(keyword), function_name_(function_name) {}

  // The unit's own arguments depend only on the type names of up to four
  // units of the set (the first gives the return type or the stage input)
  // and on whether there is a texture.
  static constexpr std::size_t kMaxTypeUnits = 4;
  using TypeUnits = std::span<const UnitId>;
  using TypeNames = std::array<std::string_view, kMaxTypeUnits>;
  static TypeNames type_names(const UnitSet& units, TypeUnits type_units);

  // Puts back the own arguments made for the same type names and texture,
  // with the return type and the counter, and answers true. Otherwise the
  // caller calls reset(), adds its own arguments and calls keep_own().
  bool restore_own(const UnitSet& units, TypeUnits type_units, bool texture);
  // restore_own's first and most frequent case, checked inline: the slot
  // used last fits by texture and by the set's membership.
  bool restore_last(const UnitSet& units, bool texture) {
    const Arguments& arguments = slot();
    if (!arguments.kept || arguments.texture != texture || arguments.membership == nullptr ||
        arguments.membership != units.membership()) {
      return false;
    }
    take(current_);
    return true;
  }
  void reset(std::string_view return_type, int first_buffer_index);
  void add_argument(std::string_view type_prefix, std::string_view type, std::string_view name,
                    std::string_view atr);
  void keep_own(const UnitSet& units, TypeUnits type_units, const TypeNames& names, bool texture);

 private:
  // The argument list of one key: the own arguments, then those of others.
  struct Arguments {
    bool kept = false;
    std::array<std::string, kMaxTypeUnits> type_names;
    bool texture = false;
    // The set's membership when the type names were last seen, kept only
    // when every type unit has a fixed type name: while the set holds the
    // same units, the names are the same without comparing them.
    std::shared_ptr<const UnitSet::Membership> membership;
    ItemList arguments;
    // By argument slot: the buffer number of the slot's record, or -1.
    std::vector<int> buffers;
    std::string return_type;
    std::size_t own_count = 0;
    int own_buffer_index = 0;
    std::string own_text;  // the head with the own arguments only, ")" and the newline
    std::uint64_t own_stamp = 0;
    // The head with the arguments others added, made from `arguments` at
    // `text_revision` and `text_size`; shown while the list stays so.
    std::string text;
    bool text_made = false;
    std::uint64_t text_revision = 0;
    std::size_t text_size = 0;
    std::uint64_t text_stamp = 0;
  };
  const Arguments& slot() const { return slots_[current_]; }
  Arguments& slot() { return slots_[current_]; }
  void take(std::size_t index) {
    current_ = index;
    Arguments& arguments = slot();
    arguments.arguments.truncate(arguments.own_count);
    current_buffer_index_ = arguments.own_buffer_index;
  }
  static std::shared_ptr<const UnitSet::Membership> membership_if_fixed(const UnitSet& units,
                                                                        TypeUnits type_units);
  bool buffer_in_use(int index) const;
  void append_argument(std::string& out, const Item& argument) const;

  std::string_view keyword_;
  std::string_view function_name_;
  // Two keys kept: a stage alternates between two textures, say.
  std::array<Arguments, 2> slots_;
  std::size_t current_ = 0;
  int current_buffer_index_ = 0;
};

// vertex FragmentInput vertex_main(...): stage input, Uniforms at buffer 1,
// UniformsMatrixes at buffer 2; the counter then stands at 3.
class VmainFunctionDeclarationUnit final : public MainFunctionDeclarationUnit {
 public:
  VmainFunctionDeclarationUnit() : MainFunctionDeclarationUnit("vertex ", " vertex_main(") {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
};

// fragment float4 fragment_main(...): stage input, Uniforms at buffer 0, the
// sampler tDiffuse and, with a texture, diffuseTexture; the counter then
// stands at 1.
class FmainFunctionDeclarationUnit final : public MainFunctionDeclarationUnit {
 public:
  FmainFunctionDeclarationUnit() : MainFunctionDeclarationUnit("fragment ", " fragment_main(") {}
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
};

// The buffer number N of an attribute text "[[buffer(N)]]", or -1.
int buffer_index_of(std::string_view atr);

}  // namespace moravale::shadergen
