// The base of the layer's dialog modules. The host creates a dialog from a
// module by name; the module then runs in the dialog's own environment
// (`scripting_object`): one instance per dialog, whose callbacks are bound
// into that environment under their names. An opener may write parameters
// and replacement functions there before `do_modal`; the module reads its
// parameters from the environment and calls its own replaceable functions
// through it, so a replacement is what runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/dialog.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

class DialogModule : public std::enable_shared_from_this<DialogModule> {
 public:
  DialogModule(core::Layer& layer, script::Env& env) : layer_(layer), env_(env) {}
  virtual ~DialogModule() = default;
  DialogModule(const DialogModule&) = delete;
  DialogModule& operator=(const DialogModule&) = delete;

  // Binds the module's callbacks and functions into its environment. Called
  // once, right after construction, while the module "runs".
  virtual void install() = 0;

 protected:
  core::Layer& layer() { return layer_; }
  script::Env& env() { return env_; }
  // The host dialog; null once the host has destroyed it.
  std::shared_ptr<host::Dialog> dialog() const;

  // Binds a member function under `name`. The environment owns the instance
  // through its bound functions.
  template <class Self>
  void bind(std::string_view name, void (Self::*fn)()) {
    auto self = std::static_pointer_cast<Self>(shared_from_this());
    env_.set(name, script::Value(script::Function([self, fn](script::Args) {
               ((*self).*fn)();
               return script::Value();
             })));
  }
  template <class Self>
  void bind(std::string_view name, script::Value (Self::*fn)(script::Args)) {
    auto self = std::static_pointer_cast<Self>(shared_from_this());
    env_.set(name, script::Value(script::Function(
                       [self, fn](script::Args args) { return ((*self).*fn)(args); })));
  }
  // A function that calls the environment's `name` when run (for widget
  // actions: the action runs whatever `name` holds at the press).
  script::Function call_later(std::string_view name);

  // A function that runs `fn` on this module while it lives, and does
  // nothing once it has gone. Widgets, dialogs and command callbacks hold
  // these, so they do not keep the module alive.
  template <class Self>
  script::Function weak_action(void (Self::*fn)()) {
    return weak_action<Self>([fn](Self& self) { (self.*fn)(); });
  }
  // The same for a callable run as `fn(self)`.
  template <class Self, class Fn>
  script::Function weak_action(Fn fn) {
    std::weak_ptr<Self> weak = std::static_pointer_cast<Self>(shared_from_this());
    return script::Function([weak, fn = std::move(fn)](script::Args) {
      if (auto self = weak.lock()) fn(*self);
      return script::Value();
    });
  }

  // Parameters, read from the environment: nothing when absent or of another
  // type.
  script::Value param(std::string_view name) const { return env_.get(name); }
  std::optional<std::string> param_string(std::string_view name) const;
  std::optional<double> param_number(std::string_view name) const {
    return env_.get(name).as_number();
  }
  // The flag's truth: absent and false are both false.
  bool param_flag(std::string_view name) const { return env_.get(name).truthy(); }
  script::Function param_function(std::string_view name) const {
    return env_.get(name).as_function();
  }
  script::TableRef param_table(std::string_view name) const { return env_.get(name).as_table(); }

  // Calls the environment's `name` (the module's own function or the
  // opener's replacement); nothing when it holds no function.
  std::optional<script::Value> call(std::string_view name, script::Args args = {}) {
    return env_.call(name, args);
  }

 private:
  core::Layer& layer_;
  script::Env& env_;
};

// Registers a dialog module class under its module name.
template <class T>
void register_dialog_module(script::ModuleTable& table, core::Layer& layer, std::string_view name) {
  table.register_module(name, [&layer](script::ModuleLoad& load) {
    auto module = std::make_shared<T>(layer, load.env);
    module->install();
    return script::Value();
  });
}

}  // namespace moravale::ui
