// The unit protocol of the mesh shader generator. A unit writes one piece of
// a shader (a struct, a function head, a block of statements). Every call
// prepares the units it uses, then generates them; units reach each other
// only through the unit set they are given, so replacing a unit in the set
// changes every place that reads it.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shadergen/args.h"

namespace moravale::shadergen {

// A list whose elements keep their storage across clear(), so refilling it
// call after call allocates nothing once it has grown.
template <typename T>
class ReusedList {
 public:
  void clear() { size_ = 0; }
  // A slot at the end to overwrite; it holds whatever it held before.
  T& append() {
    if (size_ == storage_.size()) storage_.emplace_back();
    return storage_[size_++];
  }
  // Drops the elements from `n` on; the first `n` stay as they are.
  void truncate(std::size_t n) {
    if (n < size_) size_ = n;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return storage_[i]; }
  const T* begin() const { return storage_.data(); }
  const T* end() const { return storage_.data() + size_; }
  std::span<const T> view() const { return {storage_.data(), size_}; }

 private:
  std::vector<T> storage_;
  std::size_t size_ = 0;
};

// A struct member or function argument: {type, name, atr}.
struct Item {
  std::string type;
  std::string name;
  std::string atr;  // attribute text, "" when there is none
};

// A list of items.
class ItemList {
 public:
  void clear() { items_.clear(); }
  void truncate(std::size_t n) { items_.truncate(n); }
  // Appends {type_prefix + type, name, atr}.
  void add(std::string_view type_prefix, std::string_view type, std::string_view name,
           std::string_view atr);
  void add(std::string_view type, std::string_view name, std::string_view atr) {
    add({}, type, name, atr);
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Item& operator[](std::size_t i) const { return items_[i]; }
  const Item* begin() const { return items_.begin(); }
  const Item* end() const { return items_.end(); }

 private:
  ReusedList<Item> items_;
};

// One member of the vertex input struct.
struct VertexAttribute {
  std::string name;        // the component's name
  std::string metal_type;  // "float3", "uchar4", "float" ...
  int index = 0;           // the attribute index
  std::string member;      // "float3 vPosition[[attribute(0)]]"
};

// True when some record's `name` equals `name`.
template <typename Records>
bool field_exist_by_name(const Records& records, std::string_view name) {
  for (const auto& record : records) {
    if (record.name == name) return true;
  }
  return false;
}

class UnitSet;

class Unit {
 public:
  virtual ~Unit() = default;

  // Resets what the unit collects for a new shader; may register arguments
  // with other units of the set.
  virtual void prepare(const MeshShaderArgs& args, UnitSet& units) = 0;
  // Builds generated_code(). False: the unit contributes nothing this time
  // (its text is then empty); true: its text is to be used (it may be empty).
  virtual bool generate(const MeshShaderArgs& args, UnitSet& units) = 0;
  // The text of the last generate, or a fixed text.
  const std::string& generated_code() const { return generated_code_; }

  // Units that declare a Metal type: its name. Other units name the type
  // through this, never as a fixed word.
  virtual std::string_view type_name() const { return {}; }
  // Units that collect members or arguments: appends {type, name, atr}; the
  // record follows the unit's own. Other units ignore the call.
  virtual void add_item(std::string_view /*type*/, std::string_view /*name*/,
                        std::string_view /*atr*/) {}
  // Main-function units: "[[buffer(N)]]" for the next free buffer number N,
  // which is then taken. Other units answer "".
  virtual std::string get_next_buffer_atr() { return {}; }
  // The vertex input unit: the attributes of the current vertex layout.
  virtual std::span<const VertexAttribute> vertex_attributes() const { return {}; }

 protected:
  std::string generated_code_;
};

// The names under which units stand in a unit set.
enum class UnitId : std::size_t {
  common_part_unit,
  matrixes_unit,
  uniforms_unit_fragment,
  uniforms_unit_vertex,
  custom_uniforms_unit,
  fragment_input_unit,
  vertex_input_unit,
  vmain_function_declaration_unit,
  fmain_function_declaration_unit,
  vertex_color_unit,
  texture_coords_unit,
  skeleton_animation_generator,
};
inline constexpr std::size_t kUnitIdCount = 12;

std::string_view unit_name(UnitId id);
std::optional<UnitId> unit_id_from_name(std::string_view name);

enum class ShaderStage { vertex, fragment };

// Units keyed by name. The twelve names of UnitId have fixed slots; a body
// may add units under other names.
class UnitSet {
 public:
  // The unit under `id`; the set must hold one.
  Unit& get(UnitId id) const {
    Unit* unit = find(id);
    assert(unit != nullptr && "the unit set lacks a unit that another unit needs");
    return *unit;
  }
  // The unit under `id` or `name`, or nullptr.
  Unit* find(UnitId id) const { return known_[static_cast<std::size_t>(id)].get(); }
  Unit* find(std::string_view name) const;

  // Puts `unit` under `id` or `name`, destroying the unit held there before.
  void set(UnitId id, std::unique_ptr<Unit> unit);
  void set(std::string_view name, std::unique_ptr<Unit> unit);

 private:
  std::array<std::unique_ptr<Unit>, kUnitIdCount> known_;
  std::vector<std::pair<std::string, std::unique_ptr<Unit>>> others_;
};

}  // namespace moravale::shadergen
