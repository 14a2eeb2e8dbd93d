#include "sim/preferences.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sim/json_value.h"

namespace moravale::sim {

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

void SimPreferences::load_file() {
  if (!file_) return;
  std::ifstream in(*file_, std::ios::binary);
  if (!in) return;  // no file yet: the first run writes it
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) {
    journal_.add("error: the preferences file is no JSON object; starting without it");
    return;
  }
  for (const auto& [section, keys] : j.items()) {
    if (!keys.is_object()) continue;
    for (const auto& [key, value] : keys.items()) {
      if (value.is_number() || value.is_string() || value.is_boolean()) {
        (*store_)[section][key] = from_json(value);
      }
    }
  }
}

void SimPreferences::save_file() const {
  if (!file_) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [section, keys] : *store_) {
    nlohmann::json& s = j[section] = nlohmann::json::object();
    for (const auto& [key, value] : keys) {
      if (auto b = value.as_bool()) {
        s[key] = *b;
      } else if (auto n = value.as_number()) {
        if (*n == std::floor(*n) && std::abs(*n) < 9e15) {
          s[key] = static_cast<std::int64_t>(*n);
        } else {
          s[key] = *n;
        }
      } else if (auto t = value.as_string()) {
        s[key] = std::string(*t);
      }
    }
  }
  std::ofstream out(*file_, std::ios::binary | std::ios::trunc);
  if (out) out << j.dump(2) << "\n";
}

}  // namespace moravale::sim
