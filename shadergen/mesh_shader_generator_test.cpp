/*
 * Checks the mesh shader generator from three sides: its texts against the golden ones, the
 * independence of a text from the calls before it, and the choice of the body with the log lines
 * that go with it. The history tests drive one shared generator through many calls; two of them
 * compare each text with that of a generator made for that text alone, so a piece kept too long
 * shows as a difference. Small units and bodies defined here let a test change names, texts and
 * answers between calls. The fixture's log, generator and arguments last for a whole test, so
 * steps that need them clean reset them.
 */
#include "shadergen/mesh_shader_generator.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "shadergen/declaration_units.h"
#include "shadergen/self_tests.h"
#include "shadergen/shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::FakeBody;
using testing::full_declaration;
using testing::line_starting_with;
using testing::read_golden;
using testing::RecordingLog;

class MeshShaderGeneratorTest : public ::testing::Test {
 protected:
  RecordingLog log_;
  // Declared after log_, to which the generator keeps a reference: the log is made first and
  // destroyed last.
  MeshShaderGenerator generator_{log_};
  MeshShaderArgs args_;
};

TEST_F(MeshShaderGeneratorTest, WorkedExampleBothStages) {
  args_ = mesh_generator_test_args();
  const std::string& vertex = generator_.generate_vertex_shader(args_);
  EXPECT_EQ(vertex, read_golden("mesh_worked_example_vertex.metal"));
  // The result is the generator's own buffer, not a copy. After the fragment call below, vertex
  // shows the fragment text too, so it is compared before.
  EXPECT_EQ(&vertex, &generator_.generated_code());
  const std::string& fragment = generator_.generate_fragment_shader(args_);
  EXPECT_EQ(fragment, read_golden("mesh_worked_example_fragment.metal"));
  EXPECT_EQ(generator_.generated_code(), read_golden("mesh_worked_example_fragment.metal"));
  EXPECT_TRUE(log_.entries().empty());
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::default_body);
}

TEST_F(MeshShaderGeneratorTest, EntryTableForwardsToBothGenerators) {
  ShaderGenerator entry(log_);
  args_ = mesh_generator_test_args();
  EXPECT_EQ(entry.generate_mesh_vertex_shader(args_),
            read_golden("mesh_worked_example_vertex.metal"));
  EXPECT_EQ(entry.generate_mesh_fragment_shader(args_),
            read_golden("mesh_worked_example_fragment.metal"));
  const BbShaderArgs quad = bb_generator_test_args();
  EXPECT_EQ(entry.generate_bb_vertex_shader(quad), read_golden("bb_textured_brushed_vertex.metal"));
  EXPECT_EQ(entry.generate_bb_fragment_shader(quad), read_golden("bb_multiply_fragment.metal"));
  // After this call the quad generator answers true to disable_sampler_bias(), and the golden text
  // for these arguments still holds.
  entry.set_sampler_bias(true);
  EXPECT_TRUE(entry.metal_bb_shader_generator().disable_sampler_bias());
  EXPECT_EQ(entry.generate_bb_fragment_shader(quad), read_golden("bb_multiply_fragment.metal"));
}

TEST_F(MeshShaderGeneratorTest, ACallDoesNotDependOnEarlierCalls) {
  // Differs from the plain call in lighting, declaration, bones, texture and body, so that
  // leftovers from it would show in the plain texts afterwards.
  MeshShaderArgs rich;
  rich.lighting = true;
  rich.declaration = full_declaration();
  rich.declaration.count_bones = 4;
  rich.declaration.bones_per_vertex = 4;
  rich.texture = {.is_texutre_exist = true,
                  .is_have_alpha = true,
                  .is_alphatest_enabled = true,
                  .workaround = 1};
  // The custom uniforms unit adds an argument to the function head, which must be gone again in
  // the next plain call.
  rich.custom_vshader_source = "@uniform float4 mTint\n@unit vertex_color_unit\n";
  const MeshShaderArgs plain = mesh_generator_test_args();

  // Copies, because the calls that follow write into the buffer the result refers to.
  const std::string vertex = generator_.generate_vertex_shader(plain);
  const std::string fragment = generator_.generate_fragment_shader(plain);
  generator_.generate_vertex_shader(rich);
  generator_.generate_fragment_shader(rich);
  EXPECT_EQ(generator_.generate_vertex_shader(plain), vertex);
  EXPECT_EQ(generator_.generate_fragment_shader(plain), fragment);
}

