/*
 * Checks the name tables, the hash, the vertex layout and the argument defaults that the shader
 * generators read. The layout tests build declarations through the three changing functions and
 * then look at them from two sides: which component a name or an index resolves to, and when the
 * layout key and id change. Keys are compared by content, so declarations built apart can match,
 * while ids match only between a declaration and its unchanged copy. Tests that loop over cases
 * use SCOPED_TRACE, so a failure tells which case it came from.
 */
#include "shadergen/args.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace moravale::shadergen {
namespace {

TEST(Djb2HashTest, AdditiveFormOfKnownNames) {
  struct Row {
    std::string_view name;
    std::uint32_t hash;
  };
  // The empty name runs no step of the hash and gives back the starting value 5381. The two longer
  // names differ by one final character, which adds one more round of hash * 33 + c.
  for (const Row& row :
       {Row{"", 5381u}, Row{"TestComponent", 1184804152u}, Row{"TestComponent2", 443831402u}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(djb2_hash(row.name), row.hash);
  }
}

TEST(BrushModeTest, EveryMemberRoundTripsByName) {
  struct Row {
    vorn_brush_blend_ mode;
    int number;
    std::string_view name;
  };
  using M = vorn_brush_blend_;
  const Row rows[] = {
      {M::vorn_brush_mode_unknown, -1, "vorn_brush_mode_unknown"},
      {M::vorn_brush_mode_mask_alpha, 0, "vorn_brush_mode_mask_alpha"},
      {M::vorn_brush_mode_multiply, 1, "vorn_brush_mode_multiply"},
      {M::vorn_brush_mode_additive, 2, "vorn_brush_mode_additive"},
      {M::vorn_brush_mode_overlay, 3, "vorn_brush_mode_overlay"},
      {M::vorn_brush_mode_mask_inv_alpha, 4, "vorn_brush_mode_mask_inv_alpha"},
      {M::vorn_brush_mode_mirror_vertical, 5, "vorn_brush_mode_mirror_vertical"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The numbers are pinned as well as the names, because the host passes a mode as a number and
    // a reordered enum would change its meaning.
    EXPECT_EQ(static_cast<int>(row.mode), row.number);
    EXPECT_EQ(brush_mode_name(row.mode), row.name);
    EXPECT_EQ(brush_mode_from_name(row.name), row.mode);
  }
  // The enum has int as its fixed underlying type, so 42 is a valid value of it even though it
  // names no member. The lookup finds no row and returns an empty view.
  EXPECT_EQ(brush_mode_name(static_cast<vorn_brush_blend_>(42)), "");
  // Names are compared whole, so the part after the common prefix finds nothing.
  EXPECT_EQ(brush_mode_from_name("multiply"), std::nullopt);
}

TEST(VertexDeclarationTest, NamesKeepTheHostOrderAndMayLackAComponent) {
  VertexDeclaration declaration;
  // The braces fill offset, type_name, amount and name_hash in that order. vPosition has offset 4
  // and vNormal offset 0, so a list sorted by offset would fail the order check below.
  declaration.add_component("vPosition", {4, "float", 3, 1});
  declaration.add_name("vGhost");
  declaration.add_component("vNormal", {0, "float", 3, 2});
  declaration.declare_component("vUnlisted", {8, "byte", 4, 3});

  EXPECT_EQ(declaration.get_components_names(),
            (std::vector<std::string>{"vPosition", "vGhost", "vNormal"}));
  // ASSERT stops the test on a null pointer, which the next line would otherwise dereference.
  ASSERT_NE(declaration.get_component("vNormal"), nullptr);
  EXPECT_EQ(declaration.get_component("vNormal")->name_hash, 2u);
  EXPECT_EQ(declaration.get_component("vGhost"), nullptr);
  ASSERT_NE(declaration.get_component("vUnlisted"), nullptr);
  EXPECT_EQ(declaration.get_component("vUnlisted")->type_name, "byte");
  EXPECT_EQ(declaration.get_component("vTexCoord"), nullptr);
}

TEST(VertexDeclarationTest, ListedComponentAgreesWithGetComponent) {
  VertexDeclaration declaration;
  declaration.add_component("vPosition", {0, "float", 3, 1});
  declaration.add_name("vGhost");
  // This entry is stored empty, so index 2 falls back to the lookup by name and reaches the
  // component at offset 0, not the one at offset 12.
  declaration.add_component("vPosition", {12, "byte", 4, 2});  // listed again
  // Index 1 was listed without a component; the fallback now finds this one among the unlisted
  // components.
  declaration.declare_component("vGhost", {20, "float", 1, 3});

  for (std::size_t i = 0; i < declaration.get_components_names().size(); ++i) {
    SCOPED_TRACE(i);
    // Pointers are compared, so both ways must reach the same stored object and not merely equal
    // contents.
    EXPECT_EQ(declaration.listed_component(i),
              declaration.get_component(declaration.get_components_names()[i]));
  }
  EXPECT_EQ(declaration.listed_component(2)->offset, 0);
  EXPECT_EQ(declaration.listed_component(1)->offset, 20);
  // Three names are listed, so index 3 is the first one out of range.
  EXPECT_EQ(declaration.listed_component(3), nullptr);
}

TEST(VertexDeclarationTest, LayoutKeysAreEqualExactlyForTheSameLayout) {
  // Runs the given setup on a fresh declaration and returns it, so each row of the table can build
  // its layout in place.
  auto make = [](const std::function<void(VertexDeclaration&)>& setup) {
    VertexDeclaration declaration;
    setup(declaration);
    return declaration;
  };
  const VertexDeclaration base = make([](VertexDeclaration& d) {
    d.add_component("vPosition", {0, "float", 3, 1});
    d.add_component("vTexCoord", {12, "float", 2, 2});
  });
  struct Row {
    std::string_view name;
    VertexDeclaration declaration;
    bool same;
  };
  const Row rows[] = {
      {"a copy", base, true},
      {"the same components added again", make([](VertexDeclaration& d) {
         d.add_component("vPosition", {0, "float", 3, 1});
         d.add_component("vTexCoord", {12, "float", 2, 2});
       }),
       true},
      {"another name hash only", make([](VertexDeclaration& d) {
         // Only the last field differs, and the key does not contain it.
         d.add_component("vPosition", {0, "float", 3, 7});
         d.add_component("vTexCoord", {12, "float", 2, 8});
       }),
       true},
      {"another offset", make([](VertexDeclaration& d) {
         d.add_component("vPosition", {0, "float", 3, 1});
         d.add_component("vTexCoord", {16, "float", 2, 2});
       }),
       false},
      {"another amount", make([](VertexDeclaration& d) {
         d.add_component("vPosition", {0, "float", 4, 1});
         d.add_component("vTexCoord", {12, "float", 2, 2});
       }),
       false},
      {"another type", make([](VertexDeclaration& d) {
         d.add_component("vPosition", {0, "byte", 3, 1});
         d.add_component("vTexCoord", {12, "float", 2, 2});
       }),
       false},
      {"the names in the other order", make([](VertexDeclaration& d) {
         // The key follows the listing order, so the same two components with the same offsets
         // still give another key.
         d.add_component("vTexCoord", {12, "float", 2, 2});
         d.add_component("vPosition", {0, "float", 3, 1});
       }),
       false},
      {"a letter moved from one name to the next", make([](VertexDeclaration& d) {
         // The two names joined together read the same as in the base, but their lengths are 10
         // and 8 instead of 9 and 9.
         d.add_component("vPositionv", {0, "float", 3, 1});
         d.add_component("TexCoord", {12, "float", 2, 2});
       }),
       false},
      {"a name more without a component", make([](VertexDeclaration& d) {
         d.add_component("vPosition", {0, "float", 3, 1});
         d.add_component("vTexCoord", {12, "float", 2, 2});
         // A name without a component still enters the key, as its length, its text and a zero
         // marker.
         d.add_name("vGhost");
       }),
       false},
      {"a component declared apart, unlisted", make([](VertexDeclaration& d) {
         d.add_component("vPosition", {0, "float", 3, 1});
         d.add_component("vTexCoord", {12, "float", 2, 2});
         // The key walks the listed names only, so a component whose name is not listed leaves it
         // as it was.
         d.declare_component("vGhost", {20, "float", 1, 3});
       }),
       true},
      {"no components", VertexDeclaration(), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.declaration.layout_key() == base.layout_key(), row.same);
  }

  // A listed name that a later declaration resolves changes the key.
  VertexDeclaration ghost = make([](VertexDeclaration& d) {
    d.add_component("vPosition", {0, "float", 3, 1});
    d.add_name("vGhost");
  });
  // This has to be a copy: layout_key() returns a reference to the member that the next call
  // rewrites.
  const std::string unresolved = ghost.layout_key();
  ghost.declare_component("vGhost", {20, "float", 1, 3});
  EXPECT_NE(ghost.layout_key(), unresolved);
}

TEST(VertexDeclarationTest, LayoutIdsAreCopiedAndMadeAnewAtEveryChange) {
  EXPECT_EQ(VertexDeclaration().layout_id(), 0u);
  VertexDeclaration first;
  first.add_component("vPosition", {0, "float", 3, 1});
  VertexDeclaration same;
  same.add_component("vPosition", {0, "float", 3, 1});
  EXPECT_NE(first.layout_id(), 0u);
  EXPECT_NE(same.layout_id(), first.layout_id());  // equal layouts, made apart
  EXPECT_EQ(same.layout_key(), first.layout_key());

  VertexDeclaration copy = first;
  EXPECT_EQ(copy.layout_id(), first.layout_id());
  // Gathers each id seen so far, so that every change is checked against all earlier ids and not
  // just the previous one.
  std::vector<std::uint64_t> ids{first.layout_id(), same.layout_id()};
  const std::function<void(VertexDeclaration&)> changes[] = {
      [](VertexDeclaration& d) {
        d.add_component("vNormal", {12, "float", 3, 2});
      },
      [](VertexDeclaration& d) { d.add_name("vGhost"); },
      [](VertexDeclaration& d) {
        d.declare_component("vGhost", {24, "float", 1, 3});
      },
  };
  for (const auto& change : changes) {
    // The changes pile up on the same copy; the last one declares the component that the vGhost
    // name before it lacked.
    change(copy);
    for (std::uint64_t id : ids) EXPECT_NE(copy.layout_id(), id);
    ids.push_back(copy.layout_id());
  }
  EXPECT_EQ(first.get_components_names().size(), 1u);  // the original is untouched
}

TEST(MeshShaderArgsTest, DefaultsAskForNoCustomBodyAndNoTexture) {
  MeshShaderArgs args;
  // The names default to a present but empty string. An absent optional would not equal it, and
  // the two mean different things to the module loader.
  EXPECT_EQ(args.custom_vertex_shader, std::optional<std::string>(""));
  EXPECT_EQ(args.custom_fragment_shader, std::optional<std::string>(""));
  EXPECT_FALSE(args.custom_vshader_source.has_value());
  EXPECT_FALSE(args.custom_fshader_source.has_value());
  const TextureArgs& texture = args.get_texture_args();
  EXPECT_FALSE(texture.is_texutre_exist || texture.is_have_alpha || texture.is_alphatest_enabled);
  EXPECT_EQ(texture.workaround, 0);
  EXPECT_EQ(args.get_vertex_declaration().count_bones, 0);
}

}  // namespace
}  // namespace moravale::shadergen
