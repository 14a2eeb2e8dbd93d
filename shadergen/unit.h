// The unit protocol of the mesh shader generator. A unit writes one piece of
// a shader (a struct, a function head, a block of statements). Every call
// prepares the units it uses, then generates them; units reach each other
// only through the unit set they are given, so replacing a unit in the set
// changes every place that reads it.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shadergen/args.h"
#include "shadergen/text.h"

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
  // Appends {type_prefix + type, name, atr}. A slot that still holds that
  // record from an earlier filling is left as it is; true when the record
  // was written.
  bool add(std::string_view type_prefix, std::string_view type, std::string_view name,
           std::string_view atr);
  bool add(std::string_view type, std::string_view name, std::string_view atr) {
    return add({}, type, name, atr);
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Item& operator[](std::size_t i) const { return items_[i]; }
  const Item* begin() const { return items_.begin(); }
  const Item* end() const { return items_.end(); }
  std::span<const Item> view() const { return items_.view(); }

  // Moves on whenever add() writes a record. At two moments with the same
  // revision and the same size the list holds the same records, so a text
  // made from the list can be kept until either changes.
  std::uint64_t revision() const { return revision_; }

 private:
  ReusedList<Item> items_;
  std::uint64_t revision_ = 0;
};

// A binding that an attribute text names: "[[buffer(N)]]", "[[texture(N)]]"
// or "[[sampler(N)]]", N of one to three decimal digits.
struct Binding {
  enum class Kind { buffer, texture, sampler };
  Kind kind = Kind::buffer;
  int index = 0;
  bool operator==(const Binding&) const = default;
};

// The binding of `atr`, or nothing for any other text ("[[stage_in]]", "").
std::optional<Binding> binding_of(std::string_view atr);
// `binding` as its attribute text.
std::string binding_text(Binding binding);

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
    if (same_text(record.name, name)) return true;
  }
  return false;
}

class UnitSet;

// A text stamp (Unit::text_stamp) that no text has had before; never 0.
std::uint64_t new_text_stamp();

class Unit {
 public:
  Unit() = default;
  // A unit may show a text it keeps (show_kept), so a copy would show the
  // original's text.
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  virtual ~Unit() = default;

  // Resets what the unit collects for a new shader; may register arguments
  // with other units of the set.
  virtual void prepare(const MeshShaderArgs& args, UnitSet& units) = 0;
  // Builds generated_code(). False: the unit contributes nothing this time
  // (its text is then empty); true: its text is to be used (it may be empty).
  virtual bool generate(const MeshShaderArgs& args, UnitSet& units) = 0;
  // The text of the last generate, or a fixed text.
  const std::string& generated_code() const {
    return shown_ != nullptr ? *shown_ : generated_code_;
  }
  // When generated_code() is one of the unit's fixed texts: that text, else
  // nullptr. A fixed text never changes, and a copy of the shared pointer
  // keeps it alive, so its holder can later tell by the address alone that a
  // unit shows this very text.
  const std::shared_ptr<const std::string>* fixed_code() const { return fixed_; }
  // A number that stands for the content of generated_code(), or 0 when the
  // unit gives none. While a unit answers the same stamp its text stays the
  // same, and no two different texts ever get the same stamp, so whoever
  // keeps something made from unit texts can tell by the stamps alone that
  // it still fits.
  std::uint64_t text_stamp() const { return stamp_; }

  // Units that declare a Metal type: its name. Other units name the type
  // through this, never as a fixed word.
  virtual std::string_view type_name() const { return {}; }
  // True when type_name() answers the same text for the unit's whole life,
  // so that others may keep what they made from it while the unit stays in
  // the set.
  virtual bool has_fixed_type_name() const { return false; }
  // Units that collect members or arguments: appends {type, name, atr}; the
  // record follows the unit's own. Other units ignore the call.
  virtual void add_item(std::string_view /*type*/, std::string_view /*name*/,
                        std::string_view /*atr*/) {}
  // Main-function units: "[[buffer(N)]]" for the next free buffer number N,
  // which is then taken. Other units answer "".
  virtual std::string get_next_buffer_atr() { return {}; }
  // The vertex input unit: the attributes of the current vertex layout.
  virtual std::span<const VertexAttribute> vertex_attributes() const { return {}; }
  // Main-function units: the arguments of the head so far, in order.
  virtual std::span<const Item> function_arguments() const { return {}; }

 protected:
  // Makes generated_code() answer `text` instead of generated_code_, without
  // copying it. `text` belongs to the unit and stays unchanged while shown;
  // units whose texts come from a few fixed variants show them this way.
  void show_kept(const std::string& text) {
    shown_ = &text;
    fixed_ = nullptr;
    stamp_ = 0;
  }
  // The same with the stamp of `text`: one the unit drew with
  // new_text_stamp() when it last wrote `text`, and draws anew whenever it
  // writes `text` again.
  void show_kept(const std::string& text, std::uint64_t stamp) {
    shown_ = &text;
    fixed_ = nullptr;
    stamp_ = stamp;
  }
  // The same for a fixed text: one that never changes once made. `text` must
  // keep holding it for as long as the unit shows it.
  void show_fixed(const std::shared_ptr<const std::string>& text) {
    shown_ = text.get();
    fixed_ = &text;
    stamp_ = 0;
  }
  // Makes generated_code() answer generated_code_ again.
  void show_own() {
    shown_ = nullptr;
    fixed_ = nullptr;
    stamp_ = 0;
  }
  // Whether generated_code() answers `text`.
  bool shows(const std::string& text) const { return shown_ == &text; }

  std::string generated_code_;

 private:
  const std::string* shown_ = nullptr;
  const std::shared_ptr<const std::string>* fixed_ = nullptr;
  std::uint64_t stamp_ = 0;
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

  // Stands for the units the set holds: every set() replaces it. Whoever
  // keeps a copy can tell that the set still holds the same units when
  // membership() is still that object; the copy keeps the object alive, so
  // its address cannot come back for another one.
  struct Membership {};
  const std::shared_ptr<const Membership>& membership() const { return membership_; }

 private:
  std::shared_ptr<const Membership> membership_ = std::make_shared<Membership>();
  std::array<std::unique_ptr<Unit>, kUnitIdCount> known_;
  std::vector<std::pair<std::string, std::unique_ptr<Unit>>> others_;
};

}  // namespace moravale::shadergen
