// Custom bodies written as text. A body text is declarative: it declares
// custom uniforms and extra main-function arguments, and lists the statement
// lines of the main function, with the body units' texts placed where it
// names them. It is never run as code: it is parsed once into an immutable
// program and checked so that nothing in it can reach outside the main
// function's braces. shadergen/README.md describes the format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shadergen/body.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

// A custom uniform or a main-function argument, in the order of the text.
struct ProgramDeclaration {
  enum class Kind { uniform, argument };
  Kind kind = Kind::uniform;
  ShaderStage stage = ShaderStage::vertex;  // arguments only
  std::string type;
  std::string name;
  // Arguments only: the attribute text, or nothing for the stage's next free
  // buffer number.
  std::optional<std::string> atr;
};

// A piece of the body: ready statement lines, or a body unit to generate.
struct ProgramStep {
  enum class Kind { statements, unit };
  Kind kind = Kind::statements;
  std::string statements;  // whole lines, each a tab, the statement, "\n"
  UnitId unit = UnitId::vertex_color_unit;
};

struct BodyProgram {
  std::vector<ProgramDeclaration> declarations;
  std::vector<ProgramStep> steps;
};

struct BodyProgramParse {
  std::optional<BodyProgram> program;
  std::string error;  // why the text was rejected ("line 3: ...")
};

// Parses a body text; rejects text that is not of the format or that could
// break out of the main function.
BodyProgramParse parse_body_program(std::string_view text);

// The body that a parsed program describes.
class ProgramBody final : public Body {
 public:
  explicit ProgramBody(BodyProgram program) : program_(std::move(program)) {}
  // Adds the declared uniforms and arguments, in the order of the text.
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  // Writes the statements and the named units' texts; answers true.
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  const BodyProgram& program() const { return program_; }

 private:
  const BodyProgram program_;
};

}  // namespace moravale::shadergen
