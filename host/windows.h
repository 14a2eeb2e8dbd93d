#pragma once

#include <memory>

#include "host/widget.h"

namespace moravale::host {

// `framework.windows`: the roots of the widget tree.
class Windows {
 public:
  virtual ~Windows() = default;
  // The root of the normal layer, parent of almost every dialog.
  virtual std::shared_ptr<Widget> desktop() = 0;
  // The overlay root above every dialog.
  virtual std::shared_ptr<Widget> top_desktop() = 0;
};

}  // namespace moravale::host
