#include "host/script/env.h"

namespace moravale::script {

Value Env::get(std::string_view name) const {
  for (const Env* e = this; e != nullptr; e = e->parent_.get()) {
    if (e->vars_.has(name)) return e->vars_.get(name);
  }
  return Value();
}

std::optional<Value> Env::call(std::string_view name, Args args) const {
  Function f = get(name).as_function();
  if (!f) return std::nullopt;
  return f(args);
}

}  // namespace moravale::script
