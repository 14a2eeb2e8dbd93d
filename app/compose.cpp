/*
 * Registers every subsystem's modules in the module table and hands the layer its start-up entry
 * points. compose first makes room, then calls register_all, then returns an AppStartup bound to
 * the same layer. Registering only fills the table; the modules in the load order are brought in
 * later, when vedurira_zirizev runs load_in_order.
 */
#include "app/compose.h"

#include "app/load_order.h"
#include "app/standins.h"
#include "boatman/register_modules.h"
#include "market/register_modules.h"
#include "quests/register_modules.h"
#include "runtime/register_modules.h"
#include "runtime/startup.h"
#include "shop/register_modules.h"
#include "social/register_modules.h"
#include "stages/register_modules.h"
#include "tutorial/register_modules.h"
#include "ui/register_modules.h"
#include "visitors/register_modules.h"
#include "whale/register_modules.h"

namespace moravale::app {
namespace {

// Start-up duties are split here: module loading goes to load_in_order, while the other three
// overrides forward to the runtime's init module.
class AppStartup final : public core::Startup {
 public:
  explicit AppStartup(core::Layer& layer) : layer_(layer), init_(layer) {}

  void init() override { init_.init(); }
  void vedurira_zirizev() override { load_in_order(layer_); }
  core::WorkaroundOverrides override_graphics_workarounds() override {
    return init_.override_graphics_workarounds();
  }
  void calc_resources_memory_limit(core::MemoryLimit& config) override {
    init_.calc_resources_memory_limit(config);
  }

 private:
  // Held by reference and not owned, so the layer must outlive this object.
  core::Layer& layer_;
  runtime::InitModule init_;
};

}  // namespace

// A new subsystem is one more line here.
void register_all(core::Layer& layer, script::ModuleTable& table) {
  runtime::register_modules(layer, table);
  social::register_modules(layer, table);
  ui::register_modules(layer, table);
  visitors::register_modules(layer, table);
  market::register_modules(layer, table);
  whale::register_modules(layer, table);
  tutorial::register_modules(layer, table);
  shop::register_modules(layer, table);
  boatman::register_modules(layer, table);
  quests::register_modules(layer, table);
  stages::register_modules(layer, table);
  register_standins(layer, table);
}

// Room for every module of the layer (about 180, their names some 3,400
// characters) and for the globals a start-up defines (about 40), so neither
// grows step by step while the layer starts.
constexpr std::size_t kModuleRoom = 256;
constexpr std::size_t kModuleNameRoom = 4096;
constexpr std::size_t kGlobalRoom = 64;

std::unique_ptr<core::Startup> compose(core::Layer& layer, script::ModuleTable& table) {
  // Reserving comes before register_all, because registration is what fills the table.
  table.reserve(kModuleRoom, kModuleNameRoom);
  layer.globals().vars().reserve(0, kGlobalRoom);
  register_all(layer, table);
  return std::make_unique<AppStartup>(layer);
}

}  // namespace moravale::app
