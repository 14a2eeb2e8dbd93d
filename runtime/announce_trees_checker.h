// The checker `announce_trees_checker` (module `announce_trees_checker`,
// loaded at start-up; it creates its host checker while loading). It shows
// the trees announcement "ui_announce_trees" once per device, through the
// host's message queue, and keeps the preference ("announce_trees",
// "announced"): 1 once the announcement has been dealt with.
#pragma once

#include <cstdint>
#include <memory>

#include "host/script/module_table.h"
#include "host/script/value.h"
#include "host/scriptable_checker.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

class AnnounceTreesChecker final : public script::Object,
                                   public host::CheckerDelegate,
                                   public std::enable_shared_from_this<AnnounceTreesChecker> {
 public:
  explicit AnnounceTreesChecker(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "announce_trees_checker"; }

  // Creates the host checker with this delegate (logged when it cannot be made).
  void create();
  // Called by the host when it runs its checkers. Acts only when the mask has
  // `kel_initial_xml_complete`: on an installed game it marks the
  // announcement as dealt with; otherwise, while the preference is not 1 and
  // neither the tutorial, a host message nor a modal dialog is in the way,
  // it queues the dialog once, whose end sets the preference. `params` is
  // not read.
  void invoke(std::uint32_t mask, const script::Value& params) override;

 private:
  core::Layer& layer_;
  std::weak_ptr<host::ScriptableChecker> checker_;
};

void register_announce_trees_checker(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
