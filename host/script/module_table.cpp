#include "host/script/module_table.h"

#include <algorithm>

namespace moravale::script {

void ModuleTable::reserve(std::size_t modules, std::size_t name_chars) {
  entries_.reserve(modules);
  sorted_.reserve(modules);
  names_.reserve(name_chars);
}

void ModuleTable::register_module(std::string_view name, ModuleFn fn) {
  // Once indexed, a name registered again is replaced in place.
  if (sorted_valid_) {
    if (const auto i = lookup(name)) {
      entries_[*i].fn = std::move(fn);
      return;
    }
  }
  const auto offset = static_cast<std::uint32_t>(names_.size());
  names_.append(name);
  entries_.push_back({offset, static_cast<std::uint32_t>(name.size()), std::move(fn)});
  sorted_valid_ = false;
}

const std::vector<std::uint32_t>& ModuleTable::index() const {
  if (sorted_valid_) return sorted_;
  sorted_.resize(entries_.size());
  for (std::uint32_t i = 0; i < sorted_.size(); ++i) sorted_[i] = i;
  // By name, and among registrations of one name the latest last, so that it
  // is the one kept.
  std::sort(sorted_.begin(), sorted_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const int c = name_of(entries_[a]).compare(name_of(entries_[b]));
    return c != 0 ? c < 0 : a < b;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sorted_.size(); ++i) {
    const bool replaced = i + 1 < sorted_.size() &&
                          name_of(entries_[sorted_[i]]) == name_of(entries_[sorted_[i + 1]]);
    if (!replaced) sorted_[kept++] = sorted_[i];
  }
  sorted_.resize(kept);
  sorted_valid_ = true;
  return sorted_;
}

std::optional<std::uint32_t> ModuleTable::lookup(std::string_view name) const {
  const std::vector<std::uint32_t>& by_name = index();
  const auto it = std::lower_bound(
      by_name.begin(), by_name.end(), name,
      [this](std::uint32_t i, std::string_view n) { return name_of(entries_[i]) < n; });
  if (it == by_name.end() || name_of(entries_[*it]) != name) return std::nullopt;
  return *it;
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
  if (file_name.size() > kScriptExtension.size() && file_name.ends_with(kScriptExtension)) {
    file_name.remove_suffix(kScriptExtension.size());
  }
  return file_name;
}

}  // namespace moravale::script
