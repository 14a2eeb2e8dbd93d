// The simulated preferences (`framework.preferences`): in memory, by section
// and key, over a store that a test may share between two hosts, so that a
// second game start finds what the first stored. With a file, the file's
// values are read over the store's when the host starts and the whole store
// is written back after every change (`moravale-sim --preferences FILE`).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/preferences.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimPreferences final : public host::Preferences {
 public:
  SimPreferences(Journal& journal, std::shared_ptr<sim::Preferences> store,
                 std::optional<std::string> file);

  // Journals "preferences.get_int <section> <key> <default> -> <value>".
  int get_int(std::string_view section, std::string_view key, int default_value) override;
  // Journals "preferences.set_int <section> <key> <value>".
  void set_int(std::string_view section, std::string_view key, int value) override;

  sim::Preferences& store() { return *store_; }
  const std::shared_ptr<sim::Preferences>& shared_store() const { return store_; }

 private:
  void load_file();
  void save_file() const;

  Journal& journal_;
  std::shared_ptr<sim::Preferences> store_;
  std::optional<std::string> file_;
};

}  // namespace moravale::sim
