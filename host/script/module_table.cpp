#include "host/script/module_table.h"

namespace moravale::script {

void ModuleTable::register_module(std::string_view name, ModuleFn fn) {
  modules_.insert_or_assign(std::string(name), std::move(fn));
}

const ModuleFn* ModuleTable::find(std::string_view name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : &it->second;
}

std::string module_file_name(std::string_view module_name) {
  std::string s(module_name);
  s += kScriptExtension;
  return s;
}

std::string_view module_name_of(std::string_view file_name) {
  if (file_name.size() > kScriptExtension.size() && file_name.ends_with(kScriptExtension)) {
    file_name.remove_suffix(kScriptExtension.size());
  }
  return file_name;
}

}  // namespace moravale::script
