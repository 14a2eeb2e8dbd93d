/*
 * Keeps modules in an append-only array and finds them through a hash index built on demand. A
 * registration that appends marks the index stale, and the next look-up rebuilds it in full,
 * settling duplicate names as it goes. The file-name helpers at the end work on text alone and do
 * not touch the table.
 */
#include "host/script/module_table.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>

namespace moravale::script {
namespace {

std::size_t hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

void ModuleTable::reserve(std::size_t modules, std::size_t name_chars) {
  entries_.reserve(modules);
  names_.reserve(name_chars);
}

void ModuleTable::register_module(std::string_view name, ModuleFn fn) {
  // Once indexed, a name registered again is replaced in place.
  if (indexed_) {
    if (const auto i = lookup(name)) {
      // The entry keeps its position and name, so the index stays valid.
      entries_[*i].fn = std::move(fn);
      return;
    }
  }
  const auto offset = static_cast<std::uint32_t>(names_.size());
  names_.append(name);
  entries_.push_back({offset, static_cast<std::uint32_t>(name.size()), true, std::move(fn)});
  indexed_ = false;
}

void ModuleTable::index() const {
  if (indexed_) return;
  // Five entries ask for 10 slots and get 16. The spare slots matter: a probe for an unknown name
  // ends only at a free one.
  slots_.assign(std::bit_ceil(std::max<std::size_t>(8, 2 * entries_.size())), 0);
  const std::size_t mask = slots_.size() - 1;
  size_ = 0;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.live) continue;
    const std::string_view name = name_of(e);
    std::size_t slot = hash_of(name) & mask;
    while (slots_[slot] != 0 && name_of(entries_[slots_[slot] - 1]) != name) {
      slot = (slot + 1) & mask;
    }
    if (slots_[slot] != 0) {
      // Registered again: the later registration is the module.
      entries_[slots_[slot] - 1].live = false;
    } else {
      ++size_;
    }
    // For a duplicate this overwrites the slot, so look-ups reach the later entry while the
    // earlier one stays in the array, not live.
    slots_[slot] = i + 1;
  }
  indexed_ = true;
}

std::optional<std::uint32_t> ModuleTable::lookup(std::string_view name) const {
  index();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash_of(name) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t i = slots_[slot] - 1;
    if (name_of(entries_[i]) == name) return i;
  }
  return std::nullopt;
}

const ModuleFn* ModuleTable::find(std::string_view name) const {
  const auto i = lookup(name);
  return i ? &entries_[*i].fn : nullptr;
}

std::string module_file_name(std::string_view module_name) {
  std::string s(module_name);
  s += kScriptExtension;
  return s;
}

std::string_view module_name_of(std::string_view file_name) {
  // The strict size test leaves a name that is just the extension whole instead of making it
  // empty.
  if (file_name.size() > kScriptExtension.size() && file_name.ends_with(kScriptExtension)) {
    file_name.remove_suffix(kScriptExtension.size());
  }
  return file_name;
}

}  // namespace moravale::script
