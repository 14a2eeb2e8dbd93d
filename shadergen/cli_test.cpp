/*
 * Drives run_cli inside the test process and pins the exit status, shader text and error lines for
 * good, bad and half-usable arguments. A helper puts the program name in front, runs the command
 * line on two string streams and hands back what they hold, so a table row needs just the
 * arguments. The expected shader text is a golden file, the generator's direct answer, or a second
 * run without the option under test. Tests that touch the disk share a fixture with a folder per
 * test, and one test swaps the output stream for a buffer that refuses text.
 */
#include "shadergen/cli.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include <unistd.h>

#include <gtest/gtest.h>

#include "shadergen/bb_shader_generator.h"
#include "shadergen/test_support.h"

namespace moravale::shadergen {
namespace {

using testing::read_golden;

// The two streams stay apart, so a test can demand that an error leaves `out` empty and that a
// plain success leaves `err` empty.
struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Takes the arguments by value because it inserts the program name at the front.
CliResult run(std::vector<std::string> args) {
  args.insert(args.begin(), "moravale-shadergen");
  // These pointers borrow from the strings in `args`, so the insertion has to come first and
  // `args` must stay unchanged until run_cli returns. The array holds argc entries and no closing
  // null pointer.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int status = run_cli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The options of both mesh golden texts, without a subcommand. The offsets are given as 4, 48, 32,
// out of order on purpose of coverage: sorted by offset the attributes are vPosition, aPosition,
// tPosition. The amount of 1 also covers a type written without a digit.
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

// Works on a copy of the options, so the shared list stays as it is for the next row.
std::vector<std::string> with(std::string command, std::vector<std::string> options) {
  options.insert(options.begin(), std::move(command));
  return options;
}

// googletest makes a new fixture object per test, so no test sees the files of another, and the
// folder goes with its content when the object does.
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

  // Binary mode keeps the bytes as given, which the size limit tests count on. The temporary
  // stream closes at the end of its statement, so the file is complete before the path is handed
  // out. A folder inside `name` must exist already.
  std::string write_file(const std::string& name, const std::string& text) {
    std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // A file that cannot be opened reads as an empty text, so a comparison with the expected content
  // fails instead of throwing.
  static std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
  }

  // Two tests list this folder and compare the full list of names, so a helper that leaves an
  // extra file here breaks them.
  std::filesystem::path dir_;
};

// The last two rows share one golden file: the number 1 and the full name must pick the same brush
// mode.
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
  // The trace names the row when a check fails; the line number alone would be the same for the
  // whole table.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run(row.args);
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.out, read_golden(row.golden));
    EXPECT_EQ(result.err, "");
  }
}

// Runs 21 command lines: 7 modes in 3 spellings. For the multiply mode these are its number,
// vorn_brush_mode_multiply and multiply.
TEST(CliTest, EveryBrushModeByNumberFullNameAndShortName) {
  constexpr std::string_view kPrefix = "vorn_brush_mode_";
  int members = 0;
  // The range starts below zero, so the parser also has to take "-1" as the value of --brush-mode
  // and not as an option.
  for (int number = -1; number <= 5; ++number) {
    const auto mode = static_cast<vorn_brush_blend_>(number);
    const std::string name(brush_mode_name(mode));
    // An assertion that stops the test: the substr below throws when the name is shorter than the
    // prefix.
    ASSERT_TRUE(name.starts_with(kPrefix)) << number;
    ++members;
    SCOPED_TRACE(name);
    BbShaderArgs args;
    args.texture.is_texutre_exist = true;
    args.brush_mode = mode;
    // Calling the generator directly with the same arguments ties this test to the parsing of the
    // option, not to the wording of the shader.
    const std::string expected = BbShaderGenerator().generate_fragment_shader(args);
    for (const std::string& spelling :
         {std::to_string(number), name, name.substr(kPrefix.size())}) {
      CliResult result = run({"bb-fragment", "--texture", "--brush-mode", spelling});
      EXPECT_EQ(result.status, kExitOk) << spelling;
      EXPECT_EQ(result.out, expected) << spelling;
    }
  }
  EXPECT_EQ(members, 7);
}

