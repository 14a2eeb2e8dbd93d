/*
 * Translates brush blend modes to and from their names, hashes component names, and keeps a vertex
 * layout together with a text key and an id for comparing layouts. A declaration holds names_ and
 * listed_ as parallel vectors, with the unlisted components beside them. The functions that change
 * it end by calling update_layout_key(), which resolves each listed name through
 * listed_component(). That call has to come last, because the key is made from the vectors as they
 * stand at that moment.
 */
#include "shadergen/args.h"

#include <array>
#include <atomic>
#include <cstring>

namespace moravale::shadergen {

namespace {

struct BrushModeRow {
  vorn_brush_blend_ mode;
  std::string_view name;
};

constexpr std::array<BrushModeRow, 7> kBrushModes{{
    {vorn_brush_blend_::vorn_brush_mode_unknown, "vorn_brush_mode_unknown"},
    {vorn_brush_blend_::vorn_brush_mode_mask_alpha, "vorn_brush_mode_mask_alpha"},
    {vorn_brush_blend_::vorn_brush_mode_multiply, "vorn_brush_mode_multiply"},
    {vorn_brush_blend_::vorn_brush_mode_additive, "vorn_brush_mode_additive"},
    {vorn_brush_blend_::vorn_brush_mode_overlay, "vorn_brush_mode_overlay"},
    {vorn_brush_blend_::vorn_brush_mode_mask_inv_alpha, "vorn_brush_mode_mask_inv_alpha"},
    {vorn_brush_blend_::vorn_brush_mode_mirror_vertical, "vorn_brush_mode_mirror_vertical"},
}};

}  // namespace

std::string_view brush_mode_name(vorn_brush_blend_ mode) {
  for (const BrushModeRow& row : kBrushModes) {
    if (row.mode == mode) return row.name;
  }
  return {};
}

std::optional<vorn_brush_blend_> brush_mode_from_name(std::string_view name) {
  for (const BrushModeRow& row : kBrushModes) {
    if (row.name == name) return row.mode;
  }
  return std::nullopt;
}

std::uint32_t djb2_hash(std::string_view name) {
  std::uint32_t hash = 5381;
  // The cast keeps bytes above 127 from being added as negative numbers where char is signed, and
  // overflow wraps modulo 2^32. For "a" the result is 5381 * 33 + 97 = 177670.
  for (char c : name) hash = hash * 33 + static_cast<unsigned char>(c);
  return hash;
}

// A listed component wins over an unlisted one of the same name. The pointer refers into the
// vectors, so a later addition can invalidate it.
const Component* VertexDeclaration::get_component(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name && listed_[i]) return &*listed_[i];
  }
  for (const auto& [component_name, component] : unlisted_) {
    if (component_name == name) return &component;
  }
  return nullptr;
}

void VertexDeclaration::add_component(std::string name, Component component) {
  // A name listed again keeps the component of its first listing, which is
  // the one get_component() finds.
  bool listed_before = false;
  for (const std::string& listed : names_) listed_before = listed_before || listed == name;
  names_.push_back(std::move(name));
  if (listed_before) {
    listed_.emplace_back();
  } else {
    listed_.emplace_back(std::move(component));
  }
  update_layout_key();
}

void VertexDeclaration::add_name(std::string name) {
  names_.push_back(std::move(name));
  // The empty entry keeps listed_ as long as names_, which listed_component() relies on when it
  // indexes both.
  listed_.emplace_back();
  update_layout_key();
}

void VertexDeclaration::declare_component(std::string name, Component component) {
  unlisted_.emplace_back(std::move(name), std::move(component));
  update_layout_key();
}

namespace {

template <typename Number>
void append_number(std::string& out, Number value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof bytes);
}

// Texts go in with their length first, so no two layouts give the same key.
void append_sized(std::string& out, std::string_view text) {
  append_number(out, static_cast<std::uint64_t>(text.size()));
  out.append(text);
}

}  // namespace

void VertexDeclaration::update_layout_key() {
  // Made anew on every change: a host declares a handful of components once
  // per layout, while the generator compares layouts on every call.
  static std::atomic<std::uint64_t> last_id{0};
  // Relaxed order is enough, since only the uniqueness of the number matters. Adding 1 makes the
  // first id 1 and leaves 0 to unchanged declarations.
  layout_id_ = last_id.fetch_add(1, std::memory_order_relaxed) + 1;
  layout_key_.clear();
  for (std::size_t i = 0; i < names_.size(); ++i) {
    append_sized(layout_key_, names_[i]);
    const Component* component = listed_component(i);
    if (component == nullptr) {
      // The marker byte ends an unresolved entry: "vGhost" takes 8 + 6 + 1 = 15 bytes.
      layout_key_.push_back('\0');
      continue;
    }
    layout_key_.push_back('\1');
    append_sized(layout_key_, component->type_name);
    // name_hash stays out of the key, so layouts differing only in it compare equal.
    append_number(layout_key_, component->amount);
    append_number(layout_key_, component->offset);
  }
}

}  // namespace moravale::shadergen
