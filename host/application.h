#pragma once

namespace moravale::host {

// The application record `g_application`.
class Application {
 public:
  virtual ~Application() = default;
  // True in the marketing build, which leaves the advisor out.
  virtual bool marketing_build() const = 0;
};

}  // namespace moravale::host