TEST(CliTest, MeshOptionsReachTheArguments) {
  CliResult result = run({"mesh-fragment", "--texture", "--alpha", "--alpha-test", "--etc1"});
  ASSERT_EQ(result.status, kExitOk);
  // The fragment uniforms get this member when there is both a texture and alpha, so finding it
  // shows that the two options arrived together.
  EXPECT_NE(result.out.find("\tfloat mAlphaCheck;\n"), std::string::npos);
  EXPECT_NE(result.out.find("\tif (tAlpha.r < uniforms.mAlphaCheck) { discard_fragment(); }\n"),
            std::string::npos);

  result = run({"mesh-vertex", "--lighting", "--bones", "3", "--bones-per-vertex", "4",
                "--component", "vNormal:float:3:12", "--component", "vPosition:float:3:0"});
  ASSERT_EQ(result.status, kExitOk);
  // vNormal comes first on the command line but has offset 12, while vPosition has offset 0. The
  // attribute numbers follow the offsets, so vPosition gets 0 and vNormal gets 1.
  EXPECT_NE(
      result.out.find("\tfloat3 vPosition[[attribute(0)]];\n\tfloat3 vNormal[[attribute(1)]];"),
      std::string::npos);
  // The .w component is the fourth one, which matches the 4 given to --bones-per-vertex.
  EXPECT_NE(result.out.find("\tbone =  bone + float4x4(\n\tskeleton[int(vert.vBoneIndex.w)][0],"),
            std::string::npos);
  EXPECT_NE(result.out.find("\tvnorm = vnorm * bone;\n"), std::string::npos);
}

// Compares the whole of `err`, so a second line or a changed word fails a row. These messages are
// part of what the command line promises.
TEST(CliTest, BadArgumentsExitWithOneLineAndNoText) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    std::string_view error;  // the line after the program name
  };
  // The doubled prefix guards the name lookup: code that strips the prefix and then accepts any
  // spelling would take it for multiply. The amounts 0 and 5 sit just outside the range 1 to 4,
  // and the repeated component differs in type, amount and offset, so the name alone makes it a
  // duplicate.
  const Row rows[] = {
      {"unknown brush mode name",
       {"bb-fragment", "--brush-mode", "vorn_brush_mode_sparkle"},
       "--brush-mode: unknown brush mode 'vorn_brush_mode_sparkle'"},
      {"short name with the prefix twice",
       {"bb-fragment", "--brush-mode", "vorn_brush_mode_vorn_brush_mode_multiply"},
       "--brush-mode: unknown brush mode 'vorn_brush_mode_vorn_brush_mode_multiply'"},
      {"the prefix alone",
       {"bb-fragment", "--brush-mode", "vorn_brush_mode_"},
       "--brush-mode: unknown brush mode 'vorn_brush_mode_'"},
      {"an unknown short name",
       {"bb-fragment", "--brush-mode", "sparkle"},
       "--brush-mode: unknown brush mode 'sparkle'"},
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
       "--vertex-body-file: cannot read '/nonexistent/body.txt': No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run(row.args);
    // The usage status together with the empty `out` below shows that nothing was generated, not
    // even a default text.
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "moravale-shadergen: " + std::string(row.error) + "\n");
  }
}

// Here the wording is left open, unlike in the table of bad arguments: a row checks the status,
// the program name in front and the number of lines.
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
    // One newline means that the message is a single line, without a usage text after it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// Asked-for help is a result and not an error, so it goes to `out` with status 0.
TEST(CliTest, HelpExitsZero) {
  CliResult result = run({"--help"});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_NE(result.out.find("mesh-vertex"), std::string::npos);
}

TEST(CliTest, AnUnusableBodyPrintsTheDefaultTextAndFails) {
  // The reference is a run with the same options and no body, so this test needs no change when
  // the default text does.
  const std::string default_text = run(with("mesh-vertex", kWorkedExample)).out;
  std::vector<std::string> args = with("mesh-vertex", kWorkedExample);
  args.insert(args.end(), {"--vertex-body", "missing_body"});
  CliResult result = run(args);
  // A status of its own lets a caller tell this text from the one that was asked for, although a
  // complete shader was printed.
  EXPECT_EQ(result.status, kExitCustomBodyNotUsed);
  EXPECT_EQ(result.out, default_text);
  // Two lines in a fixed order: the loader gives the reason first, then the command line says what
  // it did about it.
  EXPECT_EQ(result.err,
            "error loading module missing_body: no such module\n"
            "moravale-shadergen: the custom body could not be used; the text has the default "
            "body\n");
}

// Naming the default body must give the same text as leaving the option out. Status 0 shows that
// the name was found and no fallback took place.
TEST(CliTest, ABodyByModuleName) {
  CliResult result =
      run({"mesh-fragment", "--texture", "--fragment-body", "default_fragment_shader"});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.out, run({"mesh-fragment", "--texture"}).out);
}

// The @uniform line is a declaration and not a statement: it turns into a member of the
// CustomUniforms struct, and the remaining line becomes the function body with one tab in front.
TEST_F(CliFilesTest, BodyTextFromAFile) {
  std::string body = write_file("tint.body",
                                "@uniform float4 mTint\n"
                                "return vert.color * custom_uniforms.mTint;\n");
  CliResult result = run({"mesh-fragment", "--fragment-body-file", body});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.err, "");
  // The return follows the opening brace directly, so the @uniform line left nothing behind in the
  // body, not even an empty line.
  EXPECT_TRUE(result.out.ends_with("{\n\treturn vert.color * custom_uniforms.mTint;\n}\n"))
      << result.out;
  EXPECT_NE(result.out.find("struct CustomUniforms\n{\n\tfloat4 mTint;\n};\n"), std::string::npos);
}

