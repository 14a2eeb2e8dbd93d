#pragma once

#include <memory>
#include <string_view>

#include "host/geometry.h"
#include "host/widget.h"

namespace moravale::host {

// `framework.json_ui_manager`: the widget factory.
class JsonUiManager {
 public:
  virtual ~JsonUiManager() = default;
  // Builds the named layout resource into `widget`.
  virtual void build_from_resource(std::string_view layout,
                                   const std::shared_ptr<Widget>& widget) = 0;
  // A new widget of the host class `class_name` under `parent`; null when
  // the host cannot make it.
  virtual std::shared_ptr<Widget> create_widget(const std::shared_ptr<Widget>& parent,
                                                std::string_view class_name, const Rect& rect) = 0;
  // A new widget under `parent` made from the named layout resource (its
  // size and children as the resource gives them); null when it cannot.
  virtual std::shared_ptr<Widget> create_from_resource(std::string_view layout,
                                                       const std::shared_ptr<Widget>& parent) = 0;
  // A new widget under `parent` built from the JSON description
  // `description` ({"type": host class, "rect": [x, y, w, h], ...}), tagged
  // `name`; null when it cannot be made.
  virtual std::shared_ptr<Widget> create_from_string(std::string_view description,
                                                     std::string_view name,
                                                     const std::shared_ptr<Widget>& parent) = 0;
};

}  // namespace moravale::host
