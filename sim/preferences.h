// The simulated preferences (`framework.preferences`): in memory, by section
// and key, over a store that a test may share between two hosts, so that a
// second game start finds what the first stored. With a file, the file's
// values are read over the store's when the host starts and the store is
// written back after every change (`moravale-sim --preferences FILE`).
//
// The file is an object of sections, each an object of entries. Entries of
// every JSON type are kept: the layer reads numbers, and whatever else the
// file holds is written back as it was. Each write goes to a new file in
// the same folder, flushed to the disk, and is renamed over the old one, so
// the file is always whole: the old one or the new one.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/preferences.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

// A preferences file refused when the host starts, the file left as it is.
// what() is the whole message: "prefs.json:1:9: malformed JSON: ...",
// "prefs.json: sound must be an object", "cannot write preferences
// 'prefs.json': Permission denied".
class PreferencesFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SimPreferences final : public host::Preferences {
 public:
  // Throws PreferencesFileError when `file` cannot be read, is malformed,
  // or cannot be written (its folder takes no new file, or it is read-only).
  SimPreferences(Journal& journal, std::shared_ptr<sim::Preferences> store,
                 std::optional<std::string> file);

  // Journals "preferences.get_int <section> <key> <default> -> <value>".
  int get_int(std::string_view section, std::string_view key, int default_value) override;
  // Journals "preferences.set_int <section> <key> <value>".
  void set_int(std::string_view section, std::string_view key, int value) override;
  // Journals "preferences.get_string <section> <key> -> <text>" (the text
  // quoted, shortened past 60 characters).
  std::string get_string(std::string_view section, std::string_view key,
                         std::string_view default_value) override;
  // Journals "preferences.set_string <section> <key> <text>" (likewise).
  void set_string(std::string_view section, std::string_view key, std::string_view value) override;
  // Journals "preferences.commit_changes"; every change is kept at once.
  void commit_changes() override;

  sim::Preferences& store() { return *store_; }
  const std::shared_ptr<sim::Preferences>& shared_store() const { return store_; }

  // The first write of the file that failed ("cannot write preferences
  // 'prefs.json': No space left on device"); the store still holds every
  // value, and each later change tries again.
  const std::optional<std::string>& write_error() const { return write_error_; }

 private:
  void load_file();
  void save_file();

  Journal& journal_;
  std::shared_ptr<sim::Preferences> store_;
  std::optional<std::string> file_;
  // What the file holds: as read at start, then as last written. Entries the
  // store does not change are written back in their own form.
  nlohmann::json document_ = nlohmann::json::object();
  std::optional<std::string> write_error_;
};

}  // namespace moravale::sim
