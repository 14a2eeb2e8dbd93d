/*
 * Turns an animation table into one animator per widget tag, lets registered generators override
 * those, and then attaches the results to the widgets under a root. The script functions at the
 * end convert loose arguments to optionals and pass them to an instance held by the loading
 * environment. Building is finished for every tag before the first widget is cancelled or given
 * its new animator.
 */
#include "ui/generic_animators.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "ui/generic_animator_manager.h"

namespace moravale::ui {
namespace {

constexpr std::string_view kPrefix = "[generic_animators]";
// Where a loading environment keeps its instance.
constexpr std::string_view kInstanceName = "generic_animators";

using WidgetRef = std::shared_ptr<host::Widget>;

// The root when the tag is its own, else its first descendant with the tag.
WidgetRef find_tagged(const WidgetRef& root, std::string_view tag) {
  if (root->tag() == tag) return root;
  return root->find_child(tag, true, false);
}

// Keeps nil apart from false: a missing direction stops a call without a table, while false picks
// the "out" table.
std::optional<bool> flag_of(const script::Value& v) {
  if (v.is_nil()) return std::nullopt;
  return v.truthy();
}

// Both fractions must be numbers; a list holding just 0.5 counts as no anchor, so the centre is
// used.
std::optional<AnchorCoord> anchor_of(const script::Value& v) {
  const script::TableRef t = v.as_table();
  if (!t) return std::nullopt;
  const auto fx = t->get(1).as_number(), fy = t->get(2).as_number();
  if (!fx || !fy) return std::nullopt;
  return AnchorCoord{*fx, *fy};
}

}  // namespace

GenericAnimators::GenericAnimators(core::Layer& layer)
    : layer_(layer), animators_(layer, kPrefix) {}

// Builds each default table on first use and keeps it in its slot, so the returned reference stays
// valid as long as the instance.
const AnimationTable& GenericAnimators::defaults(AnimationDirection direction) {
  std::optional<AnimationTable>& slot = direction == AnimationDirection::in ? in_ : out_;
  if (!slot) slot = main_animations(direction);
  return *slot;
}

void GenericAnimators::animate_widget(const WidgetRef& widget, std::optional<bool> in_out,
                                      std::optional<bool> paradigm_flag,
                                      const AnimationTable* animation,
                                      std::optional<AnchorCoord> anchor_coord) {
  if (!widget || !paradigm_flag) return;
  // Stored before a table is chosen, so a call that then ends for want of a direction still
  // changes `phone_switch()`.
  phone_ = *paradigm_flag;

  const AnimationTable* table = animation;
  // Stays false when the caller passes a table, even if `in_out` is true.
  bool in_generators = false;
  if (!table) {
    if (!in_out) return;
    in_generators = *in_out;
    table = &defaults(*in_out ? AnimationDirection::in : AnimationDirection::out);
  }
  const AnchorCoord anchor = anchor_coord.value_or(AnchorCoord{});

  // Built per tag; a generator's result replaces the table's.
  std::vector<std::pair<std::string, AnimatorRef>> built;
  // Replaces in place, also with null: a generator that answers no animator drops what the table
  // built, and the last loop then leaves that widget as it was.
  const auto put = [&](std::string_view tag, AnimatorRef animator) {
    for (auto& [t, a] : built) {
      if (t == tag) {
        a = std::move(animator);
        return;
      }
    }
    built.emplace_back(std::string(tag), std::move(animator));
  };
  for (const WidgetAnimation& wa : table->widgets) {
    WidgetRef w = find_tagged(widget, wa.tag);
    if (!w) continue;
    put(wa.tag, build_widget_animator(layer_, animators_, wa, *phone_, w));
  }
  if (ui::GenericAnimatorManager* manager = layer_.generic_animator_manager()) {
    const auto& generators =
        in_generators ? manager->animation_in_generators : manager->animation_out_generators;
    // Covers tags the table does not name as well, so a generator alone can animate a widget.
    for (const auto& [tag, generator] : generators) {
      WidgetRef w = find_tagged(widget, tag);
      if (!w) continue;
      put(tag, script::object_as<host::Animator>(script::call(generator, script::ObjectRef(w))));
    }
  }

  for (const auto& [tag, animator] : built) {
    // Looked up again after the generators have run, so a widget that is no longer under the root
    // is skipped.
    WidgetRef w = find_tagged(widget, tag);
    if (!w || !animator) continue;
    set_anchor(w, anchor.fx, anchor.fy);
    // Must come before `add_animator`, or the new animator would be cancelled with the old ones.
    cancel_animation(layer_, w);
    add_animator(layer_, w, animator);
  }
}

void GenericAnimators::stop_animate(const WidgetRef& widget) { cancel_animation(layer_, widget); }

std::shared_ptr<GenericAnimators> generic_animators(const script::Env& env) {
  return script::object_as<GenericAnimators>(env.get(kInstanceName));
}

void register_generic_animators(core::Layer& layer, script::ModuleTable& table) {
  // Loading "generic_animators" requests this module by name, so it is registered along with it.
  register_main_animators_configs(layer, table);
  table.register_module("generic_animators", [&layer](script::ModuleLoad& load) {
    // The environment's functions own the instance.
    auto self = std::make_shared<GenericAnimators>(layer);
    // This value does not keep the instance alive; the pointers captured by the two functions
    // below do.
    load.env.set(kInstanceName, script::Value(script::ObjectRef(self)));
    load.env.set("animate_widget", script::Value(script::Function([self](script::Args a) {
                   const script::TableRef t = arg(a, 3).as_table();
                   // A local copy that lasts until the call returns, as `animate_widget` takes
                   // just a pointer to it. An argument that is no table leads to the defaults.
                   const std::optional<AnimationTable> animation =
                       t ? std::optional<AnimationTable>(parse_animation_table(*t)) : std::nullopt;
                   self->animate_widget(script::object_as<host::Widget>(arg(a, 0)),
                                        flag_of(arg(a, 1)), flag_of(arg(a, 2)),
                                        animation ? &*animation : nullptr, anchor_of(arg(a, 4)));
                   return script::Value();
                 })));
    load.env.set("stop_animate", script::Value(script::Function([self](script::Args a) {
                   self->stop_animate(script::object_as<host::Widget>(arg(a, 0)));
                   return script::Value();
                 })));
    load.env.set("ui_main_configs", layer.request_module("ui_main_animators_configs"));
    return script::Value();
  });
}

}  // namespace moravale::ui
