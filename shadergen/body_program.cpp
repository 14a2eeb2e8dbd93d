#include "shadergen/body_program.h"

#include <array>
#include <span>
#include <utility>

#include "shadergen/body_units.h"
#include "shadergen/text.h"

namespace moravale::shadergen {

namespace {

// The units a body text may place: those that write statements. All of
// them write vertex stage statements (outVert, vert's components).
constexpr std::array<UnitId, 3> kBodyUnits{
    UnitId::skeleton_animation_generator,
    UnitId::vertex_color_unit,
    UnitId::texture_coords_unit,
};

struct ConditionRow {
  BodyCondition condition;
  std::string_view name;
  bool vertex_only;
};
// bones and normals describe what the vertex stage has; the fragment stage
// has neither the skeleton nor the vertex input.
constexpr std::array<ConditionRow, kBodyConditionCount> kConditions{{
    {BodyCondition::bones, "bones", true},
    {BodyCondition::normals, "normals", true},
    {BodyCondition::lighting, "lighting", false},
    {BodyCondition::texture, "texture", false},
    {BodyCondition::alpha, "alpha", false},
}};

constexpr std::uint8_t bit(BodyCondition condition) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(condition));
}

std::string_view stage_name(ShaderStage stage) {
  return stage == ShaderStage::vertex ? "vertex" : "fragment";
}

// Sequences that could reach outside the main function or change how the
// following generated lines are read: comment openers and closers,
// digraphs of brackets and '#', and trigraphs.
constexpr std::array<std::string_view, 8> kForbiddenSequences{
    "/*", "*/", "<%", "%>", "<:", ":>", "%:", "??",
};

// Characters a statement never needs and that could change how the rest of
// the text is read: preprocessor, literals, line splices.
constexpr std::string_view kForbiddenCharacters = "#\"'\\`$@";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_identifier_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

bool is_digits(std::string_view text) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_identifier(std::string_view text) {
  if (text.empty() || !is_identifier_start(text[0])) return false;
  for (char c : text) {
    if (!is_identifier_char(c)) return false;
  }
  return true;
}

// identifier, optionally qualified: metal::float4, access::sample.
bool is_qualified_identifier(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    std::size_t sep = text.find("::", start);
    if (!is_identifier(text.substr(start, sep - start))) return false;
    if (sep == std::string_view::npos) return true;
    start = sep + 2;
  }
}

