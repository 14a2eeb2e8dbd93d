// The layer's compiled-in modules, by module name. The host's script service
// "runs" a module by looking it up here: running a module executes its
// top-level statements once, in the environment it is loaded into, and gives
// the module's value (nil for most modules).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/env.h"
#include "host/script/value.h"

namespace moravale::script {

// What a module sees while it runs: the environment its top-level names land
// in (the caller's, or a sandbox).
struct ModuleLoad {
  Env& env;
};

using ModuleFn = std::function<Value(ModuleLoad&)>;

// The table is filled once, while the layer is made, and read on every load:
// the names live back to back in one buffer and the modules in one array, so
// registering costs no allocation per module once `reserve` made room. The
// first look-up after a registration hashes the names.
class ModuleTable {
 public:
  // Room for `modules` modules whose names total `name_chars` characters.
  void reserve(std::size_t modules, std::size_t name_chars);
  // Registers a module; a second registration under the same name replaces it.
  void register_module(std::string_view name, ModuleFn fn);
  // The module, or null when no module has this name. The pointer stays
  // valid until the next registration.
  const ModuleFn* find(std::string_view name) const;
  std::size_t size() const {
    index();
    return size_;
  }
  // Visits every module name once, in registration order (a name registered
  // again before a look-up stands at its latest place).
  template <class F>
  void for_each_name(F&& f) const {
    index();
    for (const Entry& e : entries_) {
      if (e.live) f(name_of(e));
    }
  }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t length;
    // False once a later registration of the name replaced this one.
    mutable bool live;
    ModuleFn fn;
  };

  std::string_view name_of(const Entry& e) const {
    return std::string_view(names_.data() + e.offset, e.length);
  }
  // Hashes the names registered since the last index.
  void index() const;
  // The entry registered under `name`.
  std::optional<std::uint32_t> lookup(std::string_view name) const;

  std::string names_;
  // In registration order; a replaced registration stays, not live.
  std::vector<Entry> entries_;
  // Open addressing with linear probing over a power-of-two size at most
  // half full: an entry's position plus one, 0 for a free slot.
  mutable std::vector<std::uint32_t> slots_;
  mutable std::size_t size_ = 0;
  mutable bool indexed_ = false;
};

// The script file extension of module files in the bundle.
inline constexpr std::string_view kScriptExtension = ".lua";

// "name.lua" for "name".
std::string module_file_name(std::string_view module_name);
// The module name of a file name: the name less a trailing ".lua", when present.
std::string_view module_name_of(std::string_view file_name);

}  // namespace moravale::script