// Units keep what they made for earlier calls and reuse it when the inputs
// repeat; whatever the order of calls, each text must be the one a fresh
// generator writes.
TEST(MeshShaderGeneratorHistoryTest, TextsDoNotDependOnTheOrderOfCalls) {
  std::vector<MeshShaderArgs> cases;
  // Texture 0 is none, 1 is a texture without alpha, 2 one with alpha and workaround 1. With the
  // three bone counts that makes nine cases, at index texture * 3 plus the place of the bone
  // count.
  for (int texture = 0; texture < 3; ++texture) {
    for (int bones : {0, 1, 3}) {
      MeshShaderArgs args;
      // Lighting is off for the one-bone cases, so neighbouring cases differ in more than the
      // skeleton.
      args.lighting = bones != 1;
      args.declaration = full_declaration();
      args.declaration.count_bones = bones;
      args.declaration.bones_per_vertex = bones + 1;
      args.texture = {.is_texutre_exist = texture > 0,
                      .is_have_alpha = texture == 2,
                      .is_alphatest_enabled = true,
                      .workaround = texture == 2 ? 1 : 0};
      cases.push_back(args);
    }
  }
  cases.push_back(mesh_generator_test_args());
  // The elements are added against the order of their offsets, 32 before 4, and vGhost is added by
  // name alone.
  MeshShaderArgs reordered = mesh_generator_test_args();
  reordered.declaration = VertexDeclaration();
  testing::add(reordered.declaration, "aPosition", "float", 4, 32);
  testing::add(reordered.declaration, "vPosition", "byte", 1, 4);
  reordered.declaration.add_name("vGhost");
  cases.push_back(reordered);
  // Index 4 is 1 * 3 + 1: a texture without alpha, one bone, no lighting. With the same inputs
  // otherwise, the difference between the two cases lies in the custom bodies.
  MeshShaderArgs custom = cases[4];
  custom.custom_vshader_source = "@uniform float4 mTint\n@argument vertex float4* extra buffer\n";
  custom.custom_fshader_source = "@argument fragment sampler extra [[sampler(2)]]\nx = y;\n";
  cases.push_back(custom);

  // The lambda returns std::string by value, as auto drops the reference; the text therefore
  // outlives the generator that made it.
  auto fresh = [](const MeshShaderArgs& args, ShaderStage stage) {
    RecordingLog log;
    MeshShaderGenerator generator(log);
    return stage == ShaderStage::vertex ? generator.generate_vertex_shader(args)
                                        : generator.generate_fragment_shader(args);
  };
  RecordingLog log;
  // Lives through both rounds, so what its units keep from one case is there when the next case
  // asks.
  MeshShaderGenerator shared(log);
  // With twelve cases, round 0 runs from 0 to 11 with the vertex stage first and round 1 from 11
  // down to 0 with the fragment stage first. A case so meets other predecessors the second time,
  // and some of its texts may be kept from the first.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      // The second round walks the cases backwards and the stages swapped.
      std::size_t i = round == 0 ? k : cases.size() - 1 - k;
      for (ShaderStage stage : {ShaderStage::vertex, ShaderStage::fragment}) {
        ShaderStage s = round == 0                     ? stage
                        : stage == ShaderStage::vertex ? ShaderStage::fragment
                                                       : ShaderStage::vertex;
        SCOPED_TRACE(::testing::Message() << "case " << i << " round " << round << " stage "
                                          << (s == ShaderStage::vertex ? "vertex" : "fragment"));
        const std::string& text = s == ShaderStage::vertex
                                      ? shared.generate_vertex_shader(cases[i])
                                      : shared.generate_fragment_shader(cases[i]);
        // The fresh text is written in another generator's buffer, so the reference text still
        // shows what shared wrote.
        EXPECT_EQ(text, fresh(cases[i], s));
      }
    }
  }
}