// One word of an argument type: a qualified identifier, optionally with a
// template argument list of identifiers or numbers written without blanks,
// optionally ending in '*' or '&': constant, float4*, texture2d<float>.
bool is_type_word(std::string_view word) {
  if (!word.empty() && (word.back() == '*' || word.back() == '&')) word.remove_suffix(1);
  std::size_t open = word.find('<');
  if (open == std::string_view::npos) return is_qualified_identifier(word);
  if (word.back() != '>') return false;
  if (!is_qualified_identifier(word.substr(0, open))) return false;
  std::string_view list = word.substr(open + 1, word.size() - open - 2);
  std::size_t start = 0;
  while (true) {
    std::size_t comma = list.find(',', start);
    std::string_view item = list.substr(start, comma - start);
    if (!is_qualified_identifier(item) && !is_digits(item)) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

// An argument name: an identifier, optionally after '&' or '*'.
bool is_argument_name(std::string_view name) {
  if (!name.empty() && (name[0] == '&' || name[0] == '*')) name.remove_prefix(1);
  return is_identifier(name);
}

std::vector<std::string_view> split_blanks(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string_view trim(std::string_view line) {
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  return line;
}

class Parser {
 public:
  explicit Parser(ShaderStage stage) { program_.stage = stage; }

  BodyProgramParse parse(std::string_view text) {
    if (!check_characters(text)) return fail();
    std::size_t start = 0;
    while (start <= text.size() && error_.empty()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_number_;
      parse_line(trim(line));
      start = end + 1;
    }
    if (!error_.empty()) return fail();
    if (!frames_.empty()) {
      error_at(frames_.back().line, "@if without @end");
      return fail();
    }
    if (!brackets_.empty()) {
      error_at(brackets_.back().line,
               "'" + std::string(1, brackets_.back().open) + "' is never closed");
      return fail();
    }
    BodyProgramParse result;
    result.program = std::move(program_);
    return result;
  }

 private:
  struct OpenBracket {
    char open;
    int line;
  };
  // An @if being read.
  struct Frame {
    BodyCondition condition;
    int line;
    bool in_else = false;
    // The brackets open at the @if: a branch closes only what it opened.
    std::size_t brackets = 0;
    ProgramGuard outer;
    bool outer_dead = false;
  };

  BodyProgramParse fail() {
    BodyProgramParse result;
    result.error = std::move(error_);
    return result;
  }

  void error_at(int line, std::string_view message) {
    error_ = "line ";
    append_decimal(error_, line);
    error_.append(": ");
    error_.append(message);
  }
  void error(std::string_view message) { error_at(line_number_, message); }

  bool vertex() const { return program_.stage == ShaderStage::vertex; }
  std::string other_stage_body() const {
    return std::string("; this is a ") + std::string(stage_name(program_.stage)) + " body";
  }

  // Only printable ASCII, tabs and line ends (LF, or CR LF).
  bool check_characters(std::string_view text) {
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++line;
      } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        continue;
      } else if (c != '\t' && (c < 0x20 || c >= 0x7f)) {
        error_at(line, c >= 0x80 ? "character outside ASCII" : "control character");
        return false;
      }
    }
    return true;
  }

  void parse_line(std::string_view line) {
    if (line.empty()) return;
    if (line[0] == '@') {
      parse_directive(line);
    } else {
      parse_statement(line);
    }
  }

  void parse_directive(std::string_view line) {
    std::vector<std::string_view> words = split_blanks(line);
    std::string_view directive = words[0];
    if (directive == "@uniform") {
      if (words.size() != 3) return error("@uniform takes a type and a name");
      if (!is_identifier(words[1])) return error("malformed uniform type");
      if (!is_identifier(words[2])) return error("malformed uniform name");
      ProgramDeclaration declaration;
      declaration.kind = ProgramDeclaration::Kind::uniform;
      declaration.type = words[1];
      declaration.name = words[2];
      add_declaration(std::move(declaration));
    } else if (directive == "@argument") {
      parse_argument(words);
    } else if (directive == "@unit") {
      parse_unit(words);
    } else if (directive == "@if") {
      parse_if(words);
    } else if (directive == "@else") {
      parse_else(words);
    } else if (directive == "@end") {
      parse_end(words);
    } else {
      error("unknown directive");
    }
  }

  // @argument vertex|fragment TYPE... NAME buffer|[[KIND(N)]]
  void parse_argument(const std::vector<std::string_view>& words) {
    if (words.size() < 5) return error("@argument takes a stage, a type, a name and a binding");
    if (words[1] != "vertex" && words[1] != "fragment") {
      return error("the stage of @argument is vertex or fragment");
    }
    if (words[1] != stage_name(program_.stage)) {
      return error("a " + std::string(words[1]) + " argument in a " +
                   std::string(stage_name(program_.stage)) + " body");
    }
    ProgramDeclaration declaration;
    declaration.kind = ProgramDeclaration::Kind::argument;
    for (std::size_t i = 2; i + 2 < words.size(); ++i) {
      if (!is_type_word(words[i])) return error("malformed argument type");
      if (!declaration.type.empty()) declaration.type.push_back(' ');
      declaration.type.append(words[i]);
    }
    std::string_view name = words[words.size() - 2];
    if (!is_argument_name(name)) return error("malformed argument name");
    declaration.name = name;
    std::string_view binding = words.back();
    if (binding != "buffer") {
      declaration.binding = binding_of(binding);
      if (!declaration.binding) return error("malformed argument binding");
      declaration.atr = binding_text(*declaration.binding);
    }
    add_declaration(std::move(declaration));
  }

  void parse_unit(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return error("@unit takes a unit name");
    for (UnitId id : kBodyUnits) {
      if (unit_name(id) != words[1]) continue;
      if (!vertex()) return error(std::string(words[1]) + " is a vertex unit" + other_stage_body());
      if (dead_) return;
      ProgramStep& step = program_.steps.emplace_back();
      step.kind = ProgramStep::Kind::unit;
      step.unit = id;
      step.guard = guard_;
      program_.conditions_read |= guard_.mask;
      return;
    }
    error("unknown body unit");
  }

  // @if CONDITION: what follows, up to @else or @end, applies only when the
  // condition holds.
  void parse_if(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return error("@if takes one condition");
    const ConditionRow* row = nullptr;
    for (const ConditionRow& candidate : kConditions) {
      if (candidate.name == words[1]) row = &candidate;
    }
    if (row == nullptr) return error("unknown condition '" + std::string(words[1]) + "'");
    if (row->vertex_only && !vertex()) {
      return error(std::string(row->name) + " is a vertex condition" + other_stage_body());
    }
    frames_.push_back({row->condition, line_number_, false, brackets_.size(), guard_, dead_});
    enter_branch(frames_.back(), true);
  }

  void parse_else(const std::vector<std::string_view>& words) {
    if (words.size() != 1) return error("@else takes nothing");
    if (frames_.empty()) return error("@else without @if");
    Frame& frame = frames_.back();
    if (frame.in_else) {
      std::string message = "a second @else for the @if of line ";
      append_decimal(message, frame.line);
      return error(message);
    }
    if (!check_branch_closed(frame, "@else")) return;
    frame.in_else = true;
    enter_branch(frame, false);
  }

  void parse_end(const std::vector<std::string_view>& words) {
    if (words.size() != 1) return error("@end takes nothing");
    if (frames_.empty()) return error("@end without @if");
    const Frame& frame = frames_.back();
    if (!check_branch_closed(frame, "@end")) return;
    guard_ = frame.outer;
    dead_ = frame.outer_dead;
    frames_.pop_back();
  }

  // The guard inside a branch: the outer one and the condition's value. A
  // branch that asks the opposite of an enclosing one never applies; its
  // lines are checked but not kept.
  void enter_branch(const Frame& frame, bool value) {
    const std::uint8_t condition = bit(frame.condition);
    guard_ = frame.outer;
    dead_ = frame.outer_dead;
    if ((guard_.mask & condition) != 0) {
      dead_ = dead_ || ((guard_.values & condition) != 0) != value;
      return;
    }
    guard_.mask |= condition;
    if (value) guard_.values |= condition;
  }

  bool check_branch_closed(const Frame& frame, std::string_view directive) {
    if (brackets_.size() == frame.brackets) return true;
    const OpenBracket& open = brackets_.back();
    std::string message = "'" + std::string(1, open.open) + "' of line ";
    append_decimal(message, open.line);
    message.append(" is not closed before ");
    message.append(directive);
    error(message);
    return false;
  }

  void add_declaration(ProgramDeclaration declaration) {
    if (dead_) return;
    declaration.line = line_number_;
    declaration.guard = guard_;
    program_.conditions_read |= guard_.mask;
    program_.declarations.push_back(std::move(declaration));
  }

  void parse_statement(std::string_view line) {
    for (std::string_view sequence : kForbiddenSequences) {
      if (line.find(sequence) != std::string_view::npos) {
        return error("'" + std::string(sequence) + "' is not allowed in a statement");
      }
    }
    if (std::size_t at = line.find_first_of(kForbiddenCharacters); at != std::string_view::npos) {
      return error("'" + std::string(1, line[at]) + "' is not allowed in a statement");
    }
    // Brackets opened before the innermost @if stay closed to its branches.
    const std::size_t floor = frames_.empty() ? 0 : frames_.back().brackets;
    for (char c : line) {
      if (c == '(' || c == '[' || c == '{') {
        brackets_.push_back({c, line_number_});
      } else if (c == ')' || c == ']' || c == '}') {
        char open = c == ')' ? '(' : c == ']' ? '[' : '{';
        if (brackets_.size() == floor) {
          return error("'" + std::string(1, c) + "' closes a bracket the " +
                       (floor == 0 ? "body" : "branch") + " did not open");
        }
        if (brackets_.back().open != open) {
          return error("'" + std::string(1, c) + "' does not match '" +
                       std::string(1, brackets_.back().open) + "'");
        }
        brackets_.pop_back();
      }
    }
    if (dead_) return;
    if (program_.steps.empty() || program_.steps.back().kind != ProgramStep::Kind::statements ||
        program_.steps.back().guard != guard_) {
      ProgramStep& step = program_.steps.emplace_back();
      step.kind = ProgramStep::Kind::statements;
      step.guard = guard_;
      program_.conditions_read |= guard_.mask;
    }
    std::string& statements = program_.steps.back().statements;
    statements.push_back('\t');
    statements.append(line);
    statements.push_back('\n');
  }

  BodyProgram program_;
  std::vector<OpenBracket> brackets_;
  std::vector<Frame> frames_;
  ProgramGuard guard_;  // of the line being read
  bool dead_ = false;   // the line being read never applies
  std::string error_;
  int line_number_ = 0;
};

