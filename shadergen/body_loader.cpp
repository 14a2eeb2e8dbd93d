#include "shadergen/body_loader.h"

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
    module->owned = module->factory();
    module->body = module->owned.get();
  }
  if (module->body == nullptr) {
    log_.devlog({"error loading module " + *name + ": the module yields no shader body"});
    return nullptr;
  }
  return module->body;
}

Body* BodyLoader::loadsource(std::string_view text) {
  if (last_text_ != nullptr && *last_text_ == text) return last_body_;
  if (auto it = sources_.find(text); it != sources_.end()) {
    last_text_ = &it->first;
    last_body_ = it->second.get();
    return last_body_;
  }
  BodyProgramParse parse = parse_body_program(text);
  if (!parse.program) {
    log_.errlog({"failed load shader source", parse.error});
    return nullptr;
  }
  auto [it, inserted] =
      sources_.emplace(std::string(text), std::make_unique<ProgramBody>(std::move(*parse.program)));
  last_text_ = &it->first;
  last_body_ = it->second.get();
  return last_body_;
}

}  // namespace moravale::shadergen
