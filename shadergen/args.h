// The arguments the host passes to every shader generation call. The host
// fills them from its meshes and materials; the generator only reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace moravale::shadergen {

// The host's brush blend modes of brush-blended quads. The host passes a
// number, so a value outside the named members is possible.
enum class vorn_brush_blend_ : int {
  vorn_brush_mode_unknown = -1,  // no brush
  vorn_brush_mode_mask_alpha = 0,
  vorn_brush_mode_multiply = 1,
  vorn_brush_mode_additive = 2,
  vorn_brush_mode_overlay = 3,
  vorn_brush_mode_mask_inv_alpha = 4,
  vorn_brush_mode_mirror_vertical = 5,
};

// The member name of `mode` ("vorn_brush_mode_multiply"), or "" for a number
// that names no member.
std::string_view brush_mode_name(vorn_brush_blend_ mode);
// The member named `name`, if there is one.
std::optional<vorn_brush_blend_> brush_mode_from_name(std::string_view name);

// The 32-bit djb2 hash of `name` in its additive form (hash * 33 + c), which
// the host stores in each component's `name_hash`.
std::uint32_t djb2_hash(std::string_view name);

// The material's texture. A flag the host leaves unset counts as false.
struct TextureArgs {
  bool is_texutre_exist = false;  // a diffuse texture is sampled
  bool is_have_alpha = false;     // the texture has alpha
  bool is_alphatest_enabled = false;
  // 1: the ETC1 alpha layout (colour in the upper half of the height, alpha
  // in the red channel of the lower half); any other value: none.
  int workaround = 0;
};

// One component of the vertex layout.
struct Component {
  int offset = 0;         // place in the vertex; orders the attributes
  std::string type_name;  // "float" or "byte"
  int amount = 1;         // number of elements
  std::uint32_t name_hash = 0;
};

// The mesh's vertex layout. `get_components_names` lists the names in the
// host's order; `get_component` may find no component for a name (a host
// whose layout disagrees with its own name list).
class VertexDeclaration {
 public:
  int bones_per_vertex = 1;  // bone influences per vertex
  int count_bones = 0;       // 0 or less: not skinned
  int start_bone = 0;
  int vertex_size = 0;

  const std::vector<std::string>& get_components_names() const { return names_; }
  // The component declared under `name`, or nullptr.
  const Component* get_component(std::string_view name) const;
  // get_component() of the `index`-th listed name, without a name lookup.
  const Component* listed_component(std::size_t index) const {
    if (index >= names_.size()) return nullptr;
    return listed_[index] ? &*listed_[index] : get_component(names_[index]);
  }

  // Appends `name` to the name list and declares its component.
  void add_component(std::string name, Component component);
  // Appends a name without declaring a component for it.
  void add_name(std::string name);
  // Declares a component without listing its name.
  void declare_component(std::string name, Component component);

  // Everything the vertex input is made from, in one text: each listed name
  // in order, whether it resolves to a component, and that component's type,
  // amount and offset. Kept up to date by the three functions above, so
  // declarations with equal keys give the same vertex input, and comparing
  // two layouts is one comparison of texts.
  const std::string& layout_key() const { return layout_key_; }
  // Made anew, unlike any before, at every change of the layout, and copied
  // with it: equal ids stand for equal layouts (equal layouts may still have
  // different ids). 0 for a declaration that has never changed.
  std::uint64_t layout_id() const { return layout_id_; }

 private:
  // Makes the key and a new id after a change.
  void update_layout_key();

  std::vector<std::string> names_;
  // By listed name: the component declared with it, or nothing.
  std::vector<std::optional<Component>> listed_;
  // Components declared without a listed name.
  std::vector<std::pair<std::string, Component>> unlisted_;
  std::string layout_key_;
  std::uint64_t layout_id_ = 0;
};

// Arguments of a mesh shader.
struct MeshShaderArgs {
  bool lighting = false;
  // Module name of a custom body, "" for none. An absent name is passed to
  // the module loader, which fails on it.
  std::optional<std::string> custom_vertex_shader = std::string();
  std::optional<std::string> custom_fragment_shader = std::string();
  // Source text of a custom body; preferred to the module name when present
  // and not empty.
  std::optional<std::string> custom_vshader_source;
  std::optional<std::string> custom_fshader_source;
  TextureArgs texture;
  VertexDeclaration declaration;

  // Filled by the host, read only by the argument tester.
  std::string mesh_name;
  bool use_fog = false;
  bool animated = false;
  std::string custom_vshader_definitions;
  std::string custom_fshader_definitions;

  const TextureArgs& get_texture_args() const { return texture; }
  const VertexDeclaration& get_vertex_declaration() const { return declaration; }
};

// Arguments of a brush-blended quad shader.
struct BbShaderArgs {
  vorn_brush_blend_ brush_mode = vorn_brush_blend_::vorn_brush_mode_unknown;
  TextureArgs texture;

  // Filled by the host, read only by the argument tester.
  std::string bb_name;
  bool use_fog = false;
  std::string custom_vertex_shader;
  std::string custom_fragment_shader;

  const TextureArgs& get_texture_args() const { return texture; }
};

}  // namespace moravale::shadergen
