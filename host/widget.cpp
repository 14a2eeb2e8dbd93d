#include "host/widget.h"

#include <string>

namespace moravale::host {

std::optional<std::string> Widget::tag() const {
  // Held: the view read from the value lives only as long as the value.
  const script::Value value = get("tag");
  if (auto s = value.as_string()) return std::string(*s);
  return std::nullopt;
}

}  // namespace moravale::host
