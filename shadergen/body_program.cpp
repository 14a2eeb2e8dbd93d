#include "shadergen/body_program.h"

#include <array>
#include <utility>

#include "shadergen/text.h"

namespace moravale::shadergen {

namespace {

// The units a body text may place: those that write statements.
constexpr std::array<UnitId, 3> kBodyUnits{
    UnitId::skeleton_animation_generator,
    UnitId::vertex_color_unit,
    UnitId::texture_coords_unit,
};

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

// "[[buffer(N)]]", "[[texture(N)]]" or "[[sampler(N)]]".
bool is_binding_attribute(std::string_view atr) {
  for (std::string_view kind : {"buffer", "texture", "sampler"}) {
    std::string_view rest = atr;
    if (!rest.starts_with("[[") || !rest.ends_with(")]]")) return false;
    rest = rest.substr(2, rest.size() - 5);
    if (!rest.starts_with(kind) || rest.size() <= kind.size() || rest[kind.size()] != '(') continue;
    return is_digits(rest.substr(kind.size() + 1));
  }
  return false;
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
    std::string_view directive = line.substr(0, line.find_first_of(" \t"));
    if (directive == "@uniform") {
      if (words.size() != 3) return error("@uniform takes a type and a name");
      if (!is_identifier(words[1])) return error("malformed uniform type");
      if (!is_identifier(words[2])) return error("malformed uniform name");
      ProgramDeclaration& declaration = program_.declarations.emplace_back();
      declaration.kind = ProgramDeclaration::Kind::uniform;
      declaration.type = words[1];
      declaration.name = words[2];
    } else if (directive == "@argument") {
      parse_argument(words);
    } else if (directive == "@unit") {
      if (words.size() != 2) return error("@unit takes a unit name");
      for (UnitId id : kBodyUnits) {
        if (unit_name(id) == words[1]) {
          ProgramStep& step = program_.steps.emplace_back();
          step.kind = ProgramStep::Kind::unit;
          step.unit = id;
          return;
        }
      }
      error("unknown body unit");
    } else {
      error("unknown directive");
    }
  }

  // @argument vertex|fragment TYPE... NAME buffer|[[KIND(N)]]
  void parse_argument(const std::vector<std::string_view>& words) {
    if (words.size() < 5) return error("@argument takes a stage, a type, a name and a binding");
    ProgramDeclaration declaration;
    declaration.kind = ProgramDeclaration::Kind::argument;
    if (words[1] == "vertex") {
      declaration.stage = ShaderStage::vertex;
    } else if (words[1] == "fragment") {
      declaration.stage = ShaderStage::fragment;
    } else {
      return error("the stage of @argument is vertex or fragment");
    }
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
      if (!is_binding_attribute(binding)) return error("malformed argument binding");
      declaration.atr = std::string(binding);
    }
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
    for (char c : line) {
      if (c == '(' || c == '[' || c == '{') {
        brackets_.push_back({c, line_number_});
      } else if (c == ')' || c == ']' || c == '}') {
        char open = c == ')' ? '(' : c == ']' ? '[' : '{';
        if (brackets_.empty()) {
          return error("'" + std::string(1, c) + "' closes a bracket the body did not open");
        }
        if (brackets_.back().open != open) {
          return error("'" + std::string(1, c) + "' does not match '" +
                       std::string(1, brackets_.back().open) + "'");
        }
        brackets_.pop_back();
      }
    }
    if (program_.steps.empty() || program_.steps.back().kind != ProgramStep::Kind::statements) {
      program_.steps.emplace_back().kind = ProgramStep::Kind::statements;
    }
    std::string& statements = program_.steps.back().statements;
    statements.push_back('\t');
    statements.append(line);
    statements.push_back('\n');
  }

  BodyProgram program_;
  std::vector<OpenBracket> brackets_;
  std::string error_;
  int line_number_ = 0;
};

}  // namespace

BodyProgramParse parse_body_program(std::string_view text) { return Parser().parse(text); }

void ProgramBody::prepare(const MeshShaderArgs&, UnitSet& units) {
  for (const ProgramDeclaration& declaration : program_.declarations) {
    if (declaration.kind == ProgramDeclaration::Kind::uniform) {
      units.get(UnitId::custom_uniforms_unit).add_item(declaration.type, declaration.name, {});
      continue;
    }
    Unit& main_function = units.get(declaration.stage == ShaderStage::vertex
                                        ? UnitId::vmain_function_declaration_unit
                                        : UnitId::fmain_function_declaration_unit);
    if (declaration.atr) {
      main_function.add_item(declaration.type, declaration.name, *declaration.atr);
    } else {
      main_function.add_item(declaration.type, declaration.name,
                             main_function.get_next_buffer_atr());
    }
  }
}

bool ProgramBody::generate(const MeshShaderArgs& args, UnitSet& units) {
  generated_code_.clear();
  for (const ProgramStep& step : program_.steps) {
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
