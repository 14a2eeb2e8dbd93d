/*
 * Turns a command line into shader arguments, has the generator make the text, and writes it to a
 * file or to the standard output. Parsing fills plain option structs; these are converted to
 * generator arguments, and a bad value found there is thrown as a UsageError before anything is
 * generated or written. The inner run reports problems as one line on the error stream and answers
 * with an exit status. Log entries go to the error stream too, so the output stream carries only
 * the shader text, the help or the self-test summary. The outer entry point then checks that this
 * output really got through.
 */
#include "shadergen/cli.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "shadergen/args.h"
#include "shadergen/log.h"
#include "shadergen/self_tests.h"
#include "shadergen/shader_generator.h"

namespace moravale::shadergen {

namespace {

constexpr std::string_view kProgram = "moravale-shadergen";

// Writes each log entry as one line, its values separated by tabs.
class StreamLog final : public Log {
 public:
  explicit StreamLog(std::ostream& stream) : stream_(stream) {}
  void write(LogChannel, std::initializer_list<std::string_view> values) override {
    bool first = true;
    for (std::string_view value : values) {
      // The tab goes before every value but the first, so two values give one tab and none trails.
      if (!first) stream_ << '\t';
      first = false;
      stream_ << value;
    }
    stream_ << '\n';
  }

