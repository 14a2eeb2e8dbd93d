// Texts joined from unit texts, kept by the stamps of those texts
// (Unit::text_stamp). A stamp stands for one content for good, so a join
// found under the same stamps is the join the texts would give now.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace moravale::shadergen {

template <std::size_t N>
class JoinedTexts {
 public:
  using Stamps = std::array<std::uint64_t, N>;

  // Whether a join may be kept for `stamps`: every text has a stamp.
  static bool keepable(const Stamps& stamps) {
    return std::none_of(stamps.begin(), stamps.end(), [](std::uint64_t s) { return s == 0; });
  }

  // The join kept for `stamps`, or nullptr.
  const std::string* find(const Stamps& stamps) const {
    for (std::size_t probe = 0, at = slot_of(stamps); probe < kEntries; ++probe) {
      const Entry& entry = entries_[(at + probe) % kEntries];
      if (!entry.used) return nullptr;  // entries are only added: a gap ends the search
      if (same_stamps(entry.stamps, stamps)) return &entry.text;
    }
    return nullptr;
  }

  // Keeps `text` as the join for keepable `stamps`, which find() does not
  // know. When the table is full it starts over: stamps of texts made anew
  // are never seen again, so old entries may be of no more use.
  void keep(const Stamps& stamps, std::string_view text) {
    if (count_ == kEntries) {
      for (Entry& entry : entries_) entry.used = false;
      count_ = 0;
    }
    for (std::size_t at = slot_of(stamps);; at = (at + 1) % kEntries) {
      Entry& entry = entries_[at];
      if (entry.used) continue;
      entry.used = true;
      entry.stamps = stamps;
      entry.text.assign(text);
      ++count_;
      return;
    }
  }

 private:
  static constexpr std::size_t kEntries = 32;
  static_assert(std::has_single_bit(kEntries));

  struct Entry {
    bool used = false;
    Stamps stamps{};
    std::string text;
  };

  // Element by element: comparing the arrays calls memcmp.
  static bool same_stamps(const Stamps& a, const Stamps& b) {
    for (std::size_t i = 0; i < N; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  // Multiplicative hashing of the stamps; the top bits pick the slot.
  static std::size_t slot_of(const Stamps& stamps) {
    std::uint64_t mixed = 0;
    for (std::uint64_t stamp : stamps) mixed = (mixed ^ stamp) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(kEntries)));
  }

  std::array<Entry, kEntries> entries_;
  std::size_t count_ = 0;
};

}  // namespace moravale::shadergen
