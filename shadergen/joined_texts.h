// Texts kept by what they were made from: a small table for the joins the
// mesh generator makes again and again from the same few pieces.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace moravale::shadergen {

// Mixes `value` into a multiplicative hash.
inline std::uint64_t mix_hash(std::uint64_t hash, std::uint64_t value) {
  return (hash ^ value) * 0x9E3779B97F4A7C15u;
}

// Values kept by key, at most kEntries of them: open addressing with linear
// probing on a hash the caller gives. Entries are only added; when the table
// is full it starts over, so that keys which never come back do not fill it
// for good. A value keeps its storage when its slot is taken again.
template <typename Key, typename Value, std::size_t kEntries>
class KeptTable {
  static_assert(std::has_single_bit(kEntries));

 public:
  // The value kept for `key`, or nullptr.
  const Value* find(const Key& key, std::uint64_t hash) const {
    for (std::size_t probe = 0, at = slot_of(hash); probe < kEntries; ++probe) {
      const Entry& entry = entries_[(at + probe) % kEntries];
      if (!entry.used) return nullptr;  // a gap ends the search
      if (entry.key == key) return &entry.value;
    }
    return nullptr;
  }

  // The slot for `key`, which find() does not know: its value still holds
  // whatever an earlier entry left there, for the caller to overwrite.
  Value& add(const Key& key, std::uint64_t hash) {
    if (count_ == kEntries) {
      for (Entry& entry : entries_) entry.used = false;
      count_ = 0;
    }
    for (std::size_t at = slot_of(hash);; at = (at + 1) % kEntries) {
      Entry& entry = entries_[at];
      if (entry.used) continue;
      entry.used = true;
      entry.key = key;
      ++count_;
      return entry.value;
    }
  }

 private:
  struct Entry {
    bool used = false;
    Key key{};
    Value value{};
  };

  // The top bits of the hash pick the slot.
  static std::size_t slot_of(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> (64 - std::countr_zero(kEntries)));
  }

  std::array<Entry, kEntries> entries_;
  std::size_t count_ = 0;
};

// Joins of N texts kept by the texts' stamps (Unit::text_stamp). A stamp
// stands for one content for good, so a join found under the same stamps
// is the join the texts would give now.
template <std::size_t N>
class JoinedTexts {
 public:
  struct Stamps {
    std::array<std::uint64_t, N> stamps{};
    // Element by element: comparing the arrays calls memcmp.
    bool operator==(const Stamps& other) const {
      for (std::size_t i = 0; i < N; ++i) {
        if (stamps[i] != other.stamps[i]) return false;
      }
      return true;
    }
  };

  // Whether a join may be kept for `stamps`: every text has a stamp.
  static bool keepable(const Stamps& stamps) {
    for (std::uint64_t stamp : stamps.stamps) {
      if (stamp == 0) return false;
    }
    return true;
  }

  // The join kept for `stamps`, or nullptr.
  const std::string* find(const Stamps& stamps) const { return table_.find(stamps, hash(stamps)); }
  // Keeps `text` as the join for keepable `stamps`, which find() does not know.
  void keep(const Stamps& stamps, std::string_view text) {
    table_.add(stamps, hash(stamps)).assign(text);
  }

 private:
  static std::uint64_t hash(const Stamps& stamps) {
    std::uint64_t mixed = 0;
    for (std::uint64_t stamp : stamps.stamps) mixed = mix_hash(mixed, stamp);
    return mixed;
  }

  KeptTable<Stamps, std::string, 32> table_;
};

}  // namespace moravale::shadergen
