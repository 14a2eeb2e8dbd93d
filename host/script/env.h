// An environment: the globals of a module, a dialog (`scripting_object`) or a
// stage sandbox. Reads that miss fall through to the parent environment;
// writes always land here. A module calls its own replaceable functions
// through its environment, so a function an opener wrote under the same name
// is the one that runs.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::script {

class Env;
using EnvRef = std::shared_ptr<Env>;

class Env {
 public:
  explicit Env(EnvRef parent = nullptr) : parent_(std::move(parent)) {}
  static EnvRef make(EnvRef parent = nullptr) { return std::make_shared<Env>(std::move(parent)); }

  // This environment's value, else the nearest parent's; nil when none has it.
  Value get(std::string_view name) const;
  // True when this environment itself (not a parent) holds the name.
  bool has_own(std::string_view name) const { return vars_.has(name); }
  void set(std::string_view name, Value v) { vars_.set(name, std::move(v)); }

  // Calls the function found under `name`; nothing when no function is there.
  std::optional<Value> call(std::string_view name, Args args = {}) const;
  template <class... A>
  std::optional<Value> call_with(std::string_view name, A&&... args) const {
    const Value argv[] = {Value(std::forward<A>(args))...};
    return call(name, Args(argv));
  }

  // The environment's own variables.
  Table& vars() { return vars_; }
  const Table& vars() const { return vars_; }
  const EnvRef& parent() const { return parent_; }

 private:
  Table vars_;
  EnvRef parent_;
};

}  // namespace moravale::script
