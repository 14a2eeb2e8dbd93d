/*
 * Looks a name up from an environment outward through its parents; the nearest value wins, so one
 * that is no function hides a parent's function from a call.
 */
#include "host/script/env.h"

namespace moravale::script {

Value Env::get(std::string_view name) const {
  for (const Env* e = this; e != nullptr; e = e->parent_.get()) {
    if (const Value* v = e->vars_.find(name)) return *v;
  }
  return Value();
}

std::optional<Value> Env::call(std::string_view name, Args args) const {
  Function f = get(name).as_function();
  if (!f) return std::nullopt;
  return f(args);
}

}  // namespace moravale::script
