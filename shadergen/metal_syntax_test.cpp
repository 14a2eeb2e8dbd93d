// The generated texts are checked as C++: every distinct default variant of
// both generators, and the body text example of shadergen/README.md on every
// mesh vertex variant, go to clang++ -fsyntax-only under
// shadergen/metal_syntax_prelude.h, which declares the Metal types and
// functions they use. So a text that would not compile (a statement of the
// wrong type, a name its stage lacks, a stray bracket) fails here, without a
// Metal compiler. Skipped where clang++ is not installed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shadergen/shader_generator.h"
#include "shadergen/test_support.h"

extern char** environ;

namespace moravale::shadergen {
namespace {

namespace fs = std::filesystem;
using testing::RecordingLog;

struct Variant {
  std::string name;  // where clang++'s diagnostics point
  std::string text;
};

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return std::move(text).str();
}

// The body text of the README's example.
std::string readme_example() {
  const std::string readme = read_file(MORAVALE_SHADERGEN_README);
  const std::size_t example = readme.find("Example, a tinted vertex body");
  const std::string open = "```text\n";
  const std::size_t start = readme.find(open, example);
  const std::size_t end = readme.find("\n```", start);
  if (example == std::string::npos || start == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "the README has no example body text";
    return {};
  }
  return readme.substr(start + open.size(), end + 1 - start - open.size());
}

// A layout with every component the default vertex body reads, as a host
// declares it for `bones_per_vertex` influences: one weight is a scalar.
VertexDeclaration default_layout(int bones_per_vertex) {
  VertexDeclaration layout;
  testing::add(layout, "vPosition", "float", 3, 0);
  testing::add(layout, "vNormal", "float", 3, 12);
  testing::add(layout, "vTexCoord", "float", 2, 24);
  testing::add(layout, "vBoneIndex", "byte", 4, 32);
  testing::add(layout, "vBoneWeights", "float", bones_per_vertex, 36);
  return layout;
}

// Mesh vertex texts: normals x texture coordinates (none, plain, ETC1) x
// skinning (none, one bone, one to four influences), with the default body
// and with `example`. Mesh fragment texts: no texture, and a texture (plain,
// ETC1) without alpha, with alpha, with alpha and the alpha test, and with
// the alpha test but no alpha.
std::vector<Variant> mesh_variants(const std::string& example) {
  RecordingLog log;
  MeshShaderGenerator generator(log);
  std::vector<Variant> variants;
  const struct {
    int count_bones;
    int bones_per_vertex;
    std::string_view name;
  } skinning[] = {{0, 1, "no skinning"},    {1, 1, "one bone"},         {3, 1, "one influence"},
                  {3, 2, "two influences"}, {3, 3, "three influences"}, {3, 4, "four influences"}};
  const struct {
    TextureArgs texture;
    std::string_view name;
  } coordinates[] = {{{}, "no texture"},
                     {{.is_texutre_exist = true}, "texture"},
                     {{.is_texutre_exist = true, .workaround = 1}, "ETC1 texture"}};
  for (bool lighting : {false, true}) {
    for (const auto& [texture, texture_name] : coordinates) {
      for (const auto& [count_bones, bones_per_vertex, skinning_name] : skinning) {
        MeshShaderArgs args;
        args.lighting = lighting;
        args.texture = texture;
        args.declaration = default_layout(bones_per_vertex);
        args.declaration.count_bones = count_bones;
        args.declaration.bones_per_vertex = bones_per_vertex;
        const std::string name = std::string("mesh vertex, ") + (lighting ? "lit" : "unlit") +
                                 ", " + std::string(texture_name) + ", " +
                                 std::string(skinning_name);
        variants.push_back({name, generator.generate_vertex_shader(args)});
        args.custom_vshader_source = example;
        variants.push_back({name + ", README example", generator.generate_vertex_shader(args)});
        EXPECT_EQ(generator.last_body_choice(), BodyChoice::custom_body) << name;
      }
    }
  }

  MeshShaderArgs untextured;
  untextured.declaration = default_layout(1);
  variants.push_back({"mesh fragment, no texture", generator.generate_fragment_shader(untextured)});
  for (int workaround : {0, 1}) {
    const struct {
      bool alpha;
      bool alpha_test;
      std::string_view name;
    } alphas[] = {{false, false, "no alpha"},
                  {true, false, "alpha"},
                  {true, true, "alpha and alpha test"},
                  {false, true, "alpha test without alpha"}};
    for (const auto& [alpha, alpha_test, alpha_name] : alphas) {
      MeshShaderArgs args = untextured;
      args.texture = {.is_texutre_exist = true,
                      .is_have_alpha = alpha,
                      .is_alphatest_enabled = alpha_test,
                      .workaround = workaround};
      variants.push_back({std::string("mesh fragment, ") + (workaround == 1 ? "ETC1 " : "") +
                              "texture, " + std::string(alpha_name),
                          generator.generate_fragment_shader(args)});
    }
  }
  EXPECT_TRUE(log.entries().empty());
  return variants;
}

// Quad texts: the vertex stage untextured, textured, textured and brushed;
// the fragment stage untextured, and textured with every brush mode.
std::vector<Variant> bb_variants() {
  BbShaderGenerator generator;
  std::vector<Variant> variants;
  auto args = [](bool textured, int mode) {
    BbShaderArgs quad;
    quad.texture.is_texutre_exist = textured;
    quad.brush_mode = static_cast<vorn_brush_blend_>(mode);
    return quad;
  };
  variants.push_back(
      {"quad vertex, no texture", generator.generate_vertex_shader(args(false, -1))});
  variants.push_back({"quad vertex, texture", generator.generate_vertex_shader(args(true, -1))});
  variants.push_back(
      {"quad vertex, texture and brush", generator.generate_vertex_shader(args(true, 1))});
  variants.push_back(
      {"quad fragment, no texture", generator.generate_fragment_shader(args(false, 1))});
  for (int mode = -1; mode <= 5; ++mode) {
    variants.push_back({"quad fragment, texture, brush mode " + std::to_string(mode),
                        generator.generate_fragment_shader(args(true, mode))});
  }
  return variants;
}

struct CompilerRun {
  bool ran = false;
  int status = -1;
  std::string diagnostics;
};

// Runs clang++ on `source` in `dir` (no shell between), with the prelude in
// front and empty files for the three headers the texts include.
CompilerRun check_syntax(const fs::path& dir, const std::string& source) {
  fs::create_directories(dir / "simd");
  for (const char* header : {"metal_stdlib", "metal_matrix", "simd/simd.h"}) {
    std::ofstream(dir / header, std::ios::binary);
  }
  const fs::path file = dir / "shaders.cpp";
  const fs::path output = dir / "diagnostics.txt";
  std::ofstream(file, std::ios::binary) << source;

  std::vector<std::string> args = {MORAVALE_SHADERGEN_CLANGXX,
                                   "-fsyntax-only",
                                   "-std=c++17",
                                   "-x",
                                   "c++",
                                   "-Werror",
                                   "-Wno-unknown-attributes",
                                   "-include",
                                   MORAVALE_SHADERGEN_PRELUDE,
                                   "-I",
                                   dir.string(),
                                   file.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  CompilerRun run;
  if (spawned != 0) return run;
  int wait_status = 0;
  if (waitpid(pid, &wait_status, 0) != pid) return run;
  run.ran = true;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.diagnostics = read_file(output);
  return run;
}

// The variants as one translation unit, each in a namespace of its own (they
// declare the same structs and functions) and numbered from its first line
// under its name, so that a diagnostic names the variant and its line.
std::string translation_unit(const std::vector<Variant>& variants) {
  std::string source;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    source += "namespace variant_" + std::to_string(i) + " {\n";
    source += "#line 1 \"" + variants[i].name + "\"\n";
    source += variants[i].text;
    source += "}\n";
  }
  return source;
}

class MetalSyntaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string_view(MORAVALE_SHADERGEN_CLANGXX).empty()) {
      GTEST_SKIP() << "clang++ is not installed";
    }
    // The process id keeps apart the runs that ctest starts side by side.
    dir_ = fs::temp_directory_path() /
           ("shadergen_syntax_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path dir_;
};

