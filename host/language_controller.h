#pragma once

#include <string>

namespace moravale::host {

// An object of the host class `tolv_language_controller`.
class LanguageController {
 public:
  virtual ~LanguageController() = default;
  // The player's language code ("de", "en", ...).
  virtual std::string get_current_language_code_name() = 0;
};

}  // namespace moravale::host