// Whatever the calls, a unit's text stamp stands for one text: under a stamp
// seen before, the unit shows the text it showed then. The declaration
// units of the default set give stamps, so that the heads are kept.
TEST(MeshShaderGeneratorHistoryTest, AUnitStampStandsForOneText) {
  std::vector<MeshShaderArgs> cases;
  for (int texture = 0; texture < 3; ++texture) {
    for (int bones : {0, 2}) {
      MeshShaderArgs args;
      // Six cases, at index texture * 2 plus 0 without bones or 1 with two bones; the ones without
      // bones are lit.
      args.lighting = bones == 0;
      args.declaration = full_declaration();
      args.declaration.count_bones = bones;
      args.texture = {.is_texutre_exist = texture > 0,
                      .is_have_alpha = texture == 2,
                      .workaround = texture == 2 ? 1 : 0};
      cases.push_back(args);
    }
  }
  MeshShaderArgs other_layout = mesh_generator_test_args();
  cases.push_back(other_layout);
  // Index 3 is 1 * 2 + 1: a texture without alpha and two bones.
  MeshShaderArgs custom = cases[3];
  custom.custom_vshader_source = "@uniform float4 mTint\n@argument vertex float4* extra buffer\n";
  custom.custom_fshader_source = "@argument fragment sampler extra [[sampler(2)]]\nx = y;\n";
  cases.push_back(custom);
  MeshShaderArgs other_argument = custom;
  // Another argument name and no uniform, under the same fragment body: the function head must get
  // another stamp than in the case before.
  other_argument.custom_vshader_source = "@argument vertex float4* other buffer\n";
  cases.push_back(other_argument);

  RecordingLog log;
  MeshShaderGenerator generator(log);
  // From a stamp to the text first seen under it, filled over all rounds and shared by the units,
  // so two units with different texts under one stamp would show as well.
  std::map<std::uint64_t, std::string> texts;
  // Later rounds repeat the inputs of the first, so that stamps of kept texts can come back.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      for (ShaderStage stage : {ShaderStage::vertex, ShaderStage::fragment}) {
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " case " << i << " stage "
                     << (stage == ShaderStage::vertex ? "vertex" : "fragment"));
        if (stage == ShaderStage::vertex) {
          generator.generate_vertex_shader(cases[i]);
        } else {
          generator.generate_fragment_shader(cases[i]);
        }
        // Looks at the whole set after each call, also at units the stage just run did not
        // generate; their stamp must still fit the text they show.
        for (std::size_t id = 0; id < kUnitIdCount; ++id) {
          const Unit& unit = generator.default_units().get(static_cast<UnitId>(id));
          // 0 stands for no stamp, under which different texts are allowed.
          if (unit.text_stamp() == 0) continue;
          // emplace() leaves an entry that is already there alone, so seen points at the first
          // text under this stamp, whether it was put in now or earlier.
          auto seen = texts.emplace(unit.text_stamp(), unit.generated_code()).first;
          EXPECT_EQ(unit.generated_code(), seen->second) << unit_name(static_cast<UnitId>(id));
        }
      }
    }
  }

  generator.generate_vertex_shader(cases[0]);
  // The seven units of the vertex head. A single 0 among their stamps would make
  // JoinedTexts::keepable() refuse the whole head, and no text would show it: the output would be
  // the same, joined anew at each call.
  for (UnitId id : {UnitId::common_part_unit, UnitId::matrixes_unit, UnitId::uniforms_unit_vertex,
                    UnitId::custom_uniforms_unit, UnitId::fragment_input_unit,
                    UnitId::vertex_input_unit, UnitId::vmain_function_declaration_unit}) {
    EXPECT_NE(generator.default_units().get(id).text_stamp(), 0u) << unit_name(id);
  }
}

// A unit whose type name, text and answer a test changes between calls.
class AdjustableUnit final : public Unit {
 public:
  std::string name;
  // Empty means that generate() makes a struct without members from the name.
  std::string text;
  // What generate() returns. The text is set in either case, so a caller that ignores a false
  // answer would write it.
  bool answer = true;
  bool fixed_name = false;  // the test never renames a unit that says so

  void prepare(const MeshShaderArgs&, UnitSet&) override {}
  bool generate(const MeshShaderArgs&, UnitSet&) override {
    // The name InputA gives "struct InputA", then the two braces on lines of their own, the second
    // with a semicolon.
    generated_code_ = text.empty() ? "struct " + name + "\n{\n};\n" : text;
    return answer;
  }
  // Follows a rename at once, before generate() has made the text anew, so units that read the
  // name while they are prepared see the new one.
  std::string_view type_name() const override { return name; }
  bool has_fixed_type_name() const override { return fixed_name; }
};

// A unit that shows `text` as a fixed text. With `anew` it makes the fixed
// text anew at every generate and lets the one before go, so a later text
// may take the place of an earlier one; else it makes one when `text`
// changes.
class FixedTextUnit final : public Unit {
 public:
  std::string text;
  bool anew = true;

  void prepare(const MeshShaderArgs&, UnitSet&) override {}
  bool generate(const MeshShaderArgs&, UnitSet&) override {
    // Without anew, equal text keeps the same string object from call to call; the null test
    // covers the first call, also when the text is empty.
    if (anew || shown_text_ == nullptr || *shown_text_ != text) {
      shown_text_ = std::make_shared<const std::string>(text);
    }
    // Hands over a share of the string itself. The texts made here differ from generated_code_ in
    // AdjustableUnit, which is written directly.
    show_fixed(shown_text_);
    return true;
  }

 private:
  // The string shown last, kept so that a call without anew can show the very same object again.
  std::shared_ptr<const std::string> shown_text_;
};

// The unit must have been put in by an earlier step of the same row, and as a T, because the
// result is dereferenced.
template <typename T>
T& unit_in(UnitSet& units, UnitId id) {
  T* unit = dynamic_cast<T*>(units.find(id));
  EXPECT_NE(unit, nullptr);
  return *unit;
}

