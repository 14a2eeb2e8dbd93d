// The host's soft-animation container: a widget that draws a tree of images
// and groups, each entry with a transform and animators of its own. The
// soft-animation loader builds the tree from a description; the host calls
// the loader with the container.
#pragma once

#include <memory>
#include <string_view>

#include "host/animation.h"
#include "host/script/value.h"

namespace moravale::host {

// An image or a group of entries inside a container.
class SoftAnimationEntry : public script::Object {
 public:
  virtual std::shared_ptr<Transform> transform() = 0;
};

class SoftAnimationContainer : public script::Object {
 public:
  // A new image entry showing `image` inside `group` (null: the container's
  // root); null when the host cannot make it.
  virtual std::shared_ptr<SoftAnimationEntry> create_image(
      const std::shared_ptr<SoftAnimationEntry>& group, std::string_view image) = 0;
  // A new, empty group entry inside `group` (null: the root); null when the
  // host cannot make it.
  virtual std::shared_ptr<SoftAnimationEntry> create_group(
      const std::shared_ptr<SoftAnimationEntry>& group) = 0;
  // Starts `animator` on the entry's transform.
  virtual void add_animation(const std::shared_ptr<SoftAnimationEntry>& entry,
                             std::shared_ptr<Animator> animator) = 0;
};

}  // namespace moravale::host
