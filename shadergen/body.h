// A body writes the statements inside the main function of one stage. The
// generator prepares it after every unit and generates it in place of the
// function's statements.
#pragma once

#include <optional>
#include <string>

#include "shadergen/args.h"
#include "shadergen/unit.h"

namespace moravale::shadergen {

class Body {
 public:
  Body() = default;
  // A body may show a text it keeps (show_kept), so a copy would show the
  // original's text.
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  virtual ~Body() = default;

  // Called before any unit is prepared, on every call that uses this body.
  // What it changes in the set (a unit replaced or added) stays in force for
  // every later call of both stages, whatever body those use.
  virtual void override_units(UnitSet& /*units*/) {}
  // Called after every unit's prepare and before the body's: why the body
  // cannot serve this call (a binding it names is taken), or nothing. A body
  // that refuses is neither prepared nor generated; the generator logs the
  // reason as a body that failed to load and the default body serves.
  virtual std::optional<std::string> refusal(const MeshShaderArgs& /*args*/,
                                             const UnitSet& /*units*/) const {
    return std::nullopt;
  }
  // Called after every unit's prepare: may add custom uniforms and main
  // function arguments, and take buffer numbers.
  virtual void prepare(const MeshShaderArgs& args, UnitSet& units) = 0;
  // Builds generated_code(); may generate the body units and use their texts.
  // False: nothing of the body is written.
  virtual bool generate(const MeshShaderArgs& args, UnitSet& units) = 0;
  const std::string& generated_code() const {
    return shown_ != nullptr ? *shown_ : generated_code_;
  }

 protected:
  // Makes generated_code() answer `text` instead of generated_code_, without
  // copying it; `text` belongs to the body and stays unchanged while shown.
  void show_kept(const std::string& text) { shown_ = &text; }
  // Makes generated_code() answer generated_code_ again.
  void show_own() { shown_ = nullptr; }

  std::string generated_code_;

 private:
  const std::string* shown_ = nullptr;
};

}  // namespace moravale::shadergen