// The file can be read, so this is no usage error: the content is refused, because the lone
// bracket would close the generated function early.
TEST_F(CliFilesTest, ARejectedBodyTextPrintsTheDefaultTextAndFails) {
  std::string body = write_file("bad.body", "}\n");
  CliResult result = run({"mesh-vertex", "--vertex-body-file", body});
  EXPECT_EQ(result.status, kExitCustomBodyNotUsed);
  EXPECT_EQ(result.out, run({"mesh-vertex"}).out);
  EXPECT_TRUE(result.err.starts_with(
      "failed load shader source\tline 1: '}' closes a bracket the body did not open\n"))
      << result.err;
}

TEST_F(CliFilesTest, ABodyFileThatCannotBeReadIsABadArgument) {
  std::filesystem::create_directory(dir_ / "body_dir");
  const std::string folder = (dir_ / "body_dir").string();
  // One byte over the limit: 1048577 newlines.
  const std::string too_large = write_file("large.body", std::string(kMaxBodyFileBytes + 1, '\n'));
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    // Owns its text, unlike the views in the other tables, because the message is put together at
    // run time from paths in the test folder.
    std::string error;  // the line after the program name
  };
  // The device delivers bytes for as long as it is read, so its row ends only if the reader stops
  // by itself once the limit is passed.
  const Row rows[] = {
      {"a folder",
       {"mesh-vertex", "--vertex-body-file", folder},
       "--vertex-body-file: cannot read '" + folder + "': Is a directory"},
      {"a file over the limit",
       {"mesh-fragment", "--fragment-body-file", too_large},
       "--fragment-body-file: '" + too_large + "' is larger than 1048576 bytes"},
      {"a device without end",
       {"mesh-vertex", "--vertex-body-file", "/dev/zero"},
       "--vertex-body-file: '/dev/zero' is larger than 1048576 bytes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run(row.args);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "moravale-shadergen: " + row.error + "\n");
  }

  // The limit itself is allowed: empty lines make a body without statements.
  const std::string at_limit = write_file("limit.body", std::string(kMaxBodyFileBytes, '\n'));
  CliResult result = run({"mesh-fragment", "--fragment-body-file", at_limit});
  EXPECT_EQ(result.status, kExitOk);
  // 1048576 newlines shrink to a function with nothing between its braces, and that counts as a
  // usable body, so the status is 0.
  EXPECT_TRUE(result.out.ends_with("{\n}\n")) << result.out;
  EXPECT_EQ(result.err, "");
}

TEST_F(CliFilesTest, TheOutputFileIsReplacedWhole) {
  const std::string old_text = "an older, longer text that must go entirely\n";
  const std::string path = write_file("out.metal", old_text);
  // A second name of the old file: it keeps the old text, so the new text
  // went to a file of its own and was never written over the old one.
  std::filesystem::create_hard_link(path, dir_ / "old_link");
  CliResult result = run({"bb-fragment", "--texture", "--brush-mode", "1", "-o", path});
  EXPECT_EQ(result.status, kExitOk);
  // With -o the text goes to the file alone.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(path), read_golden("bb_multiply_fragment.metal"));
  EXPECT_EQ(read_file((dir_ / "old_link").string()), old_text);

  // Made with the permissions of any new file, not those of a private one.
  const std::string fresh = write_file("fresh", "");
  const std::string made = (dir_ / "made.metal").string();
  ASSERT_EQ(run({"bb-vertex", "-o", made}).status, kExitOk);
  EXPECT_EQ(std::filesystem::status(made).permissions(),
            std::filesystem::status(fresh).permissions());

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  // A temporary file left over from either run would show up as a fifth name.
  EXPECT_EQ(names, (std::vector<std::string>{"fresh", "made.metal", "old_link", "out.metal"}));
}

TEST_F(CliFilesTest, AnOutputFileThatCannotBeWrittenLeavesNothingBehind) {
  std::filesystem::create_directory(dir_ / "taken");
  // The folder is not empty, so the test can also show that a failed write leaves its content
  // alone.
  write_file("taken/kept.txt", "kept");
  struct Row {
    std::string_view name;
    std::string path;
    std::string reason;
  };
  const Row rows[] = {
      {"a folder", (dir_ / "taken").string(), "Is a directory"},
      {"a missing folder", (dir_ / "missing_dir" / "out.metal").string(),
       "No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CliResult result = run({"mesh-vertex", "-o", row.path});
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "moravale-shadergen: cannot write '" + row.path + "': " + row.reason + "\n");
  }
  std::vector<std::string> names;
  // Goes into subfolders too, so a leftover inside `taken` would be found as well as one beside
  // it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    names.push_back(std::filesystem::relative(entry.path(), dir_).string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"taken", "taken/kept.txt"}));
  EXPECT_EQ(read_file((dir_ / "taken" / "kept.txt").string()), "kept");
}

