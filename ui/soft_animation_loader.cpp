/*
 * Turns a description in script tables into a tree of host entries with animators and transforms,
 * and offers this as a record of three script functions. load_node walks a list and, for each
 * node, makes the entry, fills a group by recursion, then hands over to load_animation and
 * setup_transform. Animators come from make, and add_children nests them. Errors are thrown from
 * the middle of the walk, and entries already made stay in the container.
 */
#include "ui/soft_animation_loader.h"

#include <vector>

#include "core/layer.h"
#include "host/script/error.h"

namespace moravale::ui {
namespace {

constexpr std::string_view kClassPrefix = "animation_animator_";
// Deeper records are shown as "{...}": a description is a tree, but a table
// may refer to itself.
constexpr int kMaxRenderDepth = 16;

void render(std::string& out, const script::Table& t, int depth) {
  // The outermost record has depth 0, so 17 nested levels are written out and the next is cut.
  // Without the cut a table holding itself would recurse without end.
  if (depth > kMaxRenderDepth) {
    out += "{...}";
    return;
  }
  out += '{';
  t.for_each([&](const script::Key& k, const script::Value& v) {
    out += script::key_value(k).to_text();
    out += '=';
    if (auto nested = v.as_table()) {
      render(out, *nested, depth + 1);
    } else {
      out += v.to_text();
    }
    out += ',';
  });
  out += '}';
}

}  // namespace

std::string render_soft_node(const script::Table& node) {
  std::string out;
  render(out, node, 0);
  return out;
}

void SoftAnimationLoader::load_node(host::SoftAnimationContainer& container,
                                    const std::shared_ptr<host::SoftAnimationEntry>& group,
                                    const script::Table& descr) {
  for (std::int64_t i = 1; i <= descr.length(); ++i) {
    const script::Value v = descr.get(i);
    const script::TableRef node = v.as_table();
    if (!node) throw script::ScriptError("unknown entry in " + v.to_text());
    std::shared_ptr<host::SoftAnimationEntry> entry;
    const script::Value image = node->get("image");
    const script::TableRef childs = node->get_table("childs");
    if (image.truthy()) {
      entry = container.create_image(group, image.to_text());
    } else if (childs) {
      entry = container.create_group(group);
      // The list is loaded before the group's own animation and transform, so the children exist
      // when the group's animator is added.
      if (entry) load_node(container, entry, *childs);
    } else {
      throw script::ScriptError("unknown entry in " + render_soft_node(*node));
    }
    // Costs only this node, with its animation, transform and children; the throws above end the
    // whole load.
    if (!entry) {
      layer_.print("[ui_load_soft_animation] no entry made for " + render_soft_node(*node));
      continue;
    }
    if (auto animation = node->get_table("animation")) load_animation(container, entry, *animation);
    if (auto transform = node->get_table("transform")) setup_transform(entry, *transform);
  }
}

std::shared_ptr<host::Animator> SoftAnimationLoader::make(const script::Table& descr) {
  // A missing type is written as nil, so the lookup below fails on animation_animator_nil.
  const std::string class_name = std::string(kClassPrefix) + descr.get("type").to_text();
  std::vector<script::Value> args;
  if (auto list = descr.get_table("args")) {
    for (std::int64_t i = 1; i <= list->length(); ++i) args.push_back(list->get(i));
  }
  auto animator = layer_.host().cclasses().new_animator(class_name, script::Args(args));
  // Callers use the result unchecked and rely on this throw.
  if (!animator) throw script::ScriptError("not found animator class " + class_name);
  return animator;
}

void SoftAnimationLoader::add_children(const std::shared_ptr<host::Animator>& parent,
                                       const script::Table& descr) {
  const script::TableRef childs = descr.get_table("childs");
  if (!childs) return;
  for (std::int64_t i = 1; i <= childs->length(); ++i) {
    const script::TableRef child_descr = childs->get(i).as_table();
    if (!child_descr) continue;
    auto child = make(*child_descr);
    // Depth first: the child holds its own children before the parent receives it, so an error
    // further down leaves the child unattached.
    add_children(child, *child_descr);
    if (!parent->add(child)) {
      // Names the parent's class, since descr is the parent's record and the refusal is the
      // parent's.
      throw script::ScriptError("cannot add childs to " + std::string(kClassPrefix) +
                                descr.get("type").to_text());
    }
  }
}

void SoftAnimationLoader::load_animation(host::SoftAnimationContainer& container,
                                         const std::shared_ptr<host::SoftAnimationEntry>& entry,
                                         const script::Table& descr) {
  // Made first, so an unknown type throws before the container is touched. Children join only
  // after the animator is on the entry, so a bad child leaves it there without that child.
  auto animator = make(descr);
  container.add_animation(entry, animator);
  add_children(animator, descr);
}

void SoftAnimationLoader::setup_transform(const std::shared_ptr<host::SoftAnimationEntry>& entry,
                                          const script::Table& descr) {
  auto transform = entry ? entry->transform() : nullptr;
  if (!transform) return;
  descr.for_each([&](const script::Key& k, const script::Value& v) {
    transform->set(script::key_value(k).to_text(), v);
  });
}

void register_soft_animation_loader(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("ui_load_soft_animation", [&layer](script::ModuleLoad& load) {
    auto loader = std::make_shared<SoftAnimationLoader>(layer);
    auto record = script::Table::make();
    // The three functions share the loader, which lives as long as one of them does; the layer is
    // held by reference and must outlive them. A null group passes, meaning the root, but without
    // a container or description the call does nothing and returns an empty value.
    record->set("load_node", script::Value(script::Function([loader](script::Args a) {
                  auto container = script::object_as<host::SoftAnimationContainer>(arg(a, 0));
                  auto descr = arg(a, 2).as_table();
                  if (container && descr) {
                    loader->load_node(
                        *container, script::object_as<host::SoftAnimationEntry>(arg(a, 1)), *descr);
                  }
                  return script::Value();
                })));
    record->set("load_animation", script::Value(script::Function([loader](script::Args a) {
                  auto container = script::object_as<host::SoftAnimationContainer>(arg(a, 0));
                  auto entry = script::object_as<host::SoftAnimationEntry>(arg(a, 1));
                  auto descr = arg(a, 2).as_table();
                  if (container && entry && descr)
                    loader->load_animation(*container, entry, *descr);
                  return script::Value();
                })));
    record->set("setup_transform", script::Value(script::Function([loader](script::Args a) {
                  auto descr = arg(a, 1).as_table();
                  if (descr)
                    loader->setup_transform(script::object_as<host::SoftAnimationEntry>(arg(a, 0)),
                                            *descr);
                  return script::Value();
                })));
    load.env.set("ui_soft_animation_loader", script::Value(record));
    return script::Value(record);
  });
}

}  // namespace moravale::ui
