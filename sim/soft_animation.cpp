/*
 * Keeps a tree of image and group entries, journals each attempt to create one and can describe
 * the tree as text. The container owns the root entries and groups take their children; animators
 * are attached to an entry's transform and handed to the UI's animation.
 */
#include "sim/soft_animation.h"

namespace moravale::sim {
namespace {

// Walks depth first. A group holding one image, followed by a root image, reads `group1(image2
// a),image3 b`; an empty group reads `group1()`.
void describe_entries(std::string& out, const std::vector<std::shared_ptr<SimSoftEntry>>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    const SimSoftEntry& e = *list[i];
    out += e.name();
    if (e.kind() == SimSoftEntry::Kind::image) {
      out += ' ' + e.image();
    } else {
      out += '(';
      describe_entries(out, e.children());
      out += ')';
    }
  }
}

}  // namespace

// The transform gets an empty widget pointer. It reads `name_`, as `name` has been moved from, so
// `name_` must be declared before `transform_`.
SimSoftEntry::SimSoftEntry(SimUi& ui, Kind kind, std::string name, std::string image)
    : kind_(kind),
      name_(std::move(name)),
      image_(std::move(image)),
      transform_(std::make_shared<SimTransform>(ui, std::weak_ptr<SimWidget>(), name_)) {}

std::shared_ptr<host::SoftAnimationEntry> SimSoftAnimationContainer::make(
    const std::shared_ptr<host::SoftAnimationEntry>& group, SimSoftEntry::Kind kind,
    std::string_view image) {
  auto parent = std::dynamic_pointer_cast<SimSoftEntry>(group);
  const std::string where = parent ? parent->name() : "root";
  const bool is_image = kind == SimSoftEntry::Kind::image;
  const std::string call = is_image ? "soft.create_image " + where + " " + std::string(image)
                                    : "soft.create_group " + where;
  // `parent` is null both for no group and for an entry of a foreign type, so `group` is tested
  // too: no group means the root, anything but a group entry is refused.
  if (group && (!parent || parent->kind() != SimSoftEntry::Kind::group)) {
    ui_.journal().add(call + " -> nothing");
    return nullptr;
  }
  // Images and groups share one counter, raised after the check, so names are unique and refused
  // calls leave no gaps.
  auto entry = std::make_shared<SimSoftEntry>(
      ui_, kind, (is_image ? "image" : "group") + std::to_string(++count_), std::string(image));
  ui_.journal().add(call + " -> " + entry->name());
  if (parent) {
    parent->add_child(entry);
  } else {
    roots_.push_back(entry);
  }
  return entry;
}

std::shared_ptr<host::SoftAnimationEntry> SimSoftAnimationContainer::create_image(
    const std::shared_ptr<host::SoftAnimationEntry>& group, std::string_view image) {
  return make(group, SimSoftEntry::Kind::image, image);
}

std::shared_ptr<host::SoftAnimationEntry> SimSoftAnimationContainer::create_group(
    const std::shared_ptr<host::SoftAnimationEntry>& group) {
  return make(group, SimSoftEntry::Kind::group, "");
}

void SimSoftAnimationContainer::add_animation(
    const std::shared_ptr<host::SoftAnimationEntry>& entry,
    std::shared_ptr<host::Animator> animator) {
  // A refused creation returns null, which can arrive here; the animator is then dropped.
  if (!entry) {
    ui_.journal().add("error: soft.add_animation without an entry");
    return;
  }
  ui_.animation().add_animator(entry->transform(), std::move(animator));
}

std::string SimSoftAnimationContainer::describe() const {
  std::string out;
  describe_entries(out, roots_);
  return out;
}

}  // namespace moravale::sim
