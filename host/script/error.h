// The error raised for faults of the build or its resources: a module that
// cannot be opened or loaded, a missing command class, a broken resource.
#pragma once

#include <stdexcept>
#include <string>

namespace moravale::script {

class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace moravale::script