// A standard output that takes no text: at once, or when it is flushed, as a
// buffered stream on a full disk does. Nothing fails while nothing is written.
class FullOutput final : public std::streambuf {
 public:
  // on_write refuses the characters at once; on_flush accepts them and reports the loss at the
  // next sync.
  enum class Fails { on_write, on_flush };
  explicit FullOutput(Fails fails) : fails_(fails) {}

 protected:
  // A count below the one asked for makes the ostream set its error state. In the flush case the
  // full count is claimed and just remembered.
  std::streamsize xsputn(const char*, std::streamsize count) override {
    if (fails_ == Fails::on_write) return 0;
    pending_ += count;
    return count;
  }
  // The buffer sets up no put area, so single characters arrive here. not_eof keeps the answer
  // from looking like a failure when `c` is itself the end-of-file value.
  int_type overflow(int_type c) override {
    if (fails_ == Fails::on_write) return traits_type::eof();
    ++pending_;
    return traits_type::not_eof(c);
  }
  // Answering -1 makes ostream::flush set badbit. The pending count is not reset, so later flushes
  // fail too, while a flush before the first write succeeds.
  int sync() override { return pending_ > 0 ? -1 : 0; }

 private:
  Fails fails_;
  std::streamsize pending_ = 0;
};

TEST(CliTest, AStandardOutputThatTakesNoTextFails) {
  struct Row {
    std::string_view name;
    std::vector<std::string> args;
    int status;  // when the text is lost
    // What `err` has to start with, ahead of the closing line about the standard output.
    std::string_view err_before;
  };
  const std::vector<std::string> unusable_body = {"mesh-vertex", "--vertex-body", "missing_body"};
  // The last row writes nothing to `out`, so the stream stays good and the usage status must
  // survive. The row before it is the reverse: status 3 gives way to the failed output.
  const Row rows[] = {
      {"mesh shader", with("mesh-vertex", kWorkedExample), kExitFailed, ""},
      {"quad shader", {"bb-fragment", "--texture"}, kExitFailed, ""},
      {"self-tests", {"self-test"}, kExitFailed, ""},
      {"help", {"--help"}, kExitFailed, ""},
      {"a lost text outweighs an unusable body", unusable_body, kExitFailed,
       "error loading module missing_body: no such module\n"
       "moravale-shadergen: the custom body could not be used; the text has the default body\n"},
      {"nothing to write", {"bb-fragment", "--brush-mode", "9"}, kExitUsage, ""},
  };
  // The on_flush round passes only if run_cli flushes `out` before it looks at the stream's state;
  // without that the loss would go unseen.
  for (FullOutput::Fails fails : {FullOutput::Fails::on_write, FullOutput::Fails::on_flush}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) +
                   (fails == FullOutput::Fails::on_write ? ", on write" : ", on flush"));
      // Builds argv by hand because the shared helper writes to a string stream, which takes all
      // text.
      std::vector<std::string> args = row.args;
      args.insert(args.begin(), "moravale-shadergen");
      std::vector<const char*> argv;
      for (const std::string& arg : args) argv.push_back(arg.c_str());
      // The ostream borrows this buffer, so the buffer is declared first and outlives it.
      FullOutput full(fails);
      std::ostream out(&full);
      std::ostringstream err;
      const int status = run_cli(static_cast<int>(argv.size()), argv.data(), out, err);
      EXPECT_EQ(status, row.status);
      // The expected status also picks the check on `err`: a failed output must end with its
      // message, and the usage row must not mention the output at all.
      if (row.status == kExitFailed) {
        EXPECT_TRUE(err.str().starts_with(row.err_before)) << err.str();
        EXPECT_TRUE(err.str().ends_with("moravale-shadergen: cannot write the standard output\n"))
            << err.str();
      } else {
        EXPECT_EQ(err.str().find("standard output"), std::string::npos) << err.str();
      }
    }
  }
}

// The counts are the result and go to `out`; the progress lines are log text, so `err` is not
// empty here in spite of status 0.
TEST(CliTest, SelfTestEndsWithTheCounts) {
  CliResult result = run({"self-test"});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.out, "4 passed, 0 failed\n");
  EXPECT_NE(result.err.find("start test_skeleton_generator\n"), std::string::npos);
}

}  // namespace
}  // namespace moravale::shadergen
