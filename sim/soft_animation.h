// The simulated soft-animation container: a tree of image and group entries,
// each with a transform that the simulated animation drives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/soft_animation.h"
#include "sim/animation.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimSoftEntry final : public host::SoftAnimationEntry {
 public:
  enum class Kind { image, group };
  SimSoftEntry(SimUi& ui, Kind kind, std::string name, std::string image);

  std::string_view class_name() const override { return "soft_animation_entry"; }
  std::shared_ptr<host::Transform> transform() override { return transform_; }

  Kind kind() const { return kind_; }
  // "group1", "image2": the kind and the entry's number in its container.
  const std::string& name() const { return name_; }
  const std::string& image() const { return image_; }
  const std::vector<std::shared_ptr<SimSoftEntry>>& children() const { return children_; }
  SimTransform& sim_transform() { return *transform_; }
  void add_child(std::shared_ptr<SimSoftEntry> child) { children_.push_back(std::move(child)); }

 private:
  Kind kind_;
  std::string name_;
  std::string image_;
  std::shared_ptr<SimTransform> transform_;
  std::vector<std::shared_ptr<SimSoftEntry>> children_;
};

class SimSoftAnimationContainer final : public host::SoftAnimationContainer {
 public:
  explicit SimSoftAnimationContainer(SimUi& ui) : ui_(ui) {}

  std::string_view class_name() const override { return "soft_animation_container"; }
  // Each journaled: "soft.create_image <group or root> <image> -> image1".
  std::shared_ptr<host::SoftAnimationEntry> create_image(
      const std::shared_ptr<host::SoftAnimationEntry>& group, std::string_view image) override;
  std::shared_ptr<host::SoftAnimationEntry> create_group(
      const std::shared_ptr<host::SoftAnimationEntry>& group) override;
  void add_animation(const std::shared_ptr<host::SoftAnimationEntry>& entry,
                     std::shared_ptr<host::Animator> animator) override;

  // The entries directly under the root.
  const std::vector<std::shared_ptr<SimSoftEntry>>& roots() const { return roots_; }
  // The tree as text: "group1(image2 star,image3 moon)".
  std::string describe() const;

 private:
  std::shared_ptr<host::SoftAnimationEntry> make(
      const std::shared_ptr<host::SoftAnimationEntry>& group, SimSoftEntry::Kind kind,
      std::string_view image);

  SimUi& ui_;
  std::vector<std::shared_ptr<SimSoftEntry>> roots_;
  int count_ = 0;
};

}  // namespace moravale::sim
