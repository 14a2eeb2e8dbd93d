#include "ui/register_modules.h"

#include "runtime/layer.h"

namespace moravale::ui {

void register_modules(runtime::Layer& /*layer*/, script::ModuleTable& table) {
  // The text and table helpers are compiled in; loading their modules makes
  // them available in the loading environment, which C++ callers need not.
  for (std::string_view name :
       {"string_extensions", "kstl", "queue", "sorted_iterator", "print_table"}) {
    table.register_module(name, [](script::ModuleLoad&) { return script::Value(); });
  }
}

}  // namespace moravale::ui
