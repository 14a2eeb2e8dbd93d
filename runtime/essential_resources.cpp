/*
 * Builds script tables from the header's constant arrays and publishes them through module
 * loaders. Four loaders write their tables into the environment that loads them. The fifth asks
 * the layer for the value of `essential_models` and prints the list found there, so it relies on
 * that loader returning its table as well as setting the entries.
 */
#include "runtime/essential_resources.h"

#include "core/layer.h"
#include "host/script/table.h"

namespace moravale::runtime {
namespace {

template <std::size_t N>
script::Value list_of(const std::array<std::string_view, N>& names) {
  // Pushing keeps the array's order, so a script reads "mailbox_1" at index 1 and "druvo_1" at
  // index 53.
  auto t = script::Table::make();
  for (std::string_view n : names) t->push(script::Value(n));
  return script::Value(t);
}

script::Value empty_table() { return script::Value(script::Table::make()); }

}  // namespace

void register_essential_resources(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("essential_models", [](script::ModuleLoad& load) {
    auto value = script::Table::make();
    const std::pair<std::string_view, script::Value> lists[] = {
        {"essential_models", list_of(kEssentialModels)},
        {"versioned_essential_models", empty_table()},
        {"ranch_models", empty_table()},
        {"bundle_models", empty_table()},
    };
    for (const auto& [name, list] : lists) {
      load.env.set(name, list);
      value->set(name, list);
    }
    return script::Value(value);
  });

  table.register_module("custom_sounds", [](script::ModuleLoad& load) {
    auto sounds = script::Table::make();
    // The file names become keys, so a script tests for a sound by name and not by position.
    for (std::string_view name : kEssentialSounds) sounds->set(name, script::Value(true));
    load.env.set("essential_sounds", script::Value(sounds));
    load.env.set("custom_sounds", empty_table());
    return script::Value();
  });

  table.register_module("custom_images", [](script::ModuleLoad& load) {
    auto images = script::Table::make();
    images->set("_ipad", empty_table());
    load.env.set("custom_images", script::Value(images));
    return script::Value();
  });

  table.register_module("remote_modules", [](script::ModuleLoad& load) {
    load.env.set("remote_modules", empty_table());
    return script::Value();
  });

  // The loader holds the layer by reference, so the layer must still exist when the module is
  // requested.
  table.register_module("print_essential_models", [&layer](script::ModuleLoad&) {
    const script::Value value = layer.request_module("essential_models");
    const script::TableRef record = value.as_table();
    const script::TableRef list = record ? record->get_table("essential_models") : nullptr;
    // A module value that is no table, or a table without the list, prints nothing.
    if (!list) return script::Value();
    for (std::int64_t i = 1; i <= list->length(); ++i) layer.print(list->get(i).to_text());
    return script::Value();
  });
}

}  // namespace moravale::runtime
