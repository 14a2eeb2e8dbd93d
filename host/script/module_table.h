// The layer's compiled-in modules, by module name. The host's script service
// "runs" a module by looking it up here: running a module executes its
// top-level statements once, in the environment it is loaded into, and gives
// the module's value (nil for most modules).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "host/script/env.h"
#include "host/script/value.h"

namespace moravale::script {

// What a module sees while it runs: the environment its top-level names land
// in (the caller's, or a sandbox).
struct ModuleLoad {
  Env& env;
};

using ModuleFn = std::function<Value(ModuleLoad&)>;

class ModuleTable {
 public:
  // Registers a module; a second registration under the same name replaces it.
  void register_module(std::string_view name, ModuleFn fn);
  // The module, or null when no module has this name.
  const ModuleFn* find(std::string_view name) const;
  std::size_t size() const { return modules_.size(); }
  // Visits every module name in byte order.
  template <class F>
  void for_each_name(F&& f) const {
    for (const auto& entry : modules_) f(std::string_view(entry.first));
  }

 private:
  std::map<std::string, ModuleFn, std::less<>> modules_;
};

// The script file extension of module files in the bundle.
inline constexpr std::string_view kScriptExtension = ".lua";

// "name.lua" for "name".
std::string module_file_name(std::string_view module_name);
// The module name of a file name: the name less a trailing ".lua", when present.
std::string_view module_name_of(std::string_view file_name);

}  // namespace moravale::script