 private:
  // Not owned: the stream must outlive the log.
  std::ostream& stream_;
};

// A bad argument, reported as one line.
struct UsageError {
  std::string message;
};

// Filled by whichever mesh subcommand is parsed; the initial values are what an absent option
// means. The optional members tell an option that was not given from one given with an empty
// value.
struct MeshOptions {
  bool lighting = false;
  bool texture = false;
  bool alpha = false;
  bool alpha_test = false;
  bool etc1 = false;
  int bones = 0;
  int bones_per_vertex = 1;
  std::vector<std::string> components;
  std::optional<std::string> vertex_body;
  std::optional<std::string> fragment_body;
  std::optional<std::string> vertex_body_file;
  std::optional<std::string> fragment_body_file;
};

struct QuadOptions {
  bool texture = false;
  // Kept as text because names are accepted as well as numbers; the default goes through
  // parse_brush_mode just like a typed value.
  std::string brush_mode = "-1";
};

// Compares with ASCII ranges, so the answer does not depend on the locale. "uv_2" passes; "2uv",
// "a-b" and an empty text do not.
bool is_identifier(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<int> parse_int(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12x" stops early and is refused, as are an empty text, a
  // leading space or plus sign, and a value that does not fit an int.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// NAME:TYPE:AMOUNT:OFFSET
void add_component(VertexDeclaration& declaration, const std::string& text) {
  // Only builds the error; the callers throw it, so each check stays on one line.
  auto bad = [&](std::string_view why) {
    return UsageError{"--component '" + text + "': " + std::string(why)};
  };
  std::vector<std::string_view> parts;
  std::string_view rest = text;
  while (true) {
    std::size_t colon = rest.find(':');
    // Without a colon, substr takes all that is left, so the last part is stored before the loop
    // ends. "vPosition:float:3:0" gives four parts, and "a::3:0" also gives four with an empty
    // second one, which the type check then refuses. The parts are views into `text`.
    parts.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (parts.size() != 4) throw bad("expected NAME:TYPE:AMOUNT:OFFSET");
  if (!is_identifier(parts[0])) throw bad("the name is not an identifier");
  if (parts[1] != "float" && parts[1] != "byte") throw bad("the type is float or byte");
  std::optional<int> amount = parse_int(parts[2]);
  if (!amount || *amount < 1 || *amount > 4) throw bad("the amount is a whole number from 1 to 4");
  std::optional<int> offset = parse_int(parts[3]);
  if (!offset || *offset < 0) throw bad("the offset is a whole number, 0 or more");
  // Looks at the components added so far, so the second of two equal names is the one reported.
  // The declaration is changed only after every check has passed.
  if (declaration.get_component(parts[0]) != nullptr) throw bad("the name is declared twice");
  std::string name(parts[0]);
  declaration.add_component(name, {*offset, std::string(parts[1]), *amount, djb2_hash(name)});
}

// Closes its file descriptor when it goes.
class FileDescriptor {
 public:
  // Takes over the descriptor. A negative value from a failed open may be stored; the destructor
  // then leaves it alone.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  // No copies: two owners would close the same number twice, and the second close could hit a file
  // opened in between.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes it now; false, with errno set, when closing fails.
  bool close() {
    // Forgets the descriptor before closing it, so the destructor does not close it again, even
    // when this close fails.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string error_text(int error) { return std::generic_category().message(error); }

// The text of a body file. Read in pieces and given up past the limit, so
// that a device or a pipe without end is not read into memory.
std::string read_body_file(std::string_view option, const std::string& path) {
  auto cannot_read = [&](int error) {
    return UsageError{std::string(option) + ": cannot read '" + path + "': " + error_text(error)};
  };
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // errno is handed over as an argument, so it is read before the message is built, which could
  // change it.
  if (file.get() < 0) throw cannot_read(errno);
  std::string text;
  char piece[16384];
  while (true) {
    const ssize_t count = ::read(file.get(), piece, sizeof piece);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw cannot_read(errno);
    }
    if (count == 0) return text;
    // Checked before the piece is appended, so the text never grows past the limit; a file of
    // exactly kMaxBodyFileBytes is still accepted.
    if (text.size() + static_cast<std::size_t>(count) > kMaxBodyFileBytes) {
      throw UsageError{std::string(option) + ": '" + path + "' is larger than " +
                       std::to_string(kMaxBodyFileBytes) + " bytes"};
    }
    text.append(piece, static_cast<std::size_t>(count));
  }
}

MeshShaderArgs make_mesh_args(const MeshOptions& options) {
  MeshShaderArgs args;
  args.lighting = options.lighting;
  args.texture.is_texutre_exist = options.texture;
  args.texture.is_have_alpha = options.alpha;
  args.texture.is_alphatest_enabled = options.alpha_test;
  // 1 is the workaround value that the texture units treat as the ETC1 layout.
  args.texture.workaround = options.etc1 ? 1 : 0;
  args.declaration.count_bones = options.bones;
  args.declaration.bones_per_vertex = options.bones_per_vertex;
  // Components keep their command-line order. They come before the body files, so a bad component
  // is reported without opening a file.
  for (const std::string& text : options.components) add_component(args.declaration, text);
  if (options.vertex_body) args.custom_vertex_shader = *options.vertex_body;
  if (options.fragment_body) args.custom_fragment_shader = *options.fragment_body;
  if (options.vertex_body_file) {
    args.custom_vshader_source = read_body_file("--vertex-body-file", *options.vertex_body_file);
  }
  if (options.fragment_body_file) {
    args.custom_fshader_source =
        read_body_file("--fragment-body-file", *options.fragment_body_file);
  }
  return args;
}

// A number, a member name, or a member name without its common prefix.
vorn_brush_blend_ parse_brush_mode(const std::string& text) {
  constexpr std::string_view kPrefix = "vorn_brush_mode_";
  // Tries the full member name, then the text with the prefix added, then a number. "multiply" is
  // thus looked up as "vorn_brush_mode_multiply".
  if (std::optional<vorn_brush_blend_> mode = brush_mode_from_name(text)) return *mode;
  if (!text.starts_with(kPrefix)) {
    if (std::optional<vorn_brush_blend_> mode = brush_mode_from_name(std::string(kPrefix) + text)) {
      return *mode;
    }
  }
  if (std::optional<int> number = parse_int(text)) {
    auto mode = static_cast<vorn_brush_blend_>(*number);
    // The cast accepts numbers that belong to no member, so the number counts only if it has a
    // name.
    if (!brush_mode_name(mode).empty()) return mode;
  }
  throw UsageError{"--brush-mode: unknown brush mode '" + text + "'"};
}

BbShaderArgs make_bb_args(const QuadOptions& options) {
  BbShaderArgs args;
  args.texture.is_texutre_exist = options.texture;
  args.brush_mode = parse_brush_mode(options.brush_mode);
  return args;
}

// The options are bound by reference and written while the command line is parsed, so the struct
// must outlive the parse.
void add_mesh_options(CLI::App& command, MeshOptions& options) {
  command.add_flag("--lighting", options.lighting, "Light the mesh (needs a vNormal component)");
  command.add_flag("--texture", options.texture, "Sample a diffuse texture");
  command.add_flag("--alpha", options.alpha, "The texture has alpha");
  command.add_flag("--alpha-test", options.alpha_test,
                   "Discard fragments under the alpha threshold");
  command.add_flag("--etc1", options.etc1, "The ETC1 alpha layout (colour above, alpha below)");
  command.add_option("--bones", options.bones, "count_bones: bones of the skeleton, 0 for none");
  command.add_option("--bones-per-vertex", options.bones_per_vertex,
                     "Bone influences per vertex (default 1)");
  // One value for each --component, with repeats collected in order; a vector option would
  // otherwise also take the arguments that follow it.
  command
      .add_option("--component", options.components,
                  "A vertex component NAME:TYPE:AMOUNT:OFFSET (TYPE float or byte, AMOUNT 1 to "
                  "4); repeat in declaration order")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command.add_option("--vertex-body", options.vertex_body, "Custom vertex body by module name");
  command.add_option("--fragment-body", options.fragment_body,
                     "Custom fragment body by module name");
  command.add_option("--vertex-body-file", options.vertex_body_file,
                     "Custom vertex body text, read from FILE (at most 1 MiB)");
  command.add_option("--fragment-body-file", options.fragment_body_file,
                     "Custom fragment body text, read from FILE (at most 1 MiB)");
}

// Writes all of `text` to `fd`; false, with errno set, when a write fails.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only a part: if 4096 of 10000 bytes went out, the loop goes on with the
    // remaining 5904. An empty text succeeds without any write.
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Writes `text` to a new file in the folder of `path` and renames it over
// `path`, so that `path` holds either what it held or the whole text, never
// a part, and a reader never sees a file being written. The reason when it
// fails; the new file is then removed.
std::optional<std::string> replace_file(const std::string& path, std::string_view text) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.parent_path();
  // The new file goes into the target's own folder because rename cannot cross file systems. For
  // "a.metal" the folder is empty and the name is like ".a.metal.0f3c91d2" in the current
  // directory.
  const std::string prefix = "." + target.filename().string() + ".";
  std::random_device random;
  std::string temporary;
  int fd = -1;
  // O_EXCL: the name is new, never a file or link that someone put there.
  // 0666 leaves the permissions to the umask, as for any file made.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    temporary = (folder / (prefix + suffix)).string();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return error_text(errno);
  }
  if (fd < 0) return error_text(EEXIST);
  FileDescriptor file(fd);
  // Takes the error as a value because unlink may overwrite errno.
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return error_text(error);
  };
  // fsync before the rename: after a crash the target is the old file or the
  // whole new one, not an empty one.
  if (!write_all(file.get(), text) || ::fsync(file.get()) != 0) {
    // Saved first, since close can change errno and the reason of the failed write or fsync would
    // be lost.
    const int error = errno;
    file.close();
    return fail(error);
  }
  // Some file systems report a failed write only on close, so this must succeed before the rename
  // puts the new file in place.
  if (!file.close()) return fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
  return std::nullopt;
}

int write_text(const std::string& text, const std::optional<std::string>& output, std::ostream& out,
               std::ostream& err) {
  if (!output) {
    // A failed write is found by run_cli, which checks the stream at the end.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return kExitOk;
  }
  // A value here means failure: replace_file answers with the reason, or with nothing when it
  // succeeded.
  if (std::optional<std::string> reason = replace_file(*output, text)) {
    err << kProgram << ": cannot write '" << *output << "': " << *reason << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Generates Metal shader source for meshes and brush-blended quads.",
               std::string(kProgram)};
  // Exactly one subcommand for each run. The subcommands below can therefore share their option
  // structs and `output`, and the code after parsing can take the last case without a test.
  app.require_subcommand(1);

  MeshOptions mesh;
  QuadOptions quad;
  std::optional<std::string> output;

  CLI::App* mesh_vertex = app.add_subcommand("mesh-vertex", "Mesh vertex shader");
  CLI::App* mesh_fragment = app.add_subcommand("mesh-fragment", "Mesh fragment shader");
  for (CLI::App* command : {mesh_vertex, mesh_fragment}) {
    add_mesh_options(*command, mesh);
    command->add_option("-o", output, "Write the shader text to FILE instead of stdout");
  }
  CLI::App* bb_vertex = app.add_subcommand("bb-vertex", "Brush-blended quad vertex shader");
  CLI::App* bb_fragment = app.add_subcommand("bb-fragment", "Brush-blended quad fragment shader");
  for (CLI::App* command : {bb_vertex, bb_fragment}) {
    command->add_flag("--texture", quad.texture, "Sample the main texture");
    command->add_option("--brush-mode", quad.brush_mode,
                        "Brush mode: a number, a vorn_brush_mode_ member name, or the name "
                        "without vorn_brush_mode_ (multiply, mirror_vertical ...; default -1)");
    command->add_option("-o", output, "Write the shader text to FILE instead of stdout");
  }
  CLI::App* self_test = app.add_subcommand("self-test", "Run the generator's self-tests");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError, with exit code 0; CLI11 then prints the
    // help to `out`. Every other parse error becomes one line and kExitUsage.
    if (e.get_exit_code() == 0) return app.exit(e, out, err);
    err << kProgram << ": " << e.what() << '\n';
    return kExitUsage;
  }

  StreamLog log(err);
  if (self_test->parsed()) {
    SelfTestSummary summary = run_self_tests(log);
    out << summary.passed << " passed, " << summary.failed << " failed\n";
    return summary.failed == 0 ? kExitOk : kExitFailed;
  }

  try {
    ShaderGenerator generator(log);
    if (mesh_vertex->parsed() || mesh_fragment->parsed()) {
      const MeshShaderArgs args = make_mesh_args(mesh);
      const std::string& text = mesh_vertex->parsed()
                                    ? generator.generate_mesh_vertex_shader(args)
                                    : generator.generate_mesh_fragment_shader(args);
      int status = write_text(text, output, out, err);
      // A failed write comes before the custom body check, so its status is the one reported.
      if (status != kExitOk) return status;
      // The text with the default body has already been written at this point; the separate status
      // lets a caller notice that its own body is not in it.
      if (generator.metal_mesh_shader_generator().last_body_choice() ==
          BodyChoice::failed_custom_body) {
        err << kProgram << ": the custom body could not be used; the text has the default body\n";
        return kExitCustomBodyNotUsed;
      }
      return kExitOk;
    }
    const BbShaderArgs args = make_bb_args(quad);
    const std::string& text = bb_vertex->parsed() ? generator.generate_bb_vertex_shader(args)
                                                  : generator.generate_bb_fragment_shader(args);
    return write_text(text, output, out, err);
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.message << '\n';
    return kExitUsage;
  }
}

}  // namespace

int run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const int status = run(argc, argv, out, err);
  // Text that does not reach the standard output (a full disk, a closed
  // pipe) is a failure, whatever the run answered.
  out.flush();
  // Overrides the status of the run, and covers the help and the self-test summary as well as
  // shader text. The flush comes first because a buffered stream may notice a failed write only
  // then.
  if (!out) {
    err << kProgram << ": cannot write the standard output\n";
    return kExitFailed;
  }
  return status;
}

}  // namespace moravale::shadergen