Unit& main_function_unit(const UnitSet& units, ShaderStage stage) {
  return units.get(stage == ShaderStage::vertex ? UnitId::vmain_function_declaration_unit
                                                : UnitId::fmain_function_declaration_unit);
}

std::string already_bound(const ProgramDeclaration& declaration, std::string_view holder) {
  std::string reason = "line ";
  append_decimal(reason, declaration.line);
  reason.append(": ");
  reason.append(declaration.atr);
  reason.append(" is already bound to ");
  reason.append(holder);
  return reason;
}

}  // namespace

BodyProgramParse parse_body_program(std::string_view text, ShaderStage stage) {
  return Parser(stage).parse(text);
}

std::uint8_t ProgramBody::conditions(const MeshShaderArgs& args, const UnitSet& units) const {
  const std::uint8_t read = program_.conditions_read;
  if (read == 0) return 0;
  const TextureArgs& texture = args.get_texture_args();
  std::uint8_t state = 0;
  if (args.get_vertex_declaration().count_bones > 0) state |= bit(BodyCondition::bones);
  if ((read & bit(BodyCondition::normals)) != 0 && has_normals(args, units)) {
    state |= bit(BodyCondition::normals);
  }
  if (args.lighting) state |= bit(BodyCondition::lighting);
  if (texture.is_texutre_exist) state |= bit(BodyCondition::texture);
  if (texture.is_texutre_exist && texture.is_have_alpha) state |= bit(BodyCondition::alpha);
  return state & read;
}