TEST_F(MetalSyntaxTest, EveryDefaultVariantAndTheReadmeExampleParse) {
  const std::string example = readme_example();
  ASSERT_FALSE(example.empty());
  std::vector<Variant> variants = mesh_variants(example);
  for (Variant& variant : bb_variants()) variants.push_back(std::move(variant));
  ASSERT_EQ(variants.size(), 2u * 3 * 6 * 2 + 9 + 3 + 8);

  const CompilerRun run = check_syntax(dir_, translation_unit(variants));
  ASSERT_TRUE(run.ran) << "cannot run " << MORAVALE_SHADERGEN_CLANGXX;
  EXPECT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_EQ(run.diagnostics, "");
}

// The check is only worth something if it fails on a text that a Metal
// compiler would reject.
TEST_F(MetalSyntaxTest, TheCheckRejectsTextsThatWouldNotCompile) {
  RecordingLog log;
  MeshShaderGenerator generator(log);
  MeshShaderArgs args;
  args.lighting = true;
  args.texture.is_texutre_exist = true;
  args.declaration = default_layout(4);
  args.declaration.count_bones = 3;
  args.declaration.bones_per_vertex = 1;  // the whole weight vector scales the bone
  const std::string mismatched_layout = generator.generate_vertex_shader(args);
  args.declaration.bones_per_vertex = 4;
  args.custom_vshader_source =
      "@unit vertex_color_unit\n"  // lit: reads vnorm, which this body never declares
      "outVert.position = float4(vert.vPosition,1.0);\n";
  const std::string undeclared_normal = generator.generate_vertex_shader(args);
  args.custom_fshader_source = "return diffuseTexture.sample(tDiffuse, vert.tCoords).rgb;\n";
  const std::string wrong_return = generator.generate_fragment_shader(args);

  const struct {
    std::string_view name;
    const std::string& text;
    std::string_view diagnostic;
  } rows[] = {
      {"a weight vector for one influence", mismatched_layout,
       "no viable conversion from 'metal::float4' to 'metal::float4x4'"},
      {"the lit colour without vnorm", undeclared_normal, "use of undeclared identifier 'vnorm'"},
      {"a fragment body that returns a float3", wrong_return,
       "no viable conversion from returned value of type 'metal::float3'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CompilerRun run =
        check_syntax(dir_, translation_unit({{std::string(row.name), row.text}}));
    ASSERT_TRUE(run.ran);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.diagnostics.find(row.diagnostic), std::string::npos) << run.diagnostics;
  }
}

}  // namespace
}  // namespace moravale::shadergen
