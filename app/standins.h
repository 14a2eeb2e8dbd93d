// Stand-ins for the modules of the load order whose subsystems are not built
// yet. Each loads, sets its global or module value, and, where the load order
// makes it a listener, takes its place on the hub with the callbacks the
// listener table gives it, doing nothing in them. A subsystem that lands
// removes its row here and registers its real module in its own folder.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "core/listener.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::app {

class StandIn;
struct StandInRow;

using StandInFactory = std::shared_ptr<StandIn> (*)(core::Layer& layer, const StandInRow& row);

struct StandInRow {
  std::string_view module;
  // The global the module defines, or empty for a module that gives its value
  // to the module request.
  std::string_view global;
  core::Callbacks callbacks;
  // True when the module registers its object on the hub while loading.
  bool registers_itself = false;
  // A module requested first, while this one loads; empty: none.
  std::string_view requests = {};
  // What the stand-in must answer beyond its callbacks; null: nothing.
  StandInFactory make = nullptr;
};

// A module's object while its subsystem is not built: a listener with the
// callbacks of its place, each doing nothing.
class StandIn : public core::Listener {
 public:
  explicit StandIn(const StandInRow& row) : row_(row) {}
  std::string_view class_name() const override { return row_.module; }
  core::Callbacks callbacks() const override { return row_.callbacks; }

 private:
  const StandInRow& row_;
};

std::span<const StandInRow> standins();

void register_standins(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::app
