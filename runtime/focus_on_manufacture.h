// Producer navigation, library module "focus_on_manufacture": sends the
// player from a dialog straight to where a needed resource is made. It
// finds the producer on the field and points the camera at it as a tap
// would (for a crafting factory at the page of its production bubble that
// holds the resource); where no producer stands it opens the shop at the
// object to build; for buildings that come with the map it shows the
// locked territory or the restore dialog instead. The asking dialog is
// closed, and the camera move or shop opening runs once it is destroyed.
//
// Loading it with `load_script("focus_on_manufacture.lua", env)` gives that
// environment its own copy, bound under `focus_on_manufacturer` and
// `is_cluster_unlocked`; the navigation asks the environment's
// `is_cluster_unlocked`, so a dialog may replace it after loading. C++
// callers reach an environment's copy with `focus_on_manufacture_of(env)`.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/dialog.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

class FocusOnManufacture final : public script::Object,
                                 public std::enable_shared_from_this<FocusOnManufacture> {
 public:
  FocusOnManufacture(core::Layer& layer, script::Env& env) : layer_(layer), env_(env) {}
  std::string_view class_name() const override { return "focus_on_manufacture"; }

  // Binds the operations into the environment; called once by the module.
  void install();

  // `dialog` may be null; `resource_info` is the object info of the needed
  // resource; `search_building` makes a resource without a producer its
  // own producer, and finds a plain producer without a map-bound building
  // site as the interactive object named after the resource. While host
  // messages are queued it only closes the dialog; a missing resource info,
  // producer info or an unknown kind of producer is logged and leaves the
  // dialog open. Otherwise, see the file comment.
  void focus_on_manufacturer(const std::shared_ptr<host::Dialog>& dialog,
                             const script::TableRef& resource_info, bool search_building);
  // Whether territory cluster `cluster_id` of the room on screen is
  // unlocked; false, logged "room info is empty", without a room record.
  bool is_cluster_unlocked(double cluster_id);

 private:
  core::Layer& layer_;
  script::Env& env_;
};

// The copy `env` reaches (its own, else a parent's); null when none was loaded.
std::shared_ptr<FocusOnManufacture> focus_on_manufacture_of(const script::Env& env);

// Registers the library module "focus_on_manufacture".
void register_focus_on_manufacture(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