std::optional<std::string> ProgramBody::refusal(const MeshShaderArgs& args,
                                                const UnitSet& units) const {
  const std::uint8_t state = conditions(args, units);
  const std::span<const Item> held = main_function_unit(units, program_.stage).function_arguments();
  const std::vector<ProgramDeclaration>& declarations = program_.declarations;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    const ProgramDeclaration& declaration = declarations[i];
    if (!declaration.binding || !declaration.guard.holds(state)) continue;
    for (const Item& argument : held) {
      if (binding_of(argument.atr) == declaration.binding) {
        return already_bound(declaration, argument.name);
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      const ProgramDeclaration& earlier = declarations[j];
      if (earlier.binding == declaration.binding && earlier.guard.holds(state)) {
        std::string holder = earlier.name + " (line ";
        append_decimal(holder, earlier.line);
        holder.push_back(')');
        return already_bound(declaration, holder);
      }
    }
  }
  return std::nullopt;
}

bool ProgramBody::binds_buffer(int index) const {
  const Binding buffer{Binding::Kind::buffer, index};
  for (const ProgramDeclaration& declaration : program_.declarations) {
    if (declaration.binding == buffer && declaration.guard.holds(state_)) return true;
  }
  return false;
}

void ProgramBody::prepare(const MeshShaderArgs& args, UnitSet& units) {
  state_ = conditions(args, units);
  Unit& main_function = main_function_unit(units, program_.stage);
  for (const ProgramDeclaration& declaration : program_.declarations) {
    if (!declaration.guard.holds(state_)) continue;
    if (declaration.kind == ProgramDeclaration::Kind::uniform) {
      units.get(UnitId::custom_uniforms_unit).add_item(declaration.type, declaration.name, {});
    } else if (declaration.binding) {
      main_function.add_item(declaration.type, declaration.name, declaration.atr);
    } else {
      // Numbers that a later argument of the text binds are passed over.
      std::string atr = main_function.get_next_buffer_atr();
      for (std::optional<Binding> taken = binding_of(atr); taken && binds_buffer(taken->index);
           taken = binding_of(atr)) {
        atr = main_function.get_next_buffer_atr();
      }
      main_function.add_item(declaration.type, declaration.name, atr);
    }
  }
}

bool ProgramBody::generate(const MeshShaderArgs& args, UnitSet& units) {
  generated_code_.clear();
  for (const ProgramStep& step : program_.steps) {
    if (!step.guard.holds(state_)) continue;
    if (step.kind == ProgramStep::Kind::statements) {
      generated_code_.append(step.statements);
      continue;
    }
    Unit& unit = units.get(step.unit);
    if (unit.generate(args, units)) generated_code_.append(unit.generated_code());
  }
  return true;
}

}  // namespace moravale::shadergen