// Units keep what they made from other units and reuse it while those stay
// the same. Whatever changes in the set between calls (a unit replaced, a
// type name or a text changed in place, arguments a body adds), each text
// must be the one a fresh generator writes with the same units.
TEST(MeshShaderGeneratorHistoryTest, KeptTextsFollowTheUnitsTheyWereMadeFrom) {
  struct Step {
    // The defaults let a row write a step as a unit change alone, without bodies.
    Step(std::function<void(UnitSet&)> units_change,
         std::optional<std::string> vertex_body_text = std::nullopt,
         std::optional<std::string> fragment_body_text = std::nullopt)
        : change(std::move(units_change)),
          vertex_body(std::move(vertex_body_text)),
          fragment_body(std::move(fragment_body_text)) {}
    std::function<void(UnitSet&)> change;  // applied to the set before the step's calls
    // Becomes custom_vshader_source for the step's calls; with nullopt the module name in the
    // arguments decides.
    std::optional<std::string> vertex_body;
    std::optional<std::string> fragment_body;
  };
  struct Row {
    std::string_view name;
    // Applied one after another to the same set: a step starts from what the steps before it left
    // there.
    std::vector<Step> steps;
  };
  auto install = [](UnitId id, std::string name, bool fixed_name) {
    // Captures by value, since the change runs long after install() has returned. It makes a new
    // unit at each run, because it is applied once to the shared set and again to each fresh one.
    return [=](UnitSet& units) {
      auto unit = std::make_unique<AdjustableUnit>();
      unit->name = name;
      unit->fixed_name = fixed_name;
      units.set(id, std::move(unit));
    };
  };
  // Leaves the type name empty, which suits the body units it is used for: the skeleton and the
  // vertex colour.
  auto install_text = [](UnitId id, std::string text) {
    return [=](UnitSet& units) {
      auto unit = std::make_unique<AdjustableUnit>();
      unit->text = text;
      units.set(id, std::move(unit));
    };
  };
  auto rename = [](UnitId id, std::string name) {
    // The unit object stays the same, so whoever keeps a text made from it must notice the new
    // name and not merely compare units.
    return [=](UnitSet& units) { unit_in<AdjustableUnit>(units, id).name = name; };
  };
  auto retext = [](UnitId id, std::string text) {
    return [=](UnitSet& units) { unit_in<AdjustableUnit>(units, id).text = text; };
  };
  auto silence = [](UnitId id) {
    // The text stays as it was; the answer alone says that it is not to be used.
    return [=](UnitSet& units) { unit_in<AdjustableUnit>(units, id).answer = false; };
  };
  // For steps that repeat the calls with an unchanged set or change the bodies alone.
  auto nothing = [](UnitSet&) {};

  // The first step puts the unit in with an empty text; the steps added below change the text in
  // place. FixedTextUnit keeps its default anew here, so each call shows a new string object.
  std::vector<Step> fresh_texts = {{[](UnitSet& units) {
    units.set(UnitId::texture_coords_unit, std::make_unique<FixedTextUnit>());
  }}};
  // More combinations than the vertex body keeps texts for.
  for (int k = 0; k < 80; ++k) {
    // k % 70 gives 70 different texts and then the first ten again: step k = 70 writes 0.0 like k
    // = 0, but in another string object.
    fresh_texts.push_back({[k](UnitSet& units) {
      unit_in<FixedTextUnit>(units, UnitId::texture_coords_unit).text =
          "\toutVert.tCoords = float2(" + std::to_string(k % 70) + ".0);\n";
    }});
  }

  // Names and texts often return to an earlier value, such as Uniforms, UniformsB and Uniforms
  // again, so that a piece kept from the first time may be used but the one in between may not.
  // The last row takes the bodies' arguments through another name, another attribute, an added
  // uniform and no body text at all, and ends with the first pair again.
  const Row rows[] = {
      {"a type name that changes while its unit stays",
       {{install(UnitId::uniforms_unit_vertex, "Uniforms", false)},
        {rename(UnitId::uniforms_unit_vertex, "UniformsB")},
        {rename(UnitId::uniforms_unit_vertex, "Uniforms")},
        {install(UnitId::fragment_input_unit, "InputA", false)},
        {rename(UnitId::fragment_input_unit, "InputB")},
        {rename(UnitId::fragment_input_unit, "InputA")}}},
      {"units of fixed type names replaced by others",
       {{install(UnitId::fragment_input_unit, "InputA", true)},
        {install(UnitId::fragment_input_unit, "InputB", true)},
        {[](UnitSet& units) {
          // Back to the kind of unit the generator starts with, as a new object, after two units
          // with made-up names.
          units.set(UnitId::fragment_input_unit, std::make_unique<FragmentInputUnit>());
        }},
        {install(UnitId::uniforms_unit_fragment, "FragmentUniforms", true)},
        {install(UnitId::matrixes_unit, "Matrixes", true)},
        {install(UnitId::vertex_input_unit, "Input", true)},
        {nothing}}},
      {"body units whose texts are not fixed",
       {{install_text(UnitId::skeleton_animation_generator, "\tfloat4x4 bone = float4x4(1.0);\n")},
        {retext(UnitId::skeleton_animation_generator, "\tfloat4x4 bone = float4x4(2.0);\n")},
        {silence(UnitId::skeleton_animation_generator)},
        {install_text(UnitId::vertex_color_unit, "\toutVert.color = float4(1.0);\n")},
        {retext(UnitId::vertex_color_unit, "\toutVert.color = float4(0.5);\n")},
        {[](UnitSet& units) {
          // Replaces the silenced unit and the one with its own text by fresh default ones, so
          // that both texts must appear as usual again.
          units.set(UnitId::skeleton_animation_generator,
                    std::make_unique<SkeletonAnimationGenerator>());
          units.set(UnitId::vertex_color_unit, std::make_unique<VertexColorUnit>());
        }}}},
      {"fixed texts made anew at every call", fresh_texts},
      {"a fixed colour text whatever the normals",
       {{[](UnitSet& units) {
          auto unit = std::make_unique<FixedTextUnit>();
          unit->text = "\toutVert.color = float4(1.0);\n";
          // The unit now shows the very same string for the lit and the unlit call, so the colour
          // text cannot tell the two apart; the rest of the vertex body still has to follow the
          // normals.
          unit->anew = false;
          units.set(UnitId::vertex_color_unit, std::move(unit));
        }},
        {[](UnitSet& units) {
          // A changed text makes a new string even without anew, so what was kept with the old
          // colour must not be written again.
          unit_in<FixedTextUnit>(units, UnitId::vertex_color_unit).text =
              "\toutVert.color = float4(0.5);\n";
        }}}},
      {"arguments that bodies add",
       {{nothing, "@argument vertex float4* first buffer\n",
         "@argument fragment sampler first [[sampler(1)]]\n"},
        {nothing, "@argument vertex float4* second buffer\n",
         "@argument fragment sampler second [[sampler(1)]]\n"},
        {nothing, "@argument vertex float4* second [[buffer(7)]]\n",
         "@argument fragment sampler second [[sampler(2)]]\n"},
        {nothing, "@argument vertex float4* first buffer\n@uniform float4 mTint\n", std::nullopt},
        {nothing, std::nullopt, std::nullopt},
        {nothing, "@argument vertex float4* first buffer\n",
         "@argument fragment sampler first [[sampler(1)]]\n"}}},
  };

  // The three argument sets run one after another in each step, so a unit change meets calls with
  // different declarations, bones and textures.
  MeshShaderArgs plain = mesh_generator_test_args();
  MeshShaderArgs rich;
  rich.lighting = true;
  rich.declaration = full_declaration();
  rich.declaration.count_bones = 4;
  rich.declaration.bones_per_vertex = 3;
  rich.texture = {.is_texutre_exist = true, .is_have_alpha = true, .workaround = 1};
  MeshShaderArgs unlit = rich;  // differs from `rich` in the normals only
  unlit.lighting = false;

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingLog log;
    // A new generator for each row, so the units one row puts in do not reach the next.
    MeshShaderGenerator shared(log);
    for (std::size_t step = 0; step < row.steps.size(); ++step) {
      SCOPED_TRACE(::testing::Message() << "step " << step);
      // Applied once, before the calls of the step: the three argument sets see the same units.
      row.steps[step].change(shared.default_units());
      // args is a copy, so the bodies set below do not stay in plain, rich or unlit for the next
      // step.
      for (MeshShaderArgs args : {plain, rich, unlit}) {
        args.custom_vshader_source = row.steps[step].vertex_body;
        args.custom_fshader_source = row.steps[step].fragment_body;
        auto fresh = [&](ShaderStage stage) {
          RecordingLog fresh_log;
          MeshShaderGenerator generator(fresh_log);
          // Replays the unit changes from the start of the row, since later ones build on earlier
          // ones: a rename at step 1 needs the unit put in at step 0. Earlier bodies are not
          // replayed, so what a body text adds must not outlast its own call in shared.
          for (std::size_t i = 0; i <= step; ++i) row.steps[i].change(generator.default_units());
          return stage == ShaderStage::vertex ? generator.generate_vertex_shader(args)
                                              : generator.generate_fragment_shader(args);
        };
        // The fragment stage goes first here, so the vertex call follows one that has just
        // prepared the same shared units for the other stage.
        EXPECT_EQ(shared.generate_fragment_shader(args), fresh(ShaderStage::fragment));
        EXPECT_EQ(shared.generate_vertex_shader(args), fresh(ShaderStage::vertex));
      }
    }
  }
}

