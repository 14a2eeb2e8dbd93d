// The simulated factories of the production lessons: each factory's queue
// (`crafting_items_count`, `crafted_items_count` and the optional
// `crafted_items_visible_count`, answered live by `get_factory_field`), the
// craft menu "ui_factory" a tap on a factory builds into its tool bubble,
// and the ready icon "ui_ready_<recipe>" shown over the top desktop while a
// finished item waits. The player's inputs (tap, recipe drag, speed-up,
// collection) are the scenario's steps; this keeps the state they change
// and journals each change.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/production.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimProduction final : public host::ProductionHost {
 public:
  SimProduction(Journal& journal, HostConfig& config, SimUi& ui)
      : journal_(journal), config_(config), ui_(ui) {}

  // Asked every tick: not journaled.
  script::Value get_factory_field(const script::Value& object, std::string_view name) override;

  // The factory of field object `id`; null when none is declared.
  FactoryDecl* factory(double id);
  // The craft menu built into the open tool bubble; false when no bubble
  // is open.
  bool build_craft_menu();
  // The recipe goes into the first slot: one more item in production.
  void start(double id);
  // The item in production is finished at once: the ready icon shows.
  void finish(double id);
  // The finished item goes into the barn: the icon goes when none waits.
  void collect(double id);
  // Sets the counts the host reports (a reset, another device); journaled.
  void set_counts(double id, const FactoryDecl& counts);
  // The ready icon of the factory, when shown.
  std::shared_ptr<SimWidget> ready_icon(double id);

 private:
  void journal_counts(double id, const FactoryDecl& f, std::string_view what);
  void sync_icon(double id, const FactoryDecl& f);

  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
};

}  // namespace moravale::sim
