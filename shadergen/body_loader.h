// Where custom bodies come from: a registry of bodies compiled in, looked up
// by module name, and a cache of body texts parsed into programs, keyed by
// the stage and the exact text.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shadergen/body.h"
#include "shadergen/body_program.h"
#include "shadergen/log.h"

namespace moravale::shadergen {

// Makes the body of a module; nullptr when the module yields no body. It may
// throw: the load then fails like that of an unknown module.
using BodyFactory = std::function<std::unique_ptr<Body>()>;

class BodyLoader {
 public:
  explicit BodyLoader(Log& log) : log_(log) {}
  BodyLoader(const BodyLoader&) = delete;
  BodyLoader& operator=(const BodyLoader&) = delete;

  // Registers a module whose body `factory` makes on its first load. False,
  // and nothing changes, when the name is taken.
  bool register_body(std::string name, BodyFactory factory);
  // Registers a module whose body is `body`, owned elsewhere.
  bool register_body(std::string name, Body& body);

  // The body of the module `name`: the same object at every load. An absent
  // name, an unknown name, a factory that throws or a module that yields no
  // body logs "error loading module " and the error on devlog and answers
  // nullptr; the load is tried again on the next call.
  Body* loadrequire(const std::optional<std::string>& name);

  // The body of a body text for `stage`. The text is parsed once per stage
  // and kept; a rejected text logs "failed load shader source" and the
  // reason on errlog, is not kept (the next call parses it again) and
  // answers nullptr.
  Body* loadsource(std::string_view text, ShaderStage stage);

  // Number of body texts kept, of both stages.
  std::size_t cached_source_count() const {
    return sources_[0].texts.size() + sources_[1].texts.size();
  }

 private:
  struct Module {
    std::string name;
    BodyFactory factory;
    std::unique_ptr<Body> owned;
    Body* body = nullptr;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };

  Module* find_module(std::string_view name);

  // The texts of one stage.
  struct Sources {
    std::unordered_map<std::string, std::unique_ptr<ProgramBody>, TextHash, std::equal_to<>> texts;
    // The entry found last: a host asks for the same text call after call,
    // and comparing it is cheaper than hashing it.
    const std::string* last_text = nullptr;
    ProgramBody* last_body = nullptr;
  };

  Log& log_;
  std::vector<Module> modules_;
  std::array<Sources, 2> sources_;  // vertex, fragment
};

}  // namespace moravale::shadergen