// The vertex stage prepares the fragment head too but does not generate it:
// the head unit's text stays the one of the last fragment call, also when
// the vertex calls take the place where that head was kept.
TEST(MeshShaderGeneratorHistoryTest, TheFragmentHeadStaysUntilTheNextFragmentCall) {
  struct VertexCall {
    std::string input_name;  // of the fragment input unit, renamed before the call
    // Whether the call has a texture; it goes into args.texture.is_texutre_exist.
    bool texture;
  };
  struct Row {
    std::string_view name;
    std::vector<VertexCall> calls;
  };
  // The second row asks for heads under three input names and two texture settings and then comes
  // back to InputA, to push out what was kept for the fragment call.
  const Row rows[] = {
      {"the heads of both textures are kept side by side", {{"InputA", false}, {"InputA", true}}},
      {"further heads take the place of the fragment call's",
       {{"InputA", false}, {"InputB", true}, {"InputC", false}, {"InputA", true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingLog log;
    MeshShaderGenerator generator(log);
    auto input = std::make_unique<AdjustableUnit>();
    // Taken before the pointer is moved into the set. The unit itself does not move, so the
    // reference holds while the set keeps this unit.
    AdjustableUnit& renamed = *input;
    renamed.name = "InputA";
    generator.default_units().set(UnitId::fragment_input_unit, std::move(input));
    MeshShaderArgs args = mesh_generator_test_args();
    // A copy of the one line, since the vertex calls below overwrite the buffer it comes from.
    const std::string head =
        line_starting_with(generator.generate_fragment_shader(args), "fragment ");
    // Makes sure that the made-up name reached the head at all; without it the comparisons in the
    // loop would prove little.
    ASSERT_NE(head.find("fragment_main(InputA vert"), std::string::npos) << head;
    // The unit is not replaced in this test, so the reference can be read after each vertex call.
    const Unit& fmain = generator.default_units().get(UnitId::fmain_function_declaration_unit);
    for (const VertexCall& call : row.calls) {
      // Renamed in place: the vertex call prepares the fragment head for this name, though the
      // head's shown text is not to change.
      renamed.name = call.input_name;
      args.texture.is_texutre_exist = call.texture;
      const std::string vertex = generator.generate_vertex_shader(args);
      // The vertex text does follow the new name, so the unchanged fragment head below is not due
      // to a rename that went unnoticed.
      EXPECT_NE(vertex.find("vertex " + call.input_name + " vertex_main("), std::string::npos);
      EXPECT_EQ(fmain.generated_code(), head);
    }
  }
}

TEST_F(MeshShaderGeneratorTest, ABodyThatAnswersFalseLeavesTheFrame) {
  FakeBody body;
  body.answer = false;
  // Set although the body answers false, to show that the generator goes by the answer and not by
  // whether there is a text.
  body.text = "\tnever written;\n";
  generator_.body_loader().register_body("silent", body);
  args_.custom_vertex_shader = "silent";
  args_.custom_fragment_shader = "silent";

  const std::string vertex = generator_.generate_vertex_shader(args_);
  // The vertex frame alone: the opening with the declaration of outVert, then directly the return
  // and the closing brace.
  EXPECT_TRUE(vertex.ends_with(")\n{\n\tFragmentInput outVert;\n\treturn outVert;\n}\n")) << vertex;
  const std::string fragment = generator_.generate_fragment_shader(args_);
  // The fragment frame has no lines of its own between the braces, so a silent body leaves them
  // empty.
  EXPECT_TRUE(fragment.ends_with(")\n{\n}\n")) << fragment;
  // One prepare for each stage: the body is prepared before it can say that it writes nothing.
  EXPECT_EQ(body.prepares, 2);
}

TEST_F(MeshShaderGeneratorTest, ABodyTextStandsBetweenTheFrameLines) {
  FakeBody body;
  body.text = "\tfloat4 pos = float4(0.0);\n";
  generator_.body_loader().register_body("custom", body);
  args_.custom_vertex_shader = "custom";
  const std::string vertex = generator_.generate_vertex_shader(args_);
  // The body text goes behind the declaration of outVert and before its return, so a body can fill
  // outVert but need not declare or return it.
  EXPECT_TRUE(vertex.ends_with(
      "{\n\tFragmentInput outVert;\n\tfloat4 pos = float4(0.0);\n\treturn outVert;\n}\n"))
      << vertex;
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::custom_body);
}

// Replaces the fragment input struct by one of another name.
class RenamedInputUnit final : public Unit {
 public:
  void prepare(const MeshShaderArgs&, UnitSet&) override {}
  bool generate(const MeshShaderArgs&, UnitSet&) override {
    generated_code_ = "struct MyInput\n{\n\tfloat4 position[[position]];\n\tfloat4 color;\n};\n";
    return true;
  }
  std::string_view type_name() const override { return "MyInput"; }
};

class OverridingBody final : public Body {
 public:
  // Counts the calls, to show later that the default bodies' calls do not come here.
  int overrides = 0;
  void override_units(UnitSet& units) override {
    ++overrides;
    // Takes the place of the default unit under an id the generator uses.
    units.set(UnitId::fragment_input_unit, std::make_unique<RenamedInputUnit>());
    // A name outside the generator's ids adds a further unit, which find() answers by that name.
    units.set("extra_unit", std::make_unique<RenamedInputUnit>());
  }
  void prepare(const MeshShaderArgs&, UnitSet&) override {}
  // Writes no body: this test looks at the heads and at the opening line.
  bool generate(const MeshShaderArgs&, UnitSet&) override { return false; }
};

TEST_F(MeshShaderGeneratorTest, UnitOverridesStayForLaterCallsOfBothStages) {
  OverridingBody body;
  generator_.body_loader().register_body("overriding", body);
  args_.custom_vertex_shader = "overriding";
  generator_.generate_vertex_shader(args_);
  EXPECT_EQ(body.overrides, 1);
  EXPECT_NE(generator_.default_units().find("extra_unit"), nullptr);

  // Fresh arguments no longer name the overriding body, so what it changed can come from the unit
  // set alone.
  args_ = mesh_generator_test_args();  // the default bodies from here on
  const std::string vertex = generator_.generate_vertex_shader(args_);
  EXPECT_NE(vertex.find("struct MyInput\n"), std::string::npos);
  EXPECT_NE(vertex.find("vertex MyInput vertex_main("), std::string::npos);
  // The opening line has to follow as well; it is made from the unit's type name and remade when
  // that changes.
  EXPECT_NE(vertex.find("{\n\tMyInput outVert;\n"), std::string::npos);
  // The old name must be gone from the whole text, the function head and opening line included.
  EXPECT_EQ(vertex.find("FragmentInput"), std::string::npos);
  const std::string fragment = generator_.generate_fragment_shader(args_);
  EXPECT_NE(fragment.find("fragment_main(MyInput vert [[stage_in]]"), std::string::npos);
  // Still one: the later calls found the replaced unit in the set without asking the body again.
  EXPECT_EQ(body.overrides, 1);
}

TEST_F(MeshShaderGeneratorTest, ChoiceOfTheBody) {
  FakeBody named;
  named.text = "\tnamed body;\n";
  generator_.body_loader().register_body("named_body", named);
  // A module that loads without an error but gives a null body.
  generator_.body_loader().register_body("no_body", [] { return std::unique_ptr<Body>(); });
  generator_.body_loader().register_body("throwing_body", []() -> std::unique_ptr<Body> {
    throw std::runtime_error("bad uniform layout");
  });
  // Throws an int, which carries no message; the log line then says so in place of the text an
  // exception would give.
  generator_.body_loader().register_body("odd_throw_body",
                                         []() -> std::unique_ptr<Body> { throw 7; });

  // A plain line is body text, and the expected line below has a tab in front of it.
  const std::string good_source = "source body;\n";
  // Refused on its first line, which is the line number the errlog entry gives.
  const std::string bad_source = "@nonsense\n";
  // One case: the stage, its body text and module name, and what the call should choose, write and
  // log.
  struct Row {
    std::string_view name;
    ShaderStage stage;
    std::optional<std::string> source;
    std::optional<std::string> module;
    BodyChoice choice;
    std::string_view body_line;  // a line the text holds
    std::vector<std::string> devlog;
    std::vector<std::string> errlog;
  };
  // One line from each default body, enough to tell which body wrote the text.
  const std::string default_vertex = "\tfloat4 pos = float4(vert.vPosition,1.0);\n";
  const std::string default_fragment = "\treturn clr * vert.color;\n";
  // The rows run on one generator with the bodies registered above, so a failed load in one row
  // must not spoil the next. A name that cannot be loaded is logged on devlog, a body text that
  // fails on errlog.
  const Row rows[] = {
      {"an empty name: the default body, silently",
       ShaderStage::vertex,
       std::nullopt,
       "",
       BodyChoice::default_body,
       default_vertex,
       {},
       {}},
      {"an empty source counts as none",
       ShaderStage::vertex,
       "",
       "named_body",
       BodyChoice::custom_body,
       "\tnamed body;\n",
       {},
       {}},
      {"a registered name",
       ShaderStage::vertex,
       std::nullopt,
       "named_body",
       BodyChoice::custom_body,
       "\tnamed body;\n",
       {},
       {}},
      {"the default body by its module name",
       ShaderStage::fragment,
       std::nullopt,
       "default_fragment_shader",
       BodyChoice::custom_body,
       default_fragment,
       {},
       {}},
      {"an unknown name",
       ShaderStage::vertex,
       std::nullopt,
       "missing_body",
       BodyChoice::failed_custom_body,
       default_vertex,
       {"error loading module missing_body: no such module"},
       {}},
      {"an absent name goes to the loader",
       ShaderStage::fragment,
       std::nullopt,
       std::nullopt,
       BodyChoice::failed_custom_body,
       default_fragment,
       {"error loading module (absent): no module name"},
       {}},
      {"a module that yields no body",
       ShaderStage::vertex,
       std::nullopt,
       "no_body",
       BodyChoice::failed_custom_body,
       default_vertex,
       {"error loading module no_body: the module yields no shader body"},
       {}},
      {"a module that throws while it loads",
       ShaderStage::fragment,
       std::nullopt,
       "throwing_body",
       BodyChoice::failed_custom_body,
       default_fragment,
       {"error loading module throwing_body: bad uniform layout"},
       {}},
      {"a module that throws something other than an exception",
       ShaderStage::vertex,
       std::nullopt,
       "odd_throw_body",
       BodyChoice::failed_custom_body,
       default_vertex,
       {"error loading module odd_throw_body: an exception of unknown type"},
       {}},
      {"a body text wins over the name",
       ShaderStage::vertex,
       good_source,
       "named_body",
       BodyChoice::custom_body,
       "\tsource body;\n",
       {},
       {}},
      {"a failed body text does not fall back to the name",
       ShaderStage::fragment,
       bad_source,
       "named_body",
       BodyChoice::failed_custom_body,
       default_fragment,
       {},
       {"failed load shader source\tline 1: unknown directive"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log_.clear();
    args_ = MeshShaderArgs();
    // The expected default fragment line multiplies by clr, and these arguments ask for a texture.
    args_.texture.is_texutre_exist = true;
    // The other stage's fields point elsewhere, so a mix-up shows.
    if (row.stage == ShaderStage::vertex) {
      args_.custom_vshader_source = row.source;
      args_.custom_vertex_shader = row.module;
      // Would put an entry on errlog if the vertex call read it.
      args_.custom_fshader_source = bad_source;
      const std::string& text = generator_.generate_vertex_shader(args_);
      EXPECT_NE(text.find(row.body_line), std::string::npos) << text;
    } else {
      args_.custom_fshader_source = row.source;
      args_.custom_fragment_shader = row.module;
      // Would put an entry on devlog if the fragment call read it.
      args_.custom_vertex_shader = "missing_body";
      const std::string& text = generator_.generate_fragment_shader(args_);
      EXPECT_NE(text.find(row.body_line), std::string::npos) << text;
    }
    // The text alone does not tell a failed custom body from a default one that was asked for:
    // both show the default line.
    EXPECT_EQ(generator_.last_body_choice(), row.choice);
    // Whole lists are compared, so a row with empty lists also proves that the call logged
    // nothing.
    EXPECT_EQ(log_.lines(LogChannel::devlog), row.devlog);
    EXPECT_EQ(log_.lines(LogChannel::errlog), row.errlog);
  }
}

TEST_F(MeshShaderGeneratorTest, AModuleIsLoadedOnceAndAnswersTheSameBody) {
  int made = 0;
  FakeBody* made_body = nullptr;
  // Registers a factory instead of a body: nothing is made until a call names the module.
  generator_.body_loader().register_body("lazy", [&] {
    ++made;
    auto body = std::make_unique<FakeBody>();
    // Taken before the pointer is handed over, to compare it later with the body the loader
    // answers.
    made_body = body.get();
    return body;
  });
  args_.custom_vertex_shader = "lazy";
  args_.custom_fragment_shader = "lazy";
  generator_.generate_vertex_shader(args_);
  generator_.generate_fragment_shader(args_);
  generator_.generate_vertex_shader(args_);
  // Three calls over both stages, one load: the loader keeps the body under its name, not per
  // stage.
  EXPECT_EQ(made, 1);
  ASSERT_NE(made_body, nullptr);
  // All three calls reached the one body, which is prepared anew for each.
  EXPECT_EQ(made_body->prepares, 3);
  EXPECT_EQ(generator_.body_loader().loadrequire(std::string("lazy")), made_body);
}

TEST_F(MeshShaderGeneratorTest, AModuleThatThrewIsLoadedAgainAtTheNextCall) {
  int loads = 0;
  generator_.body_loader().register_body("flaky", [&]() -> std::unique_ptr<Body> {
    // The first load throws; the later ones give a body with a text that is easy to find.
    if (++loads == 1) throw std::runtime_error("not ready");
    auto body = std::make_unique<FakeBody>();
    body->text = "\tflaky body;\n";
    return body;
  });
  args_.custom_vertex_shader = "flaky";
  // Copied into a string, because the temporary generator is gone at the end of this statement. It
  // does not know the flaky module and gives the text to expect while the load fails.
  const std::string default_text =
      MeshShaderGenerator(log_).generate_vertex_shader(MeshShaderArgs());
  // Drops whatever the reference call above may have logged.
  log_.clear();

  EXPECT_EQ(generator_.generate_vertex_shader(args_), default_text);
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::failed_custom_body);
  EXPECT_EQ(log_.lines(LogChannel::devlog),
            std::vector<std::string>{"error loading module flaky: not ready"});

  log_.clear();
  // The failure was not remembered: the loader tries the module again and gets a body this time.
  EXPECT_NE(generator_.generate_vertex_shader(args_).find("\tflaky body;\n"), std::string::npos);
  EXPECT_EQ(generator_.last_body_choice(), BodyChoice::custom_body);
  generator_.generate_vertex_shader(args_);
  // Two loads for three calls: the one that threw and the one that worked, whose body served the
  // third call.
  EXPECT_EQ(loads, 2);
  // Neither the second load nor the third call logged anything, as the log was cleared after the
  // failure.
  EXPECT_TRUE(log_.entries().empty());
}

TEST_F(MeshShaderGeneratorTest, ANameIsRegisteredOnce) {
  FakeBody first;
  FakeBody second;
  EXPECT_TRUE(generator_.body_loader().register_body("body", first));
  // A taken name answers false and leaves the first body in place, as the last check confirms.
  EXPECT_FALSE(generator_.body_loader().register_body("body", second));
  // The generator's constructor took this name already, so the default body cannot be exchanged
  // this way.
  EXPECT_FALSE(generator_.body_loader().register_body("default_vertex_shader", second));
  EXPECT_EQ(generator_.body_loader().loadrequire(std::string("body")), &first);
}

}  // namespace
}  // namespace moravale::shadergen
