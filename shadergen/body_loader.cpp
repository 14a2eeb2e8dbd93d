#include "shadergen/body_loader.h"

#include <exception>
#include <utility>

namespace moravale::shadergen {

BodyLoader::Module* BodyLoader::find_module(std::string_view name) {
  for (Module& module : modules_) {
    if (module.name == name) return &module;
  }
  return nullptr;
}

bool BodyLoader::register_body(std::string name, BodyFactory factory) {
  if (find_module(name) != nullptr) return false;
  modules_.push_back({std::move(name), std::move(factory), nullptr, nullptr});
  return true;
}

bool BodyLoader::register_body(std::string name, Body& body) {
  if (find_module(name) != nullptr) return false;
  modules_.push_back({std::move(name), nullptr, nullptr, &body});
  return true;
}

Body* BodyLoader::loadrequire(const std::optional<std::string>& name) {
  if (!name) {
    log_.devlog({"error loading module (absent): no module name"});
    return nullptr;
  }
  Module* module = find_module(*name);
  if (module == nullptr) {
    log_.devlog({"error loading module " + *name + ": no such module"});
    return nullptr;
  }
  if (module->body == nullptr && module->factory) {
    // An error of a module must not escape the generate call, which still
    // answers a whole text, with the default body.
    try {
      module->owned = module->factory();
    } catch (const std::exception& error) {
      log_.devlog({"error loading module " + *name + ": " + error.what()});
      return nullptr;
    } catch (...) {
      log_.devlog({"error loading module " + *name + ": an exception of unknown type"});
      return nullptr;
    }
    module->body = module->owned.get();
  }
  if (module->body == nullptr) {
    log_.devlog({"error loading module " + *name + ": the module yields no shader body"});
    return nullptr;
  }
  return module->body;
}

Body* BodyLoader::loadsource(std::string_view text, ShaderStage stage) {
  Sources& sources = sources_[stage == ShaderStage::vertex ? 0 : 1];
  if (sources.last_text != nullptr && *sources.last_text == text) return sources.last_body;
  if (auto it = sources.texts.find(text); it != sources.texts.end()) {
    sources.last_text = &it->first;
    sources.last_body = it->second.get();
    return sources.last_body;
  }
  BodyProgramParse parse = parse_body_program(text, stage);
  if (!parse.program) {
    log_.errlog({"failed load shader source", parse.error});
    return nullptr;
  }
  auto [it, inserted] = sources.texts.emplace(
      std::string(text), std::make_unique<ProgramBody>(std::move(*parse.program)));
  sources.last_text = &it->first;
  sources.last_body = it->second.get();
  return sources.last_body;
}

}  // namespace moravale::shadergen
