// The soft-animation loader (module "ui_load_soft_animation", whose value is
// the record `ui_soft_animation_loader`): builds a tree of images and groups
// with their animators from a description, for a host container. The host
// calls it; a broken description is a fault of the build and raises
// script::ScriptError.
//
// Description: a node list; a node is a record with `image` (an image name)
// or `childs` (a node list), an optional `animation` and an optional
// `transform` (transform property name to value). An animation is a record
// with `type` (the class is "animation_animator_" + type), `args` (the
// constructor's arguments, in order) and optional `childs` (animations
// added to this one, a sequence or a group).
#pragma once

#include <memory>
#include <string>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/soft_animation.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

class SoftAnimationLoader {
 public:
  explicit SoftAnimationLoader(core::Layer& layer) : layer_(layer) {}

  // Builds the node list `descr` under `group` (null: the container's root),
  // node by node: an image node becomes an image entry (its `childs` are
  // ignored), a group node a group entry whose list is loaded into it at
  // once; then the node's animation and transform. Throws ScriptError
  // "unknown entry in {key=value,...}" for a node with neither, and the
  // errors of `load_animation`. An entry the host cannot make is logged and
  // its node skipped.
  void load_node(host::SoftAnimationContainer& container,
                 const std::shared_ptr<host::SoftAnimationEntry>& group,
                 const script::Table& descr);
  // Makes the animator of `descr`, starts it on `entry` and adds its
  // children, recursively. Throws ScriptError "not found animator class
  // <class>" for a type that names no host class, and "cannot add childs
  // to <class>" when children are given to an animator that takes none.
  void load_animation(host::SoftAnimationContainer& container,
                      const std::shared_ptr<host::SoftAnimationEntry>& entry,
                      const script::Table& descr);
  // Writes each pair of `descr` onto the entry's transform.
  void setup_transform(const std::shared_ptr<host::SoftAnimationEntry>& entry,
                       const script::Table& descr);

 private:
  std::shared_ptr<host::Animator> make(const script::Table& descr);
  void add_children(const std::shared_ptr<host::Animator>& parent, const script::Table& descr);

  core::Layer& layer_;
};

// A node as the error message shows it: "{" then each field as key "="
// value "," (a nested record the same way), then "}".
std::string render_soft_node(const script::Table& node);

// Registers "ui_load_soft_animation": loading it defines the record
// `ui_soft_animation_loader` (`load_node` (container, group, descr),
// `load_animation` (container, entry, descr), `setup_transform` (entry,
// descr)) in the loading environment and gives it as the module's value.
void register_soft_animation_loader(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
