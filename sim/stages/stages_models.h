// The models' animation clock: an animation a model plays once lasts the
// ticks `host.stages.animation_ticks` gives it (or the default), then the
// model's end callback runs as a host event ("<model>.animation_end
// <name>"). The chest's "pick" ends so; looped animations never end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/script/value.h"
#include "sim/journal.h"
#include "sim/stages/stages_config.h"

namespace moravale::sim {

class SimUi;
class SimModel;

class SimModelClock {
 public:
  SimModelClock(Journal& journal, const StagesConfig& config, SimUi& ui)
      : journal_(journal), config_(config), ui_(ui) {}
  // `model` plays `name` once from now.
  void start(const std::shared_ptr<SimModel>& model, std::string_view name);
  bool busy() const { return !running_.empty(); }
  // One tick: ends the animations whose time is over.
  void advance();

 private:
  struct Running {
    std::weak_ptr<SimModel> model;
    std::string name;
    int ticks_left = 0;
  };
  Journal& journal_;
  const StagesConfig& config_;
  SimUi& ui_;
  std::vector<Running> running_;
};

}  // namespace moravale::sim
