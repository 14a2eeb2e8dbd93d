#include "shadergen/cli.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::read_golden;

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

CliResult run(std::vector<std::string> args) {
  args.insert(args.begin(), "moravale-shadergen");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int status = run_cli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

const std::vector<std::string> kWorkedExample = {"--lighting",
                                                 "--texture",
                                                 "--alpha",
                                                 "--bones",
                                                 "2",
                                                 "--component",
                                                 "vPosition:byte:1:4",
                                                 "--component",
                                                 "tPosition:float:2:48",
                                                 "--component",
                                                 "aPosition:float:4:32"};

std::vector<std::string> with(std::string command, std::vector<std::string> options) {
  options.insert(options.begin(), std::move(command));
  return options;
}

class CliFilesTest : public ::testing::Test {
 protected:
  CliFilesTest() {
    // The process id keeps apart the runs that ctest starts side by side.
    dir_ = std::filesystem::temp_directory_path() /
           ("shadergen_cli_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  ~CliFilesTest() override { std::filesystem::remove_all(dir_); }

  std::string write_file(const std::string& name, const std::string& text) {
    std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  static std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
  }

  std::filesystem::path dir_;
};

TEST(CliTest, GeneratesTheGoldenTextsExactly) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string_view golden;
  };
  const Row rows[] = {
      {"mesh vertex", with("mesh-vertex", kWorkedExample), "mesh_worked_example_vertex.metal"},
      {"mesh fragment", with("mesh-fragment", kWorkedExample),
       "mesh_worked_example_fragment.metal"},
      {"quad vertex",
       {"bb-vertex", "--texture", "--brush-mode", "1"},
       "bb_textured_brushed_vertex.metal"},
      {"quad fragment by number",
       {"bb-fragment", "--texture", "--brush-mode", "1"},
       "bb_multiply_fragment.metal"},
      {"quad fragment by name",
       {"bb-fragment", "--texture", "--brush-mode", "vorn_brush_mode_multiply"},
       "bb_multiply_fragment.metal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run(row.args);
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.out, read_golden(row.golden));
    EXPECT_EQ(result.err, "");
  }
}

TEST(CliTest, MeshOptionsReachTheArguments) {
  CliResult result = run({"mesh-fragment", "--texture", "--alpha", "--alpha-test", "--etc1"});
  ASSERT_EQ(result.status, kExitOk);
  EXPECT_NE(result.out.find("\tfloat mAlphaCheck;\n"), std::string::npos);
  EXPECT_NE(result.out.find("\tif (tAlpha.r < uniforms.mAlphaCheck) { discard_fragment(); }\n"),
            std::string::npos);

  result = run({"mesh-vertex", "--lighting", "--bones", "3", "--bones-per-vertex", "4",
                "--component", "vNormal:float:3:12", "--component", "vPosition:float:3:0"});
  ASSERT_EQ(result.status, kExitOk);
  EXPECT_NE(
      result.out.find("\tfloat3 vPosition[[attribute(0)]];\n\tfloat3 vNormal[[attribute(1)]];"),
      std::string::npos);
  EXPECT_NE(result.out.find("\tbone =  bone + float4x4(\n\tskeleton[int(vert.vBoneIndex.w)][0],"),
            std::string::npos);
  EXPECT_NE(result.out.find("\tvnorm = vnorm * bone;\n"), std::string::npos);
}

TEST(CliTest, BadArgumentsExitWithOneLineAndNoText) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string_view error;  // the line after the program name
  };
  const Row rows[] = {
      {"unknown brush mode name",
       {"bb-fragment", "--brush-mode", "vorn_brush_mode_sparkle"},
       "--brush-mode: unknown brush mode 'vorn_brush_mode_sparkle'"},
      {"brush mode number of no member",
       {"bb-vertex", "--brush-mode", "9"},
       "--brush-mode: unknown brush mode '9'"},
      {"malformed component",
       {"mesh-vertex", "--component", "vPosition:float:3"},
       "--component 'vPosition:float:3': expected NAME:TYPE:AMOUNT:OFFSET"},
      {"bad name",
       {"mesh-vertex", "--component", "v-Position:float:3:0"},
       "--component 'v-Position:float:3:0': the name is not an identifier"},
      {"bad type",
       {"mesh-vertex", "--component", "vPosition:half:3:0"},
       "--component 'vPosition:half:3:0': the type is float or byte"},
      {"amount 0",
       {"mesh-vertex", "--component", "vPosition:float:0:0"},
       "--component 'vPosition:float:0:0': the amount is a whole number from 1 to 4"},
      {"amount 5",
       {"mesh-fragment", "--component", "vPosition:float:5:0"},
       "--component 'vPosition:float:5:0': the amount is a whole number from 1 to 4"},
      {"amount not a number",
       {"mesh-vertex", "--component", "vPosition:float:x:0"},
       "--component 'vPosition:float:x:0': the amount is a whole number from 1 to 4"},
      {"negative offset",
       {"mesh-vertex", "--component", "vPosition:float:3:-4"},
       "--component 'vPosition:float:3:-4': the offset is a whole number, 0 or more"},
      {"duplicate name",
       {"mesh-vertex", "--component", "vPosition:float:3:0", "--component", "vPosition:byte:4:12"},
       "--component 'vPosition:byte:4:12': the name is declared twice"},
      {"missing body file",
       {"mesh-vertex", "--vertex-body-file", "/nonexistent/body.txt"},
       "--vertex-body-file: cannot read '/nonexistent/body.txt'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run(row.args);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "moravale-shadergen: " + std::string(row.error) + "\n");
  }
}

