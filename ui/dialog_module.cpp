#include "ui/dialog_module.h"

namespace moravale::ui {

std::shared_ptr<host::Dialog> DialogModule::dialog() const {
  return script::object_as<host::Dialog>(env_.get("dialog"));
}

script::Function DialogModule::call_later(std::string_view name) {
  std::weak_ptr<DialogModule> weak = weak_from_this();
  return script::Function([weak, n = std::string(name)](script::Args args) {
    auto self = weak.lock();
    if (!self) return script::Value();
    return self->env_.call(n, args).value_or(script::Value());
  });
}

std::optional<std::string> DialogModule::param_string(std::string_view name) const {
  if (auto s = env_.get(name).as_string()) return std::string(*s);
  return std::nullopt;
}

}  // namespace moravale::ui
