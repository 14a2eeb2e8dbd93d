#include "host/widget.h"

#include <string>

namespace moravale::host {

std::optional<std::string> Widget::tag() const {
  if (auto s = get("tag").as_string()) return std::string(*s);
  return std::nullopt;
}

}  // namespace moravale::host
