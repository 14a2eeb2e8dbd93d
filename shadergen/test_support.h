// Helpers of the generator's tests only.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "shadergen/args.h"
#include "shadergen/body.h"
#include "shadergen/log.h"
#include "shadergen/unit.h"

namespace moravale::shadergen::testing {

// Keeps every log entry.
class RecordingLog final : public Log {
 public:
  struct Entry {
    LogChannel channel;
    std::vector<std::string> values;
  };

  void write(LogChannel channel, std::initializer_list<std::string_view> values) override {
    entries_.push_back({channel, std::vector<std::string>(values.begin(), values.end())});
  }

  const std::vector<Entry>& entries() const { return entries_; }
  // The entries of one channel, each as its values joined by tabs.
  std::vector<std::string> lines(LogChannel channel) const {
    std::vector<std::string> out;
    for (const Entry& entry : entries_) {
      if (entry.channel != channel) continue;
      std::string line;
      for (const std::string& value : entry.values) {
        if (!line.empty()) line.push_back('\t');
        line.append(value);
      }
      out.push_back(line);
    }
    return out;
  }
  void clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// A file of shadergen/golden/, byte for byte.
inline std::string read_golden(std::string_view name) {
  std::string path = std::string(MORAVALE_SHADERGEN_GOLDEN_DIR) + "/" + std::string(name);
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << "cannot read " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return std::move(text).str();
}

// The lines of `text`, each with its newline.
inline std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Lines [first, last) of `text`, joined.
inline std::string line_range(std::string_view text, std::size_t first, std::size_t last) {
  std::vector<std::string> lines = split_lines(text);
  std::string out;
  for (std::size_t i = first; i < last && i < lines.size(); ++i) out += lines[i];
  return out;
}

// The line of `text` that starts with `prefix`, with its newline, or "".
inline std::string line_starting_with(std::string_view text, std::string_view prefix) {
  for (const std::string& line : split_lines(text)) {
    if (std::string_view(line).starts_with(prefix)) return line;
  }
  return {};
}

// A component of `amount` floats or bytes at `offset`, hashed by its name.
inline void add(VertexDeclaration& declaration, const std::string& name, std::string type,
                int amount, int offset) {
  declaration.add_component(name, {offset, std::move(type), amount, djb2_hash(name)});
}

// A lit-ready layout: vPosition, vNormal, vTexCoord, vBoneIndex, vBoneWeights.
inline VertexDeclaration full_declaration() {
  VertexDeclaration declaration;
  add(declaration, "vPosition", "float", 3, 0);
  add(declaration, "vNormal", "float", 3, 12);
  add(declaration, "vTexCoord", "float", 2, 24);
  add(declaration, "vBoneIndex", "byte", 4, 32);
  add(declaration, "vBoneWeights", "float", 4, 36);
  return declaration;
}

// A body that declares what a test asks for and writes a fixed text.
class FakeBody final : public Body {
 public:
  struct Argument {
    ShaderStage stage;
    std::string type;
    std::string name;
    std::string atr;  // "" takes the stage's next buffer
  };
  std::vector<std::string> uniforms;  // float4 custom uniforms
  std::vector<Argument> arguments;
  std::string text;
  bool answer = true;
  int prepares = 0;

  void prepare(const MeshShaderArgs&, UnitSet& units) override {
    ++prepares;
    generated_code_.clear();
    for (const std::string& name : uniforms) {
      units.get(UnitId::custom_uniforms_unit).add_item("float4", name, {});
    }
    for (const Argument& argument : arguments) {
      Unit& main_function = units.get(argument.stage == ShaderStage::vertex
                                          ? UnitId::vmain_function_declaration_unit
                                          : UnitId::fmain_function_declaration_unit);
      std::string atr = argument.atr.empty() ? main_function.get_next_buffer_atr() : argument.atr;
      main_function.add_item(argument.type, argument.name, atr);
    }
  }
  bool generate(const MeshShaderArgs&, UnitSet&) override {
    generated_code_ = answer ? text : "";
    return answer;
  }
};

}  // namespace moravale::shadergen::testing
