// libFuzzer entry point over hostile server records: the first byte picks a
// shipped scenario that opens one subsystem's dialog or road (the offers,
// the whale boxes, a cluster unlock, the wheel, the gift and the cinema, the
// boatman, the tops, the late rewards); the rest rewrites values of its host
// section (numbers past any range, negative and fractional counts, empty
// and odd strings, values of the wrong type, missing keys). The scenario
// then runs on the simulated host with its own steps. It checks: no crash
// and no exception other than the scenario parser's refusal, and every
// reward registration with the display is answered at most once: a
// withdrawal (cancel) always matches a registration that was neither
// flown nor withdrawn before.
// Built only with MORAVALE_FUZZ=ON and clang (scripts/fuzz-host-records).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/runner.h"
#include "sim/scenario.h"

namespace {

using nlohmann::json;

constexpr std::array kSkeletons = {
    "bank_and_offers.json", "whale_boxes.json", "territory.json",        "fortune_wheel.json",
    "gift_and_cinema.json", "boatman.json",     "top_ratings.json",      "late_rewards.json",
    "shop_sales.json",      "whale.json",       "boatman_refusals.json",
};

struct Skeleton {
  json scenario;
  // Every value inside "host", as pointers into `scenario`.
  std::vector<json::json_pointer> values;
};

void collect(const json& value, const json::json_pointer& at,
             std::vector<json::json_pointer>& out) {
  out.push_back(at);
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) collect(member, at / key, out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) collect(value[i], at / i, out);
  }
}

const std::vector<Skeleton>& skeletons() {
  static const std::vector<Skeleton> loaded = [] {
    std::vector<Skeleton> out;
    for (const char* name : kSkeletons) {
      std::ifstream in(std::string(MORAVALE_SCENARIO_DIR) + "/" + name);
      if (!in) {
        std::fprintf(stderr, "host_records_fuzz: cannot read scenario %s\n", name);
        std::abort();
      }
      Skeleton s{json::parse(in), {}};
      collect(s.scenario["host"], json::json_pointer("/host"), s.values);
      out.push_back(std::move(s));
    }
    return out;
  }();
  return loaded;
}

// Reads the fuzzer's bytes one at a time; zero once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t next16() { return static_cast<std::uint16_t>(next() << 8 | next()); }
  std::string text(std::size_t length) {
    std::string out;
    while (length-- > 0 && !empty()) out.push_back(static_cast<char>(next()));
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Rewrites the value at `at` as the op byte says; false when it is gone.
void mutate(json& scenario, const json::json_pointer& at, Bytes& bytes) {
  if (!scenario.contains(at)) return;
  json& value = scenario[at];
  switch (bytes.next() % 20) {
    case 0:
      value = 1e300;
      break;
    case 1:
      value = -1e300;
      break;
    case 2:
      value = 2e9;
      break;
    case 3:
      value = -5;
      break;
    case 4:
      value = 0.5;
      break;
    case 5:
      value = 0;
      break;
    case 6:
      value = 1.7e308;
      break;
    case 7:
      value = 2147483648.0;
      break;
    case 8:
      value = -2147483649.0;
      break;
    case 9:
      value = static_cast<int>(static_cast<std::int8_t>(bytes.next()));
      break;
    case 10:
      value = bytes.next16() * 1000.0 + 0.25;
      break;
    case 11:
      value = "";
      break;
    case 12:
      value = bytes.text(bytes.next() % 12);
      break;
    case 13:
      value = nullptr;
      break;
    case 14:
      value = json::array();
      break;
    case 15:
      value = json::object();
      break;
    case 16:
      value = (bytes.next() & 1) != 0;
      break;
    case 17:
      if (value.is_array() && !value.empty()) {
        json last = value.back();
        value.push_back(std::move(last));
      }
      break;
    case 18:
      if (value.is_number()) value = value.get<double>() * -1.0;
      break;
    default:
      // The value goes: a record without the key.
      if (at.empty()) return;
      if (json& parent = scenario[at.parent_pointer()]; parent.is_object()) {
        parent.erase(at.back());
      } else if (parent.is_array() && !parent.empty()) {
        parent.erase(parent.size() - 1);
      }
      break;
  }
}

// Follows the registrations, flights and withdrawals of the reward display
// by what they hold.
class Ledger {
 public:
  void line(const std::string& line) {
    if (auto rest = after(line, "country_view.register_artifacts_list ")) {
      ++outstanding_[std::string(*rest)];
    } else if (auto dropped = after(line, "country_view.show_artifacts_drop_on_screen ")) {
      settle(cut(*dropped, " at "));
    } else if (auto from = after(line, "country_view.show_artifacts_drop ")) {
      settle(cut(*from, " from "));
    } else if (auto cancelled = after(line, "country_view.cancel_artifacts_list ")) {
      auto it = outstanding_.find(std::string(*cancelled));
      if (it == outstanding_.end() || it->second == 0) {
        std::fprintf(stderr, "host_records_fuzz: withdrawn without a registration left: %s\n",
                     line.c_str());
        fault_ = true;
      } else {
        --it->second;
      }
    }
  }
  bool fault() const { return fault_; }

 private:
  static std::optional<std::string_view> after(std::string_view line, std::string_view prefix) {
    if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
    return line.substr(prefix.size());
  }
  static std::string cut(std::string_view text, std::string_view tail) {
    const auto at = text.rfind(tail);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
  }
  // A flight pays a registration of the same list when one is left; a list
  // shown flying without one (a free spin) is no registration's answer.
  void settle(const std::string& rewards) {
    auto it = outstanding_.find(rewards);
    if (it != outstanding_.end() && it->second > 0) --it->second;
  }

  std::map<std::string, int> outstanding_;
  bool fault_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const auto& all = skeletons();
  const Skeleton& skeleton = all[bytes.next() % all.size()];
  json scenario = skeleton.scenario;
  for (int edits = 0; edits < 24 && !bytes.empty(); ++edits) {
    try {
      mutate(scenario, skeleton.values[bytes.next16() % skeleton.values.size()], bytes);
    } catch (const json::exception&) {
      // A pointer through a value an earlier edit replaced: no edit.
    }
  }
  const std::string text = scenario.dump(-1, ' ', false, json::error_handler_t::replace);

  moravale::sim::Scenario parsed;
  try {
    parsed = moravale::sim::parse_scenario(text);
  } catch (const moravale::sim::ScenarioError&) {
    return 0;  // a record the scenario format itself refuses
  }
  Ledger ledger;
  moravale::sim::RunOptions options;
  options.extra_ticks = 20;
  options.output = [&ledger](const std::string& line) { ledger.line(line); };
  moravale::sim::run_scenario(parsed, options);
  if (ledger.fault()) {
    std::fprintf(stderr, "host_records_fuzz: scenario %s\n", text.c_str());
    __builtin_trap();
  }
  return 0;
}