TEST(CliTest, ParseErrorsExitWithUsageStatus) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"no subcommand", {}},
      {"unknown subcommand", {"compute-kernel"}},
      {"unknown option", {"mesh-vertex", "--fog"}},
      {"bones not a number", {"mesh-vertex", "--bones", "many"}},
      {"quad option on a mesh", {"mesh-vertex", "--brush-mode", "1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run(row.args);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("moravale-shadergen: ")) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

TEST(CliTest, HelpExitsZero) {
  CliResult result = run({"--help"});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_NE(result.out.find("mesh-vertex"), std::string::npos);
}

TEST(CliTest, AnUnusableBodyPrintsTheDefaultTextAndFails) {
  const std::string default_text = run(with("mesh-vertex", kWorkedExample)).out;
  std::vector<std::string> args = with("mesh-vertex", kWorkedExample);
  args.insert(args.end(), {"--vertex-body", "missing_body"});
  CliResult result = run(args);
  EXPECT_EQ(result.status, kExitCustomBodyNotUsed);
  EXPECT_EQ(result.out, default_text);
  EXPECT_EQ(result.err,
            "error loading module missing_body: no such module\n"
            "moravale-shadergen: the custom body could not be used; the text has the default "
            "body\n");
}

TEST(CliTest, ABodyByModuleName) {
  CliResult result =
      run({"mesh-fragment", "--texture", "--fragment-body", "default_fragment_shader"});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.out, run({"mesh-fragment", "--texture"}).out);
}

TEST_F(CliFilesTest, BodyTextFromAFile) {
  std::string body = write_file("tint.body",
                                "@uniform float4 mTint\n"
                                "return vert.color * custom_uniforms.mTint;\n");
  CliResult result = run({"mesh-fragment", "--fragment-body-file", body});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.ends_with("{\n\treturn vert.color * custom_uniforms.mTint;\n}\n"))
      << result.out;
  EXPECT_NE(result.out.find("struct CustomUniforms\n{\n\tfloat4 mTint;\n};\n"), std::string::npos);
}

TEST_F(CliFilesTest, ARejectedBodyTextPrintsTheDefaultTextAndFails) {
  std::string body = write_file("bad.body", "}\n");
  CliResult result = run({"mesh-vertex", "--vertex-body-file", body});
  EXPECT_EQ(result.status, kExitCustomBodyNotUsed);
  EXPECT_EQ(result.out, run({"mesh-vertex"}).out);
  EXPECT_TRUE(result.err.starts_with(
      "failed load shader source\tline 1: '}' closes a bracket the body did not open\n"))
      << result.err;
}

TEST_F(CliFilesTest, OutputFile) {
  std::string path = (dir_ / "out.metal").string();
  CliResult result = run({"bb-fragment", "--texture", "--brush-mode", "1", "-o", path});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read_file(path), read_golden("bb_multiply_fragment.metal"));

  result = run({"bb-vertex", "-o", (dir_ / "missing_dir" / "out.metal").string()});
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_TRUE(result.err.starts_with("moravale-shadergen: cannot write '")) << result.err;
}

TEST(CliTest, SelfTestEndsWithTheCounts) {
  CliResult result = run({"self-test"});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.out, "4 passed, 0 failed\n");
  EXPECT_NE(result.err.find("start test_skeleton_generator\n"), std::string::npos);
}

}  // namespace
}  // namespace moravale::shadergen
