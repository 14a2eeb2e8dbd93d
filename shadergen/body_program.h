// Custom bodies written as text. A body text is declarative: it declares
// custom uniforms and extra main-function arguments, and lists the statement
// lines of the main function, with the body units' texts placed where it
// names them; conditions on the arguments choose which of them a call uses.
// It is never run as code: it is parsed once, for one stage, into an
// immutable program and checked so that nothing in it can reach outside the
// main function's braces or name what its stage does not have.
// shadergen/README.md describes the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shadergen/body.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

// What a body text may test of the arguments.
enum class BodyCondition : std::uint8_t {
  bones,     // count_bones above 0: the skeleton argument and `bone` exist
  normals,   // the vertex colour is lit, so it reads `vnorm`
  lighting,  // the arguments ask for lighting
  texture,   // a diffuse texture is sampled
  alpha,     // a texture with alpha: the fragment uniforms hold mAlphaCheck
};
inline constexpr std::size_t kBodyConditionCount = 5;

// The conditions an item of a program stands under. It applies to a call
// when each condition in `mask` has the value of its bit in `values`; an
// empty mask always applies.
struct ProgramGuard {
  std::uint8_t mask = 0;
  std::uint8_t values = 0;
  bool holds(std::uint8_t state) const { return (state & mask) == values; }
  bool operator==(const ProgramGuard&) const = default;
};

// A custom uniform or a main-function argument of the program's stage, in
// the order of the text.
struct ProgramDeclaration {
  enum class Kind { uniform, argument };
  Kind kind = Kind::uniform;
  std::string type;
  std::string name;
  // Arguments only: the binding the text names, or nothing for the stage's
  // next free buffer number, and the binding's attribute text.
  std::optional<Binding> binding;
  std::string atr;
  int line = 0;
  ProgramGuard guard;
};

// A piece of the body: ready statement lines, or a body unit to generate.
struct ProgramStep {
  enum class Kind { statements, unit };
  Kind kind = Kind::statements;
  std::string statements;  // whole lines, each a tab, the statement, "\n"
  UnitId unit = UnitId::vertex_color_unit;
  ProgramGuard guard;
};

struct BodyProgram {
  ShaderStage stage = ShaderStage::vertex;
  std::vector<ProgramDeclaration> declarations;
  std::vector<ProgramStep> steps;
  // Every condition that some guard reads.
  std::uint8_t conditions_read = 0;
};

struct BodyProgramParse {
  std::optional<BodyProgram> program;
  std::string error;  // why the text was rejected ("line 3: ...")
};

// Parses a body text of `stage`; rejects text that is not of the format,
// that could break out of the main function, or that names a unit, an
// argument or a condition of the other stage.
BodyProgramParse parse_body_program(std::string_view text, ShaderStage stage);

// The body that a parsed program describes.
class ProgramBody final : public Body {
 public:
  explicit ProgramBody(BodyProgram program) : program_(std::move(program)) {}
  // An argument of this call whose binding the stage's head already holds,
  // or that the program binds twice.
  std::optional<std::string> refusal(const MeshShaderArgs& args,
                                     const UnitSet& units) const override;
  // Adds the uniforms and arguments of this call, in the order of the text.
  // An argument without a binding takes the next free buffer number that no
  // argument of this call binds.
  void prepare(const MeshShaderArgs& args, UnitSet& units) override;
  // Writes the statements and the named units' texts of this call; answers
  // true.
  bool generate(const MeshShaderArgs& args, UnitSet& units) override;
  const BodyProgram& program() const { return program_; }

 private:
  // The conditions of a call, a bit per BodyCondition; only those the
  // program reads are worked out.
  std::uint8_t conditions(const MeshShaderArgs& args, const UnitSet& units) const;
  bool binds_buffer(int index) const;

  const BodyProgram program_;
  std::uint8_t state_ = 0;  // the conditions of the call being prepared
};

}  // namespace moravale::shadergen
