// `crc32utils`: the platform's text checksum.
#pragma once

#include <cstdint>
#include <string_view>

namespace moravale::host {

class Crc32Utils {
 public:
  virtual ~Crc32Utils() = default;
  // `crc32string`: the CRC-32 of the text's bytes.
  virtual std::uint32_t crc32string(std::string_view text) = 0;
};

}  // namespace moravale::host
