#include "sim/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "sim/json_fields.h"
#include "sim/json_value.h"
#include "sim/scenario.h"

namespace moravale::sim {
namespace {

using nlohmann::json;

[[noreturn]] void refuse(std::string message) { throw PreferencesFileError(std::move(message)); }

std::string cannot_write(const std::string& path, int error) {
  return "cannot write preferences '" + path + "': " + std::strerror(error);
}

// A file created beside `path` for writing, under a name no other file has
// (O_EXCL: never an existing file or a link planted under that name).
struct NewFile {
  int fd = -1;
  std::string name;
};

NewFile create_beside(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string stem = target.filename().string() + "." + std::to_string(::getpid()) + ".";
  constexpr int kAttempts = 100;
  for (int n = 0; n < kAttempts; ++n) {
    std::string name = (target.parent_path() / (stem + std::to_string(n) + ".tmp")).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, std::move(name)};
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// `text` written to a new file beside `path`, flushed to the disk and
// renamed over `path`; until the rename the old file stays as it was. The
// error when a step failed (the new file is removed then).
std::optional<std::string> replace_file(const std::string& path, std::string_view text) {
  const NewFile file = create_beside(path);
  if (file.fd < 0) return cannot_write(path, errno);
  struct stat old {};
  // The new file keeps the old one's permissions.
  bool ok = (::stat(path.c_str(), &old) != 0 || ::fchmod(file.fd, old.st_mode & 07777) == 0) &&
            write_all(file.fd, text) && ::fsync(file.fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(file.fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(file.name.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) return std::nullopt;
  ::unlink(file.name.c_str());
  return cannot_write(path, error);
}

// Throws unless the file at `path` can be replaced: it is writable when it
// exists, and its folder takes a new file.
void check_writable(const std::string& path, bool exists) {
  if (exists && ::access(path.c_str(), W_OK) != 0) refuse(cannot_write(path, errno));
  const NewFile probe = create_beside(path);
  if (probe.fd < 0) refuse(cannot_write(path, errno));
  ::close(probe.fd);
  ::unlink(probe.name.c_str());
}

// The value as the file writes it; nothing for a value no file entry has
// (a table, a function, nil).
std::optional<json> file_value(const script::Value& value) {
  if (const auto b = value.as_bool()) return json(*b);
  if (const auto t = value.as_string()) return json(std::string(*t));
  if (const auto n = value.as_number()) {
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    if (*n == std::floor(*n) && std::abs(*n) < kExactIntegers) {
      return json(static_cast<std::int64_t>(*n));
    }
    return json(*n);
  }
  return std::nullopt;
}

}  // namespace

SimPreferences::SimPreferences(Journal& journal, std::shared_ptr<sim::Preferences> store,
                               std::optional<std::string> file)
    : journal_(journal), store_(std::move(store)), file_(std::move(file)) {
  if (!store_) store_ = std::make_shared<sim::Preferences>();
  load_file();
}

int SimPreferences::get_int(std::string_view section, std::string_view key, int default_value) {
  int value = default_value;
  if (auto s = store_->find(std::string(section)); s != store_->end()) {
    if (auto k = s->second.find(std::string(key)); k != s->second.end()) {
      const std::optional<double> n = k->second.as_number();
      if (n && std::isfinite(*n) && std::abs(*n) <= std::numeric_limits<int>::max()) {
        value = static_cast<int>(*n);
      }
    }
  }
  journal_.add("preferences.get_int " + std::string(section) + " " + std::string(key) + " " +
               std::to_string(default_value) + " -> " + std::to_string(value));
  return value;
}

void SimPreferences::set_int(std::string_view section, std::string_view key, int value) {
  journal_.add("preferences.set_int " + std::string(section) + " " + std::string(key) + " " +
               std::to_string(value));
  (*store_)[std::string(section)][std::string(key)] = script::Value(value);
  save_file();
}

namespace {

// A stored text as the journal shows it: quoted, long ones shortened.
std::string shown_text(std::string_view text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "...\" (" + std::to_string(text.size()) +
         " bytes)";
}

}  // namespace

std::string SimPreferences::get_string(std::string_view section, std::string_view key,
                                       std::string_view default_value) {
  std::string value(default_value);
  if (auto s = store_->find(std::string(section)); s != store_->end()) {
    if (auto k = s->second.find(std::string(key)); k != s->second.end()) {
      if (auto text = k->second.as_string()) value = std::string(*text);
    }
  }
  journal_.add("preferences.get_string " + std::string(section) + " " + std::string(key) + " -> " +
               shown_text(value));
  return value;
}

void SimPreferences::set_string(std::string_view section, std::string_view key,
                                std::string_view value) {
  journal_.add("preferences.set_string " + std::string(section) + " " + std::string(key) + " " +
               shown_text(value));
  (*store_)[std::string(section)][std::string(key)] = script::Value(std::string(value));
  save_file();
}

void SimPreferences::commit_changes() { journal_.add("preferences.commit_changes"); }

void SimPreferences::load_file() {
  if (!file_) return;
  const std::string& path = *file_;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // A pipe or a device would be read without end, or replaced by a file.
  if (exists && !S_ISREG(st.st_mode)) {
    refuse("cannot use preferences '" + path + "': it is not a regular file");
  }
  const json_fields::InputFile input = json_fields::read_input_file(path, "preferences");
  if (!input.text && !input.missing) refuse(input.error);
  if (input.text) {
    try {
      document_ = json_fields::parse_document(*input.text);
    } catch (const ScenarioError& e) {
      const std::string at = e.position() ? ":" + std::to_string(e.position()->line) + ":" +
                                                std::to_string(e.position()->column)
                                          : "";
      refuse(path + at + ": " + e.message());
    }
    if (!document_.is_object()) refuse(path + ": the preferences must be an object of sections");
    for (const auto& [section, keys] : document_.items()) {
      if (!keys.is_object()) {
        refuse(path + ": " + json_fields::printable(section) + " must be an object");
      }
    }
  }
  check_writable(path, input.text.has_value());
  // Read over the store's values. Only numbers, texts and booleans go into
  // the store; any other entry stays in the document alone (and takes the
  // place of the store's value of its name).
  for (const auto& [section, keys] : document_.items()) {
    auto& entries = (*store_)[section];
    for (const auto& [key, value] : keys.items()) {
      if (value.is_primitive() && !value.is_null()) {
        entries[key] = from_json(value);
      } else {
        entries.erase(key);
      }
    }
  }
}

void SimPreferences::save_file() {
  if (!file_) return;
  for (const auto& [section, keys] : *store_) {
    for (const auto& [key, value] : keys) {
      const std::optional<json> v = file_value(value);
      if (!v) continue;
      json& entries = document_[section];
      if (entries.is_null()) entries = json::object();
      const auto it = entries.find(key);
      // Unchanged: the entry keeps its own form (1.0 stays 1.0, a large
      // integer keeps its digits).
      if (it != entries.end() && it->is_primitive() && from_json(*it) == value) continue;
      entries[key] = *v;
    }
  }
  const std::string text = document_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  if (auto error = replace_file(*file_, text); error && !write_error_) {
    write_error_ = std::move(error);
  }
}

}  // namespace moravale::sim
