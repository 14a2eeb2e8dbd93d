#pragma once

#include <string>
#include <string_view>

namespace moravale::host {

// `kel.file_api`: where the host keeps files on the device.
class FileApi {
 public:
  virtual ~FileApi() = default;
  // The path of the file `file`.`extension` in the app's documents folder
  // (downloaded bundles are kept there).
  virtual std::string get_documents_path(std::string_view file, std::string_view extension) = 0;
};

}  // namespace moravale::host
